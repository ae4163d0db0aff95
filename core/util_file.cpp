// Files on disk: sizes, times, whole-file reads, renames and deletions.
#include "core/util_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

// stat() of a path that is neither null nor empty; false when it fails.
static bool examine(const char* path, struct stat* info)
{
    return path && *path && stat(path, info) == 0;
}

long long util_file_size(const char* path)
{
    struct stat info;
    if (!examine(path, &info))
        return -1;
    return (long long)info.st_size;
}

int util_file_size_mb(const char* path)
{
    long long size = util_file_size(path);
    if (size < 0)
        return -1;
    return (int)(size / 1048576);
}

int util_same_size(const char* first, const char* second)
{
    long long first_size = util_file_size(first);
    long long second_size = util_file_size(second);
    // The first size must be above 0 but the second only known, so two empty files give 0.
    if (first_size <= 0 || second_size < 0)
        return 0;
    return first_size == second_size ? 1 : 0;
}

long long util_file_mtime(const char* path)
{
    struct stat info;
    if (!examine(path, &info))
        return -1;
    return (long long)info.st_mtime;
}

int util_set_file_mtime(const char* path, long long time)
{
    if (!path || !*path)
        return -1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // With UTIME_NOW in tv_nsec the system takes the current time and ignores tv_sec.
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = (time_t)time;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : -1;
}

int util_touch(const char* path)
{
    if (!path || !*path)
        return 0;
    struct stat info;
    if (examine(path, &info))
        return utimensat(AT_FDCWD, path, nullptr, 0) == 0 ? 1 : 0;
    // Append mode creates a missing file, yet does not cut one that appeared after the check
    // above.
    FILE* file = fopen(path, "ab");
    if (!file)
        return 0;
    fclose(file);
    return 1;
}

int util_unlink(const char* path)
{
    return util_unlink_at(AT_FDCWD, path);
}

int util_unlink_at(int folder_fd, const char* name)
{
    if (!name || !*name) {
        // No system call is made on this path, so errno is set by hand to keep the promise that a
        // failure explains itself.
        errno = EINVAL;
        return 0;
    }
    return unlinkat(folder_fd, name, 0) == 0 ? 1 : 0;
}

namespace {

void* close_handle(void* fd)
{
    // The descriptor travels in the pointer value itself, so there is no argument block to
    // allocate or free.
    close((int)(intptr_t)fd);
    return nullptr;
}

} // namespace

void util_close_later(int fd)
{
    if (fd < 0)
        return;
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        // Detached, because nobody joins the thread: its resources are released when it ends. Once
        // pthread_create succeeds the descriptor belongs to the thread and must not be closed here
        // as well.
        started = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                  pthread_create(&thread, &attributes, close_handle, (void*)(intptr_t)fd) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started)
        close(fd);
}

int util_rename_replace(const char* target, const char* source)
{
    if (!target || !*target || !source || !*source)
        return 0;
    // rename() replaces an existing target atomically; deleting it first
    // would lose it whenever the rename then failed.
    return rename(source, target) == 0 ? 1 : 0;
}

int util_rename_new(const char* target, const char* source)
{
    return util_rename_new_at(AT_FDCWD, target, source);
}

int util_rename_new_at(int folder_fd, const char* target, const char* source)
{
    if (!target || !*target || !source || !*source) {
        errno = EINVAL;
        return 0;
    }
    if (renameat2(folder_fd, source, folder_fd, target, RENAME_NOREPLACE) == 0)
        return 1;
    // Only these two codes lead to the fallback, since they can mean that the flag or the call is
    // not supported. Others, such as EEXIST or ENOENT, are final answers, and errno passes to the
    // caller untouched.
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    // A file system without the no-replace rename: a second name made
    // exclusively, then the first removed (link() too looks for the source
    // before the target, so errno means the same).
    if (linkat(folder_fd, source, folder_fd, target, 0) != 0)
        return 0;
    return unlinkat(folder_fd, source, 0) == 0 ? 1 : 0;
}

char* util_read_file(const char* path, int* length)
{
    if (length)
        *length = 0;
    if (!path || !*path || !length)
        return nullptr;
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    struct stat info;
    // fstat asks about the open handle, so type and size belong to the file being read even if the
    // path is renamed meanwhile. The regular-file test turns away folders, which fopen can open
    // for reading on Linux, and the INT_MAX limit exists because the length is handed back as an
    // int.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT_MAX) {
        fclose(file);
        return nullptr;
    }
    size_t size = (size_t)info.st_size;
    char* buffer = (char*)malloc(size + 1);
    if (!buffer) {
        fclose(file);
        return nullptr;
    }
    size_t got = fread(buffer, 1, size, file);
    fclose(file);
    // A file that shrank after fstat gives a short read, which counts as failure rather than
    // returning part of the data. *length is still 0 here, as it is set only after a full read.
    if (got != size) {
        free(buffer);
        return nullptr;
    }
    buffer[size] = 0;
    *length = (int)size;
    return buffer;
}
