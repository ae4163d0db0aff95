// Tiny image files as a user can receive them by mail, from a share or from
// a download cut short: a header that declares a huge raster over a few
// bytes, or a whole image cut short, of each kind whose reader sizes its
// raster from the header (BMP, uncompressed RGB TIFF, CALS, PNG). The
// process's peak memory shows what reading one costs.
#pragma once

#include "tests/imaging/imaging_test_files.h"
#include "tests/imaging/sheet_test_images.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

// A little-endian TIFF whose directory comes before its one strip of
// uncompressed 8-bit RGB rows: `width` x `height` declared, `data` bytes of
// pixels held (fewer than declared makes a file cut short).
inline std::string damaged_rgb_tiff(uint32_t width, uint32_t height, size_t data)
{
    std::string s("II*\0\x08\0\0\0", 8);
    auto put = [&s](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += (char)((value >> (8 * i)) & 255);
    };
    const int entries = 12;
    const uint32_t bits_at = 8 + 2 + entries * 12 + 4, resolution_at = bits_at + 6,
                   data_at = resolution_at + 8;
    const uint64_t declared = (uint64_t)width * height * 3;
    put(entries, 2);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(tag == 258 ? 3 : 1, 4);
        put(value, 4);
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, bits_at);
    entry(259, 3, 1);  // no compression
    entry(262, 3, 2);  // RGB
    entry(273, 4, data_at);
    entry(277, 3, 3);
    entry(278, 4, height);
    entry(279, 4, declared > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)declared);
    entry(282, 5, resolution_at);
    entry(283, 5, resolution_at);
    entry(296, 3, 2);
    put(0, 4);
    put(8, 2), put(8, 2), put(8, 2);
    put(200, 4), put(1, 4);
    for (size_t i = 0; i < data; ++i)
        s += (char)(i * 7);
    return s;
}

// One PNG chunk: length, type, data and CRC.
inline std::string damaged_png_chunk(const std::string& type, const std::string& data)
{
    std::string s;
    auto be = [&s](uint32_t value) {
        for (int i = 3; i >= 0; --i)
            s += (char)((value >> (8 * i)) & 255);
    };
    be((uint32_t)data.size());
    std::string body = type + data;
    s += body;
    be((uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
    return s;
}

// A PNG declaring `width` x `height` 8-bit RGB pixels whose image data is
// the first row only.
inline std::string damaged_png(uint32_t width, uint32_t height)
{
    std::string header;
    for (uint32_t value : {width, height})
        for (int i = 3; i >= 0; --i)
            header += (char)((value >> (8 * i)) & 255);
    header += std::string("\x08\x02\0\0\0", 5);
    std::string row((size_t)width * 3 + 1, '\0');
    uLongf packed_size = compressBound((uLong)row.size());
    std::string packed(packed_size, '\0');
    compress((Bytef*)&packed[0], &packed_size, (const Bytef*)row.data(), (uLong)row.size());
    packed.resize(packed_size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + damaged_png_chunk("IHDR", header) +
           damaged_png_chunk("IDAT", packed) + damaged_png_chunk("IEND", "");
}

// A CALS type 1 file: the 2,048-byte header with its size and density
// records, then `data`.
inline std::string damaged_cals(const std::string& size_field, const std::string& data)
{
    std::string header(2048, ' ');
    const std::string id = "srcdocid: kd test", density = "rdensty: 0200";
    header.replace(0, id.size(), id);
    header.replace(1024, size_field.size(), size_field);
    header.replace(1152, density.size(), density);
    return header + data;
}

// The Group 4 data of a one-strip TIFF of a `width` x `height` drawing.
inline std::string damaged_g4_data(const std::string& scratch, int width, int height)
{
    test_tiff layout;
    layout.width = width;
    layout.height = height;
    EXPECT_TRUE(write_test_tiff(scratch, layout, test_drawing_lines(width, height)));
    TIFF* tiff = TIFFOpen(scratch.c_str(), "r");
    std::string data((size_t)TIFFRawStripSize(tiff, 0), 0);
    TIFFReadRawStrip(tiff, 0, &data[0], (tmsize_t)data.size());
    TIFFClose(tiff);
    return data;
}

// A whole 24-bit BMP of a `width` x `height` drawing, bottom row first.
inline std::string damaged_whole_bmp(int width, int height)
{
    test_raster page = test_line_drawing(width, height);
    std::vector<uint8_t> rows;
    const size_t padding = (4 - (size_t)width * 3 % 4) % 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = page.at(x, y);
            rows.insert(rows.end(), {p[2], p[1], p[0]});
        }
        rows.insert(rows.end(), padding, 0);
    }
    return test_bmp(width, height, 24, 0, 3780, {}, rows);
}

// A whole 8-bit RGB PNG of a `width` x `height` drawing with some colour.
inline std::string damaged_whole_png(const std::string& scratch, int width, int height)
{
    test_raster page = test_line_drawing(width, height);
    for (size_t i = 0; i < page.rgb.size(); i += 7)
        page.rgb[i] = (uint8_t)(i * 13);
    EXPECT_TRUE(write_test_png(scratch, width, height, 8, PNG_COLOR_TYPE_RGB, page.rgb, 0, 0));
    return kd_test_read_file(scratch);
}

// One damaged file and why the readers refuse it.
struct damaged_image {
    const char* name;
    std::string bytes;
    // The reason the image checks give, "" when the readers refuse it
    // only as they decode it.
    std::string reason;
};

// The damaged files of every kind, made in `folder` (ending in "/").
inline std::vector<damaged_image> damaged_images(const std::string& folder)
{
    const std::string cals_whole =
        damaged_g4_data(folder + "g4_source.tif", 300, 200);
    const std::string png_whole = damaged_whole_png(folder + "png_source.png", 300, 200);
    const std::string bmp_whole = damaged_whole_bmp(300, 200);
    return {
        {"declared_huge.bmp", test_bmp(20000, 20000, 24, 0, 0, {}, std::vector<uint8_t>(64, 0)),
         "The image declares 20000 x 20000 pixels, which take at least 1200000000 bytes, "
         "but the file holds only 64: it is cut short or damaged."},
        {"cut.bmp", bmp_whole.substr(0, bmp_whole.size() / 2),
         "The image declares 300 x 200 pixels, which take at least 180000 bytes, but the file "
         "holds only " + std::to_string(bmp_whole.size() / 2 - 54) +
             ": it is cut short or damaged."},
        {"declared_huge.tif", damaged_rgb_tiff(20000, 20000, 14),
         "The image declares 20000 x 20000 pixels, which take at least 1200000000 bytes, "
         "but the file holds only 186: it is cut short or damaged."},
        {"cut.tif", damaged_rgb_tiff(300, 200, 90000),
         "The image declares 300 x 200 pixels, which take at least 180000 bytes, but the file "
         "holds only 90172: it is cut short or damaged."},
        {"declared_huge.cal", damaged_cals("rpelcnt: 020000,020000", std::string(32, '\x80')),
         "The image declares 20000 x 20000 pixels, which take at least 2500 bytes, but the "
         "file holds only 32: it is cut short or damaged."},
        {"cut.cal",
         damaged_cals("rpelcnt: 000300,000200", cals_whole.substr(0, cals_whole.size() / 2)), ""},
        {"declared_huge.png", damaged_png(60000, 60000),
         "The image declares 60000 x 60000 pixels, more than the 1000000000 pixels the program "
         "reads in one image."},
        {"cut.png", png_whole.substr(0, png_whole.size() / 2), ""},
    };
}

// The kB of this process's VmHWM (peak) or VmRSS (now) line.
inline long damaged_status_kb(const char* field, const std::string& status_path = "/proc/self/status")
{
    std::ifstream status(status_path);
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

// Starts a new peak: the process's VmHWM falls back to what it holds now.
inline void damaged_reset_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
