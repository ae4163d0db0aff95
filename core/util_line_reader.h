// Reading texts piece by piece: one line from an open file, one line from
// a text in memory, and the next tab-separated field. A line that does not
// fit the destination arrives in several pieces, each cut at a UTF-8
// character boundary.
#pragma once

#include <cstdio>

// Reads one line of `file` into `buffer` (of `size` bytes) without its
// line end (trailing carriage returns and line feeds removed). Returns its
// length, 1 for an empty line, and 0 at the end of the file or for a null
// file or buffer or a size <= 0. A longer line arrives in pieces of at most
// size - 1 bytes, each returned as a line.
int util_read_line(FILE* file, char* buffer, int size);

// Copies the line of `text` (of `length` bytes) that starts at *position
// into `destination` (of `size` bytes) and moves the position past it and
// its line end (CR LF, LF CR, a lone CR or a lone LF). A longer line is
// cut, and the rest comes with the next call. Returns the length copied;
// 0 at the end or for bad arguments, and also for an empty line (callers
// tell the two apart by the position).
int util_buffer_line(const char* text, int length, int* position, char* destination, int size);

// Whether byte `c` ends a line ("\r" or "\n").
inline bool util_is_line_end_byte(char c)
{
    return c == '\n' || c == '\r';
}

// Where the line of `text` (of `length` bytes) that starts at `p`
// (0 <= p <= length) ends: its first "\r" or "\n", or `length`.
int util_line_end(const char* text, int p, int length);

// Takes the tab-separated field of `text` that starts at *position into
// `destination` (of `size` bytes) and moves the position past it and its
// tab. At the end of the text the field is empty and the result 1. Returns
// 0 for a null text or destination, a size below 2, or a field longer than
// size - 1 bytes (the position then stays inside it).
int util_next_field(const char* text, int* position, char* destination, int size);
