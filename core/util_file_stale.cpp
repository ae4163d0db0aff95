// Finding and removing the temporaries of writers that were killed.
#include "core/util_file_stale.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Tells a killed writer's leftovers from files still in use by age, owner and flock, and removes
// them. The folder sweep passes each name that matches the prefix to the single-file removal,
// which claims the path first; the claim returns a descriptor that holds the lock until the
// removal closes it.
int util_stale_lock(int fd)
{
    if (fd < 0)
        return 0;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return 0;
    return 1;
}

int util_stale_claim(const char* path, int min_age)
{
    if (!path || !*path)
        return -1;
    // O_NONBLOCK keeps the open from waiting on a pipe that nobody writes to.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    // The lock is tried last, so a file of another user or one too young is never locked, even
    // briefly.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) ||
        (long long)time(nullptr) - (long long)info.st_mtime < (long long)min_age ||
        !util_stale_lock(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

int util_stale_remove_file(const char* folder, const char* name, int min_age)
{
    if (!folder || !name || !*name)
        return 0;
    std::string path = *folder ? std::string(folder) + "/" + name : name;
    int fd = util_stale_claim(path.c_str(), min_age);
    if (fd < 0)
        return 0;
    struct stat info;
    // A claim also accepts folders, so the type is checked again; the unlink comes before the
    // close, while the lock is held.
    int removed = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}

int util_stale_remove_files(const char* folder, const char* prefix, int min_age)
{
    if (!folder || !prefix || !*prefix)
        return 0;
    DIR* dir = opendir(*folder ? folder : ".");
    if (!dir)
        return 0;
    size_t prefix_length = std::strlen(prefix);
    int removed = 0;
    while (dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, prefix, prefix_length) == 0)
            removed += util_stale_remove_file(folder, entry->d_name, min_age);
    closedir(dir);
    return removed;
}
