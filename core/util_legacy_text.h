// Text bytes from files other programs wrote: whether they are well-formed
// UTF-8, and the same bytes as UTF-8 when they are not, read as
// Windows-1252 (the code page spreadsheets export in and the oldest files
// were written in). Every text the program keeps is UTF-8; this is where
// a legacy text becomes one.
#pragma once

#include <cstddef>
#include <string>

// True when the `length` bytes of `text` are well-formed UTF-8 (sequences
// of one to four bytes, no overlong two-byte forms, no cut sequence at the
// end). The empty text is.
bool util_is_utf8(const char* text, size_t length);

// The `length` bytes of `text` as UTF-8: a copy when they are well-formed
// UTF-8, else each byte read as Windows-1252 (its five unused bytes
// become U+FFFD). A byte becomes at most three bytes.
std::string util_utf8_from_legacy(const char* text, size_t length);
