// Turning rasters by quarter turns: whole raw bitmaps, and strips of a
// turned colour run image for writing large turned pictures piece by piece.
//
// Turns: 1 a quarter turn clockwise, 2 a half turn, 3 three quarters
// clockwise. For a W x H source, result pixel (x, y) is source pixel
// (y, H - 1 - x) for turn 1, (W - 1 - x, H - 1 - y) for turn 2 and
// (W - 1 - y, x) for turn 3.
#pragma once

struct rle_rgb_image;

// A new raster (the caller frees it and the source with free()) holding
// `pixels` of *width x *height turned by `turn` (1 to 3); width and height
// are swapped for turns 1 and 3. `bits` 1 (rows padded to 32-bit words,
// most significant bit first), 8, 24 or 32; `dpi` is not used. Null for
// other bits or turns, missing pixels, a side below 1, or short memory.
unsigned char* image_rotate_raw(const unsigned char* pixels, int* width, int* height, int dpi,
                                int bits, int turn);

// Rows `first_row` .. first_row + row_count - 1 of `image` turned by `turn`
// (1 to 3), as a new 24-bit buffer (free()) of *out_width x *out_height.
// Null when the rows do not lie within the turned image, the turn is
// another, a row cannot be expanded or memory is short.
unsigned char* rle_rgb_image_rotated_strip(const rle_rgb_image* image, int turn, int first_row,
                                           int row_count, int* out_width, int* out_height);
