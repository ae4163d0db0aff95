// Line-by-line reading of striped and tiled TIFFs.
#include "imaging/tiff_lines.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/tiff_io.h"

#include <cstdlib>
#include <cstring>

// Real files use tiles of a few hundred pixels; a hostile header must not
// make a band of gigabytes.
static const uint32_t max_tile_side = 8192;

int tiff_lines_open(tiff_lines* lines, TIFF* tiff)
{
    *lines = tiff_lines{};
    lines->tiff = tiff;
    lines->band_first = -1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (planar != PLANARCONFIG_CONTIG && samples > 1)
        return 0;
    uint64_t line_bytes = tiff_checked_line_bytes(tiff);
    if (line_bytes == 0)
        return 0;
    lines->line_bytes = (size_t)line_bytes;
    lines->tiled = TIFFIsTiled(tiff) != 0;
    if (!lines->tiled)
        return 1;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &lines->tile_width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &lines->tile_length);
    if (lines->tile_width == 0 || lines->tile_length == 0 || lines->tile_width > max_tile_side ||
        lines->tile_length > max_tile_side)
        return 0;
    // Tile rows are held to the bound of the tile's side in pixels of 64
    // bits, as lines are: a tile claiming wider pixels would size a tile
    // and a band of gigabytes before its first byte is decoded.
    uint64_t tile_row_bytes = TIFFTileRowSize64(tiff);
    if (tile_row_bytes > (uint64_t)max_tile_side * 8) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff),
                      "Tile rows of %llu bytes refused: longer than %u pixels of 64 bits",
                      (unsigned long long)tile_row_bytes, (unsigned)max_tile_side);
        return 0;
    }
    uint64_t tile_bytes = TIFFTileSize64(tiff);
    size_t band_bytes = image_buffer_bytes((long long)line_bytes + (long long)tile_row_bytes,
                                           lines->tile_length);
    if (tile_row_bytes == 0 || tile_bytes == 0 || band_bytes == 0 ||
        tile_bytes != tile_row_bytes * lines->tile_length)
        return 0;
    // The band is one tile wider than the image so that edge tiles copy whole.
    lines->band = (unsigned char*)std::malloc(band_bytes);
    lines->tile = (unsigned char*)std::malloc((size_t)tile_bytes);
    if (!lines->band || !lines->tile) {
        tiff_lines_close(lines);
        return 0;
    }
    return 1;
}

static int read_band(tiff_lines* lines, uint32_t first_row)
{
    TIFF* tiff = lines->tiff;
    uint32_t width = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    size_t tile_row_bytes = (size_t)TIFFTileRowSize64(tiff);
    size_t band_stride = lines->line_bytes + tile_row_bytes;
    size_t x_bytes = 0;
    for (uint32_t x = 0; x < width; x += lines->tile_width) {
        if (TIFFReadTile(tiff, lines->tile, x, first_row, 0, 0) < 0)
            return 0;
        for (uint32_t r = 0; r < lines->tile_length; ++r)
            std::memcpy(lines->band + band_stride * r + x_bytes,
                        lines->tile + tile_row_bytes * r, tile_row_bytes);
        x_bytes += tile_row_bytes;
        if (x_bytes > lines->line_bytes)
            break;
    }
    lines->band_first = first_row;
    return 1;
}

int tiff_lines_read(tiff_lines* lines, uint32_t row, unsigned char* line)
{
    if (!lines->tiled)
        return TIFFReadScanline(lines->tiff, line, row, 0) >= 0;
    uint32_t first = row - row % lines->tile_length;
    if (lines->band_first != (long long)first && !read_band(lines, first))
        return 0;
    size_t band_stride = lines->line_bytes + (size_t)TIFFTileRowSize64(lines->tiff);
    std::memcpy(line, lines->band + band_stride * (row - first), lines->line_bytes);
    return 1;
}

void tiff_lines_close(tiff_lines* lines)
{
    std::free(lines->band);
    std::free(lines->tile);
    lines->band = nullptr;
    lines->tile = nullptr;
}
