// Least stand-in of the project store's document look-up (declared in
// core/bridge_volume_fetch.h), until the local project store lands: a
// folder project's member is the file of that name in the project folder;
// an archive's members cannot be extracted yet.
#include "core/bridge_volume_fetch.h"

#include "core/records/session_info.h"
#include "core/util_string.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

void volume_zad__get_file(session_info* session, uint8_t, const char* file_base,
                          const char* old_file_name, char* out_path, int out_size)
{
    if (!out_path || out_size <= 0)
        return;
    out_path[0] = 0;
    const char* member = old_file_name && old_file_name[0] ? old_file_name : file_base;
    struct stat info;
    // A member name is a plain file name: one that climbs out of the
    // project folder is refused.
    if (!member || !member[0] || strchr(member, '/') || strcmp(member, "..") == 0 ||
        session->project.zipped || !session->project.path[0] ||
        stat(session->project.path, &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    std::string path = std::string(session->project.path);
    if (path.back() != '/')
        path += '/';
    path += member;
    if (stat(path.c_str(), &info) == 0 && (int)path.size() < out_size)
        util_strncpy(out_path, path.c_str(), out_size);
}
