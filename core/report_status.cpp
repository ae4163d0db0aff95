// Run status and crash detection (see report_status.h).
#include "core/report_status.h"

#include "core/bridge_busy_cursor.h"
#include "core/platform_os_version.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_local_time.h"
#include "core/util_config.h"
#include "core/util_day_start.h"
#include "core/util_file.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const int PATH_SIZE = 4096;

void trace(const char* log_path, const char* message, const char* extra = nullptr)
{
    // With no source file the line carries no "<source>:<line>" prefix, and `extra` follows the
    // message after one space. Level 7 passes the medium threshold of 5 but is dropped at none,
    // which is 10.
    report__log(log_path, nullptr, 0, REPORT_TRACE, message, extra);
}

void write_flushed(wxConfigBase* config, const char* key, const char* text)
{
    util_wx_config_write_text(config, key, text);
    util_wx_config_flush(config);
}

bool file_exists(const char* path)
{
    // An empty file of size 0 still counts as existing.
    return path && *path && util_file_size(path) >= 0;
}

// Copies `source` to `source` + `suffix`, replacing an older copy. An
// empty file leaves an empty copy, so that an older run's copy is never
// taken for this one's.
void keep_copy(const char* source, const char* suffix)
{
    std::string target = std::string(source) + suffix;
    if (util_copy_file(target.c_str(), source) == 1 || util_file_size(source) != 0)
        return;
    util_unlink(target.c_str());
    util_touch(target.c_str());
}


// Copies what the crashed run left, sends it as a crash report and turns
// full logging on until the next midnight.
void handle_crashed_run(wxConfigBase* config, CURL* handle, const char* log_path,
                        const char* version)
{
    // report__status_measurement_closed leaves this value empty, so a run that crashed with no
    // measurement file open skips both copies.
    char measurement[PATH_SIZE] = "";
    util_wx_config_read_text(config, "/Status/Measurement_Loaded", measurement, sizeof measurement,
                             "");
    bool measurement_exists = false, backup_exists = false;
    std::string backup;
    if (*measurement) {
        measurement_exists = file_exists(measurement);
        if (measurement_exists)
            keep_copy(measurement, ".pre_crash");
        backup = std::string(measurement) + ".back";
        backup_exists = file_exists(backup.c_str());
        if (backup_exists)
            keep_copy(backup.c_str(), ".pre_crash");
    }
    // The copy has to be made here, since report__session_start deletes the log soon after this
    // function returns.
    bool log_exists = file_exists(log_path);
    if (log_exists)
        keep_copy(log_path, ".crash");

    bridge_busy_cursor_begin();
    char origin[256] = "";
    util_wx_config_read_text(config, "/Server/Origin", origin, sizeof origin, "");
    // The copies are already made by now, so an id of 0 loses only the uploads; full logging is
    // still switched on below.
    int crash_id = report__crash_open(handle, origin, version);
    if (crash_id > 0) {
        // The 0 lets a long log be cut in the middle, while both measurement uploads pass 1 and go
        // out whole. All three send the original files, not the copies.
        if (log_exists)
            report__crash_upload(handle, origin, log_path, "progress_log", 0, crash_id, version);
        if (measurement_exists)
            report__crash_upload(handle, origin, measurement, "measurement_file", 1, crash_id,
                                 version);
        if (backup_exists)
            report__crash_upload(handle, origin, backup.c_str(), "measurement_back", 1, crash_id,
                                 version);
        char loading[PATH_SIZE] = "";
        util_wx_config_read_text(config, "/Status/Loading_File", loading, sizeof loading, "");
        // The name is cleared only when the server gave an id and the file still exists; otherwise
        // it stays until the next import overwrites it.
        if (*loading && file_exists(loading))
            util_wx_config_write_text(config, "/Status/Loading_File", "");
    }
    // report__choose_level_at_startup reads both values and turns the 2 back into 1 unless the
    // time beside it is still ahead. Neither is flushed here; the flushed write of the state in
    // report__session_start carries them to disk.
    util_wx_config_write_int(config, "/DebugSettings/ReportSetting", 2);
    util_wx_config_write_int64(config, "/DebugSettings/ReportHighUntil", util_tomorrow_start());
    bridge_busy_cursor_end();
}

void write_banner(const char* log_path, const char* version)
{
    trace(log_path, "Kendavor Estimator for Linux");
    char line[80];
    snprintf(line, sizeof line, "version: %s", version ? version : "");
    trace(log_path, line);

    char description[80], os_version[11];
    platform_os_description(description, sizeof description);
    get_windows_version(os_version, sizeof os_version);
    util_strncpy(line, "Os ", sizeof line);
    util_strncat(line, description, sizeof line);
    util_strncat(line, ", Ver: ", sizeof line);
    util_strncat(line, os_version, sizeof line);
    trace(log_path, line);

    // The casts are needed because %d takes an int and sizeof yields a size_t. On 64-bit Linux the
    // line reads "char 1, int 4, long 8, long long 8, ptr 8".
    snprintf(line, sizeof line, "char %d, int %d, long %d, long long %d, ptr %d", (int)sizeof(char),
             (int)sizeof(int), (int)sizeof(long), (int)sizeof(long long), (int)sizeof(void*));
    trace(log_path, line);

    char when[40];
    util_local_time_text(when, sizeof when);
    trace(log_path, "Started:", when);
}

} // namespace

void report__status_measurement_open(wxConfigBase* config, const char* path)
{
    write_flushed(config, "/Status/Measurement_Loaded", path ? path : "");
}

void report__status_measurement_closed(wxConfigBase* config)
{
    write_flushed(config, "/Status/Measurement_Loaded", "");
}

void report__status_importing(wxConfigBase* config, const char* log_path, const char* name)
{
    // Call this before the import starts: the name is flushed even before the trace line, so a
    // crash during the import leaves it behind.
    write_flushed(config, "/Status/Loading_File", name ? name : "");
    trace(log_path, "Importing file:", name ? name : "");
}

void report__status_imported(wxConfigBase* config, const char* log_path, const char* name)
{
    write_flushed(config, "/Status/Loading_File", "");
    trace(log_path, "Done Importing file:", name ? name : "");
}

void report__session_start(wxConfigBase* config, CURL* handle, const char* log_path,
                           const char* version)
{
    char state[64] = "";
    // The default is empty text, so a first run with no stored state is not taken for a crashed
    // one.
    util_wx_config_read_text(config, "/Status/State", state, sizeof state, "");
    if (strcmp(state, "Running") == 0)
        handle_crashed_run(config, handle, log_path, version);

    // Must follow the check above, which would otherwise find this run's own "Running" and treat
    // each start as following a crash.
    write_flushed(config, "/Status/State", "Running");

    // Each run's log starts empty; a crashed run's survives as ".crash".
    if (file_exists(log_path))
        util_unlink(log_path);
    write_banner(log_path, version);
}

void report__session_end(wxConfigBase* config, const char* log_path)
{
    // Level 0 lets the closing lines through even when the user chose none, and it is not put back
    // afterwards.
    report__set_level_quiet(REPORT_LEVEL_ALL);
    std::string message;
    if (report__issue_reported(&message)) {
        trace(log_path, "issue reported, delayed send (possible resend)");
        trace(log_path, "repeat of message:", message.c_str());
        return;
    }
    char when[40];
    util_local_time_text(when, sizeof when);
    trace(log_path, "Closed:", when);
    // Comes last, so a run that dies while logging its end still counts as crashed.
    write_flushed(config, "/Status/State", "Exited");
}
