/*
 * Checks extraction, canvas views and JPEG output of 24-bit images, mostly with pixels whose
 * colour records their own position, so a result shows which source pixel it came from. Extracts
 * and views are made twice, from raw pixels and from a run image of the same pixels, and the two
 * must match. The JPEG tests write through the run image and read the file back with the decoder
 * or the external identify tool.
 */
#include "imaging/jpeg_codec.h"
#include "imaging/rle_rgb_extract.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/rle_rgb_jpeg.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string rle_rgb_extract_fixture_dir()
{
    // Made once, on the first call; the tests that write files share the directory and keep their
    // names apart.
    static std::string dir = kd_test_make_dir("rle_rgb_out");
    return dir;
}

// Pixel (x, y) of a source: red = x, green = y, blue = 7, so every pixel
// tells where it came from.
std::vector<uint8_t> coordinates(int width, int height)
{
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are packed at 3 bytes per pixel without padding. The casts below wrap at 256,
            // so a larger image would no longer give unique positions.
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            p[0] = (uint8_t)x;
            p[1] = (uint8_t)y;
            p[2] = 7;
        }
    return rgb;
}

// Owns one heap-allocated run image for the length of a scope, so a failing ASSERT that leaves the
// test early still releases it. Pass it by reference: a copy would release the same image again.
struct run_image {
    rle_rgb_image* image;
    explicit run_image(const std::vector<uint8_t>& rgb, int width, int height, int dpi = 300)
        : image(rle_rgb_image_from_raw(rgb.data(), width, height, 24, dpi)) {}
    ~run_image()
    {
        // Contents first, then the struct that refers to them.
        rle_rgb_image_free(image);
        std::free(image);
    }
};

// Extracts from the pixels and from the run image of them; both must agree.
std::vector<uint8_t> extract_both(const std::vector<uint8_t>& rgb, int width, int height,
                                  double zoom, int x, int y, int grab_w, int grab_h, int* out_w,
                                  int* out_h)
{
    // Lives until the function returns, after both extractions are done with it.
    run_image runs(rgb, width, height);
    EXPECT_NE(nullptr, runs.image);
    int w1 = -1, h1 = -1, w2 = -1, h2 = -1;
    // Just one of the two sources is given per call: pixels here, the run image in the next.
    unsigned char* a = rle_rgb_image_extract(rgb.data(), nullptr, width, height, zoom, x, y, grab_w,
                                             grab_h, &w1, &h1);
    unsigned char* b = rle_rgb_image_extract(nullptr, runs.image, width, height, zoom, x, y, grab_w,
                                             grab_h, &w2, &h2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    std::vector<uint8_t> out;
    if (a && b) {
        out.assign(a, a + (size_t)w1 * h1 * 3);
        EXPECT_EQ(out, std::vector<uint8_t>(b, b + (size_t)w2 * h2 * 3)) << "run image differs";
    } else {
        // Both calls may refuse the window, and the caller then gets an empty list; a refusal by
        // one alone is a failure.
        EXPECT_EQ(a == nullptr, b == nullptr);
    }
    std::free(a);
    std::free(b);
    *out_w = w1;
    *out_h = h1;
    return out;
}

const uint8_t* at(const std::vector<uint8_t>& rgb, int width, int x, int y)
{
    // The index is not checked and the pointer refers into the vector, so it is valid only while
    // the vector lives unchanged.
    return &rgb[((size_t)y * width + x) * 3];
}

std::string identify(const std::string& path)
{
    // Returns width, height and horizontal density, such as "12 3200 200". Error output is merged
    // in, so a failed comparison shows the reason. The path stands in single quotes and must not
    // contain one.
    return kd_test_run("identify -units PixelsPerInch -format '%w %h %x' '" + path + "' 2>&1");
}
}  // namespace

// Zoom 1 over the full image must return the source unchanged; a larger zoom repeats pixels
// without blending.
TEST(RleRgbExtract, NearestPixelEnlargesAndCopies)
{
    const int width = 6, height = 5;
    std::vector<uint8_t> rgb = coordinates(width, height);
    int w = 0, h = 0;
    std::vector<uint8_t> copy = extract_both(rgb, width, height, 1.0, 0, 0, width, height, &w, &h);
    EXPECT_EQ(rgb, copy);

    // The origin and the grab size are in source pixels: 3 x 2 pixels from (1, 1) at zoom 2 become
    // 6 x 4.
    std::vector<uint8_t> doubled = extract_both(rgb, width, height, 2.0, 1, 1, 3, 2, &w, &h);
    ASSERT_EQ(6, w);
    ASSERT_EQ(4, h);
    for (int j = 0; j < h; ++j)
        for (int k = 0; k < w; ++k) {
            // Two output columns share a source column: k 0 and 1 show column 1, k 2 and 3 show
            // column 2.
            EXPECT_EQ(1 + k / 2, at(doubled, w, k, j)[0]);
            EXPECT_EQ(1 + j / 2, at(doubled, w, k, j)[1]);
        }
}

TEST(RleRgbExtract, BoxAverageReducesWithIntegerDivision)
{
    const int width = 101, height = 4;
    std::vector<uint8_t> rgb = coordinates(width, height);
    // A box whose red values are 1, 2, 2, 2.
    rgb[0] = 1;
    // Offsets 0 and 3 are the reds of the first two pixels in row 0; the two below are the same
    // columns in row 1.
    rgb[3] = 2;
    rgb[(size_t)width * 3] = 2;
    rgb[(size_t)width * 3 + 3] = 2;
    int w = 0, h = 0;
    std::vector<uint8_t> half = extract_both(rgb, width, height, 0.5, 0, 0, width, height, &w, &h);
    // 101 * 0.5 = 50.5 is cut to 50, so the last source column has no output pixel.
    ASSERT_EQ(50, w);
    ASSERT_EQ(2, h);
    // (1 + 2 + 2 + 2) / 4 = 1.75 is cut to 1; rounding would give 2.
    EXPECT_EQ(1, at(half, w, 0, 0)[0]);
    EXPECT_EQ(0, at(half, w, 0, 0)[1]);      // (0 + 0 + 1 + 1) / 4
    EXPECT_EQ(2, at(half, w, 0, 1)[1]);      // rows 2 and 3: (2 + 3) / 2
    EXPECT_EQ(98, at(half, w, 49, 0)[0]);    // columns 98 and 99: (98 + 99) / 2
    EXPECT_EQ(7, at(half, w, 49, 1)[2]);
}

TEST(RleRgbExtract, WindowIsCutAtTheEdgeAndNegativeOriginsAreClamped)
{
    const int width = 4, height = 4;
    std::vector<uint8_t> rgb = coordinates(width, height);
    int w = 0, h = 0;
    // From (2, 3) the 4 x 4 image has 2 columns and 1 row left, so the 10 x 10 grab shrinks to 2 x
    // 1.
    std::vector<uint8_t> cut = extract_both(rgb, width, height, 1.0, 2, 3, 10, 10, &w, &h);
    EXPECT_EQ(2, w);
    EXPECT_EQ(1, h);
    EXPECT_EQ(2, at(cut, w, 0, 0)[0]);
    EXPECT_EQ(3, at(cut, w, 1, 0)[0]);

    // From (-2, -3) a 4 x 6 grab fits the edge test, so 4 x 6 pixels are
    // made from (0, 0): rows below the last repeat it.
    std::vector<uint8_t> moved = extract_both(rgb, width, height, 1.0, -2, -3, 4, 6, &w, &h);
    ASSERT_EQ(4, w);
    ASSERT_EQ(6, h);
    for (int j = 0; j < h; ++j) {
        // Output rows 4 and 5 lie below the image and show row 3 again.
        EXPECT_EQ(j < height ? j : height - 1, at(moved, w, 3, j)[1]);
        EXPECT_EQ(3, at(moved, w, 3, j)[0]);
    }
    // Reduced, boxes below the last row are white.
    std::vector<uint8_t> reduced = extract_both(rgb, width, height, 0.5, -2, -4, 4, 8, &w, &h);
    ASSERT_EQ(2, w);
    ASSERT_EQ(4, h);
    // Output rows 0 and 1 average source rows 0 to 3 and keep the blue of 7; rows 2 and 3 have no
    // source rows. That differs from the repeated last row at zoom 1.
    EXPECT_EQ(7, at(reduced, w, 1, 1)[2]);
    EXPECT_EQ(255, at(reduced, w, 1, 2)[2]);
    EXPECT_EQ(255, at(reduced, w, 0, 3)[0]);
}

TEST(RleRgbExtract, RefusesMissingSourcesAndWindowsOutside)
{
    std::vector<uint8_t> rgb = coordinates(4, 4);
    int w = -1, h = -1;
    EXPECT_EQ(nullptr, rle_rgb_image_extract(nullptr, nullptr, 4, 4, 1, 0, 0, 4, 4, &w, &h));
    // The -1 set above is overwritten with 0, so a refusal also resets the reported width.
    EXPECT_EQ(0, w);
    // Column 4 is the first one outside a width of 4, so an origin equal to the size is already
    // refused.
    EXPECT_EQ(nullptr, rle_rgb_image_extract(rgb.data(), nullptr, 4, 4, 1, 4, 0, 2, 2, &w, &h));
    EXPECT_EQ(nullptr, rle_rgb_image_extract(rgb.data(), nullptr, 4, 4, 1, 0, 5, 2, 2, &w, &h));
    EXPECT_EQ(nullptr, rle_rgb_image_extract(rgb.data(), nullptr, 4, 4, 0, 0, 0, 2, 2, &w, &h));
    // 4 * 0.1 = 0.4 is cut to 0 pixels, which leaves no image to return.
    EXPECT_EQ(nullptr, rle_rgb_image_extract(rgb.data(), nullptr, 4, 4, 0.1, 0, 0, 4, 4, &w, &h));
    run_image runs(rgb, 4, 4);
    EXPECT_EQ(nullptr, rle_rgb_image_extract(nullptr, runs.image, 5, 4, 1, 0, 0, 4, 4, &w, &h))
        << "a run image of another size";
}

TEST(RleRgbJpeg, TurnedImagesAreWrittenStripByStrip)
{
    // Taller than one strip once turned: 3,200 columns become 3,200 rows.
    const int width = 3200, height = 12;
    // White everywhere, so the red patch set below is the one mark that shows the orientation.
    std::vector<uint8_t> rgb((size_t)width * height * 3, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            p[0] = 220; p[1] = 0; p[2] = 0;  // red patch at the top left
        }
    run_image runs(rgb, width, height, 200);
    ASSERT_NE(nullptr, runs.image);
    // Turns are clockwise quarter turns. After one turn source row y becomes column 11 - y, so the
    // patch's rows 0 to 3 land in columns 8 to 11 and the probe at (9, 2) is inside. Width and
    // height swap on odd turns.
    struct Case {
        int turns;
        const char* size;
        int red_x, red_y;  // a pixel inside the turned patch
    } cases[] = {{0, "3200 12 200", 2, 2}, {1, "12 3200 200", 9, 2},
                 {2, "3200 12 200", 3197, 9}, {3, "12 3200 200", 2, 3197}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        std::string path = rle_rgb_extract_fixture_dir() + "/turn" + std::to_string(c.turns) + ".jpg";
        ASSERT_EQ(1, rle_rgb_image_write_jpeg(runs.image, path.c_str(), nullptr, c.turns));
        EXPECT_EQ(c.size, identify(path));
        int mono = 0, w = 0, h = 0, dpi = 0, bits = 0;
        unsigned char* decoded = c_jpeg_read_file(path.c_str(), 1, &mono, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, decoded);
        const unsigned char* red = decoded + ((size_t)c.red_y * w + c.red_x) * 3;
        // JPEG is lossy, so the colours are held to wide limits instead of exact values.
        EXPECT_GT(red[0], 180);
        EXPECT_LT(red[1], 60);
        // The centre of the image is far from the patch at any turn.
        const unsigned char* white = decoded + ((size_t)(h / 2) * w + w / 2) * 3;
        EXPECT_GT(white[1], 230);
        std::free(decoded);
    }
    // A caller's file is written and left open.
    std::string path = rle_rgb_extract_fixture_dir() + "/open.jpg";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(1, rle_rgb_image_write_jpeg(runs.image, nullptr, file, 1));
    // The position can still be asked, which shows that the writer did not close the file.
    EXPECT_GT(std::ftell(file), 0);
    EXPECT_EQ(0, std::fclose(file));
    // Read after fclose, which flushes the buffered bytes to disk.
    EXPECT_EQ("12 3200 200", identify(path));

    // Refused: neither a path nor a file, then a directory that does not exist, then a turn count
    // outside 0 to 3.
    EXPECT_EQ(0, rle_rgb_image_write_jpeg(runs.image, nullptr, nullptr, 0));
    EXPECT_EQ(0, rle_rgb_image_write_jpeg(runs.image, (rle_rgb_extract_fixture_dir() + "/no/x.jpg").c_str(), nullptr, 0));
    EXPECT_EQ(0, rle_rgb_image_write_jpeg(runs.image, (rle_rgb_extract_fixture_dir() + "/t4.jpg").c_str(), nullptr, 4));
}

// Halves and quarters are cut to whole pixels: 101 x 51 gives 50 x 25 and 25 x 12, and 300 dpi
// gives 150 and 75.
TEST(RleRgbJpeg, ReducedCopiesHaveHalfAndQuarterSizeAndDensity)
{
    const int width = 101, height = 51;
    std::vector<uint8_t> rgb = coordinates(width, height);
    run_image runs(rgb, width, height, 300);
    // A null `identified` marks a divisor that must be refused; 2 and 4 are accepted, 1 and 3 are
    // not.
    struct Case {
        int divisor;
        const char* name;
        int result;
        const char* identified;
    } cases[] = {
        {2, "sheet.jpg.50", 1, "50 25 150"},
        {4, "sheet.jpg.25", 1, "25 12 75"},
        {3, "sheet.jpg.33", 0, nullptr},
        {1, "sheet.jpg.100", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = rle_rgb_extract_fixture_dir() + "/" + c.name;
        EXPECT_EQ(c.result, rle_rgb_image_write_reduced(runs.image, c.divisor, path.c_str()));
        // The jpg: prefix names the format, since an ending such as .50 does not.
        if (c.identified)
            EXPECT_EQ(c.identified, identify("jpg:" + path));
        else
            EXPECT_NE(0, access(path.c_str(), F_OK)) << "no file is made";
    }
    EXPECT_EQ(0, rle_rgb_image_write_reduced(nullptr, 2, (rle_rgb_extract_fixture_dir() + "/x").c_str()));
    EXPECT_EQ(0, rle_rgb_image_write_reduced(runs.image, 2, nullptr));
}

// A canvas view of a colour sheet: at a zoom of 1 or more each output pixel
// is the source pixel under its centre, below 1 the average of its box,
// centred on the source area the output pixel stands for, with origins
// between source pixels; pixels and run image alike, white beyond the sheet.
TEST(RleRgbExtract, AViewShowsEachPixelWhereItsOriginPutsIt)
{
    const int width = 60, height = 50;
    std::vector<uint8_t> rgb = coordinates(width, height);
    run_image runs(rgb, width, height);
    // x and y are the source position of the view's top left corner; fractions and negative values
    // are allowed.
    struct {
        double zoom, x, y;
    } cases[] = {{1, 0, 0}, {1, 2.5, 3.5}, {3, 4.2, 6.7}, {1.7, -2.3, -1.2},
                 {0.5, 0, 0}, {0.4, 3.3, 1.6}, {0.27, -4.5, 10.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " from " << c.x << "," << c.y);
        const int w = 14, h = 11;
        unsigned char* a = rle_rgb_image_view(rgb.data(), nullptr, width, height, c.zoom, c.x, c.y, w, h);
        unsigned char* b = rle_rgb_image_view(nullptr, runs.image, width, height, c.zoom, c.x, c.y, w, h);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(0, std::memcmp(a, b, (size_t)w * h * 3)) << "run image differs";
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < w; ++k) {
                const unsigned char* p = a + ((size_t)j * w + k) * 3;
                // The centre of the output pixel in source coordinates: at zoom 3 from 4.2, pixel
                // 0 has its centre at about 4.37, inside source column 4.
                const double cx = c.x + (k + 0.5) / c.zoom, cy = c.y + (j + 0.5) / c.zoom;
                if (cx < 0 || cy < 0 || cx >= width || cy >= height) {
                    // A source pixel has blue 7, so 255 can only be the white surround. Below zoom
                    // 1 nothing is checked here, because the box may still reach onto the sheet.
                    if (c.zoom >= 1)
                        EXPECT_EQ(255, p[2]) << "beyond the sheet at " << k << "," << j;
                    continue;
                }
                if (p[2] == 255)
                    continue; // a box partly beyond the sheet averages only what it holds
                // Red is the source column, green the source row.
                const double slack = c.zoom >= 1 ? 0.5 : 0.5 + 0.5;
                EXPECT_NEAR(cx - 0.5, p[0], slack) << "output pixel " << k << "," << j;
                EXPECT_NEAR(cy - 0.5, p[1], slack) << "output pixel " << k << "," << j;
            }
        std::free(a);
        std::free(b);
    }
    // A zoom of 0 and, below, an output width of 0 give null.
    EXPECT_EQ(nullptr, rle_rgb_image_view(rgb.data(), nullptr, width, height, 0, 0, 0, 4, 4));
    EXPECT_EQ(nullptr, rle_rgb_image_view(rgb.data(), nullptr, width, height, 1, 0, 0, 0, 4));
}
