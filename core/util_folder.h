// Folders on disk: the test, creation of one folder or of every folder
// along a path, and removal. Paths are UTF-8 with "/" between components.
#pragma once

// 1 when `path` names an existing folder, else 0.
int util_is_folder(const char* path);

// Creates one folder (mode 0777 less the umask). 1 on success.
int util_mkdir(const char* path);

// Creates every missing folder along `path`: each text before a "/" (from
// the second character on) that is not a folder yet. A failure is ignored
// and the walk goes on. The last component counts only when the path ends
// with "/": a path to a file creates the folders of the file.
void util_mkdir_path(const char* path);

// Removes an empty folder. 1 on success.
int util_rmdir(const char* path);

// Creates every missing folder of the folder that holds `path` (the path
// cut after its last separator). Folder failures are not reported.
void util_mkdir_for_file(const char* path);
