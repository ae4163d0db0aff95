// Writing colour run images as JPEG files: the whole image, optionally
// turned by quarter turns (produced strip by strip), and the half- and
// quarter-size copies that low zooms load in place of the full sheet.
#pragma once

#include <cstdio>

struct rle_rgb_image;

// Rows of the turned image held in memory at once.
enum { RLE_RGB_JPEG_STRIP_ROWS = 1500 };

// Writes `image` as a JPEG at quality 85 (baseline, density = the image's
// dpi per inch), turned by `quarter_turns` clockwise (0 to 3; 1 and 3 swap
// width and height), to `path` when given, else to the open `file`, which
// stays open. Prints "Error opening output jpeg file <path>\n!" on the
// standard output when the path cannot be opened. 1 when every row was
// written, else 0.
int rle_rgb_image_write_jpeg(const rle_rgb_image* image, const char* path, FILE* file,
                             int quarter_turns);

// Writes the reduced copy of `image` for `divisor` 2 (half width and
// height, truncated) or 4 (quarter) to `path` as a JPEG at quality 88 with
// the dpi reduced likewise (truncated). The caller names it after the
// sheet file with ".50" or ".25" appended. 1 when written; 0 for a missing
// image or path, any other divisor (nothing is created) or a failure.
int rle_rgb_image_write_reduced(const rle_rgb_image* image, int divisor, const char* path);
