// Local project folders opened through the dispatcher.
#include "ui/documents/file_project_folder.h"

#include "core/bridge_message_box.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "ui/documents/documents_calls.h"
#include "volume/volume_set.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <wx/intl.h>

namespace {

void trace(const session_info* s, int line, const char* message, const char* detail)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, message, detail);
}

bool is_folder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void say(const std::string& text, wxWindow* parent)
{
    MessageBox_replace(text.c_str(), wxGetTranslation("Kendavor").utf8_str(),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

} // namespace

bool file_is_project_folder(const char* path)
{
    return path && path[0] && is_folder(path) && is_file(std::string(path) + "/project.xml");
}

bool file_open_project_folder(session_info* s, frame_info* f, view* v, vector* vec,
                              const char* path, wxFrame* main_frame, wxWindow* parent)
{
    trace(s, __LINE__, "file_open_project_folder", path);
    // The working folder changes with the file dialogs: the project keeps
    // its absolute path.
    char absolute[PATH_MAX];
    std::string folder = realpath(path, absolute) ? absolute : path;
    project_record project;
    memset(&project, 0, sizeof project);
    // A path longer than the project record holds would be cut, and its
    // saves would go elsewhere.
    if (folder.size() >= sizeof project.path ||
        !volume_zad__read_project_xml(s, s->organizer_mode, folder.c_str(), 0, 0, &project,
                                      nullptr, 0, parent)) {
        say(wxGetTranslation("Error loading project file: ").utf8_string() + folder, parent);
        s->show_projects_after_load = 1;
        return false;
    }
    if (!project_checkout(s, f, v, vec, &project, parent)) {
        trace(s, __LINE__, "project folder not checked out", folder.c_str());
        s->show_projects_after_load = 1;
        return false;
    }
    // A check-out loads no volume; the load's follow-up shows the loaded
    // volume's first sheet, so the first plan volume is made current.
    for (int i = 0; i < s->local_volume_count; i++) {
        if (s->local_volumes[i].spec)
            continue;
        if (volume__set(s, f, v, vec, i, 0, main_frame, parent) != 1)
            trace(s, __LINE__, "first plan volume not loaded", folder.c_str());
        break;
    }
    return true;
}
