// Reading the old text files in the toolkit's configuration-file format
// (group lines in brackets, name=value lines): project descriptions, sheet
// lists and old measurement files. Values are taken as the file holds
// them: no environment variables are expanded, numbers are read without
// regard to the locale, and a file that is not UTF-8 is read as
// Windows-1252, the code page the old program wrote.
#pragma once

#include <memory>
#include <string>

class wxFileConfig;

// The file at `path` parsed, or an empty configuration when it is missing
// or cannot be read (as the old program saw such a file). Never null.
std::unique_ptr<wxFileConfig> legacy_config_open(const char* path);

// The text of `key` as UTF-8, or `fallback` when the key is absent.
std::string legacy_config_text(wxFileConfig& config, const char* key, const char* fallback = "");

// The integer of `key`: decimal digits with an optional sign and blanks
// around them, within 32 bits. `fallback` when absent or not such a number.
int legacy_config_int(wxFileConfig& config, const char* key, int fallback);

// The finite decimal number of `key` ("." as the decimal mark, optional
// exponent). `fallback` when absent or not such a number ("1,5", "inf").
double legacy_config_number(wxFileConfig& config, const char* key, double fallback);

// Writes the configuration back over `path` whole (beside it, then
// renamed). 1 when the new file is in place.
int legacy_config_save(wxFileConfig& config, const char* path);

// Creates or replaces the file at `path` with `length` bytes of `data` (an
// empty file too), written beside it and renamed over it. 1 when done.
int legacy_write_whole(const char* path, const void* data, int length);

// The number of characters of a UTF-8 text (the old files' limits count
// characters, not bytes).
size_t legacy_characters(const std::string& text);

// The leading decimal integer of `text`: blanks and a sign accepted,
// reading stops at the first other character, 0 when there is no digit.
// Sets *overflow (when given) when the number passes 32 bits; the result
// is then 0.
int legacy_leading_int(const char* text, bool* overflow = nullptr);
