// The day of the session's once-a-day rules: basic mode, a remembered
// login and the tip of the day hold for the rest of the local day, stored
// as the local date in the toolkit's "%x" form and compared as text.
#pragma once

// Today's local date in the "%x" form, by the program's clock
// (util_clock_now, which tests may set), into `buffer` of `size` bytes.
void session_today_text(char* buffer, int size);

// True when the setting `key` of `config` holds today's date text.
class wxConfigBase;
bool session_setting_is_today(wxConfigBase* config, const char* key);
