// The day of the session's once-a-day rules (see session_day.h).
#include "ui/session/session_day.h"

#include "core/util_clock.h"
#include "core/util_config.h"
#include "core/util_string.h"

#include <cstring>
#include <wx/datetime.h>

// Gives today's local date as text and compares stored settings with it, so a setting lapses when
// the date changes.
void session_today_text(char* buffer, int size)
{
    wxDateTime now((time_t)util_clock_now());
    util_strncpy(buffer, now.Format("%x").utf8_str(), size);
}

bool session_setting_is_today(wxConfigBase* config, const char* key)
{
    char stored[64] = "", today[64] = "";
    util_wx_config_read_text(config, key, stored, sizeof stored, "");
    session_today_text(today, sizeof today);
    // A missing or empty setting reads as "" and never counts as today.
    return stored[0] && strcmp(stored, today) == 0;
}
