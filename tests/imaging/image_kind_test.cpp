/*
 * Runs tables of file heads, names and resolutions through the functions that tell an image's kind
 * and work out its reduction. The first two tests judge bytes and names apart from each other, and
 * the third uses real files whose names disagree with their content. The last one needs no file:
 * it feeds sizes and limits straight into the arithmetic.
 */
#include "imaging/image_kind.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <string>

TEST(ImageKind, ContentDecidesInOrder)
{
    // Heads with zero bytes are built with an explicit length, because a plain literal ends at its
    // first zero: the TIFF head would shrink to three bytes and count as too short, like the last
    // row. The zero after the Exif id is demanded only when the head reaches that far, so 10 bytes
    // pass and an 11th byte of X fails.
    struct {
        std::string bytes;
        int kind;
    } cases[] = {
        {"KDI\nver 1\nrest", IMAGE_KIND_KDI},
        {"KDI\nver 2\n", IMAGE_KIND_KDI},
        {"KDI\nver 3\n", IMAGE_KIND_UNKNOWN},
        {std::string("II*\0\0\0\0\0\0\0", 10), IMAGE_KIND_TIFF},
        {std::string("MM\0*\0\0\0\0\0\0", 10), IMAGE_KIND_TIFF},
        {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12), IMAGE_KIND_JPEG},
        {std::string("\xFF\xD8\xFF\xE1\0\x10" "Exif\0\0", 12), IMAGE_KIND_JPEG},
        {std::string("\xFF\xD8\xFF\xE1\0\x10" "ExifX", 11), IMAGE_KIND_UNKNOWN},  // no zero after the id
        {std::string("\xFF\xD8\xFF\xE1\0\x10" "Exif", 10), IMAGE_KIND_JPEG},    // a 10-byte head
        {std::string("\xFF\xD8\xFF\xE0\0\x10JFXX\0", 11), IMAGE_KIND_UNKNOWN},
        {std::string("BM\x36\0\0\0\0\0\0\0", 10), IMAGE_KIND_BMP},
        {"%PDF-1.4\n%", IMAGE_KIND_PDF},
        {"srcdocid: x", IMAGE_KIND_CALS},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), IMAGE_KIND_PNG},
        {std::string("PK\x03\x04\0\0\0\0\0\0", 10), IMAGE_KIND_ZIP},
        {"plain text file", IMAGE_KIND_UNKNOWN},
        {"II*", IMAGE_KIND_TOO_SHORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.kind, image_type_by_magic((const unsigned char*)c.bytes.data(), c.bytes.size()));
    }
}

TEST(ImageKind, ExtensionIgnoresCase)
{
    // The image extensions share one code that does not say which format it is; only PDF has its
    // own. A dot in a folder name does not count, so dir.tif/file has no extension.
    struct {
        const char* path;
        int kind;
    } cases[] = {
        {"/a/sheet.TIF", IMAGE_KIND_BY_EXTENSION}, {"b.tiff", IMAGE_KIND_BY_EXTENSION},
        {"c.Jpeg", IMAGE_KIND_BY_EXTENSION},       {"d.kdi", IMAGE_KIND_BY_EXTENSION},
        {"e.png", IMAGE_KIND_BY_EXTENSION},        {"f.bmp", IMAGE_KIND_BY_EXTENSION},
        {"g.PDF", IMAGE_KIND_PDF},                 {"h.gif", IMAGE_KIND_UNKNOWN},
        {"no_extension", IMAGE_KIND_UNKNOWN},      {"dir.tif/file", IMAGE_KIND_UNKNOWN},
        {"C:\\old\\sheet.jpg", IMAGE_KIND_BY_EXTENSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.kind, image_type_by_extension(c.path));
    }
}

TEST(ImageKind, FilesAreJudgedByTheirHead)
{
    std::string dir = kd_test_make_dir("kinds");
    std::string tiff_named_pdf = dir + "/looks.pdf";
    // The name says PDF and the bytes say TIFF; the bytes win, both for the kind and for the
    // extension handed back.
    ASSERT_TRUE(kd_test_write_file(tiff_named_pdf, std::string("II*\0\x08\0\0\0\0\0\0\0", 12)));
    EXPECT_EQ(IMAGE_KIND_TIFF, image_type_of_file(tiff_named_pdf.c_str()));
    char extension[8] = "zz";
    EXPECT_TRUE(image_extension_by_content(tiff_named_pdf.c_str(), extension, sizeof extension));
    EXPECT_STREQ("tif", extension);

    std::string short_file = dir + "/short.jpg";
    // Nine bytes are one short of the ten that the shortest recognised heads in the first table
    // have.
    ASSERT_TRUE(kd_test_write_file(short_file, "123456789"));
    EXPECT_EQ(IMAGE_KIND_TOO_SHORT, image_type_of_file(short_file.c_str()));
    EXPECT_EQ(IMAGE_KIND_CANNOT_OPEN, image_type_of_file((dir + "/missing").c_str()));

    // BMP and ZIP heads are recognised as kinds, yet no extension is offered for them. The buffer
    // must then keep its text, so a caller can put a default there beforehand.
    for (const std::string& bytes : {std::string("BM\x36\0\0\0\0\0\0\0", 10),
                                    std::string("PK\x03\x04\0\0\0\0\0\0", 10)}) {
        std::string path = dir + "/other";
        ASSERT_TRUE(kd_test_write_file(path, bytes));
        char untouched[8] = "keep";
        EXPECT_FALSE(image_extension_by_content(path.c_str(), untouched, sizeof untouched));
        EXPECT_STREQ("keep", untouched);
    }
}

TEST(ImageKind, DpiReductionUsesTheTableConstants)
{
    // Each limit has its own steps. Under 400, a resolution of 450 stays and 500 is cut to 375;
    // under 300, 399 stays and 400 is cut to 300. Results are rounded up: 500 x 0.66666 is 333.33
    // and gives 334.
    struct {
        int limit, width, height, dpi;
        int new_width, new_height, new_dpi;
        double factor;
    } cases[] = {
        {400, 1000, 800, 450, 1000, 800, 450, 1},
        {400, 1000, 800, 600, 667, 534, 400, 0.6666},  // 666.6 and 533.28 rounded up
        {400, 1000, 800, 500, 750, 600, 375, 0.75},
        {400, 1000, 800, 700, 500, 400, 350, 0.5},
        {300, 1000, 800, 399, 1000, 800, 399, 1},
        {300, 1000, 800, 400, 750, 600, 300, 0.75},
        {300, 1000, 800, 600, 500, 400, 300, 0.5},
        {300, 1000, 800, 500, 667, 534, 334, 0.66666},
        {300, 1000, 800, 1200, 334, 267, 400, 0.3333},  // 399.96 rounded up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " dpi " << c.dpi);
        int w, h, d;
        double f;
        image_dpi_reduction(c.limit, c.width, c.height, c.dpi, &w, &h, &d, &f);
        // Exact comparison works because the factors are fixed decimals; a computed 2.0 / 3 would
        // equal neither 0.6666 nor 0.66666.
        EXPECT_EQ(c.factor, f);
        EXPECT_EQ(c.new_width, w);
        EXPECT_EQ(c.new_height, h);
        EXPECT_EQ(c.new_dpi, d);
    }
}
