// Files on disk: sizes and times, whole-file reads and writes, copies,
// renames and deletions. Paths are UTF-8. Nothing here logs or shows
// anything; every failure is reported through the result, and through
// errno where a function says so.
//
// A file that replaces another (util_write_file and the file copies) is
// written to a temporary file beside its target and renamed over it, so the
// target is either the old file or the whole new one.
#pragma once

#include <cstddef>

// Size in bytes; -1 when the path is null, empty or cannot be examined. A
// folder gives the size the system reports for it.
long long util_file_size(const char* path);

// Size in whole MiB (size / 1,048,576, fraction dropped); -1 as above.
int util_file_size_mb(const char* path);

// 1 when both files exist, the first is not empty and both have the same
// size, else 0.
int util_same_size(const char* first, const char* second);

// Last-modification time in seconds since 1970; -1 when the file cannot be
// examined.
long long util_file_mtime(const char* path);

// Sets the last-modification time to `time` and the last-access time to
// now. 0 on success, -1 on failure (the C library's convention).
int util_set_file_mtime(const char* path, long long time);

// Sets an existing file's times to now, or creates it empty. 1 on success,
// 0 on failure and for a null or empty path.
int util_touch(const char* path);

// Deletes a file. 1 on success; on failure errno says why (ENOENT when
// there is no such file).
int util_unlink(const char* path);

// util_unlink of `name` taken relative to the open folder `folder_fd`.
int util_unlink_at(int folder_fd, const char* name);

// Closes `fd` on a thread of its own, or here when no thread can be
// started; a negative fd is ignored. For the last handle of a large file
// whose names are gone: the file system frees its blocks as it closes.
void util_close_later(int fd);

// Renames `source` over `target` in one step: the target is replaced when
// the rename succeeds and left as it was when it fails. 1 on success.
int util_rename_replace(const char* target, const char* source);

// Renames `source` to `target` only when no `target` exists: an existing
// file is never replaced. 1 on success; on failure errno says why, as
// rename() sets it: ENOENT when there is no `source` (it is looked for
// first), EEXIST when there is a `target`.
int util_rename_new(const char* target, const char* source);

// util_rename_new with `target` and `source` taken relative to the open
// folder `folder_fd` (AT_FDCWD: the working folder), so that many renames
// inside one folder walk its path once. Same results and errno.
int util_rename_new_at(int folder_fd, const char* target, const char* source);

// Copies a non-empty source (below 2 GiB) over the target. 1 when the
// target then holds the whole source; 0 for a null, empty, missing or
// oversized source or a failed copy (the target is then left as it was).
int util_copy_file(const char* target, const char* source);

// Copies the regular file `source`, of any size (empty too), over the
// target. 1 when the target then holds the whole source; 0 for a null,
// empty or missing path, a source that is no regular file or a failed
// copy (the target is then left as it was).
int util_copy_file_whole(const char* target, const char* source);

// The whole file in a new buffer with a zero byte after the data, its
// length in *length. Null (and *length 0) when an argument is null or the
// file cannot be opened or read, is empty or is 2 GiB or larger. The caller
// frees the buffer with free().
char* util_read_file(const char* path, int* length);

// Creates or replaces the file with `length` bytes of `data`. Returns the
// number of bytes written: `length` on success, 0 when the length is 0 or
// less, the data or path is null, or the file cannot be written (an
// existing file is then left as it was).
int util_write_file(const char* path, int length, const void* data);

// Replaces the file at `path` with the `size` bytes of `data` (none makes
// it empty), flushed, whole or not at all; a new file gets `new_mode` less
// the umask. With `swept` the folder is not searched for the stale
// temporaries of killed writers (util_replace_open_swept). 1 when done.
int util_write_file_whole(const char* path, const void* data, size_t size, int new_mode, int swept);
