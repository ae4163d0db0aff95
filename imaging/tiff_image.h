// The TIFF layer: the check that judges a TIFF for the image check, the
// readers of one-bit rows and of 24-bit rasters, and the Group 4 writer.
//
// Files are read and written through the stdio client procedures of
// tiff_io.h. Nothing here shows a message: results are codes, null or false;
// libtiff's own texts go to the handlers of tiff_io.h.
#pragma once

#include <cstdio>
#include <tiffio.h>

struct color_region_set;

// Verdicts of tiff_check.
enum tiff_check_verdict {
    TIFF_CHECK_USABLE = 1,      // bilevel Group 4 at or below the DPI limit
    TIFF_CHECK_CONVERT = 2,     // to be converted (compression or DPI)
    TIFF_CHECK_COLOR = 3,       // colour or grey, compressed, at or below the limit
    TIFF_CHECK_REFUSED = 4,
};

// Judges the TIFF at `path` against `dpi_limit`. Outputs bilevel flag,
// compression, width, height and DPI (the X resolution truncated); they are
// delivered except when the file cannot be opened or a side exceeds 65,000
// pixels. `message` (may be null) of `message_size` bytes receives
// "Adding Compression", "Changing Compression" or "Reducing DPI from %d to
// %d" when the verdict calls for it, or the reason of a refusal for the
// size the file declares (tiff_size_refused). Returns a tiff_check_verdict.
int tiff_check(const char* path, bool* bilevel, int* compression, int* width, int* height,
               int* dpi, char* message, int message_size, int dpi_limit);

// Reads a bilevel TIFF (strips or tiles) into one-bit rows padded to 32-bit
// words, most significant bit first, a set bit black (a min-is-black file is
// inverted). Outputs width, height and DPI. Returns a new buffer the caller
// frees with free(), or null when the file cannot be opened, is not
// bilevel, is too large, its rows fail to decode (libtiff reports a cut or
// corrupt strip), or memory is short.
unsigned char* tiff_read_mono_rows(const char* path, int* width, int* height, int* dpi);

// Reads a TIFF as a 24-bit raster (red, green, blue), from `path` or from
// the open `file` (exactly one; the file stays open and the caller's). A
// resolution above dpi_limit + 97 is reduced while reading by the rule of
// image_dpi_reduction. `black_white` is true for a bilevel file. With
// `color_search`, a file that is not bilevel is judged by
// image_find_color_regions (filling `regions` when given); when its colour
// is negligible the raster is dithered to black and white and `black_white`
// becomes true. Outputs width, height, DPI and bits
// (24). Returns a new raster the caller frees with free(), or null (also
// for a size refused as tiff_size_refused tells, reported as a libtiff
// error, and when libtiff reports a cut or corrupt strip while the rows
// are decoded).
unsigned char* tiff_read_rgb(bool color_search, color_region_set* regions, const char* path,
                             FILE* file, bool* black_white, int* width, int* height, int* dpi,
                             int* bits, int dpi_limit);

// Converts one scan line of the open `tiff` into the 24-bit `rgb_row`:
// 8-bit grey becomes three equal bytes, 1-bit becomes black on white
// (inverted for min-is-black), 3 x 8-bit samples are copied. Other layouts
// leave `rgb_row` untouched.
void tiff_row_to_rgb(TIFF* tiff, const unsigned char* scan_line, unsigned char* rgb_row);

// Writes a one-bit CCITT Group 4 TIFF (min-is-white, `dpi` in both
// directions, inch) to `path` or to the open `file` (exactly one; the file
// stays open). `pixels` are `height` rows of `bits` 1, 8, 16, 24 or 32,
// each row image_row_bytes(width, bits) bytes (image_size.h): one-bit rows
// padded to whole 32-bit words (set bit black, most significant bit
// first), deeper rows packed; a pixel is black when its tested byte (grey,
// first, green) is below 128. One-bit rows cut at (width + 7) / 8 bytes are
// short of that unless the width is a multiple of 32. With `g4_length` > 0
// `pixels` is ready Group 4 data of that many bytes, written as the single
// strip. Returns true on success.
bool tiff_write_g4_rows(const char* path, FILE* file, int width, int height, int dpi, int bits,
                        long g4_length, const unsigned char* pixels);

// The same as tiff_write_g4_rows; false when `pixels` is null or neither a
// path nor a file is given.
bool c_tiff_write_g4(const char* path, FILE* file, int width, int height, int dpi, int bits,
                     long g4_length, const unsigned char* pixels);
