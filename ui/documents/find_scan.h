// The PDF text search's matching: the search pattern made from the typed
// text, and the scan of a words file ("p" page, "c" character with its box,
// "s" separator, "end") for the hits of that pattern.
#pragma once

#include "core/records/vector.h"

#include <cstdint>

// Longest pattern, bytes.
enum { FIND_PATTERN_MAX = 100 };

// Makes the pattern of `text` (its first 500 bytes) into `pattern` (of at
// least FIND_PATTERN_MAX + 1 bytes): ASCII letters in lower case, digits as
// they are, and every run of other bytes one blank; at most 100 bytes.
// Returns its length.
int find_make_pattern(const char* text, char* pattern);

// Called for each hit in text order with its number (from 1), its page and
// its rectangles. Returning false ends the scan.
typedef bool (*find_hit_sink)(void* context, int number, int page, const find_hit& hit);

// Scans `words` (of `length` bytes) for `pattern` (of `pattern_length` > 0
// bytes), ignoring letter case and counting any run of characters other
// than letters and digits as one blank. A line of more than 100 bytes, a
// last line without a line feed, "end" or a line of an unknown kind ends
// the scan. Returns the number of hits.
int find_scan(const char* words, int32_t length, const char* pattern, int pattern_length,
              find_hit_sink sink, void* context);
