// Scan lines of a TIFF in order, whether the file stores strips or tiles,
// so that the readers never hold more than one band of tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tiffio.h>

struct tiff_lines {
    TIFF* tiff;
    size_t line_bytes;       // bytes of one scan line
    bool tiled;
    uint32_t tile_width;
    uint32_t tile_length;
    unsigned char* band;     // tile_length scan lines of the current tile row
    unsigned char* tile;     // one decoded tile
    long long band_first;    // first row held in `band`, -1 when none
};

// Prepares to read `tiff` line by line. Refuses (0) planar-separate files,
// forms tiff_checked_line_bytes refuses, tiles larger than 8,192 x 8,192
// pixels or with rows longer than 8,192 pixels of 64 bits, or memory
// shortage. 1 on success.
int tiff_lines_open(tiff_lines* lines, TIFF* tiff);

// Reads row `row` (rows in increasing order) into `line` of line_bytes
// bytes. 1 on success, 0 when libtiff fails.
int tiff_lines_read(tiff_lines* lines, uint32_t row, unsigned char* line);

// Frees the band buffers (not the TIFF).
void tiff_lines_close(tiff_lines* lines);
