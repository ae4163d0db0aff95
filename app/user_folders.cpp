// The per-user data folder ($XDG_DATA_HOME/Kendavor) and its subfolders.
#include "app/user_folders.h"

#include <wx/filename.h>
#include <wx/utils.h>

int user_folders__create(user_folders* folders)
{
    // $XDG_DATA_HOME/Kendavor, $XDG_DATA_HOME defaulting to ~/.local/share
    // (the toolkit's user data folder is ~/.Kendavor even in its XDG layout).
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty())
        base = wxFileName::GetHomeDir() + "/.local/share";
    wxString data = base + "/Kendavor";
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
