// Names of an archive's side files.
#include "volume/zad_side_files.h"

#include "core/util_path.h"
#include "core/util_string.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Derives the names of files beside an archive by swapping its extension in a copy, and tests
// whether a path exists.
std::string volume_zad__side_path(const char* archive, const char* extension)
{
    if (!archive || !archive[0])
        return std::string();
    const char* current = util_extension(archive);
    if (!current || strcasecmp(current, "zad") != 0)
        return std::string();
    // Room for the longer name: "A.zad" with ".editing" gets 5 + 8 + 8 = 21 bytes.
    int size = (int)(strlen(archive) + strlen(extension) + 8);
    std::vector<char> path((size_t)size);
    util_strncpy(path.data(), archive, size);
    if (!util_set_extension(path.data(), size, extension))
        return std::string();
    return std::string(path.data());
}

int volume_zad__exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return !path.empty() && lstat(path.c_str(), &info) == 0 ? 1 : 0;
}
