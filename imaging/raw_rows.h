// Row helpers shared by the raster readers: shrinking and averaging 24- and
// 32-bit rows, and painting one-bit rows into 24-bit rasters.
#pragma once

// Shrinks a 24- or 32-bit row of `source_width` pixels in place by `factor`
// (below 1): output pixel k is made of 1 to 3 source pixels from the first
// unused one up to trunc(k / factor), averaged per channel (rounded down).
// Callers use the first ceil(source_width * factor) pixels. Rows of other
// bits are left alone.
void raw_row_shrink(double factor, int source_width, unsigned char* row, int bits);

// Per-channel average of `count` pixels of rows a, b and (when not null) c
// into `out`, rounded down. Bits other than 24 and 32 do nothing.
void raw_rows_average(int count, const unsigned char* a, const unsigned char* b,
                      const unsigned char* c, unsigned char* out, int bits);

// Paints (grey, grey, grey) into the 24-bit `rgb_row` for each of `count`
// pixels whose bit in `mono_row` is set (clear with `invert`); other pixels
// keep their colour. Bit 7 of byte 0 is the first pixel.
void mono_row_paint(int count, const unsigned char* mono_row, unsigned char* rgb_row,
                    bool invert, unsigned char grey);

// Paints one-bit `rows` (padded to 32-bit words) into a 24-bit `raster` of
// the same size, row by row without invert. Does nothing without rows or
// with a non-positive width or height.
void mono_rows_paint(unsigned char* raster, const unsigned char* rows, int width, int height,
                     unsigned char grey);
