// The line reader under the measurement file's reader and scanners: the
// next line of a text in memory (or of an open file), putting a line back
// for an optional key, and the key=value checks with the file's limits.
//
// Every check reads the next line and fails (false) when it is missing or
// does not start with the key; values are taken from the text after the
// key. Lines longer than the buffer arrive in pieces, the rest as the next
// line.
//
// Over a memory text, the common lines of the writer's own form (a count,
// a plain integer, an end line) are read in place without being copied
// into the line buffer, which then still holds an earlier line; callers
// look at `line` only after a read that returned a line's text.
#pragma once

#include "core/records/geom_types.h"
#include "core/util_file_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct meas_lines {
    const char* text;  // memory text, or null when reading `file`
    int length;        // bytes of text (of its whole lines read so far, over `pages`)
    util_paged_text* pages; // the file the text is read on from as the reader goes; may be null
    int position;      // where the next line starts
    int line_start;    // where the current line started (to put it back)
    FILE* file;        // read instead of text when given
    long file_start;   // file offset of the current line
    char* line;        // the caller's buffer
    int size;          // its bytes
};

// Prepares a reader over `length` bytes of `text` from `position`.
void meas_lines__init_text(meas_lines* in, const char* text, int length, int position, char* line,
                           int size);
// Prepares a reader over the text of `pages` from its start, read on from
// the file as the reader goes (see meas_lines__read_on).
void meas_lines__init_pages(meas_lines* in, util_paged_text* pages, char* line, int size);
// Over a paged text, reads on so that a good stretch of whole lines lies
// ahead of the reader (every line read does so itself): a reader that
// stops where `length` ends sees each line as the whole text has it.
void meas_lines__read_on(meas_lines* in);
// meas_lines__read_on with whole lines `bytes` ahead of the reader (as far
// as the text goes), for a reader that hands out a stretch of lines at once.
void meas_lines__read_ahead(meas_lines* in, int bytes);
// Over a paged text, reads all the rest of it; false when the file could
// not be read to its end.
bool meas_lines__read_all(meas_lines* in);
// Prepares a reader over an open file from its current offset; an empty
// line is skipped once before each line read.
void meas_lines__init_file(meas_lines* in, FILE* file, char* line, int size);

// Reads the next line into `line`; false at the end of the input.
bool meas_lines__next(meas_lines* in);
// Puts the current line back, so that the next read returns it again.
void meas_lines__hold(meas_lines* in);

// The text after `key` when `line` starts with it, else null.
const char* meas_lines__after(const char* line, const char* key);

// The next line is exactly `literal`.
bool meas_lines__exact(meas_lines* in, const char* literal);
// The next line starts with `key`; its value, else null.
const char* meas_lines__value(meas_lines* in, const char* key);
// The value of the next line when it starts with one of `key` or `other`
// (other may be null); otherwise the line is put back and null returned.
const char* meas_lines__optional(meas_lines* in, const char* key, const char* other);

// Whether the next line starts with `key`, which is left to be read: the
// reader stands as it would after reading that line and putting it back.
bool meas_lines__starts(meas_lines* in, const char* key);
// The next `count` lines of the memory text are "key<n>" for keys[0],
// keys[1]... in turn, each n an integer of the writer's plain form (see
// meas_lines__plain_int) without a sign that ends its line: the values into
// values[], with the reader past the lines and the last as the line to put
// back, as meas_lines__int would leave it. False, with nothing moved, for
// lines of any other form or a file; they are then read one by one.
bool meas_lines__unsigned_lines_in_place(meas_lines* in, const char* const* keys, int count,
                                         int* values);
// The next lines of the memory text are exactly the `length` bytes of
// `lines`, each ended by "\n" (as the writer ends them): the reader passes
// them all, with the last as the line to put back. False, with nothing
// moved, for lines of any other form or a file; they are then read one by
// one.
bool meas_lines__lines_in_place(meas_lines* in, const char* lines, size_t length);
// The same for a literal, its length known where it is written.
template <size_t N>
inline bool meas_lines__lines_in_place(meas_lines* in, const char (&lines)[N])
{
    return meas_lines__lines_in_place(in, lines, N - 1);
}
// The next line starts with `key`: meas_lines__value without the value,
// which a line of the memory text is not copied for.
bool meas_lines__skip(meas_lines* in, const char* key);
// The value of the next line of the memory text, in place, when the line
// starts with `key` and would be copied whole: its bytes up to the line's
// end (*length of them, not ended by a zero byte), with the reader past the
// line. Null, with nothing moved, for any other line or a file; the line
// is then read with meas_lines__value.
const char* meas_lines__value_in_place(meas_lines* in, const char* key, int* length);

// "key<integer>" (strtol-style, failing only on overflow) into *value.
bool meas_lines__int(meas_lines* in, const char* key, int* value);
// "key<decimal>" read without regard to the locale into *value.
bool meas_lines__number(meas_lines* in, const char* key, double* value);
// "key<text>" of at most `max_bytes` bytes into `out` (room for
// max_bytes + 1 bytes).
bool meas_lines__text(meas_lines* in, const char* key, char* out, int max_bytes);

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is taken as the lowest");

// The value of the n (1 to 8) digits that start the eight bytes `x`, taken
// as bytes less '0' each: the digits are moved to the top bytes, zeros
// before them, and combined in pairs, then fours.
inline unsigned meas_lines__digits_value(uint64_t x, int n)
{
    uint64_t v = (x & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFull;
    return (unsigned)v;
}

// The value of the run of 1 to 7 digits that starts the 8 bytes at `q`,
// with the run's length in *digits; 0 digits when the first byte is none,
// 8 when all eight are digits (the value is then not given). The eight
// bytes are taken at once: each digit byte is told apart from the others
// by steps that never carry from one byte into the next.
inline unsigned meas_lines__short_digit_run(const char* q, int* digits)
{
    uint64_t bytes;
    memcpy(&bytes, q, sizeof bytes);
    // A byte is a digit when it reads 0x3_ and its low half is below 10.
    const uint64_t x = bytes ^ 0x3030303030303030ull;
    const uint64_t other = (x & 0xF0F0F0F0F0F0F0F0ull) |
                           (((x & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull);
    if (!other) {
        *digits = 8;
        return 0;
    }
    const int n = __builtin_ctzll(other) / 8;
    *digits = n;
    return n == 0 ? 0 : meas_lines__digits_value(x, n);
}

// A decimal integer of 1 to 9 digits with an optional "-" at *p (before
// `end`), as the writer writes it: no sign "+", no leading zero before
// other digits (strtol would read such a number as octal). True with the
// value and *p past it. Inline: the reader reads most of its numbers so.
inline bool meas_lines__plain_int(const char** p, const char* end, int* value)
{
    const char* q = *p;
    const bool negative = q < end && *q == '-';
    if (negative)
        q++;
    const char* first = q;
    unsigned v = 0;
    int run = 8;
    if (end - q >= 8)
        v = meas_lines__short_digit_run(q, &run);
    if (run < 8) {
        q += run;
    } else {
        // Near the end of the text, or eight digits or more: a byte at a
        // time, ten digits at most looked at (a tenth refuses the number).
        const char* stop = end - q > 10 ? q + 10 : end;
        while (q < stop && (unsigned char)(*q - '0') <= 9) {
            v = v * 10 + (unsigned)(*q - '0');
            q++;
        }
    }
    const long digits = q - first;
    if (digits == 0 || digits > 9 || (digits > 1 && *first == '0'))
        return false;
    *value = negative ? -(int)v : (int)v;
    *p = q;
    return true;
}

// Up to `count` point lines at the reader's position read straight from
// the memory text into `points`, as long as they have the writer's plain
// form "x,y" (see meas_lines__plain_int) with nothing after y but the
// line's end: how many were read, with the reader past them and the last
// one as the line to put back (its line buffer is not filled). 0, with
// nothing moved, for a first line of any other form or a file.
int meas_lines__points_in_place(meas_lines* in, geom_point* points, int count);

// A decimal value text (see util_parse_number) into *value.
bool meas_lines__parse_number(const char* text, double* value);
