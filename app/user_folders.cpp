// The per-user data folder ($XDG_DATA_HOME/Kendavor) and its subfolders.
#include "app/user_folders.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

int user_folders__create(user_folders* folders)
{
    wxString data = wxStandardPaths::Get().GetUserDataDir();
    folders->data = data.utf8_string();
    const char* subfolders[] = {"queue", "cache", "server_cache", "tmp_zip_path", "local_projects"};
    for (const char* name : subfolders) {
        wxString path = data + "/" + name;
        if (!wxFileName::DirExists(path) && !wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL))
            return 0;
    }
    folders->log_path = folders->data + "/local_projects/progress_log.txt";
    return 1;
}
