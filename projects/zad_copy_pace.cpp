// The keep-alive pace and the copy's own lock.
#include "projects/zad_copy_pace.h"

#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "ui/session/projects_check.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps a long copy's event loop running and its project lock fresh. A lock is recognized by
// device, inode and modification time, recorded when it is taken and again after each refresh,
// because the refresh itself changes the time. Refreshing and releasing both check that identity
// first. The pace must be started before its first use, as it compares clock minutes with the
// stored one.
void trace(session_info* session, int line, const char* text)
{
    report__log(session->log_path, "volume_zad_copy", line, 7, text, nullptr);
}

// An empty path counts as no lock and never reaches stat.
int stat_lock(const char* path, struct stat* info)
{
    return path[0] && stat(path, info) == 0;
}

void remember(zad_copy_lock* lock, const struct stat& info)
{
    lock->device = (uint64_t)info.st_dev;
    lock->inode = (uint64_t)info.st_ino;
    lock->mtime_sec = (int64_t)info.st_mtim.tv_sec;
    lock->mtime_nsec = (int64_t)info.st_mtim.tv_nsec;
}

} // namespace

int zad_copy__own_lock(zad_copy_lock* lock, const char* path, int archive)
{
    lock->path[0] = 0;
    if (!volume_zad__lock_path(path, archive, lock->path, sizeof lock->path))
        return 0;
    struct stat info;
    if (!stat_lock(lock->path, &info)) {
        // Clearing the path makes later calls treat the lock as not held.
        lock->path[0] = 0;
        return 0;
    }
    remember(lock, info);
    return 1;
}

int zad_copy__lock_is_ours(const zad_copy_lock* lock)
{
    struct stat info;
    if (!lock || !stat_lock(lock->path, &info))
        return 0;
    // The inode reveals a replaced file, the time one rewritten in place.
    return (uint64_t)info.st_dev == lock->device && (uint64_t)info.st_ino == lock->inode &&
           (int64_t)info.st_mtim.tv_sec == lock->mtime_sec &&
           (int64_t)info.st_mtim.tv_nsec == lock->mtime_nsec;
}

int zad_copy__refresh_lock(zad_copy_lock* lock)
{
    if (!zad_copy__lock_is_ours(lock))
        return 0;
    // The lock's age is judged by the same clock (util_clock_now).
    if (util_set_file_mtime(lock->path, util_clock_now()) != 0)
        return 0;
    // Read back from the file, since the file system may store the time more coarsely than it was
    // set.
    struct stat info;
    if (!stat_lock(lock->path, &info))
        return 0;
    remember(lock, info);
    return 1;
}

int zad_copy__release_lock(zad_copy_lock* lock)
{
    if (!lock->path[0])
        return 1;
    int ours = zad_copy__lock_is_ours(lock);
    int deleted = ours && unlink(lock->path) == 0;
    // Forgotten even when deletion failed, so a second release returns 1.
    lock->path[0] = 0;
    return deleted;
}

void zad_copy__pace_start(zad_copy_pace* pace, session_info* session, zad_copy_lock* lock,
                          int trace_yield)
{
    pace->session = session;
    // Whole minutes, not elapsed time: started at second 119 (minute 1), a keep-alive is due at
    // second 120 (minute 2).
    pace->minute = util_clock_now() / 60;
    pace->lock = lock;
    pace->trace_yield = trace_yield;
}

void zad_copy__yield(session_info* session)
{
    trace(session, __LINE__, "calling wxYield");
    yield_check_cancel();
    trace(session, __LINE__, "back from wxYield");
}

void zad_copy__keepalive_or_yield(zad_copy_pace* pace)
{
    long long minute = util_clock_now() / 60;
    // A jump from minute 10 to 13 gives one keep-alive, not three; a clock set back gives plain
    // yields until it passes the stored minute.
    if (minute > pace->minute) {
        pace->minute = minute;
        // The result is ignored: a lock that is no longer ours doesn't stop the keep-alive.
        if (pace->lock)
            zad_copy__refresh_lock(pace->lock);
        yielding_keepalive(pace->session);
        return;
    }
    if (pace->trace_yield) {
        zad_copy__yield(pace->session);
    } else {
        yield_check_cancel();
    }
}
