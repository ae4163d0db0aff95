// Reading the old text files in the toolkit's configuration-file format
// (group lines in brackets, name=value lines, values with the format's
// backslash escapes and optional quotes): project descriptions, sheet
// lists and old measurement files. The file is decoded as the toolkit's
// automatic detection does (a byte-order mark, else UTF-8), with
// Windows-1252, the code page the old program wrote, for text that is not
// UTF-8; values are taken as the file holds them (no environment variables
// expanded) and numbers are read without regard to the locale. Parsed in
// one pass into a hash table, so that files of 100,000 records read in
// linear time.
#pragma once

#include <string>
#include <unordered_map>

// An old configuration-format file, parsed.
struct legacy_config {
    std::string text;                                    // the file as UTF-8
    std::unordered_map<std::string, std::string> values; // "/Group/Sub/name" -> value
    std::unordered_map<std::string, size_t> group_lines; // "/Group/Sub" -> offset after its first header line
};

// The file at `path` parsed; empty when it is missing or cannot be read (as
// the old program saw such a file). Lines that are neither a group nor an
// entry are skipped; of an entry given twice in a group the last counts.
legacy_config legacy_config_open(const char* path);

// Whether `key` ("/Group/name") is present.
bool legacy_config_has(const legacy_config& config, const std::string& key);

// The text of `key` as UTF-8, or `fallback` when the key is absent.
std::string legacy_config_text(const legacy_config& config, const std::string& key,
                               const char* fallback = "");

// The integer of `key`: decimal digits with an optional sign and blanks
// around them, within 32 bits. `fallback` when absent or not such a number.
int legacy_config_int(const legacy_config& config, const std::string& key, int fallback);

// The finite decimal number of `key` ("." as the decimal mark, optional
// exponent). `fallback` when absent or not such a number ("1,5", "inf").
double legacy_config_number(const legacy_config& config, const std::string& key,
                            double fallback);

// Adds the entry `name`=`value` (a plain name and value: no escapes are
// needed) to the group `group` ("/Image_List"): after the group's header
// line, or in a new group at the end of the text.
void legacy_config_add(legacy_config& config, const std::string& group, const std::string& name,
                       const std::string& value);

// Writes the text back over `path` whole, as UTF-8 (beside it, then
// renamed). 1 when the new file is in place.
int legacy_config_save(const legacy_config& config, const char* path);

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
