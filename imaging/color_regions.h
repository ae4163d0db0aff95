// The colour judgement of a scan: whether its colour and grey content is
// negligible (so it can become a black-and-white Group 4 sheet), lies in a
// few rectangles (kept as colour regions of a KDI file), is grey (kept as
// grey layers), or is spread too widely (kept as a colour picture).
//
// Rasters are 8-bit grey, 24-bit (red, green, blue) or 32-bit (three colour
// bytes and one ignored byte) rows of width * bytes per pixel, unpadded.
#pragma once

#include "core/records/geom_types.h"

// Filled by image_find_color_regions; owned by the caller.
struct color_region_set {
    geom_rect regions[3];  // colour rectangles 1 to 3; unused ones are empty
    bool skip;             // set by the caller: search as without a record
    bool full_color;       // keep the scan whole as a colour picture
    bool regions_valid;    // the non-empty rectangles enclose all the colour
    bool has_grey;         // grey content worth keeping as grey layers
    bool black_and_white;  // the scan can become black and white
};

// A pixel (its first three bytes) is coloured when its channel spread
// |m - r| + |m - g| + |m - b|, m = (r + g + b) / 3, is above this.
enum { COLOR_SPREAD_LIMIT = 55 };

// True when the 24- or 32-bit pixel at `pixel` is coloured.
bool color_pixel_is_colored(const unsigned char* pixel);

// Judges `width` x `height` pixels of `bits` 8, 24 or 32. Returns 1 when the
// image needs colour or grey treatment, 0 when it can be dithered to black
// and white. With `set` (and its skip flag clear) every row is scanned and
// the record filled: the colour rectangles, and which of full_color,
// regions_valid, has_grey and black_and_white holds.
int image_find_color_regions(const unsigned char* pixels, int width, int height, int bits,
                             color_region_set* set);

// True when a pixel of the span from column `x`, row `y` is coloured: the
// span runs `row_length` pixels along the row when that is not 0, else
// `column_length` pixels down the column. `width` is the raster's width;
// the caller keeps the span inside the raster. Always false for fewer than
// 3 bytes per pixel.
bool color_span_has_color(int x, int y, int row_length, int column_length, int width,
                          const unsigned char* pixels, int bytes_per_pixel);

// Shrinks `rect` (inside the raster) to the coloured pixels within it:
// empty columns from the right, rows from the bottom, columns from the
// left, rows from the top. A rectangle without colour keeps its size.
void color_rect_shrink(geom_rect* rect, int width, const unsigned char* pixels,
                       int bytes_per_pixel);

// Splits `rect` across its longer side through the middle line when that
// line holds no coloured pixel: `rect` becomes the first half and `second`
// the other, both shrunk. Both halves take the rounded-down half size. True
// when it split; false leaves both rectangles alone.
bool color_rect_split(geom_rect* rect, geom_rect* second, int width,
                      const unsigned char* pixels, int bytes_per_pixel);
