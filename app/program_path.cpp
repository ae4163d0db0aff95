// Where the running program lives. The first argument may be a bare name
// found through PATH, so the kernel's link to the executable is asked first.
#include "app/program_path.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool file_exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string program_path__find(const char* argv0, const char* cwd)
{
    char link[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    if (length > 0) {
        link[length] = 0;
        return link;
    }
    return program_path__from_argument(argv0, cwd);
}

std::string program_path__from_argument(const char* argv0, const char* cwd)
{
    std::string argument = argv0 ? argv0 : "";
    std::string folder = cwd ? cwd : "";
    std::string path = argument;
    if (argument.find('/') == std::string::npos)
        path = folder + "/" + argument;
    else if (argument.compare(0, 2, "./") == 0)
        path = folder + argument.substr(1);
    if (!file_exists(path)) {
        std::string in_bin = folder + "/bin/" + argument;
        if (file_exists(in_bin))
            path = in_bin;
    }
    return path;
}

std::string program_path__folder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return path.substr(0, slash + 1);
}
