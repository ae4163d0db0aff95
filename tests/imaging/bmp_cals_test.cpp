/*
 * Writes small BMP and CALS files and checks what the readers return: pixels, size, resolution,
 * bit count and, for refused BMP files, the printed line. The BMP tests store their bytes through
 * write_fixture and read them back into a bmp_result, which frees the pixels at the end of its
 * scope. The CALS tests put a header in front of Group 4 data taken from a TIFF written for the
 * purpose, then load the file through the general image loader. The fixtures share one folder, so
 * a test writes its file just before reading it.
 */
#include "imaging/bmp_read.h"
#include "imaging/cals_read.h"
#include "imaging/image_load.h"
#include "tests/imaging/imaging_test_files.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {
std::string bmp_cals_fixture_dir()
{
    // Created at the first call and kept for the run, so a later fixture of the same name takes
    // the place of the earlier one.
    static std::string dir = kd_test_make_dir("bmp_cals");
    return dir;
}

std::string write_fixture(const char* name, const std::string& bytes)
{
    std::string path = bmp_cals_fixture_dir() + "/" + name;
    EXPECT_TRUE(kd_test_write_file(path, bytes));
    return path;
}

// Palette entries are blue, green, red and a spare byte. Index 0 is white and index 1 black here;
// the next table has them the other way round.
const std::vector<uint8_t> white_black = {255, 255, 255, 0, 0, 0, 0, 0};
const std::vector<uint8_t> black_white = {0, 0, 0, 0, 255, 255, 255, 0};

// Owns the pixels of one read. Use a fresh one for each read and don't copy it: a second read
// would lose the first buffer, and a copy would free the same buffer twice.
struct bmp_result {
    unsigned char* pixels = nullptr;
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    ~bmp_result() { std::free(pixels); }
};

void read_bmp(const std::string& path, bmp_result* r, int search = 0)
{
    r->pixels = bmp_read(search, path.c_str(), &r->black_white, &r->width, &r->height, &r->dpi, &r->bits);
}

// A CALS file: the 2,048-byte header with the size and density records,
// then `data`.
std::string cals_file(const std::string& size_field, const std::string& density_field,
                      const std::string& data)
{
    // Each replace swaps as many bytes as it puts in, so the header stays 2,048 bytes long and the
    // data starts right behind it. Offsets 1024 and 1152 are the ninth and tenth records of 128
    // bytes.
    std::string header(2048, ' ');
    const std::string id = "srcdocid: kd test";
    header.replace(0, id.size(), id);
    header.replace(1024, size_field.size(), size_field);
    header.replace(1152, density_field.size(), density_field);
    return header + data;
}

// The Group 4 data of a one-strip TIFF of `lines`.
std::string g4_data(int width, int height, const std::vector<uint8_t>& lines)
{
    test_tiff layout;
    layout.width = width;
    layout.height = height;
    std::string path = bmp_cals_fixture_dir() + "/g4_source.tif";
    EXPECT_TRUE(write_test_tiff(path, layout, lines));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    // The CALS file carries one unbroken run of data, so a second strip would be lost from the
    // fixture.
    EXPECT_EQ(1u, TIFFNumberOfStrips(tiff));
    std::string data((size_t)TIFFRawStripSize(tiff, 0), 0);
    TIFFReadRawStrip(tiff, 0, &data[0], (tmsize_t)data.size());
    TIFFClose(tiff);
    return data;
}
}  // namespace

TEST(BmpRead, OneBitPalettesKeepSetBitsBlack)
{
    // Width 16, two rows stored bottom first.
    const std::vector<uint8_t> rows = {0x0F, 0xF0, 0, 0, 0xAA, 0x55, 0, 0};
    for (bool black_first : {false, true}) {
        SCOPED_TRACE(black_first);
        std::string path = write_fixture("one_bit.bmp", test_bmp(16, 2, 1, 0, 0,
                                                                  black_first ? black_white : white_black, rows));
        bmp_result r;
        read_bmp(path, &r);
        ASSERT_NE(nullptr, r.pixels);
        EXPECT_EQ(1, r.bits);
        EXPECT_TRUE(r.black_white);
        // A set bit must mean black in the result. With black first in the palette the bits are
        // flipped, so the top row's 0xAA 0x55 comes out as 0x55 0xAA; with white first it stays.
        const uint8_t top0 = black_first ? 0x55 : 0xAA, top1 = black_first ? 0xAA : 0x55;
        const uint8_t bottom0 = black_first ? 0xF0 : 0x0F, bottom1 = black_first ? 0x0F : 0xF0;
        EXPECT_EQ(top0, r.pixels[0]);
        EXPECT_EQ(top1, r.pixels[1]);
        EXPECT_EQ(0, r.pixels[2]);  // padding stays clear
        // Result rows are padded to 4 bytes too, so the bottom row, stored first in the file,
        // starts at byte 4.
        EXPECT_EQ(bottom0, r.pixels[4]);
        EXPECT_EQ(bottom1, r.pixels[5]);
    }
}

TEST(BmpRead, ColourDepthsOrientationAndResolution)
{
    // 24 bits, 3 x 100 stored top first (height -100), 3780 pixels per metre.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 3; ++x)
            rows.insert(rows.end(), {(uint8_t)x, (uint8_t)y, 200});  // blue, green, red
        rows.insert(rows.end(), 3, 0);                                // padding to 12 bytes
    }
    std::string path = write_fixture("top_first.bmp", test_bmp(3, -100, 24, 0, 3780, {}, rows));
    bool bw = true;
    int w = 0, h = 0, dpi = 0;
    ASSERT_TRUE(bmp_read_info(path.c_str(), &bw, &w, &h, &dpi));
    EXPECT_EQ(3, w);
    EXPECT_EQ(100, h);
    // 3780 pixels per metre x 0.0254 = 96.01, which gives 96.
    EXPECT_EQ(96, dpi);
    EXPECT_FALSE(bw);
    bmp_result r;
    read_bmp(path, &r);
    ASSERT_NE(nullptr, r.pixels);
    EXPECT_EQ(24, r.bits);
    EXPECT_EQ(100, r.height);
    EXPECT_EQ((std::vector<uint8_t>{200, 0, 0}), std::vector<uint8_t>(r.pixels, r.pixels + 3));
    // Row 99, column 2 is the last pixel: (99 x 3 + 2) x 3 = 897 in a result of 900 bytes, so the
    // padding of the file's rows must be gone. Its stored 2, 99, 200 comes back as red, green,
    // blue.
    const uint8_t* last = r.pixels + (99 * 3 + 2) * 3;
    EXPECT_EQ((std::vector<uint8_t>{200, 99, 2}), std::vector<uint8_t>(last, last + 3));

    // 32 bits and an 8-bit palette.
    std::string bgra = write_fixture("bgra.bmp", test_bmp(1, 1, 32, 0, 0, {}, {10, 20, 30, 40}));
    bmp_result r32;
    read_bmp(bgra, &r32);
    ASSERT_NE(nullptr, r32.pixels);
    EXPECT_EQ((std::vector<uint8_t>{30, 20, 10}), std::vector<uint8_t>(r32.pixels, r32.pixels + 3));
    std::vector<uint8_t> palette(256 * 4, 0);
    palette[7 * 4 + 0] = 1;  // entry 7: blue 1, green 2, red 3
    palette[7 * 4 + 1] = 2;
    palette[7 * 4 + 2] = 3;
    std::string indexed = write_fixture("indexed.bmp", test_bmp(2, 1, 8, 0, 0, palette, {7, 0, 0, 0}));
    bmp_result r8;
    read_bmp(indexed, &r8);
    ASSERT_NE(nullptr, r8.pixels);
    EXPECT_EQ(24, r8.bits);
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 0, 0, 0}), std::vector<uint8_t>(r8.pixels, r8.pixels + 6));
}

TEST(BmpRead, FileMadeByImageMagick)
{
    std::string path = bmp_cals_fixture_dir() + "/magick.bmp";
    int code = -1;
    kd_test_run("convert -size 7x5 xc:'rgb(250,10,20)' -density 200 -units PixelsPerInch BMP3:'" +
                    path + "'",
                &code);
    ASSERT_EQ(0, code);
    bmp_result r;
    read_bmp(path, &r);
    ASSERT_NE(nullptr, r.pixels);
    EXPECT_EQ(7, r.width);
    EXPECT_EQ(5, r.height);
    // The file holds whole pixels per metre: 200 per inch is 7874.02, and a cut to 7874 gives
    // 199.9996 back, so one off is allowed.
    EXPECT_NEAR(200, r.dpi, 1);
    const uint8_t* p = r.pixels + (4 * 7 + 6) * 3;
    EXPECT_EQ((std::vector<uint8_t>{250, 10, 20}), std::vector<uint8_t>(p, p + 3));
}

TEST(BmpRead, RefusalsAndTheirLines)
{
    struct {
        const char* name;
        std::string bytes;
        const char* line;  // printed, before the path
        // The info reader refuses less than the full reader: it accepts the compressed, the huge
        // and the negative-width header that bmp_read then turns down.
        bool info_ok;
    } cases[] = {
        {"rle8.bmp", test_bmp(4, 1, 8, 1, 0, std::vector<uint8_t>(1024, 0), {0, 0, 0, 0}), "", true},
        {"twelve.bmp", test_bmp(4, 1, 12, 0, 0, {}, std::vector<uint8_t>(8, 0)),
         "Cannot process BMP file with bit count 12: ", false},
        {"not.bmp", "XM" + std::string(60, 0), "File is not BMP: ", false},
        {"short.bmp", "BM" + std::string(10, 0), "Error reading BMP file: ", false},
        {"huge.bmp", test_bmp(70000, 1, 24, 0, 0, {}, {}), "Can't allocate space for image_data: ", true},
        {"negative.bmp", test_bmp(-5, 1, 24, 0, 0, {}, {}),
         "Wrong image parameters; can't allocate space for scanline buffer: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write_fixture(c.name, c.bytes);
        bool bw;
        int w, h, dpi;
        EXPECT_EQ(c.info_ok, bmp_read_info(path.c_str(), &bw, &w, &h, &dpi));
        testing::internal::CaptureStdout();
        bmp_result r;
        read_bmp(path, &r);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, r.pixels);
        // An empty line here leaves the output unchecked, while in the next test it demands that
        // nothing is printed.
        if (*c.line)
            EXPECT_EQ(std::string(c.line) + path + "\n", printed);
    }
}

TEST(BmpRead, ACutFileIsRefusedUnlessOnlyItsLastPaddingIsMissing)
{
    // 5 x 4 black pixels stored top first: rows of 15 pixel bytes and 1 of padding.
    std::vector<uint8_t> rows(4 * 16, 0);
    // 4 rows x 16 = 64 bytes, the last of them padding, so 63 are needed. Cutting 1 leaves just
    // these 63, cutting 2 leaves 62 and cutting 20 leaves 44.
    const std::string whole = test_bmp(5, -4, 24, 0, 0, {}, rows);
    struct {
        const char* name;
        size_t cut;          // bytes cut off the end
        bool read;
        const char* printed; // "" none; else the line before the path
    } cases[] = {
        {"no_padding.bmp", 1, true, ""},
        // Refused before a raster is sized, with the reason the image
        // check gives the user.
        {"last_pixel_gone.bmp", 2, false,
         "BMP file refused (The image declares 5 x 4 pixels, which take at least 63 bytes, but "
         "the file holds only 62: it is cut short or damaged.): "},
        {"two_rows_gone.bmp", 20, false,
         "BMP file refused (The image declares 5 x 4 pixels, which take at least 63 bytes, but "
         "the file holds only 44: it is cut short or damaged.): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write_fixture(c.name, whole.substr(0, whole.size() - c.cut));
        testing::internal::CaptureStdout();
        bmp_result r;
        read_bmp(path, &r);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.read, r.pixels != nullptr);
        EXPECT_EQ(*c.printed ? c.printed + path + "\n" : "", printed);
        if (r.pixels) {
            EXPECT_EQ(std::vector<uint8_t>(5 * 4 * 3, 0),
                      std::vector<uint8_t>(r.pixels, r.pixels + 5 * 4 * 3));
        }
    }
}

TEST(BmpRead, ColourSearchFlagsWithoutDithering)
{
    test_raster page = test_line_drawing(120, 100);
    // 4 x 4 = 16 grey pixels against a limit of 48, which is 0.4 per cent of 12,000.
    page.fill(30, 30, 4, 4, 128, 128, 128);  // a little grey: below the 0.4 per cent
    std::vector<uint8_t> rows;
    // Bottom row first, as the positive height says. A row is 120 x 3 = 360 bytes, a multiple of
    // 4, so none needs padding.
    for (int y = 99; y >= 0; --y)
        for (int x = 0; x < 120; ++x) {
            const uint8_t* p = page.at(x, y);
            rows.insert(rows.end(), {p[2], p[1], p[0]});
        }
    std::string path = write_fixture("drawing.bmp", test_bmp(120, 100, 24, 0, 0, {}, rows));
    bmp_result plain, searched;
    read_bmp(path, &plain);
    read_bmp(path, &searched, 1);
    ASSERT_TRUE(plain.pixels && searched.pixels);
    EXPECT_FALSE(plain.black_white);
    EXPECT_TRUE(searched.black_white);
    EXPECT_EQ(128, searched.pixels[(32 * 120 + 32) * 3]);  // not dithered
}

TEST(Cals, HeaderFields)
{
    // A case with ok false still lists the values written, because each field is read by itself: a
    // missing density leaves the size filled in, and a missing size gives 0 x 0 with the density
    // kept. A density that is missing, zero or negative gives 300.
    struct {
        const char* size;
        const char* density;
        int width, height, dpi;
        bool ok;
    } cases[] = {
        {"rpelcnt: 001728,002200", "rdensty: 0200", 1728, 2200, 200, true},
        {"rpelcnt: 000100,000060", "rdensty: 0000", 100, 60, 300, true},
        {"rpelcnt:    640,  480", "rdensty: -5", 640, 480, 300, true},
        {"rpelcnt: 000100,000060", "density: 0400", 100, 60, 300, false},
        {"size: 100,60", "rdensty: 0400", 0, 0, 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string path = write_fixture("fields.cal", cals_file(c.size, c.density, "data"));
        int w = -1, h = -1, dpi = -1;
        EXPECT_EQ(c.ok, cals_read_header(path.c_str(), &w, &h, &dpi));
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.dpi, dpi);
    }
}

TEST(Cals, GroupFourDataLoadsThroughAPrivateScratchFile)
{
    const int width = 100, height = 60;
    std::vector<uint8_t> lines = test_drawing_lines(width, height);
    std::string path = write_fixture("drawing.cal", cals_file("rpelcnt: 000100,000060", "rdensty: 0200",
                                                              g4_data(width, height, lines)));
    std::string folder = kd_test_make_dir("cals_data") + "/";
    bool bw = false;
    int w = 0, h = 0, dpi = 0, bits = 0;
    unsigned char* pixels = image_load_raw(0, nullptr, path.c_str(), folder.c_str(), &bw, &w, &h,
                                           &dpi, &bits, 400);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(200, dpi);
    EXPECT_EQ(24, bits);
    EXPECT_TRUE(bw);
    std::vector<uint8_t> expected = test_unpack_bits(lines.data(), width, height, (width + 7) / 8);
    // Counts the mismatches and checks them once, as 6,000 separate expectations could flood the
    // log. Black is 0 in the pixels but 1 in the unpacked bits.
    int wrong = 0;
    for (int i = 0; i < width * height; ++i)
        wrong += (pixels[i * 3] == 0) != (expected[i] == 1);
    EXPECT_EQ(0, wrong);
    std::free(pixels);
    // -A lists hidden names too, so any scratch file left behind shows up.
    EXPECT_EQ("", kd_test_run("ls -A '" + folder + "'"));

    // Exactly the header, or data that is not Group 4, gives nothing.
    for (const std::string& data : {std::string(), std::string(500, '\x3c')}) {
        std::string bad = write_fixture("bad.cal", cals_file("rpelcnt: 000100,000060", "rdensty: 0200", data));
        EXPECT_EQ(nullptr, image_load_raw(0, nullptr, bad.c_str(), folder.c_str(), &bw, &w, &h, &dpi,
                                          &bits, 400));
    }
    EXPECT_EQ("", kd_test_run("ls -A '" + folder + "'"));
}
