/*
 * Checks the PNG reader by writing small files, reading them back and comparing size, resolution,
 * bits per pixel and pixel bytes. Fixtures come from write_test_png with known rows or, for
 * palettes, from ImageMagick's convert command, which the machine must have. The header call only
 * fills its outputs, while the whole and the reduced reader return a buffer that the test releases
 * with free, or null when they refuse a file. The tests share one folder, so each keeps to its own
 * file names.
 */
#include "imaging/png_read.h"
#include "tests/imaging/imaging_test_files.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::string png_fixture_dir()
{
    // Being static, the folder is made on the first call and every later call returns the same
    // one.
    static std::string dir = kd_test_make_dir("png");
    return dir;
}

// Channel c at (x, y) is 2x + y(c + 1), cut to eight bits: pixel (1, 2) holds 4, 6, 8. Larger
// images wrap past 255, so red at (99, 99) is 297 - 256 = 41.
std::vector<uint8_t> rgb_rows(int width, int height)
{
    std::vector<uint8_t> rows((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rows[((size_t)y * width + x) * 3 + c] = (uint8_t)(x * 2 + y * (c + 1));
    return rows;
}
}  // namespace

TEST(PngRead, ResolutionFromPhys)
{
    // PNG stores pixels per metre, so dpi is the value times 0.0254, rounded: 11811 gives 299.9994
    // and 3937 gives 99.9998, which cutting off would turn into 299 and 99. One pixel per metre
    // rounds down to 0, the same answer as for no resolution.
    struct {
        unsigned x, y;
        int dpi;
    } cases[] = {{11811, 11811, 300}, {0, 0, 0}, {3937, 3937, 100}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::string path = png_fixture_dir() + "/phys.png";
        ASSERT_TRUE(write_test_png(path, 4, 3, 8, PNG_COLOR_TYPE_RGB, rgb_rows(4, 3), c.x, c.y));
        int mono, w, h, dpi, bits;
        ASSERT_EQ(1, c_png_read_header(path.c_str(), &mono, &w, &h, &dpi, &bits));
        EXPECT_EQ(c.dpi, dpi);
        EXPECT_EQ(4, w);
        EXPECT_EQ(3, h);
        // Bits are counted per whole pixel, three channels of eight, not per channel as in the
        // file.
        EXPECT_EQ(24, bits);
        EXPECT_EQ(0, mono);
    }
}

TEST(PngRead, OneBitRowsArePaddedAndBlackIsOne)
{
    // Three pixels per row, all white in the file (1 bits).
    std::string path = png_fixture_dir() + "/white.png";
    // Each row is one byte in the file, and 0xE0 is its top three bits, one for each pixel. The
    // checks mask with 0xE0 because the five bits below are only padding.
    ASSERT_TRUE(write_test_png(path, 3, 2, 1, PNG_COLOR_TYPE_GRAY, {0xE0, 0xE0}, 0, 0));
    int mono, w, h, dpi, bits;
    unsigned char* pixels = c_png_read_file(path.c_str(), &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(1, mono);
    EXPECT_EQ(1, bits);
    EXPECT_EQ(0, pixels[0] & 0xE0);
    // Three one-bit pixels fit in one byte, yet the second row starts at byte 4.
    EXPECT_EQ(0, pixels[4] & 0xE0) << "rows are 4 bytes apart";
    std::free(pixels);

    std::string grey = png_fixture_dir() + "/black_dot.png";
    // 0x60 is 011 in the top three bits: black, white, white. Read with black as 1 it becomes 100,
    // or 0x80.
    ASSERT_TRUE(write_test_png(grey, 3, 1, 1, PNG_COLOR_TYPE_GRAY, {0x60}, 0, 0));
    pixels = c_png_read_file(grey.c_str(), &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(0x80, pixels[0] & 0xE0);
    std::free(pixels);
}

TEST(PngRead, WholeImageKeepsTheFilesFormat)
{
    // The 80 values run from 0 to 237 without wrapping, so no two bytes are alike and a swapped
    // channel or lost alpha shows up. A row takes 20 bytes, already a multiple of four, so the
    // buffer can be compared whole.
    std::vector<uint8_t> rgba(5 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (uint8_t)(i * 3);
    std::string path = png_fixture_dir() + "/rgba.png";
    ASSERT_TRUE(write_test_png(path, 5, 4, 8, PNG_COLOR_TYPE_RGBA, rgba, 0, 0));
    int mono, w, h, dpi, bits;
    unsigned char* pixels = c_png_read_file(path.c_str(), &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(32, bits);
    EXPECT_EQ(0, mono);
    EXPECT_EQ(rgba, std::vector<uint8_t>(pixels, pixels + rgba.size()));
    std::free(pixels);
}

TEST(PngRead, PaletteImagesReadAsTheirColours)
{
    // Files as ImageMagick writes them: it picks the palette's bit depth
    // from the number of colours.
    const std::string two_colours = "xc:'#C83214' -fill '#1450C8' -draw 'point 1,0'";
    struct {
        const char* name;
        std::string magick;  // size, picture and output options
        int bits, mono;
        // For the one-bit cases this is one byte holding the first eight pixels. With only pixel 1
        // black it is 01000000, or 0x40; with only pixel 1 white it is 10111111, or 0xBF.
        std::vector<uint8_t> first_two;  // pixels (0,0), (1,0) as read
    } cases[] = {
        // 8-bit and 2-bit palettes: RGB.
        {"eight.png", "-size 4x2 " + two_colours + " PNG8:", 24, 0,
         {0xC8, 0x32, 0x14, 0x14, 0x50, 0xC8}},
        {"two.png", "-size 4x2 " + two_colours + " -define png:color-type=3 ", 24, 0,
         {0xC8, 0x32, 0x14, 0x14, 0x50, 0xC8}},
        // One-bit black-and-white palettes in either order: a one-bit
        // sheet, black set (libpng's inversion works on grey images only).
        {"white_black.png",
         "-size 9x2 xc:white -fill black -draw 'point 1,0' -define png:color-type=3 "
         "-define png:bit-depth=1 ",
         1, 1, {0x40}},
        {"black_white.png",
         "-size 9x2 xc:black -fill white -draw 'point 1,0' -define png:color-type=3 "
         "-define png:bit-depth=1 ",
         1, 1, {0xBF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = png_fixture_dir() + "/" + c.name;
        int code = -1;
        // The options run straight into the quoted path, so each must end in a space or, like
        // PNG8:, in a prefix that belongs to the file name.
        kd_test_run("convert " + c.magick + "'" + path + "'", &code);
        ASSERT_EQ(0, code);
        int mono, w, h, dpi, bits;
        ASSERT_EQ(1, c_png_read_header(path.c_str(), &mono, &w, &h, &dpi, &bits));
        EXPECT_EQ(c.bits, bits);
        unsigned char* pixels = c_png_read_file(path.c_str(), &mono, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(c.bits, bits);
        EXPECT_EQ(c.mono, mono);
        EXPECT_EQ(c.first_two, std::vector<uint8_t>(pixels, pixels + c.first_two.size()));
        std::free(pixels);
        if (c.bits == 24) {
            // Reduced while reading too, as large colour sheets are.
            pixels = c_png_read_file_reduced(path.c_str(), 0.5, &mono, &w, &h, &dpi, &bits);
            EXPECT_NE(nullptr, pixels);
            if (pixels) {
                EXPECT_EQ(2, w);
                // At half size the first output pixel comes from source pixel (0,0) alone, so the
                // other colour at (1,0) must not tint it.
                EXPECT_EQ((std::vector<uint8_t>{0xC8, 0x32, 0x14}),
                          std::vector<uint8_t>(pixels, pixels + 3));
            }
            // The null check above does not end the test, so this may get null, which free
            // accepts.
            std::free(pixels);
        }
    }
}

TEST(PngRead, ReducedReadingAveragesRowsAndPixels)
{
    const int size = 100;
    std::vector<uint8_t> rows = rgb_rows(size, size);
    std::string path = png_fixture_dir() + "/reduce.png";
    ASSERT_TRUE(write_test_png(path, size, size, 8, PNG_COLOR_TYPE_RGB, rows, 11811, 11811));
    int mono, w, h, dpi, bits;
    unsigned char* out = c_png_read_file_reduced(path.c_str(), 0.5, &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(50, w);
    EXPECT_EQ(50, h);
    EXPECT_EQ(150, dpi);
    EXPECT_EQ(24, bits);
    // Only red is compared, which is 2x + y. Output pixel 2 is then (4 + 6) / 2 = 5, and the first
    // pixel of output row 1 is (1 + 2) / 2 = 1, the half dropped.
    auto at = [&](int y, int x) { return (int)rows[((size_t)y * size + x) * 3]; };
    EXPECT_EQ(at(0, 0), out[0]);                           // row 0, pixel 0 alone
    EXPECT_EQ(at(0, 1), out[3]);                           // pixel 1 alone
    EXPECT_EQ((at(0, 2) + at(0, 3)) / 2, out[6]);          // pixels 2 and 3
    int row1_pixel0 = (at(1, 0) + at(2, 0)) / 2;           // rows 1 and 2
    // Rows of 24-bit pixels follow each other unpadded: 50 pixels take 150 bytes, although that is
    // no multiple of four.
    EXPECT_EQ(row1_pixel0, out[(size_t)w * 3]);
    std::free(out);

    std::string interlaced = png_fixture_dir() + "/interlaced.png";
    // Reduced reading refuses interlaced files, files with alpha and a scale of 1.0, so a caller
    // needs the whole-image reader for these.
    ASSERT_TRUE(write_test_png(interlaced, size, size, 8, PNG_COLOR_TYPE_RGB, rows, 0, 0, true));
    EXPECT_EQ(nullptr, c_png_read_file_reduced(interlaced.c_str(), 0.5, &mono, &w, &h, &dpi, &bits));
    std::vector<uint8_t> rgba((size_t)size * size * 4, 9);
    std::string alpha = png_fixture_dir() + "/alpha.png";
    ASSERT_TRUE(write_test_png(alpha, size, size, 8, PNG_COLOR_TYPE_RGBA, rgba, 0, 0));
    EXPECT_EQ(nullptr, c_png_read_file_reduced(alpha.c_str(), 0.5, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, c_png_read_file_reduced(path.c_str(), 1.0, &mono, &w, &h, &dpi, &bits));
}

TEST(PngRead, BrokenFilesGiveNothing)
{
    std::string good = png_fixture_dir() + "/good.png";
    ASSERT_TRUE(write_test_png(good, 50, 50, 8, PNG_COLOR_TYPE_RGB, rgb_rows(50, 50), 0, 0));
    std::string bytes = kd_test_read_file(good);
    std::string cut = png_fixture_dir() + "/cut.png", empty = png_fixture_dir() + "/empty.png",
                text = png_fixture_dir() + "/text.png";
    // The first half still begins with a valid PNG signature, so this failure can only be found by
    // reading on, unlike the empty and text files.
    ASSERT_TRUE(kd_test_write_file(cut, bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(kd_test_write_file(empty, ""));
    ASSERT_TRUE(kd_test_write_file(text, "not a png, just text"));
    // The last path is never written, which covers a file that cannot be opened.
    for (const std::string& path : {cut, empty, text, png_fixture_dir() + "/missing.png"}) {
        SCOPED_TRACE(path);
        int mono, w, h, dpi, bits;
        EXPECT_EQ(nullptr, c_png_read_file(path.c_str(), &mono, &w, &h, &dpi, &bits));
        EXPECT_EQ(nullptr, c_png_read_file_reduced(path.c_str(), 0.5, &mono, &w, &h, &dpi, &bits));
    }
}
