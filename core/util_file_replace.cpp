// Replacing a file whole or not at all, through a temporary file beside it.
#include "core/util_file_replace.h"

#include "core/util_file_stale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The process's file creation mask, read without changing it (umask() would
// briefly clear it for every thread).
static mode_t current_umask()
{
    // Stands when the status file cannot be opened or has no Umask line; a new_mode of 0666 then
    // gives 0644.
    mode_t mask = 022;
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return mask;
    char line[256];
    while (fgets(line, sizeof line, status)) {
        unsigned int value;
        if (sscanf(line, "Umask: %o", &value) == 1) {
            mask = (mode_t)value;
            break;
        }
    }
    fclose(status);
    return mask;
}

namespace {
const char TEMP_PREFIX[] = ".kd_replace_";
}

int util_replace_sweep_entry(const char* folder, const char* name)
{
    // The size less one leaves out the terminating zero, so this compares the 12 prefix characters
    // only; age, owner and lock are checked by the call below.
    if (!name || strncmp(name, TEMP_PREFIX, sizeof TEMP_PREFIX - 1) != 0)
        return 0;
    return util_stale_remove_file(folder, name, UTIL_STALE_MIN_AGE);
}

static int open_replacement(const char* target, int new_mode, util_replacement* replacement, bool sweep)
{
    // These fields are set before any refusal, so that finishing a replacement that never opened
    // finds an empty temp_path and returns 0.
    replacement->fd = -1;
    replacement->lock_fd = -1;
    replacement->temp_path[0] = 0;
    static const char name[] = ".kd_replace_XXXXXX";
    if (!target || !*target)
        return 0;
    const char* slash = strrchr(target, '/');
    // Counts the slash: "/a/b.txt" gives 3, for "/a/". Without a slash it is 0 and the temporary
    // lands in the current folder.
    size_t folder_length = slash ? (size_t)(slash - target + 1) : 0;
    // The size of name includes its zero, 19 bytes in all, so a folder part of up to 4181 bytes
    // fits.
    if (folder_length + sizeof name > sizeof replacement->temp_path)
        return 0;
    memcpy(replacement->temp_path, target, folder_length);
    memcpy(replacement->temp_path + folder_length, name, sizeof name);
    replacement->fd = mkostemp(replacement->temp_path, O_CLOEXEC);
    if (replacement->fd < 0) {
        replacement->temp_path[0] = 0;
        return 0;
    }
    // A second descriptor of the same open file keeps the lock when the
    // caller closes `fd` to write the file by name.
    if (util_stale_lock(replacement->fd))
        replacement->lock_fd = fcntl(replacement->fd, F_DUPFD_CLOEXEC, 0);
    // The sweep runs while the new file exists and matches the prefix too; its fresh change time,
    // and its lock if taken, keep it from being removed.
    if (sweep) {
        // Drops the trailing slash except for the root folder "/"; an empty folder is read as the
        // current one by the sweep.
        std::string folder(target, folder_length > 1 ? folder_length - 1 : folder_length);
        util_stale_remove_files(folder.c_str(), TEMP_PREFIX, UTIL_STALE_MIN_AGE);
    }
    struct stat info;
    // mkostemp makes the file private to its owner and fchmod ignores the umask, so the final mode
    // is worked out here: an existing 0640 stays 0640.
    mode_t mode = stat(target, &info) == 0 ? (info.st_mode & 07777)
                                           : ((mode_t)new_mode & ~current_umask());
    fchmod(replacement->fd, mode);
    return 1;
}

int util_replace_open(const char* target, int new_mode, util_replacement* replacement)
{
    return open_replacement(target, new_mode, replacement, true);
}

int util_replace_open_swept(const char* target, int new_mode, util_replacement* replacement)
{
    return open_replacement(target, new_mode, replacement, false);
}

// Each failed step clears ok, so that one path at the end either renames or unlinks, and the lock
// is let go only after that.
static int finish_replacement(util_replacement* replacement, const char* target, int ok,
                              bool sync)
{
    // Empty after a failed open or an earlier finish, which makes a second call do nothing.
    if (!replacement->temp_path[0])
        return 0;
    if (replacement->fd >= 0) {
        if (ok && sync && fsync(replacement->fd) != 0)
            ok = 0;
        // A close can report a write error that came late, so it too decides whether the target is
        // replaced.
        if (close(replacement->fd) != 0)
            ok = 0;
        replacement->fd = -1;
    } else if (ok && sync) {
        // Written by name: its bytes reach the disk before the rename all the
        // same, or a crash could leave an empty file in the target's place.
        int fd = open(replacement->temp_path, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0)
            ok = 0;
        if (fd >= 0)
            close(fd);
    }
    if (ok && rename(replacement->temp_path, target) != 0)
        ok = 0;
    if (!ok)
        unlink(replacement->temp_path);
    // Closed last: as long as the temporary has its own name, a held lock keeps another process's
    // sweep from claiming it.
    if (replacement->lock_fd >= 0)
        close(replacement->lock_fd);
    replacement->lock_fd = -1;
    replacement->temp_path[0] = 0;
    return ok ? 1 : 0;
}

int util_replace_finish(util_replacement* replacement, const char* target, int ok)
{
    return finish_replacement(replacement, target, ok, true);
}

int util_replace_finish_unsynced(util_replacement* replacement, const char* target, int ok)
{
    return finish_replacement(replacement, target, ok, false);
}

int util_sync_folder_of(const char* path)
{
    if (!path || !path[0])
        return 0;
    std::string folder(path);
    size_t slash = folder.find_last_of('/');
    // "a/b" gives "a", "/b" gives "/" and a plain "b" gives ".".
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash ? slash : 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int ok = fsync(fd) == 0;
    close(fd);
    return ok ? 1 : 0;
}
