// Bounded texts: copy, append, in-place edits and small tests.
//
// A bounded text is a character buffer and its size in bytes, terminator
// included. Every function here leaves the text terminated within its size.
// Texts are UTF-8; a cut never leaves half of a multi-byte character.
#pragma once

#include <cstddef>

// Copies at most size - 1 bytes of `source` into `destination`, fills the
// rest of the buffer with zero bytes and returns the length of the result.
// A longer source is cut silently. `size` must be at least 1.
int util_strncpy(char* destination, const char* source, int size);

// Appends as much of `source` as fits behind the text already in
// `destination` (which must be terminated and shorter than `size`).
// Returns the length of the result.
int util_strncat(char* destination, const char* source, int size);

// Replaces every `find` character of `text` by `replacement`. Returns the
// number of replacements, -1 for a null text.
int util_replace_char(char find, char replacement, char* text);

// Replaces every occurrence of `find` by `replacement`, re-examining the
// position after each replacement (so "  " -> " " collapses any run of
// blanks), so `replacement` must not begin with `find`. Text pushed beyond
// `size` is lost. Returns the number of replacements; -1 when `find` is
// null or empty, `replacement` or `text` is null, `size` <= 1, or no memory
// was left for the working copy (the text is then unchanged).
int util_replace_all(const char* find, const char* replacement, char* text, int size);

// Remove leading / trailing tabs, line feeds, carriage returns and blanks.
void util_trim_left(char* text);
void util_trim_right(char* text);

// Removes trailing carriage returns and line feeds; returns the new length.
int util_strip_line_end(char* text);

// Removes the first `count` characters (all of them when count >= length;
// nothing when count <= 0).
void util_drop_prefix(char* text, int count);

// Replaces every byte outside 32..126 by a blank, looking at no more than
// `max_length` bytes.
void util_printable(char* text, int max_length);

// ASCII case conversion in place; other bytes are left alone.
void util_to_lower(char* text);
void util_to_upper(char* text);

// First case-insensitive occurrence of `pattern` in `text`, or null. An empty
// pattern matches at the start; an empty text gives null.
const char* util_stristr(const char* text, const char* pattern);
char* util_stristr(char* text, const char* pattern);

// True for null and for texts of only tabs, line feeds, carriage returns
// and blanks (the empty text included).
bool util_is_blank(const char* text);
// True when every character is a decimal digit (the empty text included).
bool util_all_digits(const char* text);
// True when every character is an ASCII letter (the empty text included).
bool util_all_letters(const char* text);
// True for the characters 0 to 9.
bool util_is_digit(char c);

// Length of the longest prefix of `text` no longer than `max_bytes` that
// does not end inside a UTF-8 sequence.
int util_utf8_prefix_length(const char* text, int max_bytes);

// Length in bytes of the first `max_chars` characters of `text` (all of it
// when it has no more); 0 for a null text.
int util_utf8_chars_length(const char* text, int max_chars);
