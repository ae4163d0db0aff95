// The lock of a local project: a file whose modification time a running
// program refreshes while it holds the project open. X.lock beside an
// archive X.zad, "project.lock" inside a project folder.
#pragma once

struct session_info;

// Seconds after its last refresh during which a lock keeps others out.
const int PROJECT_LOCK_SECONDS = 180;

// Writes the lock file's path for the project at `path` into `lock_path`
// (`size` bytes). For an archive the path must end in ".zad" (any case).
// 1 when the whole path fitted, 0 otherwise (no lock path then).
int volume_zad__lock_path(const char* path, int archive, char* lock_path, int size);

// 1 when the project at `path` is held by a live lock: the lock file exists
// and was modified no earlier than 180 seconds ago (a time in the future
// counts as live). Every doubt (no ".zad" ending in archive mode, no lock
// file, an unreadable time) answers 0.
int volume_zad__lock_is_live(const char* path, int archive);

// Refreshes the times of the open project's lock file (the store's
// `project`). 1 when it existed and was refreshed; a missing lock is never
// created (0).
int volume_zad__touch_lock(session_info* session);
