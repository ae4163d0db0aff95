// Project archives and old project exports opened through the dispatcher.
#include "ui/documents/file_zip.h"

#include "core/bridge_message_box.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/wx/util_wx_file_stream.h"
#include "ui/documents/documents_calls.h"

#include <cstring>
#include <memory>
#include <string>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// Decides from the entry names what a zip archive is, then checks out a project, offers to import
// an old export, or declines. classify reads the names in archive order and stops at the first one
// it knows; file_open_zip maps the result to an action and a return value. That value steers the
// dispatcher: false makes it add its own message that archives cannot be viewed, true keeps it
// quiet.
enum archive_kind { ARCHIVE_UNREADABLE, ARCHIVE_EMPTY, ARCHIVE_OTHER, ARCHIVE_PROJECT,
                    ARCHIVE_EXPORT };

// What the archive holds, from its entry names alone (nothing is
// unpacked): the first top-level "project.xml" or
// "project_information.txt" decides.
archive_kind classify(const char* path)
{
    // Declared before the zip stream that reads from it, so it is destroyed after that stream.
    std::unique_ptr<wxFFileInputStream> opened = util_wx_read_stream(path);
    if (!opened || !opened->IsOk())
        return ARCHIVE_UNREADABLE;
    wxFFileInputStream& file = *opened;
    wxZipInputStream zip(file);
    if (!zip.IsOk())
        return ARCHIVE_UNREADABLE;
    bool any = false;
    for (bool first = true;; first = false) {
        std::unique_ptr<wxZipEntry> entry;
        {
            // A damaged archive gives no toolkit message of its own.
            std::unique_ptr<wxLogNull> quiet(first ? new wxLogNull : nullptr);
            entry.reset(zip.GetNextEntry());
        }
        // The toolkit gives no entry both at the end and on a read error. Damage before the first
        // entry therefore counts as empty, and damage after an unrelated entry as ARCHIVE_OTHER.
        if (!entry)
            break;
        any = true;
        // The whole internal name is compared, so "old/project.xml" does not match and only an
        // entry at the top level counts.
        std::string name = entry->GetInternalName().utf8_string();
        if (name == "project.xml")
            return ARCHIVE_PROJECT;
        if (name == "project_information.txt")
            return ARCHIVE_EXPORT;
    }
    return any ? ARCHIVE_OTHER : ARCHIVE_EMPTY;
}

void say(const std::string& text, wxWindow* parent)
{
    MessageBox_replace(text.c_str(), wxGetTranslation("Kendavor").utf8_str(),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

} // namespace

bool file_open_zip(session_info* s, frame_info* f, view* v, vector* vec, const char* path,
                   wxWindow* parent)
{
    switch (classify(path)) {
    case ARCHIVE_UNREADABLE:
        say(wxGetTranslation("Error Opening zip file.").utf8_string(), parent);
        return false;
    case ARCHIVE_EMPTY:
        say(wxGetTranslation("Error Reading zip file.").utf8_string(), parent);
        return false;
    case ARCHIVE_OTHER:
        return false;
    case ARCHIVE_PROJECT: {
        // Basic mode does not check projects out; true keeps the dispatcher from adding its
        // refusal.
        if (s->basic_mode)
            return true;
        project_record project;
        memset(&project, 0, sizeof project);
        // Without a parent the store shows no message of its own: the user
        // reads ours and then the dispatcher's.
        if (!volume_zad__read_project_xml(s, s->organizer_mode, path, 1, 0, &project, nullptr, 0,
                                          nullptr)) {
            say(wxGetTranslation("Error loading project file: ").utf8_string() + path, parent);
            return false;
        }
        return project_checkout(s, f, v, vec, &project, parent);
    }
    case ARCHIVE_EXPORT: {
        int answer = MessageBox_replace(
            wxGetTranslation("Do you want to import Kendavor Project from this file?").utf8_str(),
            wxGetTranslation("Kendavor").utf8_str(), MB_YES_NO | MB_ICON_QUESTION, parent);
        // Declining the import is a finished answer, not a failure, so it returns true and no
        // further message follows.
        if (answer != MB_YES)
            return true;
        return volume_zad_copy__import_project(s, f, path, parent);
    }
    }
    return false;
}
