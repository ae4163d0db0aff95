// The per-user data folder ($XDG_DATA_HOME/Kendavor) and its subfolders.
#include "app/user_folders.h"

#include <wx/filename.h>
#include <wx/utils.h>

std::string user_folders__data_path()
{
    // The toolkit's user data folder is ~/.Kendavor even in its XDG layout,
    // so the XDG rule is applied here.
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty())
        base = wxFileName::GetHomeDir() + "/.local/share";
    return (base + "/Kendavor").utf8_string();
}

int user_folders__create(user_folders* folders)
{
    folders->data = user_folders__data_path();
    wxString data = wxString::FromUTF8(folders->data.c_str());
    const char* subfolders[] = {"queue", "cache", "server_cache", "tmp_zip_path", "local_projects"};
    int made_all = 1;
    for (const char* name : subfolders) {
        wxString path = data + "/" + name;
        if (!wxFileName::DirExists(path) && !wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL))
            made_all = 0;
    }
    folders->log_path = folders->data + "/local_projects/progress_log.txt";
    return made_all;
}
