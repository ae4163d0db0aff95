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
// bits. Null for a compressed file, bad sizes or short memory; rows after a
// failed seek or read stay white and the image is still handed over.
unsigned char* bmp_read(int color_search, const char* path, bool* black_white, int* width,
                        int* height, int* dpi, int* bits);
