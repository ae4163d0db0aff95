// Writing files that replace others: util_write_file and util_copy_file
// write a temporary file beside the target (same folder, so the same file
// system), flush it to disk and rename it over the target. A failure at any
// step removes the temporary file and leaves the target as it was.
#include "core/util_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A temporary file being written in place of `target`.
struct replacement_file {
    std::string temp_path; // the temporary file beside the target
    int fd;                // open for writing, -1 when closed
};

// The process's file creation mask, read without changing it (umask() would
// briefly clear it for every thread).
static mode_t current_umask()
{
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

// Creates the temporary file beside `target` with the mode the target will
// have: the existing target's mode, else `new_mode` less the umask.
static bool replacement_open(const char* target, mode_t new_mode, replacement_file* file)
{
    file->fd = -1;
    std::string name = target;
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    file->temp_path = folder + ".kd_replace_XXXXXX";
    std::string pattern = file->temp_path;
    file->fd = mkstemp(&pattern[0]);
    if (file->fd < 0)
        return false;
    file->temp_path = pattern;
    struct stat info;
    mode_t mode;
    if (stat(target, &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode = new_mode & ~current_umask();
    }
    fchmod(file->fd, mode);
    return true;
}

static bool write_all(int fd, const char* data, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= (size_t)n;
    }
    return true;
}

// Flushes, closes and renames the temporary file over `target` when `ok`;
// otherwise (or when a step fails) removes it. True when the target was
// replaced.
static bool replacement_finish(replacement_file* file, const char* target, bool ok)
{
    if (ok && fsync(file->fd) != 0)
        ok = false;
    if (close(file->fd) != 0)
        ok = false;
    file->fd = -1;
    if (ok && rename(file->temp_path.c_str(), target) != 0)
        ok = false;
    if (!ok)
        unlink(file->temp_path.c_str());
    return ok;
}

int util_write_file(const char* path, int length, const void* data)
{
    if (!path || !*path || !data || length <= 0)
        return 0;
    replacement_file file;
    if (!replacement_open(path, 0666, &file))
        return 0;
    bool ok = write_all(file.fd, (const char*)data, (size_t)length);
    return replacement_finish(&file, path, ok) ? length : 0;
}

int util_copy_file(const char* target, const char* source)
{
    if (!target || !*target || !source || !*source)
        return 0;
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 0;
    struct stat info;
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT_MAX) {
        close(in);
        return 0;
    }
    replacement_file file;
    if (!replacement_open(target, info.st_mode & 07777, &file)) {
        close(in);
        return 0;
    }
    bool ok = true;
    long long copied = 0;
    char block[65536];
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!write_all(file.fd, block, (size_t)n)) {
            ok = false;
            break;
        }
        copied += n;
    }
    close(in);
    // A copy shorter than the source was counts as failed.
    if (copied < (long long)info.st_size)
        ok = false;
    return replacement_finish(&file, target, ok) ? 1 : 0;
}
