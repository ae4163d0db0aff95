/*
 * Writes small image files on the spot, runs the image check on them and compares verdict, kind,
 * size, resolution, compression and reduction factor with fixed numbers. The fixture helpers put
 * their files in one folder and return the path, which is then checked with a second folder handed
 * over for data. Both folders last as long as the process, so a fixture name used twice replaces
 * the earlier file. The table of verdicts ends by listing the data folder, which must still be
 * empty.
 */
#include "imaging/color_regions.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "tests/imaging/imaging_test_files.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>

namespace {
std::string image_check_fixture_dir()
{
    static std::string dir = kd_test_make_dir("check");
    return dir;
}

std::string image_check_data_folder()
{
    // The slash belongs to the value, since the string is handed on exactly as it stands here.
    static std::string dir = kd_test_make_dir("check_data") + "/";
    return dir;
}

struct check_result {
    // Kind, compression, sizes, resolution and factor start at values that no test expects, so an
    // output the check forgets to set shows up as a mismatch.
    int verdict = 0, kind = -99, compression = -1, width = -1, height = -1, dpi = -1;
    bool black_white = false;
    double factor = 0;
    char message[80] = "untouched";
};

check_result check(const std::string& path, int limit = 400, bool full = false)
{
    check_result r;
    r.verdict = image_check_file(path.c_str(), image_check_data_folder().c_str(), full, &r.kind, &r.black_white,
                                 &r.compression, &r.width, &r.height, &r.dpi, r.message,
                                 sizeof r.message, &r.factor, limit);
    return r;
}

std::string tiff_fixture(const char* name, int width, int height, float dpi, int compression,
                         int bits = 1, int samples = 1, int photometric = PHOTOMETRIC_MINISWHITE)
{
    test_tiff layout;
    layout.width = width;
    layout.height = height;
    layout.dpi = dpi;
    layout.compression = compression;
    layout.bits = bits;
    layout.samples = samples;
    layout.photometric = photometric;
    std::string path = image_check_fixture_dir() + "/" + name;
    // One-bit fixtures get a line drawing; deeper ones are filled with the byte 90, an even grey,
    // because only their header fields matter to the tests.
    std::vector<uint8_t> lines = bits == 1 ? test_drawing_lines(width, height)
                                           : std::vector<uint8_t>(test_tiff_line_bytes(layout) * height, 90);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a function that returns a string.
    EXPECT_TRUE(write_test_tiff(path, layout, lines));
    return path;
}

std::string jpeg_fixture(const char* name, int width, int height, int dpi)
{
    std::string path = image_check_fixture_dir() + "/" + name;
    test_raster page = test_line_drawing(width, height);
    EXPECT_EQ(1, c_jpeg_write_file(path.c_str(), width, height, dpi, page.rgb.data(), 24));
    return path;
}

std::string file_fixture(const char* name, const std::string& bytes)
{
    // Name and bytes are chosen apart, which lets a case give a file an extension that contradicts
    // its content.
    std::string path = image_check_fixture_dir() + "/" + name;
    EXPECT_TRUE(kd_test_write_file(path, bytes));
    return path;
}
}  // namespace

TEST(ImageCheck, VerdictsByKind)
{
    test_raster stamp = test_line_drawing(300, 200);
    stamp.fill(200, 100, 20, 20, 230, 20, 20);
    color_region_set set = {};
    // The regions have to be found before the write, which takes them as its last argument.
    image_find_color_regions(stamp.rgb.data(), 300, 200, 24, &set);
    std::string kdi = image_check_fixture_dir() + "/sheet.kdi";
    ASSERT_TRUE(kdi_write_v2(kdi.c_str(), 300, 200, 300, stamp.rgb.data(), 24, &set));
    // Reading the finished file back allows a damaged copy to be made by keeping its first 600
    // bytes: it is still recognised as kind 1 but gets verdict 4.
    std::string kdi_bytes = kd_test_read_file(kdi);

    // Content outranks the name, so a PDF called doc.bin is kind 8. Where the content says nothing
    // the extension decides: the same words give kind 2 as .tif and 0 as .txt, both with verdict
    // 4. The first BMP states 3780 pixels per metre, and 3780 x 0.0254 is 96 DPI; the RLE8 one
    // states 0 and reports 0.
    struct {
        const char* name;
        std::string path;
        int verdict, kind, width, height, dpi;
        bool black_white;
        int compression;
    } cases[] = {
        {"Group 4 TIFF", tiff_fixture("g4.tif", 200, 100, 300, COMPRESSION_CCITTFAX4), 1, 2, 200, 100, 300, true, 4},
        {"uncompressed bilevel", tiff_fixture("raw.tif", 200, 100, 300, COMPRESSION_NONE), 2, 2, 200, 100, 300, true, 1},
        {"LZW colour", tiff_fixture("lzw.tif", 60, 40, 200, COMPRESSION_LZW, 8, 3, PHOTOMETRIC_RGB), 3, 2, 60, 40, 200, false, 5},
        {"JPEG", jpeg_fixture("plan.jpg", 120, 80, 150), 1, 3, 120, 80, 150, false, 0},
        {"KDI", kdi, 1, 1, 300, 200, 300, false, 0},
        {"damaged KDI", file_fixture("cut.kdi", kdi_bytes.substr(0, 600)), 4, 1, 0, 0, 0, false, 0},
        {"BMP", file_fixture("plan.bmp", test_bmp(4, 2, 24, 0, 3780, {}, std::vector<uint8_t>(24, 0))), 2, 5, 4, 2, 96, false, 0},
        {"RLE8 BMP", file_fixture("rle.bmp", test_bmp(4, 2, 8, 1, 0, std::vector<uint8_t>(1024, 0), {0, 0})), 2, 5, 4, 2, 0, false, 0},
        {"PDF", file_fixture("doc.bin", "%PDF-1.4\n%%EOF\n"), 5, 8, 0, 0, 0, false, 0},
        {"zip", file_fixture("archive.bin", std::string("PK\3\4") + std::string(30, 0)), 7, 10, 0, 0, 0, false, 0},
        {"unknown named kdv", file_fixture("link.kdv", "<html><!-- KDVXML x --></html>"), 6, 9, 0, 0, 0, false, 0},
        {"unknown named pdf", file_fixture("odd.pdf", "not a pdf at all"), 5, 8, 0, 0, 0, false, 0},
        {"unknown named gif", file_fixture("anim.gif", "GIF89a....... "), 8, 0, 0, 0, 0, false, 0},
        {"unknown named txt", file_fixture("notes.txt", "just some words"), 4, 0, 0, 0, 0, false, 0},
        {"unknown named tif", file_fixture("fake.tif", "just some words"), 4, 2, 0, 0, 0, false, 0},
        {"missing", image_check_fixture_dir() + "/missing.tif", 9, 11, 0, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check_result r = check(c.path);
        EXPECT_EQ(c.verdict, r.verdict);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(c.height, r.height);
        EXPECT_EQ(c.dpi, r.dpi);
        EXPECT_EQ(c.black_white, r.black_white);
        EXPECT_EQ(c.compression, r.compression);
        // The factor is 1 in every row, the refused and missing files included, so a caller may
        // multiply by it without looking at the verdict first.
        EXPECT_EQ(1.0, r.factor);
    }
    // The folder is shared by the tests of a process, so this also catches files left by a test
    // that ran earlier.
    EXPECT_EQ("", kd_test_run("ls -A '" + image_check_data_folder() + "'"));
}

TEST(ImageCheck, EmptyFilesByExtension)
{
    // Nine bytes count as an empty file. The extension still settles the kind and the verdict: 4
    // for .tif, but 8 for .gif.
    std::string tif = file_fixture("short.tif", "123456789");
    check_result r = check(tif);
    EXPECT_EQ(4, r.verdict);
    EXPECT_EQ(2, r.kind);
    EXPECT_STREQ("file empty", r.message);
    std::string gif = file_fixture("short.gif", "123456789");
    EXPECT_EQ(8, check(gif).verdict);
}

TEST(ImageCheck, SideLimit)
{
    // 65000 pixels is the longest side accepted, and one more is refused.
    for (int width : {65000, 65001}) {
        SCOPED_TRACE(width);
        std::string path = image_check_fixture_dir() + "/wide.png";
        // Rows of one-bit pixels are rounded up to whole bytes: 65000 pixels take 8125 bytes and
        // 65001 take 8126, times 100 rows.
        std::vector<uint8_t> rows((size_t)(width + 7) / 8 * 100, 0xFF);
        ASSERT_TRUE(write_test_png(path, width, 100, 1, PNG_COLOR_TYPE_GRAY, rows, 0, 0));
        check_result r = check(path);
        EXPECT_EQ(width == 65000 ? 1 : 4, r.verdict);
        EXPECT_EQ(4, r.kind);
        // The kind is reported for the refused picture as well, but the black and white flag is
        // set only for the accepted one.
        EXPECT_EQ(width == 65000, r.black_white);
    }
}

TEST(ImageCheck, ResolutionReduction)
{
    std::string fine = tiff_fixture("fine.tif", 600, 300, 600, COMPRESSION_CCITTFAX4);
    check_result r = check(fine);
    // Verdict 2 comes with the reduced numbers, not those of the file: 600 x 0.6666 is 399.96,
    // which becomes 400 for both the width and the resolution.
    EXPECT_EQ(2, r.verdict);
    EXPECT_NEAR(0.6666, r.factor, 1e-9);
    EXPECT_EQ(400, r.dpi);
    EXPECT_EQ(400, r.width);
    EXPECT_STREQ("Reducing DPI from 600 to 400", r.message);
    // The need for a reduction does not change the answer to whether the file itself is Group 4.
    EXPECT_TRUE(image_is_g4_tiff(fine.c_str(), image_check_data_folder().c_str()));

    std::string moderate = tiff_fixture("moderate.tif", 480, 300, 480, COMPRESSION_CCITTFAX4);
    r = check(moderate);
    // 480 is over the limit of 400 but not far enough to be reduced, so the file passes with its
    // own resolution.
    EXPECT_EQ(1, r.verdict);
    EXPECT_EQ(1.0, r.factor);
    EXPECT_EQ(480, r.dpi);

    // With the limit 300 a 398 DPI JPEG is above 397 but the rule keeps it.
    std::string jpeg = jpeg_fixture("limit.jpg", 100, 50, 398);
    r = check(jpeg, 300);
    EXPECT_EQ(2, r.verdict);
    // Verdict 2 therefore does not prove that the size changes; only a factor below 1 does.
    EXPECT_EQ(1.0, r.factor);
    EXPECT_STREQ("Reducing DPI from 398 to 398", r.message);

    std::string lzw = tiff_fixture("lzw_g4check.tif", 60, 40, 200, COMPRESSION_LZW, 8, 3, PHOTOMETRIC_RGB);
    EXPECT_FALSE(image_is_g4_tiff(lzw.c_str(), image_check_data_folder().c_str()));
    EXPECT_FALSE(image_is_g4_tiff(jpeg.c_str(), image_check_data_folder().c_str()));
}

TEST(ImageCheck, FullCheckDecodesTheWholeFile)
{
    // With the whole file decoded, the size and resolution must be the ones the file was written
    // with.
    check_result r = check(jpeg_fixture("whole.jpg", 400, 300, 200), 400, true);
    EXPECT_EQ(1, r.verdict);
    EXPECT_EQ(400, r.width);
    EXPECT_EQ(200, r.dpi);
    // A PNG that is not one past its signature is refused either way.
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x11');
    std::string path = file_fixture("broken.png", png);
    EXPECT_EQ(4, check(path).verdict);
    EXPECT_EQ(4, check(path, 400, true).verdict);
}

TEST(ImageCheck, MissingArgumentsRefuse)
{
    std::string path = jpeg_fixture("args.jpg", 10, 10, 100);
    // Left unset on purpose: the calls below are judged by their return value alone.
    int kind, compression, width, height, dpi;
    bool bw;
    double factor;
    // A null data folder is refused, and so is a null factor, while an empty folder name is
    // accepted. Width, height and message may be null, as the last call shows by passing.
    EXPECT_EQ(4, image_check_file(path.c_str(), nullptr, false, &kind, &bw, &compression, &width,
                                  &height, &dpi, nullptr, 0, &factor, 400));
    EXPECT_EQ(4, image_check_file(path.c_str(), "", false, &kind, &bw, &compression, &width,
                                  &height, &dpi, nullptr, 0, nullptr, 400));
    EXPECT_EQ(1, image_check_file(path.c_str(), "", false, &kind, &bw, &compression, nullptr,
                                  nullptr, &dpi, nullptr, 0, &factor, 400));
}
