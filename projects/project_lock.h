// The lock of a local project: a file whose modification time a running
// program refreshes while it holds the project open. X.lock beside an
// archive X.zad, "project.lock" inside a project folder.
#pragma once

struct session_info;
class wxConfigBase;

// Seconds after its last refresh during which a lock keeps others out.
const int PROJECT_LOCK_SECONDS = 180;

// The seconds a lock stays live in this program: PROJECT_LOCK_SECONDS,
// unless volume_zad__read_lock_setting found another.
int volume_zad__lock_seconds();

// Takes the lock's lifetime from the setting
// "/DebugSettings/ProjectLockSeconds" (tests shorten the three minutes
// with it); a missing key, or a number of 0 or less, gives
// PROJECT_LOCK_SECONDS. Read each time the document center opens, which
// comes before any project is opened from it.
void volume_zad__read_lock_setting(wxConfigBase* config);

// Writes the lock file's path for the project at `path` into `lock_path`
// (`size` bytes). For an archive the path must end in ".zad" (any case).
// 1 when the whole path fitted, 0 otherwise (no lock path then).
int volume_zad__lock_path(const char* path, int archive, char* lock_path, int size);

// 1 when the project at `path` is held by a live lock: the lock file exists
// and was modified no earlier than volume_zad__lock_seconds() (180) seconds
// ago (a time in the future counts as live). Every doubt (no ".zad" ending
// in archive mode, no lock file, an unreadable time) answers 0.
int volume_zad__lock_is_live(const char* path, int archive);

// The first second (seconds since 1970) at which the live lock of the
// project at `path` is no longer live, unless it is refreshed before; 0
// when it is not live now.
long long volume_zad__lock_free_at(const char* path, int archive);

// 1 when the project at `path` has a lock file that is not live: the
// session that held it ended without closing the project (a crash, a
// kill, a power cut), since closing deletes the lock. 0 otherwise.
int volume_zad__lock_left_behind(const char* path, int archive);

// Refreshes the times of the open project's lock file (the store's
// `project`). 1 when it existed and was refreshed; a missing lock is never
// created (0).
int volume_zad__touch_lock(session_info* session);
