// Reading Windows BMP files (uncompressed rows of 1, 4, 8, 16, 24 or 32
// bits; OS/2 core headers included) into raw bitmaps. Problems are printed
// as one line with the path on the standard output; the result then says
// false or no image.
#pragma once

// Reads the header of the BMP at `path`: the black-and-white flag (a
// palette of exactly black and white), the width, the height (always
// positive) and the DPI (horizontal pixels per metre x 0.02541, truncated;
// 0 when absent). True when the header and palette could be read.
bool bmp_read_info(const char* path, bool* black_white, int* width, int* height, int* dpi);

// Reads the BMP at `path` into a new raster, top row first (the caller
// frees it with free()): 1 bit per pixel (rows padded to 32-bit words, a
// set bit black) for a one-bit file with a black-and-white palette, else
// 24 bits (red, green, blue; palette and 16-bit pixels looked up). With
// `color_search` a colour raster whose colour is negligible is flagged
// black and white (not dithered). Outputs the flag, width, height, DPI and
// bits. Null for a compressed file, bad sizes, a size refused as
// bmp_size_refused tells, a row that cannot be read (a file cut short is
// never handed over part white) or short memory.
unsigned char* bmp_read(int color_search, const char* path, bool* black_white, int* width,
                        int* height, int* dpi, int* bits);

// Whether the BMP at `path` is refused for the size its header declares,
// before any raster is sized from it (image_declared_size_refused): rows of
// an uncompressed file that the file does not hold after its data offset
// (the last row's padding may be missing), or more pixels than the budget.
// The reason goes to `reason` (may be null) of `reason_size` bytes. False
// when the header cannot be read or a side is not within 1 to 65,000: the
// readers refuse those on their own.
bool bmp_size_refused(const char* path, char* reason, int reason_size);
