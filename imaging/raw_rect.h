// Rectangles of raw rasters: filling one with a colour, and pasting a
// 24-bit block into a 24-bit raster.
#pragma once

#include "core/records/geom_types.h"

// Fills the first three bytes of every pixel of `rect` in the `width` x
// `height` raster of `bits` 24 or 32 with (r, g, b). `dpi` is not used.
// False, nothing changed, for other bits, missing pixels or a rectangle that
// is empty or not inside the image (x or y negative, width or height not
// positive, x + width beyond the width or y + height beyond the height).
bool raw_fill_rect(unsigned char* pixels, int width, int height, int dpi, int bits,
                   const geom_rect* rect, int r, int g, int b);

// Copies the `block_width` x `block_height` 24-bit `block` into the 24-bit
// `raster` of `height` rows of `width` pixels with its top-left pixel at
// (x, y). False, copying nothing, when the block does not lie inside the
// raster (one ending exactly at the right or bottom edge is inside).
bool raw_paste_rgb(unsigned char* raster, int height, int width, const unsigned char* block,
                   int block_width, int block_height, int x, int y);
