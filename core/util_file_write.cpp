// Writing files that replace others: util_write_file and the file copies
// write through a replacement of the target, so a failure at any step
// leaves the target as it was.
#include "core/util_file.h"

#include "core/util_file_replace.h"

#include "core/util_file_stream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Copies `size` bytes from the start of `source` to the start of `target`
// (both open, positions at 0) inside the kernel, with no pass through this
// process's memory. 1 when done; 0, nothing copied, where the system cannot
// copy between these files (the caller copies through a buffer); -1 at an
// error or when the source ends early.
static int copy_in_kernel(int target, int source, long long size)
{
    long long done = 0;
    while (done < size) {
        ssize_t n = copy_file_range(source, nullptr, target, nullptr, (size_t)(size - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && done == 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return 0;
        if (n <= 0)
            return -1;
        done += n;
    }
    return 1;
}

int util_write_file(const char* path, int length, const void* data)
{
    if (!path || !*path || !data || length <= 0)
        return 0;
    return util_write_file_whole(path, data, (size_t)length, 0666, 0) ? length : 0;
}

int util_write_file_whole(const char* path, const void* data, size_t size, int new_mode, int swept)
{
    if (!path || !*path || (!data && size > 0))
        return 0;
    util_replacement file;
    if (!(swept ? util_replace_open_swept : util_replace_open)(path, new_mode, &file))
        return 0;
    const bool ok = write_all(file.fd, (const char*)data, size);
    return util_replace_finish(&file, path, ok);
}

// Copies the regular file `source`, described by `info`, over `target`
// through a replacement beside it. 1 when the target holds the whole source.
static int copy_replacing(const char* target, const char* source, const struct stat& info)
{
    util_replacement file;
    if (!util_replace_open(target, (int)(info.st_mode & 07777), &file))
        return 0;
    const int from = open(source, O_RDONLY | O_CLOEXEC);
    const int in_kernel = from >= 0 ? copy_in_kernel(file.fd, from, (long long)info.st_size) : 0;
    if (from >= 0)
        close(from);
    if (in_kernel != 0)
        return util_replace_finish(&file, target, in_kernel == 1);
    bool ok = true;
    long long copied = util_stream_file(source, [&](const unsigned char* block, size_t n) {
        if (ok)
            ok = write_all(file.fd, (const char*)block, n);
    });
    // A copy shorter than the source was counts as failed.
    if (copied < (long long)info.st_size)
        ok = false;
    return util_replace_finish(&file, target, ok);
}

int util_copy_file(const char* target, const char* source)
{
    if (!target || !*target || !source || !*source)
        return 0;
    struct stat info;
    if (stat(source, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT_MAX)
        return 0;
    return copy_replacing(target, source, info);
}

int util_copy_file_whole(const char* target, const char* source)
{
    if (!target || !*target || !source || !*source)
        return 0;
    struct stat info;
    if (stat(source, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return copy_replacing(target, source, info);
}
