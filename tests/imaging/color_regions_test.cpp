/*
 * Checks how an image is judged to be black and white, grey, a page with a few coloured areas or a
 * full picture, and how dithering turns it into pure black and white. Pages are drawn in memory
 * and go through find, whose 1 says that colour or grey must be kept, while the set tells which
 * kind. The shrink and the split of a rectangle are tested on their own. The dither tests look at
 * the buffer they passed in, since it is changed in place.
 */
#include "core/geom_rect.h"
#include "imaging/color_regions.h"
#include "imaging/image_dither.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>

namespace {
int find(test_raster& page, color_region_set* set)
{
    return image_find_color_regions(page.rgb.data(), page.width, page.height, 24, set);
}

// The edges may touch: a region that ends exactly at x + w still counts.
bool inside(const geom_rect& outer, int x, int y, int w, int h)
{
    return outer.x <= x && outer.y <= y && outer.x + outer.width >= x + w &&
           outer.y + outer.height >= y + h;
}
}  // namespace

TEST(ColorRegions, SmallImagesAlwaysNeedColour)
{
    test_raster page(99, 100);
    // Nothing is drawn on the page, so the answer comes from its size.
    EXPECT_EQ(1, find(page, nullptr));
    color_region_set set = {};
    EXPECT_EQ(1, find(page, &set));
    EXPECT_TRUE(set.full_color);
    EXPECT_FALSE(set.black_and_white);
}

TEST(ColorRegions, ColouredPixelsCountAgainstTheLimit)
{
    // 1000 x 1000 pixels: the limit is 80 coloured pixels.
    for (int coloured : {80, 81}) {
        SCOPED_TRACE(coloured);
        test_raster page = test_line_drawing(1000, 1000);
        // Forty marks to a row, 3 pixels apart so that no two touch: 81 of them fill rows 500 and
        // 501 and put one in row 502.
        for (int i = 0; i < coloured; ++i)
            page.set(100 + (i % 40) * 3, 500 + i / 40, 255, 0, 0);
        EXPECT_EQ(coloured > 80 ? 1 : 0, find(page, nullptr));
        color_region_set set = {};
        EXPECT_EQ(coloured > 80 ? 1 : 0, find(page, &set));
        EXPECT_EQ(coloured <= 80, set.black_and_white);
        EXPECT_EQ(coloured > 80, set.regions_valid);
    }
}

TEST(ColorRegions, SpreadJudgesColourNotBrightness)
{
    // Spread |m-r|+|m-g|+|m-b|: (100, 70, 70) has 20+10+10 = 40, not
    // coloured; (120, 60, 60) has 40+20+20 = 80, coloured.
    const uint8_t dull[3] = {100, 70, 70}, vivid[3] = {120, 60, 60}, grey[4] = {90, 90, 90, 0};
    EXPECT_FALSE(color_pixel_is_colored(dull));
    EXPECT_TRUE(color_pixel_is_colored(vivid));
    EXPECT_FALSE(color_pixel_is_colored(grey));
}

TEST(ColorRegions, OneLogoBecomesOneRegion)
{
    test_raster page = test_line_drawing(1000, 1000);
    page.fill(700, 800, 100, 100, 200, 30, 30);  // 1 per cent of the page
    color_region_set set = {};
    EXPECT_EQ(1, find(page, &set));
    EXPECT_TRUE(set.regions_valid);
    EXPECT_FALSE(set.full_color);
    EXPECT_FALSE(set.has_grey);
    // The rectangle reaches from the first to the last coloured column and
    // row; the writer's growth by a pixel covers the last ones.
    EXPECT_EQ(700, set.regions[0].x);
    EXPECT_EQ(800, set.regions[0].y);
    // Columns 700 to 799 give 799 - 700 = 99, though 100 are filled.
    EXPECT_EQ(99, set.regions[0].width);
    EXPECT_EQ(99, set.regions[0].height);
    EXPECT_TRUE(geom_rect_is_empty(&set.regions[1]));
    EXPECT_TRUE(geom_rect_is_empty(&set.regions[2]));
}

TEST(ColorRegions, MarksInOppositeCornersAreSplit)
{
    test_raster page = test_line_drawing(1000, 1000);
    page.fill(20, 20, 40, 40, 0, 0, 255);
    page.fill(930, 930, 40, 40, 0, 160, 0);
    color_region_set set = {};
    EXPECT_EQ(1, find(page, &set));
    ASSERT_TRUE(set.regions_valid);
    int found = 0;
    for (const geom_rect& r : set.regions) {
        if (geom_rect_is_empty(&r))
            continue;
        ++found;
        // One rectangle around both marks would reach from 20 to 969 and cover 949 x 949 = 900,601
        // pixels, so this bound fails unless the split happened.
        EXPECT_LE((long long)r.width * r.height, 40 * 40) << r.x << "," << r.y;
    }
    EXPECT_GE(found, 2);
    // Each mark lies in a region but for its last column and row, which
    // the halves' rounding and the growth rule leave to the writer's
    // one-pixel margin.
    bool first = false, second = false;
    for (const geom_rect& r : set.regions) {
        first = first || inside(r, 20, 20, 38, 38);
        second = second || inside(r, 930, 930, 38, 38);
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST(ColorRegions, WidelySpreadColourStaysAPicture)
{
    test_raster page(400, 400);
    page.fill(0, 0, 400, 200, 30, 120, 220);
    color_region_set set = {};
    EXPECT_EQ(1, find(page, &set));
    EXPECT_TRUE(set.full_color);
    EXPECT_FALSE(set.regions_valid);
    // Regions that are given up must be emptied, not just marked invalid.
    for (const geom_rect& r : set.regions)
        EXPECT_TRUE(geom_rect_is_empty(&r));
}

TEST(ColorRegions, GreyAreasAreGreyContent)
{
    test_raster page = test_line_drawing(400, 400);
    page.fill(50, 50, 100, 100, 128, 128, 128);
    color_region_set set = {};
    EXPECT_EQ(1, find(page, &set));
    EXPECT_TRUE(set.has_grey);
    EXPECT_FALSE(set.regions_valid);
    EXPECT_FALSE(set.black_and_white);
    // The same in 8 and 32 bits.
    std::vector<uint8_t> grey((size_t)400 * 400), rgbx((size_t)400 * 400 * 4);
    // One channel is enough, as the page has no colour; the fourth byte of each 32-bit pixel stays
    // 0.
    for (size_t i = 0; i < grey.size(); ++i) {
        grey[i] = page.rgb[i * 3];
        std::memcpy(&rgbx[i * 4], &page.rgb[i * 3], 3);
    }
    EXPECT_EQ(1, image_find_color_regions(grey.data(), 400, 400, 8, nullptr));
    EXPECT_EQ(1, image_find_color_regions(rgbx.data(), 400, 400, 32, nullptr));
}

TEST(ColorRegions, SkipAndUnsupportedBits)
{
    test_raster page = test_line_drawing(200, 200);
    color_region_set set = {};
    set.skip = true;
    set.full_color = true;
    EXPECT_EQ(0, find(page, &set));
    EXPECT_TRUE(set.full_color);  // untouched
    color_region_set other = {};
    EXPECT_EQ(0, image_find_color_regions(page.rgb.data(), 200, 200, 16, &other));
    // The set started zeroed, so the call itself wrote this flag.
    EXPECT_TRUE(other.black_and_white);
    EXPECT_FALSE(other.full_color);
}

TEST(ColorRects, ShrinkAndSplit)
{
    test_raster page(60, 40);
    page.fill(5, 6, 3, 2, 255, 0, 0);
    page.fill(40, 30, 4, 5, 0, 0, 255);
    // The initialisers run height, width, x, y: this is the full 60 x 40 page.
    geom_rect r = {40, 60, 0, 0};
    color_rect_shrink(&r, 60, page.rgb.data(), 3);
    EXPECT_EQ(5, r.x);
    EXPECT_EQ(6, r.y);
    // Columns 5 to 43 make 39 and rows 6 to 34 make 29: the shrink counts the last ones, unlike
    // the logo's region above.
    EXPECT_EQ(39, r.width);
    EXPECT_EQ(29, r.height);

    geom_rect whole = {40, 60, 0, 0}, second = {};
    // Column 30 is the middle and has no colour, so the page is cut there and each part shrinks to
    // its own mark.
    ASSERT_TRUE(color_rect_split(&whole, &second, 60, page.rgb.data(), 3));
    EXPECT_EQ((geom_rect{2, 3, 5, 6}.x), whole.x);
    EXPECT_EQ(3, whole.width);
    EXPECT_EQ(2, whole.height);
    EXPECT_EQ(40, second.x);
    EXPECT_EQ(30, second.y);
    EXPECT_EQ(4, second.width);
    EXPECT_EQ(5, second.height);

    // A coloured pixel on the middle column refuses the split.
    page.set(30, 12, 0, 200, 0);
    geom_rect blocked = {40, 60, 0, 0}, unused = {1, 1, 1, 1};
    EXPECT_FALSE(color_rect_split(&blocked, &unused, 60, page.rgb.data(), 3));
    EXPECT_EQ(60, blocked.width);
    EXPECT_EQ(1, unused.x);

    // A rectangle without colour keeps its size.
    geom_rect empty = {5, 5, 50, 2};
    color_rect_shrink(&empty, 60, page.rgb.data(), 3);
    EXPECT_EQ(5, empty.width);
    EXPECT_EQ(5, empty.height);
}

TEST(Dither, MidGreyBecomesAnEvenPattern)
{
    std::vector<uint8_t> grey((size_t)100 * 100, 128);
    ASSERT_EQ(1, image_dither_mono(100, 100, grey.data(), 8));
    int white = 0;
    for (uint8_t v : grey) {
        ASSERT_TRUE(v == 0 || v == 255);
        white += v == 255;
    }
    // 128 is about half of 255, so half of the 10,000 pixels turn white, give or take 3 per cent.
    EXPECT_NEAR(5000, white, 300);
}

TEST(Dither, NearWhiteSpreadsNothing)
{
    // 253 lacks 2 to white. Passed on, that would add up to 5,000 over 2,500 pixels, enough for
    // some 19 black ones.
    std::vector<uint8_t> grey((size_t)50 * 50, 253);
    ASSERT_EQ(1, image_dither_mono(50, 50, grey.data(), 8));
    for (uint8_t v : grey)
        ASSERT_EQ(255, v);
}

TEST(Dither, ColourPixelsBecomeBlackOrWhiteAndKeepTheFourthByte)
{
    std::vector<uint8_t> rgbx;
    for (int i = 0; i < 64 * 64; ++i)
        rgbx.insert(rgbx.end(), {(uint8_t)(i % 256), 200, 40, 77});
    // No pixel's own sum passes 512, as 255 + 200 + 40 is 495; a white one can come only from
    // error passed on by its neighbours.
    ASSERT_EQ(1, image_dither_mono(64, 64, rgbx.data(), 32));
    for (size_t i = 0; i < rgbx.size(); i += 4) {
        ASSERT_TRUE((rgbx[i] == 0 || rgbx[i] == 255) && rgbx[i] == rgbx[i + 1] &&
                    rgbx[i] == rgbx[i + 2]);
        ASSERT_EQ(77, rgbx[i + 3]);
    }
    // The first pixel: sum 240 is at most 512, so black.
    EXPECT_EQ(0, rgbx[0]);
    std::vector<uint8_t> any(12, 1);
    EXPECT_EQ(0, image_dither_mono(2, 2, any.data(), 1));
    EXPECT_EQ(0, image_dither_mono(2, 2, nullptr, 24));
}
