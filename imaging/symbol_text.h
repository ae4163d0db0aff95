// The text form of count symbols, shared by the measurement file and the
// library file: the symbol block reader, the text of one outline, and the
// SHA-256 checksum that identifies a symbol's drawing across stores and
// libraries.
//
// A symbol block is "symbol_count=N" followed by N entries of the form
//   symbol:  symbol_id=  [symbol_name=]  [layer_num=]  area_count=  area=...  end_symbol
// and an outline ("area=" value) is its flag letter (T translucent, W
// white, S solid), the point count and the points: "T,3,0,0,10,0,10,10".
#pragma once

#include "core/records/vector_saved.h"

#include <cstdio>

struct text_buffer;

enum {
    SYMBOL_BLOCK_MAX = 100000,   // symbols one block may declare
    SYMBOL_AREA_TEXT_MAX = 359   // characters of an outline text after "area="
};

// Reads one symbol block, from the memory text `text` (of `length` bytes,
// starting at *position, which moves past what was read) when `file` is
// null, else from the open `file` (where an empty line is skipped before
// each expected line). Each symbol read is appended to the growable array
// (*symbols, *count, *capacity) with `source` stamped in; symbols with an
// id of 0 or less are renumbered above the largest id of the block. `line`
// is the caller's scratch buffer of `line_size` bytes. Returns 1 when the
// whole block was read; 0 at the first line that does not fit (a count
// above 100,000 or negative, a symbol of more than 20 areas, a name of
// more than 123 characters, a bad outline, a missing line). On 0 the
// symbols completed before stay in the array and in *count.
int symbols__read(const char* text, int length, int* position, FILE* file, int source,
                  char* line, int line_size, int* count, symbol_def** symbols, int* capacity);

// The same from the open `file` only, for the library file reader: the
// first and fourth arguments are not used (lines go into a buffer of the
// reader's own).
int symbols__read(char* unused, FILE* file, int source, char* unused_line, int* count,
                  symbol_def** symbols, int* capacity);

// Reads the point count and points of an outline text whose flag letter and
// comma are already checked (text[0], text[1]) into `area`, whose point
// count must start at 0. The count is one or two digits, 1..40; each point
// is ",x,y" with an optional "-" and one or two digits per coordinate,
// each within -50..50. Whatever follows the last point is ignored. 1 on
// success; 0 otherwise (the area then holds the points read so far).
int symbol_area__parse_points(const char* text, symbol_area* area);

// Writes the outline text of `area` (without "area=") into `buffer` of
// `size` bytes, cut at the size: the flag letter (T when both flags are
// set), the point count and ",x,y" per point.
void symbol_area__format(const symbol_area* area, char* buffer, int size);

// Appends the block of `count` symbols to `out`, one line each ending in a
// line feed: "symbol_count=", then per symbol "symbol:", "symbol_id=",
// "symbol_name=" (line breaks in the name written as blanks), "area_count="
// and one "area=" line per outline, and "end_symbol". So that the block
// always reads back, at most the 20 outlines of the table are written,
// outlines without points are left out, at most 40 points are written and
// coordinates are kept within -50..50. 1, or 0 when memory ran out.
int symbols__write(const symbol_def* symbols, int count, text_buffer* out);

// Computes the SHA-256 of the symbol's area count (4 bytes, little-endian),
// its name without terminator and its 20 outlines as laid out byte for byte
// (flags, two zero bytes, the point count and 40 points as little-endian
// 32-bit integers, unused entries zero) and stores the 64 lower-case hex
// digits in `checksum`. 1, or 0 (checksum emptied) when memory ran out.
int symbol__compute_checksum(symbol_def* symbol);
