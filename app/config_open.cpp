// Opening the configuration file: the toolkit reports a bad line through
// its log (and an empty key through a failed check), so both are caught
// while the file is read; a file that drew a complaint is moved aside.
#include "app/config_open.h"

#include <cstdio>
#include <sys/stat.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

bool problem_seen = false;

// Notes every warning or error while the file is read.
class problem_log : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning) {
            problem_seen = true;
            fprintf(stderr, "configuration: %s\n", (const char*)message.utf8_str());
        }
    }
};

void note_failed_check(const wxString&, int, const wxString&, const wxString& condition,
                       const wxString& message)
{
    problem_seen = true;
    fprintf(stderr, "configuration: failed check %s %s\n", (const char*)condition.utf8_str(),
            (const char*)message.utf8_str());
}

void report_failed_check(const wxString& file, int line, const wxString& function,
                         const wxString& condition, const wxString& message)
{
    fprintf(stderr, "%s:%d: %s: failed check \"%s\" %s\n", (const char*)file.utf8_str(), line,
            (const char*)function.utf8_str(), (const char*)condition.utf8_str(),
            (const char*)message.utf8_str());
}

wxFileConfig* open_file(const wxString& path)
{
    wxFileConfig* config = new wxFileConfig("Kendavor", "Tollbrook LLC", path, wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE);
    config->SetUmask(0077);
    // The file holds the saved server password: a file made by another
    // program or an older copy with wider rights is narrowed to its owner
    // (saving keeps the rights the file has).
    if (wxFileName::FileExists(path))
        chmod(path.fn_str(), 0600);
    return config;
}

} // namespace

void config_quiet_asserts()
{
    wxSetAssertHandler(report_failed_check);
}

wxFileConfig* config_open(const wxString& path)
{
    problem_seen = false;
    problem_log catcher;
    wxLog* previous_log = wxLog::SetActiveTarget(&catcher);
    wxAssertHandler_t previous_assert = wxSetAssertHandler(note_failed_check);
    if (wxFileName::FileExists(path) && !wxFileName::IsFileReadable(path))
        problem_seen = true;
    wxFileConfig* config = problem_seen ? nullptr : open_file(path);
    wxSetAssertHandler(previous_assert);
    wxLog::SetActiveTarget(previous_log);
    if (!problem_seen)
        return config;

    delete config;
    if (wxRenameFile(path, path + ".damaged", true))
        return open_file(path);
    // Moving it aside failed (a read-only folder): the settings of this run
    // live in memory only, and the file stays as it is.
    wxMemoryInputStream nothing("", 0);
    return new wxFileConfig(nothing);
}
