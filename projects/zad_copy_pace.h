// What both whole-project copies share while they run on the GUI thread:
// the keep-alive pace (at most one keep-alive per clock minute, a plain
// yield otherwise), the local project's lock held by the copy (refreshed
// with each keep-alive, deleted only while it is still ours).
#pragma once

#include <cstdint>

struct session_info;

// The lock file a copy holds, known by the file itself and its last time.
struct zad_copy_lock {
    char path[1100];    // empty while the copy holds no lock
    uint64_t device;
    uint64_t inode;
    int64_t mtime_sec;
    int64_t mtime_nsec;
};

// Records the lock of the project at `path` (`archive`: an archive), just
// taken by the copy, as its own. 1 when the lock file is there.
int zad_copy__own_lock(zad_copy_lock* lock, const char* path, int archive);

// 1 while the lock file is the one the copy took or last refreshed: the
// same file, untouched by anyone else since.
int zad_copy__lock_is_ours(const zad_copy_lock* lock);

// Sets the time of our lock to the clock's now and records it; 0 (nothing
// changed) when the lock is not ours.
int zad_copy__refresh_lock(zad_copy_lock* lock);

// Deletes our lock and forgets it. 1 when deleted; 0 when it could not be
// deleted or is another program's now (then it stays). Nothing held: 1.
int zad_copy__release_lock(zad_copy_lock* lock);

// The keep-alive pace of one copy.
struct zad_copy_pace {
    session_info* session;
    long long minute;      // whole minutes of the clock at the last keep-alive
    zad_copy_lock* lock;   // refreshed with each keep-alive; may be null
    int trace_yield;       // write "calling wxYield" / "back from wxYield" around a yield
};

// Starts the pace at the clock's current minute.
void zad_copy__pace_start(zad_copy_pace* pace, session_info* session, zad_copy_lock* lock,
                          int trace_yield);

// When the clock's minute is past the pace's: refreshes the lock, sends
// the keep-alive of the current project and yields (yielding_keepalive);
// otherwise yields to the event loop once.
void zad_copy__keepalive_or_yield(zad_copy_pace* pace);

// Yields to the event loop once, with the trace lines around it.
void zad_copy__yield(session_info* session);
