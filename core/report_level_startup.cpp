// Choosing the report level at start-up from the debug settings. Kept
// apart from the log itself so that code which only logs need not link the
// settings layer.
#include "core/report_log.h"

#include "core/util_config.h"

void report__choose_level_at_startup(wxConfigBase* config, const char* log_path, long long now)
{
    int setting = 1;
    util_wx_config_read_int(config, "/DebugSettings/ReportSetting", &setting, 1);
    int level = REPORT_LEVEL_MEDIUM;
    if (setting == 0) {
        level = REPORT_LEVEL_NONE;
    } else if (setting == 2) {
        long long high_until = 0;
        util_wx_config_read_int64(config, "/DebugSettings/ReportHighUntil", &high_until, 0);
        if (high_until >= now) {
            level = REPORT_LEVEL_ALL;
        } else {
            util_wx_config_write_int(config, "/DebugSettings/ReportSetting", 1);
            util_wx_config_flush(config);
        }
    }
    report__set_level(level, log_path);
}
