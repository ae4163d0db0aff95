/*
 * Checks the JPEG writer and readers on a synthetic picture whose pixels are known in advance.
 * `written` encodes it to a file, which the tests then read through the header, scaled, reduced,
 * in-memory or run-length path; some files are patched or cut first. ImageMagick's identify gives
 * an outside view of quality and density. Lossy results are compared with a tolerance, while two
 * decodes of the same data must match exactly. Pixel blocks returned by the codec belong to the
 * test, which releases them with free.
 */
#include "imaging/jpeg_codec.h"
#include "imaging/rle_rgb_image.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string jpeg_fixture_dir()
{
    static std::string dir = kd_test_make_dir("jpeg");
    return dir;
}

// The descriptors this process holds open now.
int open_descriptor_count()
{
    int count = 0;
    // The iterator's own descriptor on this folder is counted too. It is in both counts of a
    // comparison, so it cancels out.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        count++;
    }
    return count;
}

// A smooth colour picture with a white margin, as a 24-bit raster.
std::vector<uint8_t> picture(int width, int height)
{
    // Rows are width * 3 bytes without padding. The margin is 8 pixels wide, so a picture 16
    // pixels high, as the density test uses, stays white all over.
    std::vector<uint8_t> rgb((size_t)width * height * 3, 255);
    for (int y = 8; y < height - 8; ++y)
        for (int x = 8; x < width - 8; ++x) {
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            p[0] = (uint8_t)(x * 255 / width);
            p[1] = (uint8_t)(y * 255 / height);
            p[2] = 90;
        }
    return rgb;
}

std::string written(const char* name, int width, int height, int dpi)
{
    std::string path = jpeg_fixture_dir() + "/" + name;
    std::vector<uint8_t> rgb = picture(width, height);
    EXPECT_EQ(1, c_jpeg_write_file(path.c_str(), width, height, dpi, rgb.data(), 24));
    return path;
}

// Rewrites the JFIF density fields of a file written by libjpeg.
void set_density(const std::string& path, int unit, int x_density)
{
    std::string bytes = kd_test_read_file(path);
    // With APP0 first, the JFIF mark is at 6, the unit at 13 and the big-endian horizontal density
    // at 14 and 15. A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ("JFIF", bytes.substr(6, 4));
    bytes[13] = (char)unit;
    bytes[14] = (char)(x_density >> 8);
    bytes[15] = (char)(x_density & 0xFF);
    ASSERT_TRUE(kd_test_write_file(path, bytes));
}
}  // namespace

TEST(JpegWrite, QualityAndDensityAsIdentifySeesThem)
{
    const int width = 64, height = 48;
    std::vector<uint8_t> rgb = picture(width, height);
    std::vector<uint8_t> rgbx, grey;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // The fourth byte changes from pixel to pixel, so if it leaked into the picture the 32-bit
        // decode would differ from the 24-bit one.
        rgbx.insert(rgbx.end(), {rgb[i], rgb[i + 1], rgb[i + 2], (uint8_t)(i * 13)});
        grey.push_back(rgb[i + 1]);
    }
    struct {
        int bits;
        const uint8_t* pixels;
        const char* colorspace;
    } cases[] = {{24, rgb.data(), "sRGB"}, {32, rgbx.data(), "sRGB"}, {8, grey.data(), "Gray"}};
    std::vector<uint8_t> decoded24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        std::string path = jpeg_fixture_dir() + "/quality" + std::to_string(c.bits) + ".jpg";
        ASSERT_EQ(1, c_jpeg_write_file(path.c_str(), width, height, 300, c.pixels, c.bits));
        int code = -1;
        std::string info = kd_test_run("identify -format '%Q %x %y %U %w %h %[colorspace]' '" + path + "'", &code);
        ASSERT_EQ(0, code) << info;
        EXPECT_EQ(std::string("88 300 300 PixelsPerInch 64 48 ") + c.colorspace, info);
        if (c.bits == 8)
            continue;
        // The fourth byte of 32-bit pixels is ignored: same picture as 24-bit.
        int mono, w, h, dpi, bits;
        unsigned char* pixels = c_jpeg_read_file(path.c_str(), 1, &mono, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, pixels);
        std::vector<uint8_t> decoded(pixels, pixels + (size_t)w * h * 3);
        std::free(pixels);
        if (decoded24.empty())
            decoded24 = decoded;
        else
            EXPECT_EQ(decoded24, decoded);
    }
    std::string path = jpeg_fixture_dir() + "/sixteen.jpg";
    EXPECT_EQ(0, c_jpeg_write_file(path.c_str(), width, height, 300, rgb.data(), 16));
    EXPECT_EQ(0, c_jpeg_write_file((jpeg_fixture_dir() + "/no/such/dir.jpg").c_str(), width, height, 300, rgb.data(), 24));
}

TEST(JpegWrite, RegionIntoMemory)
{
    const int width = 40, height = 30;
    std::vector<uint8_t> rgb = picture(width, height);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // After the source size come the region's column 10, row 5, width 16 and height 12, then the
    // dpi.
    ASSERT_EQ(1, c_jpeg_write_region_memory(&out, &size, width, height, 10, 5, 16, 12, 150, rgb.data(), 24));
    ASSERT_NE(nullptr, out);
    int mono, w, h, dpi, bits;
    EXPECT_EQ(1, c_jpeg_read_memory_header(out, size, &mono, &w, &h, &dpi));
    EXPECT_EQ(16, w);
    EXPECT_EQ(12, h);
    EXPECT_EQ(150, dpi);
    unsigned char* pixels = c_jpeg_read_memory(out, size, 1, &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    // The region's first pixel is the source's (10, 5), within JPEG loss.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[((size_t)5 * width + 10) * 3 + c], pixels[c], 12);
    std::free(pixels);
    std::free(out);
    // Rows stop at the end row: fewer rows than asked fail cleanly.
    EXPECT_EQ(0, c_jpeg_write_region_memory(&out, &size, width, 10, 0, 5, 16, 12, 150, rgb.data(), 24));
    // Rows 5 to 9 exist, 5 of the 12 asked for. `out` went into the call with its old address, so
    // null here shows that the failing call clears it.
    EXPECT_EQ(nullptr, out);
}

TEST(JpegWrite, AFailureAfterTheOutputGrewFreesItOnce)
{
    // Noise does not compress: the rows written before the failure take far
    // more than the memory destination's first 4,096 bytes, so libjpeg has
    // moved the output into a larger block (and freed the first) by then.
    const int width = 512, height = 512;
    std::vector<uint8_t> noise((size_t)width * height * 3);
    unsigned state = 12345;
    for (uint8_t& byte : noise) {
        // A linear congruential generator with a fixed seed gives the same noise in each run.
        // Unsigned overflow wraps by definition, and bits 16 to 23 are taken because the low bits
        // repeat after short periods.
        state = state * 1103515245u + 12345u;
        byte = (uint8_t)(state >> 16);
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // 400 of the 512 rows asked for exist: finishing the image fails.
    EXPECT_EQ(0, c_jpeg_write_region_memory(&out, &size, width, 400, 0, 0, width, height, 150,
                                            noise.data(), 24));
    // Both outputs are cleared, so a caller that frees after a failure passes null, which does
    // nothing.
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0u, size);
}

TEST(JpegRead, DensityRules)
{
    // Densities per centimetre are turned into dpi and cut, not rounded: 118 * 2.54 = 299.72 gives
    // 299. With no unit (0) or inches (1) the stored number comes through as it is.
    struct {
        int unit, density, dpi;
    } cases[] = {{2, 118, 299}, {0, 1, 1}, {1, 72, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " density " << c.density);
        std::string path = written("density.jpg", 32, 16, 300);
        set_density(path, c.unit, c.density);
        // `mono` starts at a value the call must replace, so the 0 below can't be a leftover.
        int mono = 5, w, h, dpi;
        ASSERT_EQ(1, c_jpeg_read_header(path.c_str(), &mono, &w, &h, &dpi));
        EXPECT_EQ(c.dpi, dpi);
        EXPECT_EQ(0, mono);
    }
    int mono, w, h, dpi;
    EXPECT_EQ(0, c_jpeg_read_header((jpeg_fixture_dir() + "/missing.jpg").c_str(), &mono, &w, &h, &dpi));
}

TEST(JpegRead, ScaledDecodeSizes)
{
    std::string path = written("scaled.jpg", 203, 101, 200);
    // Divisors 2, 4 and 8 round the size up: 203 / 4 = 50.75 gives 51, and 101 / 4 = 25.25 gives
    // 26. Divisor 3 gives the full size.
    struct {
        int divisor, width, height;
    } cases[] = {{1, 203, 101}, {3, 203, 101}, {2, 102, 51}, {4, 51, 26}, {8, 26, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divisor);
        int mono, w, h, dpi, bits;
        unsigned char* pixels = c_jpeg_read_file(path.c_str(), c.divisor, &mono, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(200, dpi);  // the caller divides
        EXPECT_EQ(24, bits);
        std::free(pixels);
    }
}

TEST(JpegRead, ArbitraryZoomReducesWhileDecoding)
{
    std::string path = written("zoom.jpg", 200, 100, 300);
    // The size need not be zoom times the source: 0.3 gives 66 x 33 and not 60 x 30, while the
    // other three zooms come out exact. Callers have to use the width and height the call returns.
    struct {
        double zoom;
        int width, height;
    } cases[] = {{0.3, 66, 33}, {0.7, 140, 70}, {0.5, 100, 50}, {0.25, 50, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        int mono, w, h, dpi, bits;
        unsigned char* pixels = c_jpeg_read_file_reduced(path.c_str(), c.zoom, &mono, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(300, dpi);
        // The margin stays white, the inside is coloured.
        EXPECT_GT(pixels[0], 240);
        // Blue is 90 inside the picture and 255 in the margin, so a limit of 130 tells the two
        // apart despite JPEG loss.
        EXPECT_LT(pixels[((size_t)h / 2 * w + w / 2) * 3 + 2], 130);
        std::free(pixels);
    }
    // Pixel reduction: 0.5 -> pairs after the first two pixels.
    uint8_t row[8 * 3];
    for (int i = 0; i < 8; ++i)
        row[i * 3] = row[i * 3 + 1] = row[i * 3 + 2] = (uint8_t)(i * 10);
    // The row is reduced in place. 0 and 10 are kept, then each pair becomes its mean: (20 + 30) /
    // 2 = 25, (40 + 50) / 2 = 45 and (60 + 70) / 2 = 65.
    c_jpeg_reduce_row(0.5, 8, row);
    const uint8_t expected[] = {0, 10, 25, 45, 65};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(expected[k], row[k * 3]) << k;
}

TEST(JpegRead, RunImageMatchesWholeDecode)
{
    std::string path = written("runs.jpg", 120, 90, 150);
    int mono, w, h, dpi, bits;
    unsigned char* pixels = c_jpeg_read_file(path.c_str(), 1, &mono, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    std::string bytes = kd_test_read_file(path);
    // The source is either a path with null data, or null with a buffer and its length; both must
    // give the same rows as the whole decode.
    rle_rgb_image* from_file = rle_rgb_image_from_jpeg(path.c_str(), nullptr, 0);
    rle_rgb_image* from_memory = rle_rgb_image_from_jpeg(nullptr, (const unsigned char*)bytes.data(), bytes.size());
    for (rle_rgb_image* image : {from_file, from_memory}) {
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(w, image->width);
        EXPECT_EQ(h, image->height);
        EXPECT_EQ(150, image->dpi);
        std::vector<uint8_t> row((size_t)w * 3);
        for (int y = 0; y < h; ++y) {
            ASSERT_TRUE(rle_rgb_image_row(image, y, row.data()));
            ASSERT_EQ(0, std::memcmp(row.data(), pixels + (size_t)y * w * 3, row.size())) << y;
        }
        // This releases what the image holds but not the image itself, which is a heap block of
        // its own and needs the second free.
        rle_rgb_image_free(image);
        std::free(image);
    }
    std::free(pixels);
}

TEST(JpegRead, NotAJpegGivesNothing)
{
    std::string good = written("to_break.jpg", 64, 64, 100);
    std::string bytes = kd_test_read_file(good);
    std::string text = jpeg_fixture_dir() + "/text.jpg";
    std::string cut = jpeg_fixture_dir() + "/cut.jpg";
    ASSERT_TRUE(kd_test_write_file(text, "this is not a JPEG file at all"));
    ASSERT_TRUE(kd_test_write_file(cut, bytes.substr(0, 200)));
    int mono, w, h, dpi, bits;
    EXPECT_EQ(nullptr, c_jpeg_read_file(text.c_str(), 1, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, c_jpeg_read_file_reduced(text.c_str(), 0.3, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, rle_rgb_image_from_jpeg(text.c_str(), nullptr, 0));
    EXPECT_EQ(0, c_jpeg_read_header(text.c_str(), &mono, &w, &h, &dpi));
    EXPECT_EQ(nullptr, c_jpeg_read_memory(nullptr, 10, 1, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, c_jpeg_read_memory((const unsigned char*)"x", 0, 1, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, c_jpeg_read_file((jpeg_fixture_dir() + "/missing.jpg").c_str(), 1, &mono, &w, &h, &dpi, &bits));
    // A truncated file still decodes (libjpeg pads it) or fails, never more.
    unsigned char* pixels = c_jpeg_read_file(cut.c_str(), 1, &mono, &w, &h, &dpi, &bits);
    // Either outcome is accepted, and freeing null does nothing.
    std::free(pixels);
    // No descriptor is left open by the failures. Counted from inside the
    // process: a shell started to count them would race the pipe that
    // starts it, which the parent may not have closed yet.
    int before = open_descriptor_count();
    // Twenty failures in a row make a leak of one descriptor a call show as a difference of 20.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(nullptr, c_jpeg_read_file(text.c_str(), 1, &mono, &w, &h, &dpi, &bits));
    EXPECT_EQ(before, open_descriptor_count());
}
