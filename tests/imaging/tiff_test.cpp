/*
 * Checks TIFF writing, checking and reading against libtiff and the tiffinfo tool. Most tests
 * write a fixture into one shared directory, run the code under test on it and compare pixels,
 * verdicts or messages with values worked out separately. Two row layouts meet here: libtiff's
 * scan lines end at the next whole byte, while the program's one-bit rows are padded to four
 * bytes, so many comparisons first unpack both to one value per pixel. Tests that install the
 * libtiff message handlers switch them off again at their end, as the handlers are global.
 */
#include "imaging/image_size.h"
#include "imaging/rle_mono_image.h"
#include "imaging/tiff_image.h"
#include "imaging/tiff_io.h"
#include "tests/imaging/imaging_test_files.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// The directory is made on the first call and shared by the tests after that, so fixtures need
// different names unless one is meant to replace another.
std::string tiff_fixture_dir()
{
    static std::string dir = kd_test_make_dir("tiff");
    return dir;
}

// Decodes a TIFF with plain libtiff into TIFF scan lines.
std::vector<uint8_t> libtiff_lines(const std::string& path, int* width, int* height)
{
    // Stays empty if the file can't be opened; width and height are then left unset, so callers
    // compare the size before relying on the lines.
    std::vector<uint8_t> lines;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return lines;
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    size_t line = (size_t)TIFFScanlineSize(tiff);
    lines.resize(line * h);
    for (uint32_t y = 0; y < h; ++y)
        TIFFReadScanline(tiff, &lines[line * y], y, 0);
    TIFFClose(tiff);
    *width = (int)w;
    *height = (int)h;
    return lines;
}

// Writes a fixture and returns its path. Without given lines it fills them with a byte pattern,
// which is enough where only the tags matter; the i / 13 term keeps the pattern from repeating
// every 256 bytes. Byte 13, for example, is 91 + 1 = 92.
std::string write_fixture(const char* name, const test_tiff& layout, std::vector<uint8_t> lines = {})
{
    if (lines.empty()) {
        lines.resize(test_tiff_line_bytes(layout) * layout.height);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = (uint8_t)(i * 7 + i / 13);
    }
    std::string path = tiff_fixture_dir() + "/" + name;
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(write_test_tiff(path, layout, lines)) << name;
    return path;
}
}  // namespace

TEST(TiffWrite, GroupFourPassesTiffinfoAndDecodesIdentically)
{
    // 301 is not a multiple of 8: a packed row takes 38 bytes and its last byte holds only 5
    // pixels, so the handling of a partly used byte is tested too.
    const int width = 301, height = 120;
    // An 8-bit raster: 127 is black, 128 white; the drawing decides which.
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    std::vector<uint8_t> expected = test_unpack_bits(drawing.data(), width, height, (width + 7) / 8);
    std::vector<uint8_t> grey(expected.size());
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = expected[i] ? 127 : 128;
    std::string path = tiff_fixture_dir() + "/written_g4.tif";
    ASSERT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, 300, 8, 0, grey.data()));

    int code = -1;
    // Needs the tiffinfo program on the machine. Its error output is joined to the normal output,
    // so a complaint shows up in the failure text.
    std::string info = kd_test_run("tiffinfo '" + path + "' 2>&1", &code);
    EXPECT_EQ(0, code) << info;
    EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
    EXPECT_NE(std::string::npos, info.find("Resolution: 300, 300 pixels/inch")) << info;
    EXPECT_NE(std::string::npos, info.find("min-is-white")) << info;

    int w = 0, h = 0;
    std::vector<uint8_t> decoded = libtiff_lines(path, &w, &h);
    ASSERT_EQ(width, w);
    ASSERT_EQ(height, h);
    // Unpacked before comparing, so the three spare bits at the end of each row have no say.
    EXPECT_EQ(expected, test_unpack_bits(decoded.data(), w, h, (w + 7) / 8));
}

// Noise compresses worse than it packs: its Group 4 data outgrows the
// encoder's output buffer many times and is written out in pieces, which
// must still make one whole strip.
TEST(TiffWrite, GroupFourDataLargerThanTheEncoderBufferStaysOneStrip)
{
    // 4,000 pixels are 500 bytes, already a multiple of four, so these rows have the same layout
    // as libtiff's lines and can be compared directly at the end.
    const int width = 4000, height = 1500;
    std::vector<uint8_t> bits(image_row_bytes(width, 1) * height);
    // A fixed start value gives the same noise on each run. The byte is taken from bits 16 to 23,
    // since the lowest bits of such a generator repeat after a few steps.
    unsigned state = 12345;
    for (uint8_t& byte : bits) {
        state = state * 1103515245u + 12345u;
        byte = (uint8_t)(state >> 16);
    }
    std::string path = tiff_fixture_dir() + "/noise_g4.tif";
    ASSERT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, 300, 1, 0, bits.data()));

    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    EXPECT_EQ(1u, TIFFNumberOfStrips(tiff));
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts));
    // The packed picture is 750,000 bytes, yet its strip must be larger than 1,048,576, which
    // proves that the noise grew when encoded. The counts belong to libtiff, so they are read
    // before the file is closed.
    EXPECT_GT(counts[0], (uint64_t)1 << 20);
    TIFFClose(tiff);

    int w = 0, h = 0;
    std::vector<uint8_t> decoded = libtiff_lines(path, &w, &h);
    ASSERT_EQ(width, w);
    ASSERT_EQ(height, h);
    EXPECT_EQ(bits, decoded);
}

// One-bit rows are encoded by our own Group 4 encoder, 8-bit rows by
// libtiff's: the same picture through both must give the same file, byte
// for byte, whatever coding modes and run lengths the picture needs.
TEST(TiffWrite, OneBitRowsGiveTheFileLibtiffsEncoderGives)
{
    // Returns a picture function that is black at about `percent` of the pixels. The answer is a
    // hash of x and y alone, so asking twice for one pixel gives the same colour, and the
    // multiplications may wrap because they are unsigned.
    auto noise = [](unsigned percent) {
        return [percent](int x, int y) {
            unsigned h = (unsigned)x * 73856093u ^ (unsigned)y * 19349663u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return (h >> 8) % 100 < percent;
        };
    };
    // Rows of 38 bytes, (301 + 7) / 8, which is the stride the last picture below uses to find a
    // pixel.
    const std::vector<uint8_t> drawing = test_drawing_lines(301, 120);
    struct picture {
        const char* name;
        int width, height;
        std::function<bool(int, int)> black;
    } pictures[] = {
        {"noise, one pixel wide", 1, 50, noise(50)},
        {"noise, 7 wide", 7, 40, noise(50)},
        {"noise, 65 wide", 65, 40, noise(50)},
        {"noise, 1000 wide", 1000, 30, noise(50)},
        {"sparse noise", 300, 60, noise(3)},
        {"rows repeated in fives", 150, 60, [&noise](int x, int y) { return noise(20)(x, y / 5); }},
        {"all white", 200, 5, [](int, int) { return false; }},
        {"all black", 200, 5, [](int, int) { return true; }},
        // Edges that move by -5 to 5 pixels from row to row: every vertical
        // mode, and horizontal mode beyond three.
        {"moving edges", 120, 66,
         [](int x, int y) {
             // The left edge stays within columns 35 to 45 and the right one within 76 to 84, so
             // the two don't meet. The lone black pixel in column 119 makes each row end in black
             // at the very edge.
             int shift = y % 11 - 5, wobble = (y * 7) % 9 - 4;
             return (x >= 40 + shift && x < 80 + wobble) || x == 119;
         }},
        // White and black runs of the lengths around each change of codes,
        // in every pairing: make-up codes start at 64, the shared ones at
        // 1,792, and codes of 2,560 repeat from 2,624 on.
        {"long runs", 6000, 18 * 18,
         [](int x, int y) {
             // Each of the 18 lengths serves as white start and as black length, hence 18 * 18
             // rows. Row 100 has start edges[5] = 1727 and length edges[10] = 2559, so it is black
             // from column 1727 to 4285. Longer sums are cut at the width of 6,000, and a length
             // of 0 leaves the row white.
             static const int edges[18] = {0,    1,    63,   64,   65,   1727, 1728, 1729, 1791,
                                           1792, 2559, 2560, 2561, 2623, 2624, 2625, 5248, 5249};
             int start = edges[y / 18], length = edges[y % 18];
             return x >= start && x < start + length;
         }},
        {"drawing", 301, 120,
         [&drawing](int x, int y) { return (drawing[(size_t)y * 38 + x / 8] >> (7 - x % 8)) & 1; }},
    };
    for (const picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const size_t mono_row = image_row_bytes(p.width, 1);
        // Bits past the width are set: the encoder must ignore them.
        std::vector<uint8_t> mono(mono_row * p.height, 0xFF), grey((size_t)p.width * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                bool black = p.black(x, y);
                grey[(size_t)y * p.width + x] = black ? 0 : 255;
                // The one-bit rows start with all bits set, which means black, and only white
                // pixels inside the width are cleared. With a width of 7, bits 7 to 31 of the
                // row's four bytes stay set. The leftmost pixel is the highest bit of its byte.
                if (!black)
                    mono[mono_row * y + x / 8] &= (uint8_t) ~(0x80 >> (x % 8));
            }
        std::string ours = tiff_fixture_dir() + "/ours_g4.tif", theirs = tiff_fixture_dir() + "/theirs_g4.tif";
        ASSERT_TRUE(c_tiff_write_g4(ours.c_str(), nullptr, p.width, p.height, 150, 1, 0, mono.data()));
        ASSERT_TRUE(c_tiff_write_g4(theirs.c_str(), nullptr, p.width, p.height, 150, 8, 0, grey.data()));
        std::string a = kd_test_read_file(ours), b = kd_test_read_file(theirs);
        // A TIFF header alone takes 8 bytes. Without this check, two empty results would count as
        // equal files.
        ASSERT_GT(b.size(), 8u);
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
        // contents.
        EXPECT_TRUE(a == b) << a.size() << " bytes against " << b.size();
    }
}

TEST(TiffWrite, EveryPixelDepthTestsTheRightByte)
{
    // One row of four pixels: black, white, black, white by the tested byte.
    struct {
        // The other bytes are chosen to mislead. At 16 bits the first byte of a pixel decides: 10,
        // 200, 100, 128 give black, white, black, white, while the second bytes would not. At 24
        // and 32 bits the second byte, green, decides: 0, 255, 127, 128. Values below 128 are
        // black. The one-bit row 0xA0 is 1010 in binary and so holds the expected answer itself.
        int bits;
        std::vector<uint8_t> row;
    } cases[] = {
        {1, {0xA0, 0, 0, 0}},
        {8, {0, 255, 127, 128}},
        {16, {10, 0, 200, 0, 100, 255, 128, 0}},
        {24, {255, 0, 255, 0, 255, 0, 0, 127, 0, 0, 128, 0}},
        {32, {255, 0, 255, 9, 0, 255, 0, 9, 0, 127, 0, 9, 0, 128, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        std::string path = tiff_fixture_dir() + "/depth" + std::to_string(c.bits) + ".tif";
        ASSERT_TRUE(tiff_write_g4_rows(path.c_str(), nullptr, 4, 1, 200, c.bits, 0, c.row.data()));
        int w, h;
        std::vector<uint8_t> decoded = libtiff_lines(path, &w, &h);
        ASSERT_EQ(1u, decoded.size());
        // Four pixels fill only the upper half of the byte; the lower half is padding and is
        // masked off.
        EXPECT_EQ(0xA0, decoded[0] & 0xF0);
    }
    std::string path = tiff_fixture_dir() + "/depth12.tif";
    uint8_t pixels[8] = {};
    // A depth outside the five above is refused. The next two calls are refused for missing
    // pixels, and for having neither a path nor an open file.
    EXPECT_FALSE(tiff_write_g4_rows(path.c_str(), nullptr, 4, 1, 200, 12, 0, pixels));
    EXPECT_FALSE(c_tiff_write_g4(path.c_str(), nullptr, 4, 1, 200, 8, 0, nullptr));
    EXPECT_FALSE(c_tiff_write_g4(nullptr, nullptr, 4, 1, 200, 8, 0, pixels));
}

TEST(TiffWrite, OpenFileStaysOpenAndReadyDataIsCopiedAsTheStrip)
{
    const int width = 64, height = 40;
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    test_tiff layout;
    layout.width = width;
    layout.height = height;
    std::string source = write_fixture("source_g4.tif", layout, drawing);
    // Take the strip's Group 4 bytes out of a one-strip file of ours.
    std::vector<uint8_t> rows((size_t)height * 8);  // 64 pixels: 8 bytes, already word-padded
    std::memcpy(rows.data(), drawing.data(), rows.size());
    std::string one_strip = tiff_fixture_dir() + "/one_strip.tif";
    ASSERT_TRUE(c_tiff_write_g4(one_strip.c_str(), nullptr, width, height, 150, 1, 0, rows.data()));
    TIFF* tiff = TIFFOpen(one_strip.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    ASSERT_EQ(1u, TIFFNumberOfStrips(tiff));
    // The strip is read undecoded, so these are the Group 4 bytes themselves, ready to be handed
    // over again.
    std::vector<uint8_t> raw((size_t)TIFFRawStripSize(tiff, 0));
    ASSERT_GT(TIFFReadRawStrip(tiff, 0, raw.data(), (tmsize_t)raw.size()), 0);
    TIFFClose(tiff);

    std::string copy = tiff_fixture_dir() + "/from_raw.tif";
    FILE* file = std::fopen(copy.c_str(), "w+b");
    ASSERT_NE(nullptr, file);
    // The argument before the data is the length of ready Group 4 data. Elsewhere it is 0, which
    // means rows of pixels to encode; here the bytes become the strip as they are. The open file
    // takes the place of a path.
    ASSERT_TRUE(c_tiff_write_g4(nullptr, file, width, height, 150, 1, (long)raw.size(), raw.data()));
    EXPECT_EQ(0, std::fputc('x', file) == EOF) << "the caller's file was closed";
    // Closing flushes what is still buffered, so this must come before libtiff opens the file by
    // its path.
    std::fclose(file);
    int w, h;
    EXPECT_EQ(libtiff_lines(source, &w, &h), libtiff_lines(copy, &w, &h));
}

TEST(TiffCheck, VerdictsAndMessages)
{
    // A layout lists width, height, bits, samples, compression, photometric, DPI and tile side,
    // where 0 means strips. The DPI limit has some slack: under a limit of 400, a scan of 497 is
    // still usable as it is, while 600 is to be reduced. A 16-bit grey file over the limit gets 4
    // instead of 2, though the message is the same.
    struct {
        const char* name;
        test_tiff layout;
        int limit;
        int verdict;
        const char* message;
    } cases[] = {
        {"plain_bilevel.tif", {40, 30, 1, 1, COMPRESSION_NONE, 0, 300, 0}, 400, 2, "Adding Compression"},
        {"lzw_bilevel.tif", {40, 30, 1, 1, COMPRESSION_LZW, 0, 300, 0}, 400, 2, "Changing Compression"},
        {"lzw_rgb.tif", {40, 30, 8, 3, COMPRESSION_LZW, PHOTOMETRIC_RGB, 300, 0}, 400, 3, ""},
        {"g4_usable.tif", {40, 30, 1, 1, COMPRESSION_CCITTFAX4, 0, 400, 0}, 400, 1, ""},
        {"g4_497.tif", {40, 30, 1, 1, COMPRESSION_CCITTFAX4, 0, 497, 0}, 400, 1, ""},
        {"g4_600.tif", {40, 30, 1, 1, COMPRESSION_CCITTFAX4, 0, 600, 0}, 400, 2, "Reducing DPI from 600 to 400"},
        {"grey16_600.tif", {40, 30, 16, 1, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 600, 0}, 400, 4, "Reducing DPI from 600 to 400"},
        {"grey16_300_lzw.tif", {40, 30, 16, 1, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 300, 0}, 400, 3, ""},
        {"grey16_300_plain.tif", {40, 30, 16, 1, COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 300, 0}, 400, 2, "Adding Compression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write_fixture(c.name, c.layout);
        bool bilevel = false;
        int compression = 0, width = 0, height = 0, dpi = 0;
        char message[64] = "";
        EXPECT_EQ(c.verdict, tiff_check(path.c_str(), &bilevel, &compression, &width, &height, &dpi,
                                        message, sizeof message, c.limit));
        EXPECT_STREQ(c.message, message);
        EXPECT_EQ(c.layout.width, width);  // delivered unreduced
        EXPECT_EQ(c.layout.height, height);
        EXPECT_EQ((int)c.layout.dpi, dpi);
        EXPECT_EQ(c.layout.compression, compression);
        EXPECT_EQ(c.layout.bits == 1 && c.layout.samples == 1, bilevel);
    }
    // Only the verdict matters for a file that does not exist, so these stay unset. The call also
    // shows that a null message buffer of size 0 is accepted.
    bool bilevel;
    int compression, width, height, dpi;
    EXPECT_EQ(4, tiff_check((tiff_fixture_dir() + "/missing.tif").c_str(), &bilevel, &compression, &width,
                            &height, &dpi, nullptr, 0, 400));
}

TEST(TiffRead, MinIsBlackReadsAsItsInverseWithMinIsWhite)
{
    const int width = 45, height = 20;
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    // Opposite bits under the opposite photometric tag describe the same picture, so both files
    // must read alike.
    std::vector<uint8_t> inverse = drawing;
    for (uint8_t& byte : inverse)
        byte = (uint8_t)~byte;
    test_tiff white_zero{width, height, 1, 1, COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE, 200, 0};
    test_tiff black_zero = white_zero;
    black_zero.photometric = PHOTOMETRIC_MINISBLACK;
    std::string a = write_fixture("miniswhite.tif", white_zero, drawing);
    std::string b = write_fixture("minisblack.tif", black_zero, inverse);

    bool bw_a, bw_b;
    // Both reads write to the same variables, so the checks on depth and DPI below see the values
    // of the second one. At 200 DPI, below the limit of 400, the size is not reduced.
    int w, h, dpi, bits;
    unsigned char* rgb_a = tiff_read_rgb(false, nullptr, a.c_str(), nullptr, &bw_a, &w, &h, &dpi, &bits, 400);
    unsigned char* rgb_b = tiff_read_rgb(false, nullptr, b.c_str(), nullptr, &bw_b, &w, &h, &dpi, &bits, 400);
    ASSERT_TRUE(rgb_a && rgb_b);
    EXPECT_TRUE(bw_a && bw_b);
    EXPECT_EQ(24, bits);
    EXPECT_EQ(200, dpi);
    EXPECT_EQ(0, std::memcmp(rgb_a, rgb_b, (size_t)w * h * 3));
    EXPECT_EQ(0, rgb_a[0]);  // the frame is black
    std::free(rgb_a);
    std::free(rgb_b);

    unsigned char* rows_a = tiff_read_mono_rows(a.c_str(), &w, &h, &dpi);
    unsigned char* rows_b = tiff_read_mono_rows(b.c_str(), &w, &h, &dpi);
    ASSERT_TRUE(rows_a && rows_b);
    // For a width of 45 this is 8 bytes a row, against 6 in the drawing, so each side is unpacked
    // with its own stride.
    const size_t stride = (width + 31) / 32 * 4;
    EXPECT_EQ(0, std::memcmp(rows_a, rows_b, stride * height));
    EXPECT_EQ(test_unpack_bits(drawing.data(), width, height, (width + 7) / 8),
              test_unpack_bits(rows_a, width, height, stride));
    std::free(rows_a);
    std::free(rows_b);
}

TEST(TiffRead, TiledFilesReadLikeStrips)
{
    const int width = 100, height = 70;
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    // Rows are 300 bytes, and 300 * 31 leaves 13 when divided by 251, so a row differs from the
    // one above it and a tile put in the wrong place would show.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (uint8_t)(i * 31 % 251);
    test_tiff strips{width, height, 8, 3, COMPRESSION_LZW, PHOTOMETRIC_RGB, 300, 0};
    test_tiff tiles = strips;
    // 100 x 70 pixels take 4 x 3 tiles of 32. The last column has only 4 pixels inside the image
    // and the last row of tiles only 6 lines, so the reader must cut them.
    tiles.tile = 32;
    std::string a = write_fixture("rgb_strips.tif", strips, rgb);
    std::string b = write_fixture("rgb_tiles.tif", tiles, rgb);
    bool bw;
    int w, h, dpi, bits;
    for (const std::string& path : {a, b}) {
        SCOPED_TRACE(path);
        unsigned char* pixels = tiff_read_rgb(false, nullptr, path.c_str(), nullptr, &bw, &w, &h, &dpi, &bits, 400);
        ASSERT_NE(nullptr, pixels);
        EXPECT_FALSE(bw);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        EXPECT_EQ(0, std::memcmp(rgb.data(), pixels, rgb.size()));
        std::free(pixels);
    }
    // Bilevel tiles too.
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    // Tiles of 16 leave partly used tiles at the right and bottom here as well.
    test_tiff mono_tiles{width, height, 1, 1, COMPRESSION_CCITTFAX4, 0, 300, 16};
    std::string c = write_fixture("g4_tiles.tif", mono_tiles, drawing);
    unsigned char* rows = tiff_read_mono_rows(c.c_str(), &w, &h, &dpi);
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(test_unpack_bits(drawing.data(), width, height, (width + 7) / 8),
              test_unpack_bits(rows, width, height, (width + 31) / 32 * 4));
    std::free(rows);
}

TEST(TiffRead, FineScanIsReducedWhileReading)
{
    // 1,000 rows at 700 DPI, limit 400: factor 0.5, 500 output rows; output
    // row k >= 1 averages source rows 2k - 1 and 2k.
    const int width = 8, height = 1000;
    // The largest value is 199 + 40 = 239, so nothing wraps in a byte. The three channels are
    // equal, which lets the checks below look at the first one only.
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[((size_t)y * width + x) * 3 + c] = (uint8_t)((y % 200) + (x % 2) * 40);
    std::string path = write_fixture("fine.tif", {width, height, 8, 3, COMPRESSION_LZW, PHOTOMETRIC_RGB, 700, 0}, rgb);
    bool bw;
    int w, h, dpi, bits;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    // Read through an open file with no path. The seek afterwards fails if the reader closed the
    // file.
    unsigned char* out = tiff_read_rgb(false, nullptr, nullptr, file, &bw, &w, &h, &dpi, &bits, 400);
    EXPECT_EQ(0, std::fseek(file, 0, SEEK_SET)) << "the caller's file must stay open";
    std::fclose(file);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(4, w);
    EXPECT_EQ(500, h);
    EXPECT_EQ(350, dpi);
    auto source = [&](int y, int x) { return (int)rgb[((size_t)y * width + x) * 3]; };
    // Columns: pixel 0 alone, pixel 1 alone, then pairs (2, 3), (4, 5).
    auto shrunk = [&](int y, int k) {
        static const int first[] = {0, 1, 2, 4}, count[] = {1, 1, 2, 2};
        int sum = 0;
        for (int i = 0; i < count[k]; ++i)
            sum += source(y, first[k] + i);
        return sum / count[k];
    };
    // Output row 0 comes from source row 0 alone. Column 2 averages pixels 2 and 3: (0 + 40) / 2 =
    // 20.
    EXPECT_EQ(shrunk(0, 2), out[2 * 3]);
    for (int k : {1, 2, 77, 499}) {
        SCOPED_TRACE(k);
        // The columns are averaged first and the rows after that, with the fraction dropped both
        // times, so the order matters. For k = 1 and x = 2, source row 1 gives (1 + 41) / 2 = 21
        // and row 2 gives 22, and (21 + 22) / 2 is 21.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ((shrunk(2 * k - 1, x) + shrunk(2 * k, x)) / 2, out[((size_t)k * 4 + x) * 3]);
    }
    std::free(out);
}

TEST(TiffRead, BrokenFilesGiveNothing)
{
    const int width = 200, height = 300;
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    std::string good = write_fixture("to_cut.tif", {width, height, 1, 1, COMPRESSION_CCITTFAX4, 0, 300, 0}, drawing);
    std::string bytes = kd_test_read_file(good);
    std::string cut = tiff_fixture_dir() + "/cut.tif";
    std::string garbage = tiff_fixture_dir() + "/garbage.tif";
    ASSERT_TRUE(kd_test_write_file(cut, bytes.substr(0, bytes.size() / 3)));
    ASSERT_TRUE(kd_test_write_file(garbage, "II*\0garbage that is no directory at all"));
    for (const std::string& path : {cut, garbage, tiff_fixture_dir() + "/missing.tif"}) {
        SCOPED_TRACE(path);
        bool bw;
        int w, h, dpi, bits;
        unsigned char* rgb = tiff_read_rgb(false, nullptr, path.c_str(), nullptr, &bw, &w, &h, &dpi, &bits, 400);
        unsigned char* rows = tiff_read_mono_rows(path.c_str(), &w, &h, &dpi);
        // The cut file still has a valid beginning, so either a result or null is accepted for it;
        // the test only requires that reading it ends normally. Freeing a null pointer below does
        // nothing.
        if (path != cut) {
            EXPECT_EQ(nullptr, rgb);
            EXPECT_EQ(nullptr, rows);
        }
        std::free(rgb);
        std::free(rows);
    }
}

TEST(TiffRead, SidesBeyondTheLimitAreRefusedBeforeAllocating)
{
    // 70,000 x 2 pixels: small on disk, wider than any sheet the program takes.
    const int width = 70000, height = 2;
    std::vector<uint8_t> lines((size_t)(width + 7) / 8 * height, 0x81);
    std::string path = write_fixture("too_wide.tif", {width, height, 1, 1, COMPRESSION_CCITTFAX4, 0, 300, 0}, lines);
    bool bilevel, bw;
    // Start at -1, a value no reader would deliver, so that the check below can tell whether the
    // sizes were written.
    int compression, w = -1, h = -1, dpi, bits;
    EXPECT_EQ(4, tiff_check(path.c_str(), &bilevel, &compression, &w, &h, &dpi, nullptr, 0, 400));
    EXPECT_EQ(-1, w) << "nothing is delivered for a refused size";
    EXPECT_EQ(nullptr, tiff_read_mono_rows(path.c_str(), &w, &h, &dpi));
    EXPECT_EQ(nullptr, tiff_read_rgb(false, nullptr, path.c_str(), nullptr, &bw, &w, &h, &dpi, &bits, 400));
    EXPECT_FALSE(c_tiff_write_g4((tiff_fixture_dir() + "/out_too_wide.tif").c_str(), nullptr, width, height, 300, 1, 0, lines.data()));
}

namespace {
// A TIFF whose tags claim a form and whose single strip (or tile) is a few
// raw bytes: written by libtiff without its codec, so any form can be
// claimed.
bool write_claiming_tiff(const std::string& path, uint32_t width, uint32_t height, int bits,
                         int samples, int compression, uint32_t tile)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
    // Just 64 zero bytes, whatever size the tags claim. The raw write calls store them without
    // asking the codec, which might refuse the claimed form.
    unsigned char raw[64] = {};
    bool ok;
    if (tile) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
        ok = TIFFWriteRawTile(tiff, 0, raw, sizeof raw) == (tmsize_t)sizeof raw;
    } else {
        // One strip for the whole height, so that the single raw strip stands for the entire
        // image.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        ok = TIFFWriteRawStrip(tiff, 0, raw, sizeof raw) == (tmsize_t)sizeof raw;
    }
    TIFFClose(tiff);
    return ok;
}

// The most address space this process has ever held, in bytes: an
// allocation the size of a claimed scan line shows here even when its
// pages are never touched.
unsigned long long peak_address_space()
{
    // Linux reports this figure in kilobytes, hence the factor of 1,024; the 7 skips the label
    // "VmPeak:". If the line is not found the result is 0 both times, and the size check below
    // then passes without measuring anything.
    std::string status = kd_test_read_file("/proc/self/status");
    size_t at = status.find("VmPeak:");
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 7, nullptr, 10) * 1024;
}
}  // namespace

// Small files whose tags claim a form that sizes gigabytes of scan lines,
// tiles or rasters before the codec would refuse the data: every reader
// refuses them up front, says why, and allocates nothing of that size.
TEST(TiffRead, FormsThatClaimGigabytesAreRefusedBeforeAllocating)
{
    // The claimed sizes follow from the tags. 8,000 x 65,000 pixels at 3 bytes make 1.56 GB. A
    // tile row of 8,192 pixels at 32 bytes is 262,144 bytes, and 8,192 such rows make 2 GB. A line
    // of 262 pixels with 8,001 samples of 65,535 bits is about 17 GB. `why` is a piece of the
    // message that must be printed.
    struct {
        const char* name;
        uint32_t width, height;
        int bits, samples, compression;
        uint32_t tile;
        const char* why;
    } cases[] = {
        // Ordered by the size they claim, each well above the one before:
        // the peak only ever grows.
        // A line that fits, and a 1.5 GB raster filled before the codec
        // refuses eight bits a sample.
        {"g4_8_bits.tif", 8000, 65000, 8, 1, COMPRESSION_CCITTFAX4, 0, "8 bits a sample"},
        // A 2 GB tile and a 2 GB band for a one-pixel-wide image.
        {"tiles_of_256_bit_pixels.tif", 1, 10, 256, 1, COMPRESSION_LZW, 8192,
         "Tile rows of 262144 bytes refused"},
        // A 17 GB scan line for the run reader's decoding buffer.
        {"g4_65535_bits_8001_samples.tif", 262, 10, 65535, 8001, COMPRESSION_CCITTFAX4, 0,
         "65535 bits a sample and 8001 samples a pixel"},
    };
    // Sends libtiff's messages to the standard output, where the capture below can pick them up.
    tiff_install_handlers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tiff_fixture_dir() + "/" + c.name;
        ASSERT_TRUE(write_claiming_tiff(path, c.width, c.height, c.bits, c.samples, c.compression,
                                        c.tile));
        // Taken again for each file and before the readers run, because the peak doesn't fall
        // back. The three readers together may raise it by less than 256 MB, far below the
        // smallest claim.
        const unsigned long long peak_before = peak_address_space();
        testing::internal::CaptureStdout();
        bool bw;
        int w, h, dpi, bits;
        unsigned char* rgb = tiff_read_rgb(false, nullptr, path.c_str(), nullptr, &bw, &w, &h, &dpi, &bits, 400);
        unsigned char* rows = tiff_read_mono_rows(path.c_str(), &w, &h, &dpi);
        rle_mono_image* runs = rle_mono_image_from_tiff(path.c_str());
        // Capturing ends before the checks, so that the text of a failed check is not swallowed
        // with the output.
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, rgb);
        EXPECT_EQ(nullptr, rows);
        EXPECT_EQ(nullptr, runs);
        std::free(rgb);
        std::free(rows);
        if (runs) {
            rle_mono_image_free(runs);
            std::free(runs);
        }
        EXPECT_NE(std::string::npos, printed.find(c.why)) << printed;
        EXPECT_LT(peak_address_space(), peak_before + (256ull << 20))
            << "a buffer of the claimed size was allocated";
    }
    // A null handler makes libtiff silent, so the tests that run later in this process don't print
    // its messages.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
}

TEST(TiffMessages, PrintedOnTheStandardOutput)
{
    tiff_install_handlers();
    testing::internal::CaptureStdout();
    TIFFWarning("ReadDir", "unknown field %d", 700);
    // The text is longer than the handler passes on: 1,023 of the 2,000 characters are printed,
    // and the line break must still follow the cut.
    TIFFError("image", "%s", std::string(2000, 'x').c_str());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Tiff Warning in ReadDir: unknown field 700\nTiff Error in image: " +
                  std::string(1023, 'x') + "\n",
              printed);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
}
