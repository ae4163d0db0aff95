// Private scratch folders: made unique, removed with what they hold.
#include "imaging/scratch_folder.h"

#include "core/util_string.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

int scratch_folder_make(char* folder, int size)
{
    if (!folder || size < 1)
        return 0;
    folder[0] = '\0';
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp");
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += "/kendavor-XXXXXX";
    if ((long long)pattern.size() >= size || !mkdtemp(&pattern[0]))
        return 0;
    util_strncpy(folder, pattern.c_str(), size);
    return 1;
}

int scratch_folder_remove(const char* folder)
{
    if (!folder || !*folder)
        return 0;
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            std::string path = std::string(folder) + "/" + entry->d_name;
            unlink(path.c_str());
        }
        closedir(dir);
    }
    return rmdir(folder) == 0 ? 1 : 0;
}
