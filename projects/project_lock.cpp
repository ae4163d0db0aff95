// The lock file of a local project: its path, the live-lock rule and the
// keep-alive refresh.
#include "projects/project_lock.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_string.h"

#include <cstring>
#include <strings.h>

int volume_zad__lock_path(const char* path, int archive, char* lock_path, int size)
{
    if (!path || !path[0] || !lock_path || size < 2)
        return 0;
    lock_path[0] = 0;
    if (archive) {
        const char* extension = util_extension(path);
        if (!extension || strcasecmp(extension, "zad") != 0)
            return 0;
        if ((int)strlen(path) >= size)
            return 0;
        util_strncpy(lock_path, path, size);
        if (!util_set_extension(lock_path, size, ".lock")) {
            lock_path[0] = 0;
            return 0;
        }
        return 1;
    }
    size_t length = strlen(path);
    int separator = path[length - 1] == '/' || path[length - 1] == '\\' ? 0 : 1;
    if ((int)(length + separator + strlen("project.lock")) >= size)
        return 0;
    util_strncpy(lock_path, path, size);
    if (separator)
        util_strncat(lock_path, "/", size);
    util_strncat(lock_path, "project.lock", size);
    return 1;
}

namespace {

// The lifetime of a lock in this program; one value for the whole process,
// as every program sharing a project must judge its lock alike.
int lock_seconds = PROJECT_LOCK_SECONDS;

// The modification time of the project's lock file; -1 when there is none
// (or no lock path can be made).
long long lock_modified(const char* path, int archive)
{
    char lock_path[4200];
    if (!volume_zad__lock_path(path, archive, lock_path, sizeof lock_path))
        return -1;
    return util_file_mtime(lock_path);
}

} // namespace

int volume_zad__lock_seconds()
{
    return lock_seconds;
}

void volume_zad__read_lock_setting(wxConfigBase* config)
{
    int seconds = PROJECT_LOCK_SECONDS;
    util_wx_config_read_int(config, "/DebugSettings/ProjectLockSeconds", &seconds,
                            PROJECT_LOCK_SECONDS);
    lock_seconds = seconds > 0 ? seconds : PROJECT_LOCK_SECONDS;
}

// Whether a lock last touched at `modified` (-1: no lock) still holds.
static bool live_at(long long modified)
{
    return modified >= 0 && modified >= util_clock_now() - lock_seconds;
}

int volume_zad__lock_is_live(const char* path, int archive)
{
    return live_at(lock_modified(path, archive)) ? 1 : 0;
}

// Each reads the lock's time once: a lock removed between two reads would
// otherwise be judged on a time of -1.
long long volume_zad__lock_free_at(const char* path, int archive)
{
    long long modified = lock_modified(path, archive);
    return live_at(modified) ? modified + lock_seconds + 1 : 0;
}

int volume_zad__lock_left_behind(const char* path, int archive)
{
    long long modified = lock_modified(path, archive);
    return modified >= 0 && !live_at(modified) ? 1 : 0;
}

int volume_zad__touch_lock(session_info* session)
{
    if (!session)
        return 0;
    char lock_path[4200];
    if (!volume_zad__lock_path(session->project.path, session->project.zipped, lock_path,
                               sizeof lock_path))
        return 0;
    if (util_file_mtime(lock_path) < 0)
        return 0;
    int touched = util_touch(lock_path);
    report__log(session->log_path, "volume_zad", __LINE__, 1, "volume_zad__touch_lock",
                touched ? "refreshed" : "failed");
    return touched;
}
