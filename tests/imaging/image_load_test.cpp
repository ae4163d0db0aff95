/*
 * Loads images of several formats into memory and converts some to the sheet format that suits
 * them, checking pixels, depth, flags and the files written. Fixtures go to one folder, while
 * loader and converter are given another for their data, which two of the tests expect to find
 * empty at the end. Each load fills a holder that frees the pixels when it goes out of scope. The
 * damaged files also have their memory use measured, since a refusal must come before a large
 * buffer is made.
 */
#include "imaging/color_regions.h"
#include "imaging/image_check.h"
#include "imaging/image_convert.h"
#include "imaging/image_load.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "tests/imaging/damaged_image_files.h"
#include "tests/imaging/imaging_test_files.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {
std::string image_load_fixture_dir()
{
    static std::string dir = kd_test_make_dir("load");
    return dir;
}

std::string image_load_data_folder()
{
    static std::string dir = kd_test_make_dir("load_data") + "/";
    return dir;
}

// Owns the pixels, which come from malloc. It must not be copied, as both copies would free the
// same block; that is why it travels by pointer or reference. A refused load leaves null, which
// free accepts.
struct loaded {
    unsigned char* pixels = nullptr;
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    ~loaded() { std::free(pixels); }
};

// Overwrites the pixel pointer without freeing what was there, so every load needs a fresh holder.
void load(const std::string& path, int search, loaded* out, bool rgb = false, int limit = 400,
          color_region_set* regions = nullptr)
{
    // Both loaders take the same arguments, so only the function differs between the plain and the
    // RGB form.
    auto loader = rgb ? image_load_raw_rgb : image_load_raw;
    out->pixels = loader(search, regions, path.c_str(), image_load_data_folder().c_str(), &out->black_white,
                         &out->width, &out->height, &out->dpi, &out->bits, limit);
}

// Expects loaded pixels of 24 bits, three bytes each. It looks at bytes and not at whole pixels,
// so a pure red one would pass as well.
bool only_black_and_white(const loaded& image)
{
    const size_t count = (size_t)image.width * image.height * 3;
    for (size_t i = 0; i < count; ++i)
        if (image.pixels[i] != 0 && image.pixels[i] != 255)
            return false;
    return true;
}

std::string jpeg_of(const char* name, const test_raster& page, int dpi)
{
    std::string path = image_load_fixture_dir() + "/" + name;
    EXPECT_EQ(1, c_jpeg_write_file(path.c_str(), page.width, page.height, dpi, page.rgb.data(), 24));
    return path;
}

test_raster stamped_scan()
{
    // A line drawing with one solid blue patch: mostly black on white, with a single place where
    // colour matters.
    test_raster page = test_line_drawing(600, 400);
    page.fill(450, 40, 60, 40, 30, 60, 220);
    return page;
}
}  // namespace

// The check says why before any raster is sized from the header; every
// loader refuses the file on its own too (downloads and exports load
// without the check), and none holds more than a little memory.
TEST(ImageLoad, DamagedFilesAreRefusedBeforeARasterIsSized)
{
    const std::string folder = kd_test_make_dir("load_damaged") + "/";
    for (const damaged_image& image : damaged_images(folder)) {
        SCOPED_TRACE(image.name);
        const std::string path = folder + image.name;
        ASSERT_TRUE(kd_test_write_file(path, image.bytes));
        int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
        bool black_white = false;
        double factor = 1;
        char message[256] = "";
        const int verdict = image_check_file(path.c_str(), image_load_data_folder().c_str(), false,
                                             &kind, &black_white, &compression, &width, &height,
                                             &dpi, message, sizeof message, &factor, 400);
        // The buffer starts with text so that a file without a size complaint proves the function
        // clears it: the expected reason is then the empty string.
        char reason[256] = "untouched";
        EXPECT_EQ(!image.reason.empty(), image_size_refused(path.c_str(), reason, sizeof reason));
        EXPECT_EQ(image.reason, reason);
        // Files with no reason in the table are damaged in a way their size does not show. The
        // check's verdict on them is left open, but the loaders below must still refuse them.
        if (!image.reason.empty()) {
            EXPECT_EQ(IMAGE_CHECK_REFUSED, verdict);
            EXPECT_EQ(image.reason, message);
        }
        for (bool rgb : {false, true}) {
            // The current memory is read first, then the peak is reset, so the difference is what
            // this load alone added. The peak also catches a buffer that was freed again before
            // the loader returned. The values are in kB, so the bound is 16 MB.
            const long before = damaged_status_kb("VmRSS");
            damaged_reset_peak();
            loaded out;
            load(path, IMAGE_SEARCH_COLOR, &out, rgb);
            EXPECT_EQ(nullptr, out.pixels);
            EXPECT_LT(damaged_status_kb("VmHWM") - before, 16 * 1024);
        }
    }
    // Refused files must not leave anything behind in the data folder either.
    EXPECT_EQ("", kd_test_run("ls -A '" + image_load_data_folder() + "'"));
}

TEST(ImageLoad, FineGroup4TiffComesBackReducedAsGrey)
{
    test_tiff layout;
    layout.width = 900;
    layout.height = 600;
    layout.dpi = 600;
    std::string path = image_load_fixture_dir() + "/fine.tif";
    ASSERT_TRUE(write_test_tiff(path, layout, test_drawing_lines(900, 600)));
    loaded image;
    load(path, 0, &image);
    ASSERT_NE(nullptr, image.pixels);
    // The reduced picture comes as 8-bit grey, yet it keeps the black and white flag, so the flag
    // tells about the source and not about the pixel values.
    EXPECT_EQ(8, image.bits);
    EXPECT_TRUE(image.black_white);
    EXPECT_NEAR(600, image.width, 1);  // 900 x 0.6666
    EXPECT_NEAR(400, image.height, 1);
    EXPECT_NEAR(400, image.dpi, 1);
    loaded plain;
    // A limit of 1000 lies above the file's 600 DPI, so nothing is reduced and the picture arrives
    // in 24 bits at its full width.
    load(path, 0, &plain, false, 1000);
    ASSERT_NE(nullptr, plain.pixels);
    EXPECT_EQ(24, plain.bits);
    EXPECT_EQ(900, plain.width);
    EXPECT_TRUE(plain.black_white);
}

TEST(ImageLoad, ColourSearchDithersBlackAndWhiteJpegs)
{
    std::string path = jpeg_of("drawing.jpg", test_line_drawing(300, 200), 300);
    loaded searched, untouched;
    // The same file is loaded with and without the colour search. Only the search turns the greys
    // into pure black and white and sets the flag.
    load(path, 1, &searched);
    load(path, 0, &untouched);
    ASSERT_TRUE(searched.pixels && untouched.pixels);
    EXPECT_EQ(24, searched.bits);
    EXPECT_TRUE(searched.black_white);
    EXPECT_TRUE(only_black_and_white(searched));
    EXPECT_FALSE(untouched.black_white);
    EXPECT_FALSE(only_black_and_white(untouched));  // JPEG ringing stays
}

TEST(ImageLoad, ColourSearchDithersGreyTiffs)
{
    test_raster page = test_line_drawing(200, 150);
    test_tiff layout;
    layout.width = 200;
    layout.height = 150;
    layout.bits = 8;
    // Three samples per pixel make this a colour file by its header, so only a look at the pixels
    // can find that the drawing has no colour.
    layout.samples = 3;
    layout.compression = COMPRESSION_LZW;
    layout.photometric = PHOTOMETRIC_RGB;
    std::string path = image_load_fixture_dir() + "/drawing_rgb.tif";
    ASSERT_TRUE(write_test_tiff(path, layout, page.rgb));
    loaded searched;
    load(path, 1, &searched);
    ASSERT_NE(nullptr, searched.pixels);
    EXPECT_TRUE(searched.black_white);
    // A green patch is added and the file rewritten under the same name, which now has to keep its
    // colours.
    page.fill(20, 20, 100, 100, 10, 200, 10);
    ASSERT_TRUE(write_test_tiff(path, layout, page.rgb));
    loaded colour;
    load(path, 1, &colour);
    ASSERT_NE(nullptr, colour.pixels);
    EXPECT_FALSE(colour.black_white);
    // The green byte of the pixel at 50, 50, inside the patch: (50 x 200 + 50) x 3 + 1 is 30151.
    // It is still exactly 200, so the page was not dithered.
    EXPECT_EQ(200, colour.pixels[(50 * 200 + 50) * 3 + 1]);
}

TEST(ImageLoad, KdiLoadsInColourNeverFlagged)
{
    test_raster page = stamped_scan();
    color_region_set set = {};
    // The set filled here is what the writer stores as coloured parts, so it must come from the
    // same pixels and size.
    image_find_color_regions(page.rgb.data(), 600, 400, 24, &set);
    std::string path = image_load_fixture_dir() + "/sheet.kdi";
    ASSERT_TRUE(kdi_write_v2(path.c_str(), 600, 400, 300, page.rgb.data(), 24, &set));
    loaded image;
    load(path, 1, &image);
    ASSERT_NE(nullptr, image.pixels);
    EXPECT_EQ(24, image.bits);
    EXPECT_FALSE(image.black_white);
    EXPECT_EQ(600, image.width);
}

TEST(ImageLoad, RgbFormOfEveryDepth)
{
    // Each picture is 2 x 2. In the one-bit row 0x7F starts with a 0 bit and then a 1, so black
    // comes before white. Grey is repeated three times and the alpha bytes 4 and 8 are dropped.
    // Sixteen-bit grey is refused.
    struct {
        const char* name;
        int bit_depth, color_type;
        std::vector<uint8_t> rows;
        bool loads;
        std::vector<uint8_t> first_pixels;  // the first two pixels in 24 bits
    } cases[] = {
        {"one_bit.png", 1, PNG_COLOR_TYPE_GRAY, {0x7F, 0xFF}, true, {0, 0, 0, 255, 255, 255}},
        {"grey.png", 8, PNG_COLOR_TYPE_GRAY, {9, 200, 9, 200}, true, {9, 9, 9, 200, 200, 200}},
        {"rgba.png", 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}, true,
         {1, 2, 3, 5, 6, 7}},
        {"grey16.png", 16, PNG_COLOR_TYPE_GRAY, std::vector<uint8_t>(8, 0x80), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = image_load_fixture_dir() + "/" + c.name;
        ASSERT_TRUE(write_test_png(path, 2, 2, c.bit_depth, c.color_type, c.rows, 0, 0));
        loaded image;
        load(path, 0, &image, true);
        if (!c.loads) {
            EXPECT_EQ(nullptr, image.pixels);
            continue;
        }
        ASSERT_NE(nullptr, image.pixels);
        EXPECT_EQ(24, image.bits);
        // Six bytes are the first two pixels, enough to show the order of the channels and the
        // step from one pixel to the next.
        EXPECT_EQ(c.first_pixels, std::vector<uint8_t>(image.pixels, image.pixels + 6));
    }
}

TEST(ImageConvert, ChoosesTheSheetFormat)
{
    std::string scan = jpeg_of("stamped.jpg", stamped_scan(), 300);
    std::string drawing = jpeg_of("plain.jpg", test_line_drawing(600, 400), 300);
    // Colour runs over the whole page here, unlike the single patch of the stamped scan. The casts
    // wrap at 256, so column 299 has a red value of 43.
    test_raster photo(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            photo.set(x, y, (uint8_t)x, (uint8_t)y, (uint8_t)(x + y));
    std::string picture = jpeg_of("photo.jpg", photo, 150);
    // The search value decides for the stamped scan: 2 gives format 1, which keeps regions, while
    // 1 gives a JPEG. Forcing turns the photo from a JPEG into a TIFF.
    struct {
        const char* name;
        std::string source;
        int search;
        bool force;
        int format;
        const char* extension;
        const char* checker;  // what identify says the written file is
    } cases[] = {
        {"stamp, regions", scan, 2, false, 1, ".kdi", nullptr},
        {"stamp, search only", scan, 1, false, 3, ".jpg", "JPEG"},
        {"drawing", drawing, 1, false, 2, ".tif", "TIFF"},
        {"photo", picture, 2, false, 3, ".jpg", "JPEG"},
        {"photo forced", picture, 2, true, 2, ".tif", "TIFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char target[512];
        // The target is read and written: it goes in as a .png name and comes back with the
        // extension of the chosen format. It is therefore set anew in each round.
        std::snprintf(target, sizeof target, "%s/converted.png", image_load_fixture_dir().c_str());
        int format = 0;
        bool bw = false;
        ASSERT_TRUE(image_convert_and_save(c.search, c.source.c_str(), image_load_data_folder().c_str(), target,
                                           sizeof target, &format, &bw, c.force, 400));
        EXPECT_EQ(c.format, format);
        const std::string written = target;
        // Comparing the last four characters is enough because each expected extension is a dot
        // and three letters.
        EXPECT_EQ(c.extension, written.substr(written.size() - 4));
        if (c.checker) {
            int code = -1;
            std::string kind = kd_test_run("identify -format '%m' '" + written + "'", &code);
            EXPECT_EQ(0, code);
            EXPECT_EQ(c.checker, kind);
        } else {
            // A row without a checker is a KDI file, so the project's own reader confirms it by
            // its size alone.
            raw_image size = {};
            EXPECT_EQ(1, kdi_read(KDI_READ_SIZE, target, image_load_data_folder().c_str(), &size, nullptr));
            EXPECT_EQ(600, size.width);
        }
        if (format == 2) {
            // The TIFF has to be Group 4 as well. Error output is joined in, so the text searched
            // is all that the tool printed.
            std::string info = kd_test_run("tiffinfo '" + written + "' 2>&1");
            EXPECT_NE(std::string::npos, info.find("CCITT Group 4"));
        }
    }
    char target[64] = "x";
    int format = 0;
    bool bw = false;
    std::string missing = image_load_fixture_dir() + "/missing.jpg";
    // A source that does not exist must give a plain false, and the listing after it covers the
    // conversions above as well.
    EXPECT_FALSE(image_convert_and_save(1, missing.c_str(), image_load_data_folder().c_str(), target, sizeof target,
                                        &format, &bw, false, 400));
    EXPECT_EQ("", kd_test_run("ls -A '" + image_load_data_folder() + "'"));
}
