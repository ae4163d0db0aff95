// Leftovers of killed writers: a writer that is killed (or loses power)
// between making its temporary file or scratch folder and removing it leaves
// it behind, hidden, for good. Every live writer holds an exclusive flock()
// on what it made for as long as it works on it; the kernel drops the lock
// when the process dies, however it dies. A leftover is removed only when it
// is ours (same user), old enough that its maker had time to take the lock,
// and nobody holds its lock.
#pragma once

// Age in seconds below which a temporary is never taken for stale: its
// maker may not have locked it yet.
enum { UTIL_STALE_MIN_AGE = 60 };

// Takes the exclusive lock of the open descriptor `fd` without waiting.
// 1 when held (until every descriptor of that open file is closed), else 0.
int util_stale_lock(int fd);

// Opens `path` (a file or a folder, not followed when a link), checks that
// it belongs to this user, was last changed at least `min_age` seconds ago
// and that no live process holds its lock, and returns the open descriptor
// holding the lock (the caller removes the path, then closes it), or -1
// when the path must be left alone.
int util_stale_claim(const char* path, int min_age);

// Removes the file `name` of `folder` when it is stale (see
// util_stale_claim). 1 when removed.
int util_stale_remove_file(const char* folder, const char* name, int min_age);

// Removes from `folder` every stale file whose name starts with `prefix`
// (see util_stale_claim). Returns how many were removed.
int util_stale_remove_files(const char* folder, const char* prefix, int min_age);
