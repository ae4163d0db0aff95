// The per-user data folder and its subfolders, created at start-up.
#pragma once

#include <string>

struct user_folders {
    std::string data;        // $XDG_DATA_HOME/Kendavor (no trailing separator)
    std::string log_path;    // local_projects/progress_log.txt
};

// Creates the per-user data folder with queue, cache, server_cache,
// tmp_zip_path and local_projects (mode 0700) and fills `folders`.
// Returns 1, or 0 when a folder could not be made.
int user_folders__create(user_folders* folders);

// The per-user data folder: $XDG_DATA_HOME/Kendavor, $XDG_DATA_HOME
// defaulting to ~/.local/share; no trailing separator.
std::string user_folders__data_path();
