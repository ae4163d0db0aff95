// CCITT Group 4 (two-dimensional, no end-of-line codes) encoding of one-bit
// rows, as one TIFF strip: the same bytes as libtiff's encoder gives for the
// rows (set bit black in a min-is-white image, most significant bit first,
// ending with the end-of-block code and zero bits to the next byte).
// libtiff's encoder looks at the rows one pixel at a time; this one skips
// whole runs a machine word at a time, which on drawings is most of them.
#pragma once

#include <cstddef>

// Encodes `height` rows of `width` pixels, each row `stride` bytes from the
// last (at least (width + 7) / 8; bits past the width are ignored). Returns
// a new buffer (free()) with its length in *length, or null with *length 0
// when memory is short or the size is not positive.
unsigned char* g4_encode_rows(const unsigned char* rows, size_t stride, int width, int height,
                              size_t* length);
