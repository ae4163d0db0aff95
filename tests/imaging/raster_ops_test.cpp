/*
 * Runs the raw pixel routines on small hand-built rasters: filling, pasting, turning by quarter
 * turns and flooding with a colour. Each test calls a routine on a page's bytes and reads single
 * pixels or whole buffers back. image_rotate_raw is first tested alone and then serves as the
 * reference for strips cut from a turned run image. Turned buffers and strips come from the C heap
 * and are released here with std::free.
 */
#include "imaging/image_flood.h"
#include "imaging/image_rotate.h"
#include "imaging/raw_rect.h"
#include "imaging/rle_rgb_image.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>
#include <cstdlib>

TEST(RawFillRect, FillsInsideAndRefusesOutside)
{
    // The rectangles list height and width before x and y: {2, 3, 7, 1} is 3 wide and 2 high at
    // (7, 1), so it ends at 7 + 3 = 10.
    struct {
        geom_rect rect;
        bool ok;
    } cases[] = {
        {{2, 3, 7, 1}, true},    // ends exactly at the right edge (width 10)
        {{2, 4, 7, 1}, false},   // one pixel beyond
        {{1, 1, -1, 0}, false},  // negative x
        {{0, 3, 0, 0}, false},   // no height
        {{6, 10, 0, 0}, true},   // the whole image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height);
        test_raster page(10, 6);
        EXPECT_EQ(c.ok, raw_fill_rect(page.rgb.data(), 10, 6, 300, 24, &c.rect, 1, 2, 3));
        // A refused rectangle must leave the page untouched, not be clipped, so the count of
        // pixels in the fill colour has to be 0 there.
        int changed = 0;
        for (size_t i = 0; i < page.rgb.size(); i += 3)
            changed += page.rgb[i] == 1 && page.rgb[i + 1] == 2 && page.rgb[i + 2] == 3;
        EXPECT_EQ(c.ok ? c.rect.width * c.rect.height : 0, changed);
    }
    std::vector<uint8_t> grey(60, 255);
    geom_rect r = {1, 1, 0, 0};
    EXPECT_FALSE(raw_fill_rect(grey.data(), 10, 6, 0, 8, &r, 0, 0, 0));
    std::vector<uint8_t> rgbx(240, 9);
    EXPECT_TRUE(raw_fill_rect(rgbx.data(), 10, 6, 0, 32, &r, 0, 0, 0));
    EXPECT_EQ(9, rgbx[3]);  // the fourth byte stays
}

TEST(RawPasteRgb, CopiesRowsOnlyWhenInside)
{
    test_raster page(5, 4);
    test_raster block(2, 2, 7);
    // The page size goes in height first (4, 5), the block size width first, and the position is
    // x, y. The 2 x 2 block at (3, 2) covers columns 3 and 4 and rows 2 and 3, exactly up to the
    // page's corner.
    EXPECT_TRUE(raw_paste_rgb(page.rgb.data(), 4, 5, block.rgb.data(), 2, 2, 3, 2));
    EXPECT_EQ(7, page.at(4, 3)[0]);
    EXPECT_EQ(7, page.at(3, 2)[2]);
    EXPECT_EQ(255, page.at(2, 2)[0]);
    // One column further, 4 + 2 = 6 passes the width of 5; the next call starts above the page.
    EXPECT_FALSE(raw_paste_rgb(page.rgb.data(), 4, 5, block.rgb.data(), 2, 2, 4, 0));
    EXPECT_FALSE(raw_paste_rgb(page.rgb.data(), 4, 5, block.rgb.data(), 2, 2, 0, -1));
    test_raster whole(5, 4, 9);
    EXPECT_TRUE(raw_paste_rgb(page.rgb.data(), 4, 5, whole.rgb.data(), 5, 4, 0, 0));
    EXPECT_EQ(page.rgb, whole.rgb);
}

TEST(RotateRaw, HalfTurnOfOneBitRowsNotFillingAByte)
{
    // 10 x 3: pixels 8 and 9 sit in the second byte of each row.
    const int w = 10, h = 3;
    // Ten one-bit pixels need two bytes, but rows are padded to four, hence 4 * h.
    std::vector<uint8_t> rows(4 * h, 0);
    // The leftmost pixel is the top bit of its byte: x = 9 lands in byte 1 as 0x80 >> 1 = 0x40.
    auto set = [&](std::vector<uint8_t>& r, int x, int y) { r[4 * y + x / 8] |= 0x80 >> (x % 8); };
    set(rows, 0, 0);
    set(rows, 3, 1);
    set(rows, 9, 2);
    set(rows, 7, 0);
    int width = w, height = h;
    unsigned char* out = image_rotate_raw(rows.data(), &width, &height, 300, 1, 2);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(10, width);
    EXPECT_EQ(3, height);
    // A half turn sends (x, y) to (9 - x, 2 - y), so (3, 1) becomes (6, 1). Whole rows are
    // compared, so the padding bits must come out as zero too.
    std::vector<uint8_t> expected(4 * h, 0);
    set(expected, 9, 2);
    set(expected, 6, 1);
    set(expected, 0, 0);
    set(expected, 2, 2);
    EXPECT_EQ(expected, std::vector<uint8_t>(out, out + 4 * h));
    std::free(out);
}

TEST(RotateRaw, QuarterTurnsOfEveryDepth)
{
    // 3 x 2, 24 bits: a quarter turn gives 2 x 3 whose top row is the first
    // column read from the bottom up.
    test_raster page(3, 2);
    // Red holds 10 * y + x, so the rows read 0 1 2 and 10 11 12; after turn 1 the top row reads
    // 10, 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            page.set(x, y, (uint8_t)(10 * y + x), 0, 0);
    int w = 3, h = 2;
    unsigned char* turned = image_rotate_raw(page.rgb.data(), &w, &h, 0, 24, 1);
    ASSERT_NE(nullptr, turned);
    EXPECT_EQ(2, w);
    EXPECT_EQ(3, h);
    EXPECT_EQ(10, turned[0]);
    EXPECT_EQ(0, turned[3]);
    std::free(turned);

    for (int bits : {1, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const int width = 13, height = 7;
        // Only the 1-bit rows are padded here: 13 pixels take 4 bytes, against 13, 39 and 52 bytes
        // at 8, 24 and 32 bits.
        const size_t stride = bits == 1 ? 4 : (size_t)width * bits / 8;
        std::vector<uint8_t> source(stride * height);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = (uint8_t)(i * 37 + 11);
        // The buffers are compared whole, so the padding has to be clear to come back equal; 0xF8
        // keeps pixels 8 to 12.
        if (bits == 1)
            for (int y = 0; y < height; ++y) {
                source[stride * y + 1] &= 0xF8;  // padding past pixel 12 clear
                source[stride * y + 2] = source[stride * y + 3] = 0;
            }
        // Turn 1 then turn 3 gives the source back; four quarter turns too.
        int w1 = width, h1 = height;
        unsigned char* a = image_rotate_raw(source.data(), &w1, &h1, 0, bits, 1);
        // The first call leaves 7 x 13 in w1 and h1, and the second needs exactly that size as its
        // input.
        unsigned char* b = image_rotate_raw(a, &w1, &h1, 0, bits, 3);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(width, w1);
        EXPECT_EQ(source, std::vector<uint8_t>(b, b + source.size()));
        int w2 = width, h2 = height;
        unsigned char* c = image_rotate_raw(source.data(), &w2, &h2, 0, bits, 2);
        unsigned char* d = image_rotate_raw(c, &w2, &h2, 0, bits, 2);
        EXPECT_EQ(source, std::vector<uint8_t>(d, d + source.size()));
        for (unsigned char* p : {a, b, c, d})
            std::free(p);
    }
    int w3 = 3, h3 = 2;
    EXPECT_EQ(nullptr, image_rotate_raw(page.rgb.data(), &w3, &h3, 0, 16, 1));
    EXPECT_EQ(nullptr, image_rotate_raw(page.rgb.data(), &w3, &h3, 0, 24, 4));
}

TEST(RotatedStrip, MatchesTheTurnedRaster)
{
    test_raster page(9, 5);
    // Pixels stay white where x + 2 * y divides by 3, columns 0, 3, 6 in row 0 and 1, 4, 7 in row
    // 1, so neighbouring rows have their runs at different columns.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x + 2 * y) % 3)
                page.set(x, y, (uint8_t)(x * 20), (uint8_t)(y * 40), 7);
    rle_rgb_image* image = rle_rgb_image_from_raw(page.rgb.data(), 9, 5, 24, 300);
    ASSERT_NE(nullptr, image);
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        int w = 9, h = 5;
        unsigned char* turned = image_rotate_raw(page.rgb.data(), &w, &h, 0, 24, turn);
        int sw = 0, sh = 0;
        // The strip leaves out the first and last turned row: turns 1 and 3 give 5 x 9, so rows 1
        // to 7 are asked for. The comparison therefore starts one row, w * 3 bytes, into the
        // turned raster.
        unsigned char* strip = rle_rgb_image_rotated_strip(image, turn, 1, h - 2, &sw, &sh);
        ASSERT_TRUE(turned && strip);
        EXPECT_EQ(w, sw);
        EXPECT_EQ(h - 2, sh);
        EXPECT_EQ(0, std::memcmp(strip, turned + (size_t)w * 3, (size_t)w * 3 * sh));
        std::free(strip);
        EXPECT_EQ(nullptr, rle_rgb_image_rotated_strip(image, turn, 1, h, &sw, &sh));
        EXPECT_EQ(nullptr, rle_rgb_image_rotated_strip(image, turn, h, 1, &sw, &sh));
        std::free(turned);
    }
    int sw, sh;
    EXPECT_EQ(nullptr, rle_rgb_image_rotated_strip(image, 0, 0, 1, &sw, &sh));
    EXPECT_EQ(nullptr, rle_rgb_image_rotated_strip(image, 1, -1, 1, &sw, &sh));
    rle_rgb_image_free(image);
    std::free(image);
}

TEST(FloodReplace, SeedOfAnotherColourChangesNothing)
{
    test_raster page = test_line_drawing(40, 30);
    test_raster before = page;
    image_flood_replace(page.rgb.data(), 40, 30, {0, 0}, {255, 255, 255}, {0, 0, 255}, nullptr,
                        nullptr, nullptr, nullptr);
    EXPECT_EQ(before.rgb, page.rgb);
}

TEST(FloodReplace, FillsTheConnectedAreaOnly)
{
    test_raster page = test_line_drawing(40, 30);
    // A closed box: outline 20..29 x 15..24.
    page.fill(20, 15, 10, 1, 0, 0, 0);
    page.fill(20, 24, 10, 1, 0, 0, 0);
    page.fill(20, 15, 1, 10, 0, 0, 0);
    page.fill(29, 15, 1, 10, 0, 0, 0);
    image_flood_replace(page.rgb.data(), 40, 30, {5, 5}, {255, 255, 255}, {0, 0, 255}, nullptr,
                        nullptr, nullptr, nullptr);
    EXPECT_EQ(255, page.at(5, 5)[2]);
    EXPECT_EQ(0, page.at(5, 5)[0]);
    EXPECT_EQ(0, page.at(35, 27)[0]);   // reached around the lines
    EXPECT_EQ(255, page.at(25, 20)[0]); // inside the box: untouched
    EXPECT_EQ(0, page.at(0, 0)[2]);     // the frame stays black
}

TEST(FloodReplace, CircularPairsDoNothingAndLargeAreasFinish)
{
    test_raster page(30, 30);
    const rgb_color white = {255, 255, 255}, blue = {0, 0, 255};
    // The second pair turns blue back into white, the reverse of the first, so the call must leave
    // the seed white.
    image_flood_replace(page.rgb.data(), 30, 30, {3, 3}, white, blue, &blue, &white, nullptr,
                        nullptr);
    EXPECT_EQ(255, page.at(3, 3)[0]);
    // A 3000 x 3000 page fills completely (a shifting queue would take
    // hours here).
    test_raster large(3000, 3000);
    image_flood_replace(large.rgb.data(), 3000, 3000, {1500, 1500}, white, blue, nullptr,
                        nullptr, nullptr, nullptr);
    EXPECT_EQ(0, large.at(0, 0)[0]);
    EXPECT_EQ(0, large.at(2999, 2999)[1]);
}

TEST(FloodFillMargin, MarksTheDrawingsMargin)
{
    // White page, a black frame around a white inner area holding black
    // text.
    test_raster page(60, 50);
    page.fill(10, 10, 40, 2, 0, 0, 0);
    page.fill(10, 38, 40, 2, 0, 0, 0);
    page.fill(10, 10, 2, 30, 0, 0, 0);
    page.fill(48, 10, 2, 30, 0, 0, 0);
    page.fill(20, 20, 10, 3, 0, 0, 0);  // the text
    // The frame covers 10..49 x 10..39, two pixels thick. The margin outside it stays white while
    // the inner area turns black, so frame, text and inside become one black block.
    image_flood_fill_margin(page.rgb.data(), 60, 50);
    auto is = [&](int x, int y, uint8_t v) {
        const uint8_t* p = page.at(x, y);
        return p[0] == v && p[1] == v && p[2] == v;
    };
    EXPECT_TRUE(is(2, 2, 255));    // margin white
    EXPECT_TRUE(is(59, 49, 255));
    EXPECT_TRUE(is(10, 10, 0));    // frame black
    EXPECT_TRUE(is(15, 15, 0));    // inner area black
    EXPECT_TRUE(is(25, 21, 0));    // text black
}
