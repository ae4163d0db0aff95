// The per-printer settings string: the ten saved fields of a printer's
// settings as one line of the configuration, byte for byte the form older
// installations wrote.
#pragma once

#include "core/records/print_info.h"

#include <cstdint>
#include <string>

// "dmOrientation=%d,...,dmDuplex=%d" of `info->devmode` (each field as a
// signed 16-bit number); empty without settings.
std::string print_settings_to_string(const print_info* info);

// Lays every key of `settings` that holds a number over `info->devmode`
// (the low 16 bits of the number); missing or unreadable keys keep the
// printer's own value. Nothing without settings.
void print_settings_from_string(print_info* info, const char* settings);

// Finds the first `key` (such as "dmCopies=") in `settings` and reads the
// text after it up to the next comma or the end as a base-10 integer that
// takes up the whole piece. True with `*value` set; false (value kept) for
// a missing key, an empty piece, other characters or a number beyond 32
// bits.
bool print_get_dm_value(const char* settings, const char* key, int32_t* value);

// Brings the form name and paper size in line with a paper code that
// differs from `previous_code` (as a driver settles the fields it was
// given): the code's size, and its name in place of the form's.
void print_settle_paper(print_devmode* dm, uint16_t previous_code);
