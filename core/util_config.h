// Settings access for code that holds only C strings: typed reads and
// writes of the program's configuration object by key, a flush, and the
// once-a-day test.
//
// The configuration object is the toolkit's, passed as an opaque pointer;
// the functions are implemented on the toolkit side (core/wx), so the core
// never sees toolkit headers. Every function but util_wx_first_time_today
// accepts a null object and then does nothing. Keys are absolute paths such
// as "/UserPreferences/Tool". Call these on the GUI thread only.
#pragma once

#include "core/records/rgb_color.h"

class wxConfigBase;

// Stored number, or `default_value` when the key is missing, not a number or
// a number an int cannot hold.
void util_wx_config_read_int(wxConfigBase* config, const char* key, int* value, int default_value);
void util_wx_config_write_int(wxConfigBase* config, const char* key, int value);

// Stored boolean (any non-zero number is true), or the default.
void util_wx_config_read_bool(wxConfigBase* config, const char* key, unsigned char* value,
                              unsigned char default_value);

// Doubles are stored with a point whatever the locale, six significant digits.
void util_wx_config_read_double(wxConfigBase* config, const char* key, double* value,
                                double default_value);
void util_wx_config_write_double(wxConfigBase* config, const char* key, double value);

// With a default: always fills the buffer (stored text or the default).
// Without (null): a missing key leaves the buffer exactly as it was.
// Cut to size - 1 bytes, always terminated.
void util_wx_config_read_text(wxConfigBase* config, const char* key, char* buffer, int size,
                              const char* default_value);
// A null text writes an empty text.
void util_wx_config_write_text(wxConfigBase* config, const char* key, const char* text);

// Stored as "%lld". A stored text with no leading number (or out of range)
// leaves *value unchanged; digits followed by other characters give the
// digits' value.
void util_wx_config_read_int64(wxConfigBase* config, const char* key, long long* value,
                               long long default_value);
void util_wx_config_write_int64(wxConfigBase* config, const char* key, long long value);

// Stored as "rgb(r, g, b)". With a default: the stored colour, or the
// default when missing or unparsable. Without (null): unchanged then.
void util_wx_config_read_colour(wxConfigBase* config, const char* key, rgb_color* value,
                                const rgb_color* default_value);
void util_wx_config_write_colour(wxConfigBase* config, const char* key, const rgb_color* value);

// Writes the configuration file now.
void util_wx_config_flush(wxConfigBase* config);

// 1 when the chore `name` has not been marked today (and marks it now under
// "/Daily_Message/<name>" with today's local date), else 0. Needs the object.
int util_wx_first_time_today(wxConfigBase* config, const char* name);
