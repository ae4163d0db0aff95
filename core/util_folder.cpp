// Folders on disk.
#include "core/util_folder.h"

#include "core/util_path.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Thin wrappers turn POSIX results into 1 or 0 and refuse null or empty paths; util_mkdir_for_file
// cuts a copy to its folder, which util_mkdir_path then creates parent first.
int util_is_folder(const char* path)
{
    struct stat info;
    if (!path || !*path || stat(path, &info) != 0)
        return 0;
    return S_ISDIR(info.st_mode) ? 1 : 0;
}

int util_mkdir(const char* path)
{
    if (!path || !*path)
        return 0;
    return mkdir(path, 0777) == 0 ? 1 : 0;
}

void util_mkdir_path(const char* path)
{
    if (!path || !*path)
        return;
    std::string folder;
    size_t length = strlen(path);
    // Starting at 1 skips a root "/": "/a/b/c" tries "/a", then "/a/b", and leaves "c" alone.
    for (size_t i = 1; i < length; i++) {
        if (path[i] != '/')
            continue;
        folder.assign(path, i);
        if (!util_is_folder(folder.c_str()))
            util_mkdir(folder.c_str());
    }
}

int util_rmdir(const char* path)
{
    if (!path || !*path)
        return 0;
    return rmdir(path) == 0 ? 1 : 0;
}

void util_mkdir_for_file(const char* path)
{
    if (!path || !*path)
        return;
    std::string folder(path);
    // The cut writes a zero inside the string, so only c_str() sees the shorter path.
    util_cut_to_folder(folder.data());
    util_mkdir_path(folder.c_str());
}
