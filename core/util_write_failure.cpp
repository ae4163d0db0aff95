// Why a file could not be written: errno when it tells, else a probe of the
// place (name lengths, the folders on the way, a scratch file, free space).
#include "core/util_write_failure.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The longest name of one folder entry.
const size_t NAME_BYTES_MAX = 255;

// Causes that belong to the place written to, not to the data.
bool names_the_place(int error)
{
    switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOSPC: case EDQUOT: case ENAMETOOLONG:
    case ENOTDIR: case EISDIR: case EFBIG: case EIO: case ELOOP:
        return true;
    default:
        return false;
    }
}

bool has_long_name(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > NAME_BYTES_MAX)
            return true;
        start = end + 1;
    }
    return false;
}

// The nearest folder of `path` that exists, or "" when a part on the way
// is no folder (*error ENOTDIR) or cannot be looked at.
std::string existing_folder(std::string folder, int* error)
{
    while (!folder.empty()) {
        struct stat info;
        if (stat(folder.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                return folder;
            *error = ENOTDIR;
            return "";
        }
        if (errno != ENOENT) {
            *error = errno;
            return "";
        }
        size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        folder.resize(slash ? slash : 1);
        if (folder == "/")
            return folder;
    }
    return ".";
}

} // namespace

int util_write_failure(const char* path, int error, long long bytes)
{
    if (names_the_place(error))
        return error;
    if (!path || !path[0])
        return 0;
    std::string target = path;
    if (target.size() >= PATH_MAX || has_long_name(target))
        return ENAMETOOLONG;
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash ? slash : 1);
    int found = 0;
    folder = existing_folder(folder, &found);
    if (folder.empty())
        return found;
    // A scratch file in the folder tells whether anything may be made there.
    std::string probe = folder + (folder.back() == '/' ? "" : "/") + ".kd_probe_XXXXXX";
    int fd = mkstemp(&probe[0]);
    if (fd < 0)
        return names_the_place(errno) ? errno : 0;
    int result = 0;
    if (write(fd, "x", 1) != 1 || fsync(fd) != 0)
        result = errno;
    close(fd);
    unlink(probe.c_str());
    if (result)
        return result;
    struct statvfs space;
    if (bytes > 0 && statvfs(folder.c_str(), &space) == 0 &&
        (long long)space.f_bavail * (long long)space.f_frsize < bytes)
        return ENOSPC;
    return 0;
}

const char* util_write_failure_text(int code)
{
    return code ? strerror(code) : "";
}
