// Test images made at test time with the real libraries: TIFFs of any
// layout (strips or tiles, any compression and photometric), PNGs with or
// without pHYs, and drawn one-bit sheets.
#pragma once

#include "tests/support/test_env.h"

#include <cstdint>
#include <cstring>
#include <png.h>
#include <string>
#include <tiffio.h>
#include <vector>

struct test_tiff {
    int width = 0, height = 0;
    int bits = 1, samples = 1;
    int compression = COMPRESSION_CCITTFAX4;
    int photometric = PHOTOMETRIC_MINISWHITE;
    float dpi = 300;  // 0: no resolution tags
    int tile = 0;     // tile side, 0 for strips
};

// Bytes of one TIFF scan line of the layout.
inline size_t test_tiff_line_bytes(const test_tiff& layout)
{
    return ((size_t)layout.width * layout.bits * layout.samples + 7) / 8;
}

// Writes `lines` (height scan lines, packed as TIFF stores them) with
// libtiff. True on success.
inline bool write_test_tiff(const std::string& path, const test_tiff& layout,
                            const std::vector<uint8_t>& lines)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, (uint32_t)layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (layout.dpi > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, layout.dpi);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, layout.dpi);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    const size_t line = test_tiff_line_bytes(layout);
    bool ok = true;
    if (layout.tile > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, (uint32_t)layout.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, (uint32_t)layout.tile);
        const size_t tile_row = ((size_t)layout.tile * layout.bits * layout.samples + 7) / 8;
        std::vector<uint8_t> tile(tile_row * layout.tile);
        for (int ty = 0; ty < layout.height && ok; ty += layout.tile)
            for (int tx = 0; tx < layout.width && ok; tx += layout.tile) {
                std::fill(tile.begin(), tile.end(), 0);
                size_t x_byte = (size_t)tx * layout.bits * layout.samples / 8;
                for (int r = 0; r < layout.tile && ty + r < layout.height; ++r) {
                    size_t take = std::min(tile_row, line - x_byte);
                    std::memcpy(&tile[tile_row * r], &lines[line * (ty + r) + x_byte], take);
                }
                ok = TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        std::vector<uint8_t> copy(line);
        for (int y = 0; y < layout.height && ok; ++y) {
            std::memcpy(copy.data(), &lines[line * y], line);
            ok = TIFFWriteScanline(tiff, copy.data(), y, 0) >= 0;
        }
    }
    TIFFClose(tiff);
    return ok;
}

// A one-bit drawing of `width` x `height` as TIFF scan lines (set bit
// black): a frame, diagonal strokes and a filled block, so that rows start
// and end black as well as white.
inline std::vector<uint8_t> test_drawing_lines(int width, int height)
{
    size_t line = ((size_t)width + 7) / 8;
    std::vector<uint8_t> lines(line * height, 0);
    auto set = [&](int x, int y) { lines[line * y + x / 8] |= (uint8_t)(0x80 >> (x % 8)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            bool stroke = (x + y) % 37 < 3 || (x * 3 + y) % 101 == 0;
            bool block = x > width / 3 && x < width / 2 && y > height / 4 && y < height / 2;
            if (frame || stroke || block)
                set(x, y);
        }
    return lines;
}

// Unpacks TIFF scan lines (or 32-bit padded rows with `stride`) to one byte
// per pixel, 1 black.
inline std::vector<uint8_t> test_unpack_bits(const uint8_t* rows, int width, int height,
                                             size_t stride)
{
    std::vector<uint8_t> pixels((size_t)width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(size_t)y * width + x] = (rows[stride * y + x / 8] >> (7 - x % 8)) & 1;
    return pixels;
}

// Writes a PNG with libpng; `per_metre` 0 writes no pHYs.
inline bool write_test_png(const std::string& path, int width, int height, int bit_depth,
                           int color_type, const std::vector<uint8_t>& rows,
                           unsigned per_metre_x, unsigned per_metre_y, bool interlaced = false)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bit_depth, color_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (per_metre_x || per_metre_y)
        png_set_pHYs(png, info, per_metre_x, per_metre_y, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> pointers(height);
    for (int y = 0; y < height; ++y)
        pointers[y] = (png_bytep)&rows[row_bytes * y];
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}
