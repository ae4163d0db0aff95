// CALS type 1 rasters: a header of 16 text records of 128 bytes, then
// CCITT Group 4 data from byte 2,048 to the end of the file. The header
// gives the size ("rpelcnt:" at byte 1024, pixels per line and lines
// separated by a comma) and the resolution ("rdensty:" at byte 1152).
#pragma once

#include <cstdio>

enum {
    CALS_HEADER_BYTES = 2048,
    CALS_SIZE_FIELD_OFFSET = 1024,
    CALS_DENSITY_FIELD_OFFSET = 1152,
    CALS_DEFAULT_DPI = 300,  // a resolution that is not positive counts as this
    CALS_FIELD_TEXT = 21,    // buffer size cals_read_field needs
};

// Seeks `file` to `offset`, reads as many bytes as `key` is long and
// compares them with it; on a match reads the next 20 bytes into `buffer`
// (at least 21 bytes) as text and returns true.
bool cals_read_field(FILE* file, long offset, const char* key, char* buffer);

// Reads the size and resolution fields of the CALS file at `path`. Width
// and height stay 0 when "rpelcnt:" cannot be read; the DPI is 300 when
// "rdensty:" cannot be read or is not positive. True when both fields were
// read.
bool cals_read_header(const char* path, int* width, int* height, int* dpi);

// Whether the CALS file at `path` is refused for the size its header
// declares, before a raster is sized from it (image_declared_size_refused):
// Group 4 data takes at least one bit a line, so data after the header
// shorter than that is a file cut short or a lying header; and more pixels
// than the budget. The reason goes to `reason` (may be null) of
// `reason_size` bytes. False when the size field cannot be read or a side
// is outside 1 to 65,000: the readers refuse those on their own.
bool cals_size_refused(const char* path, char* reason, int reason_size);

// Reads the CALS file at `path` into a new 24-bit raster (free()) through a
// one-bit Group 4 TIFF made around its data in a private scratch file in
// `data_folder` (the private temporary folder when null or empty), reduced
// above `dpi_limit` + 97 DPI as TIFF files are. Outputs black-and-white
// flag, width, height, DPI and bits. Null when a field is missing, the file
// has no data after its header, its size is refused (cals_size_refused),
// or the data does not decode.
unsigned char* cals_read_raster(const char* path, const char* data_folder, bool* black_white,
                                int* width, int* height, int* dpi, int* bits, int dpi_limit);
