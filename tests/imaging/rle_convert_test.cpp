/*
 * Exercises the conversions between black-and-white and colour run images. Helpers build mono
 * images from text rows or run lists and read colour images back both as run pairs and as pixels,
 * so storage and appearance are checked separately. Two larger tests work out the expected
 * comparison pixel by pixel and hold the run-based result against it. The tests own and free their
 * images, except that rle_rgb_image_add_mono takes over its colour image when it succeeds.
 */
#include "imaging/rle_convert.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "tests/imaging/sheet_test_images.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {
// A mono run image from rows of '.' (white) and '#' (black).
rle_mono_image* mono_from(const std::vector<std::string>& rows, int dpi = 200)
{
    // rows must hold at least one row, and rows of equal length, since the first one sets the
    // width. free_mono releases the result.
    rle_mono_image* image = (rle_mono_image*)std::calloc(1, sizeof(rle_mono_image));
    const int width = (int)rows[0].size();
    EXPECT_EQ(1, rle_mono_image_init(image, width, (int)rows.size(), dpi));
    for (const std::string& row : rows) {
        // Runs alternate starting with white, so a row that starts black gets a leading 0: ##..#.
        // gives 0, 2, 2, 1, 1, 1. The last run is pushed after the loop, as no colour change
        // closes it.
        std::vector<uint16_t> runs;
        char colour = '.';
        int length = 0;
        for (char c : row) {
            if (c != colour) {
                runs.push_back((uint16_t)length);
                colour = c;
                length = 0;
            }
            ++length;
        }
        runs.push_back((uint16_t)length);
        EXPECT_EQ(1, rle_mono_image_append_row(image, (int)runs.size(), runs.data(), nullptr));
    }
    return image;
}

// The contents go first, because the struct that leads to them is a separate calloc block, freed
// afterwards.
void free_mono(rle_mono_image* image)
{
    rle_mono_image_free(image);
    std::free(image);
}

void free_rgb(rle_rgb_image* image)
{
    rle_rgb_image_free(image);
    std::free(image);
}

// No pair count is asked for: reading stops once the lengths add up to the width, so the row's
// pairs must reach it. A pair of (0, 0) would not advance the column.
std::vector<uint16_t> pairs_of(const rle_rgb_image* image, int row)
{
    const uint16_t* runs = rle_rgb_image_row_runs(image, row);
    std::vector<uint16_t> out;
    int column = 0;
    while (column < image->width) {
        out.push_back(runs[0]);
        out.push_back(runs[1]);
        column += runs[0] + runs[1];
        runs += 2;
    }
    return out;
}

std::vector<uint8_t> pixels_of(const rle_rgb_image* image, int row)
{
    std::vector<uint8_t> out((size_t)image->width * 3);
    EXPECT_TRUE(rle_rgb_image_row(image, row, out.data()));
    return out;
}
}  // namespace

TEST(RleConvert, MonoRowsBecomePairs)
{
    rle_mono_image* mono = mono_from({"......", "##..#.", "..####"});
    struct {
        int row;
        std::vector<uint16_t> pairs;
    } cases[] = {
        {0, {6, 0}},              // all white: one pair, no pixel
        {1, {0, 2, 2, 1, 1, 0}},  // starts black: first white count 0
        {2, {2, 4}},              // ends black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        int count = 0;
        uint16_t* pairs = rle_mono_image_row_pairs(mono, c.row, &count);
        ASSERT_NE(nullptr, pairs);
        // count is in pairs, so the array holds twice as many values. The caller owns the array
        // and frees it.
        EXPECT_EQ(c.pairs, std::vector<uint16_t>(pairs, pairs + 2 * count));
        std::free(pairs);
    }
    int count;
    EXPECT_EQ(nullptr, rle_mono_image_row_pairs(nullptr, 0, &count));
    free_mono(mono);
}

TEST(RleConvert, ColourFromMonoStoresOnlyBlackPixelsInGrey)
{
    rle_mono_image* mono = mono_from({"......", "##..#."}, 150);
    rle_rgb_image* image = rle_rgb_image_from_mono(mono, 55);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(150, image->dpi);
    EXPECT_EQ((std::vector<uint16_t>{6, 0}), pairs_of(image, 0));
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 2, 1, 1, 0}), pairs_of(image, 1));
    // Three bytes per pixel: row[0] is black pixel 0 in grey 55, row[6] white pixel 2, and row[12
    // + 2] the blue of pixel 4.
    std::vector<uint8_t> row = pixels_of(image, 1);
    EXPECT_EQ(55, row[0]);
    EXPECT_EQ(255, row[6]);
    EXPECT_EQ(55, row[12 + 2]);
    free_rgb(image);
    free_mono(mono);
}

TEST(RleConvert, OverlayPaintsBlackAndMergesRuns)
{
    test_raster page(6, 2);
    page.set(1, 0, 200, 10, 10);
    page.set(5, 1, 10, 10, 200);
    rle_rgb_image* colour = rle_rgb_image_from_raw(page.rgb.data(), 6, 2, 24, 300);
    rle_mono_image* white = mono_from({"......", "......"});
    // On success the call takes over its first image, so colour and, further down, same are not
    // used or freed again; only painted is left to free. The mono layer stays with the caller. An
    // all-white layer must leave the pixels as they were.
    rle_rgb_image* same = rle_rgb_image_add_mono(colour, white, 0);
    ASSERT_NE(nullptr, same);
    std::vector<uint8_t> all = pixels_of(same, 0), second_row = pixels_of(same, 1);
    all.insert(all.end(), second_row.begin(), second_row.end());
    EXPECT_EQ(page.rgb, all);
    rle_mono_image* layer = mono_from({"..##..", "###..."});
    rle_rgb_image* painted = rle_rgb_image_add_mono(same, layer, 125);
    ASSERT_NE(nullptr, painted);
    // Row 0: colour at 1, grey at 2 and 3: one non-white run 1..3.
    EXPECT_EQ((std::vector<uint16_t>{1, 3, 2, 0}), pairs_of(painted, 0));
    std::vector<uint8_t> row = pixels_of(painted, 0);
    EXPECT_EQ(200, row[3]);
    EXPECT_EQ(125, row[6]);
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 2, 1}), pairs_of(painted, 1));
    // Sizes that differ are refused, nothing freed.
    rle_mono_image* narrow = mono_from({".....", "....."});
    EXPECT_EQ(nullptr, rle_rgb_image_add_mono(painted, narrow, 0));
    EXPECT_EQ(6, painted->width);
    free_rgb(painted);
    for (rle_mono_image* m : {white, layer, narrow})
        free_mono(m);
}

TEST(RleConvert, ComparisonColours)
{
    rle_mono_image* first = mono_from({"##....", "#....."});
    rle_mono_image* second = mono_from({"..##..", "#....."});
    rle_rgb_image* image = rle_rgb_image_compare_mono(first, second);
    ASSERT_NE(nullptr, image);
    // Black next to black: one run that changes colour at the boundary.
    EXPECT_EQ((std::vector<uint16_t>{0, 4, 2, 0}), pairs_of(image, 0));
    std::vector<uint8_t> row = pixels_of(image, 0);
    // Pixel 0 is black on the first sheet only, pixel 2 (byte 6) on the second only, and pixel 0
    // of row 1 on both, which covers the three marked colours.
    EXPECT_EQ((std::vector<uint8_t>{255, 50, 50}), std::vector<uint8_t>(row.begin(), row.begin() + 3));
    EXPECT_EQ((std::vector<uint8_t>{40, 255, 40}), std::vector<uint8_t>(row.begin() + 6, row.begin() + 9));
    row = pixels_of(image, 1);
    EXPECT_EQ((std::vector<uint8_t>{70, 70, 70}), std::vector<uint8_t>(row.begin(), row.begin() + 3));
    free_rgb(image);
    // The same image may stand on both sides; its black pixels then count as black on both and
    // come out grey 70.
    rle_rgb_image* self = rle_rgb_image_compare_mono(first, first);
    row = pixels_of(self, 0);
    EXPECT_EQ(70, row[0]);
    EXPECT_EQ(255, row[6]);
    free_rgb(self);
    rle_mono_image* shorter = mono_from({"##...."});
    EXPECT_EQ(nullptr, rle_rgb_image_compare_mono(first, shorter));
    for (rle_mono_image* m : {first, second, shorter})
        free_mono(m);
}

TEST(RleConvert, MonoFromColourRunCounts)
{
    test_raster page(5, 2);
    page.set(1, 0, 1, 2, 3);       // row 0 ends white: odd run count
    page.set(4, 1, 100, 100, 100); // row 1 ends non-white: even
    rle_rgb_image* colour = rle_rgb_image_from_raw(page.rgb.data(), 5, 2, 24, 96);
    rle_mono_image* mono = rle_mono_image_from_rgb(colour);
    ASSERT_NE(nullptr, mono);
    EXPECT_EQ(96, mono->dpi);
    // The colour pairs (1, 1), (3, 0) become runs 1, 1, 3: the closing black run of 0 is dropped,
    // which makes the count odd. Row 1's pair (4, 1) stays as two runs.
    EXPECT_EQ(3, rle_mono_image_row_run_limit(mono, 0));
    const uint16_t* runs = rle_mono_image_row_runs(mono, 0);
    EXPECT_EQ((std::vector<uint16_t>{1, 1, 3}), std::vector<uint16_t>(runs, runs + 3));
    EXPECT_EQ(2, rle_mono_image_row_run_limit(mono, 1));
    runs = rle_mono_image_row_runs(mono, 1);
    EXPECT_EQ((std::vector<uint16_t>{4, 1}), std::vector<uint16_t>(runs, runs + 2));
    free_mono(mono);
    free_rgb(colour);
    EXPECT_EQ(nullptr, rle_mono_image_from_rgb(nullptr));
}

// Rows wider than a word of the mask, with black on either sheet before,
// across and after eight-pixel boundaries, against the colours and runs
// worked out pixel by pixel.
TEST(RleConvert, ComparisonOfWideRowsMatchesPixelByPixel)
{
    const std::vector<std::string> a = {
        std::string(37, '.'),
        ".......#........##..............#####",
        "#.......................................",
        "................................#....",
    };
    const std::vector<std::string> b = {
        ".........................#..........#",
        ".......##.......#...............#....",
        "........................................",
        ".................................####",
    };
    // Each pass compares one-row images of its own, as the width may differ from pass to pass but
    // must match within a pair.
    for (size_t r = 0; r < a.size(); ++r) {
        SCOPED_TRACE(r);
        rle_mono_image* first = mono_from({a[r]});
        rle_mono_image* second = mono_from({b[r]});
        rle_rgb_image* image = rle_rgb_image_compare_mono(first, second);
        ASSERT_NE(nullptr, image);
        std::vector<uint8_t> pixels;
        std::vector<uint16_t> pairs;
        // white and marked hold the pair being built. A white pixel after marked ones closes it;
        // the last pair is stored after the loop. Row 0, white on the first sheet and with black
        // at 25 and 36 on the second, gives 25, 1, 10, 1.
        uint16_t white = 0, marked = 0;
        for (size_t x = 0; x < a[r].size(); ++x) {
            bool in_a = a[r][x] == '#', in_b = b[r][x] == '#';
            if (in_a && in_b)
                pixels.insert(pixels.end(), {RLE_COMPARE_BOTH_GREY, RLE_COMPARE_BOTH_GREY,
                                             RLE_COMPARE_BOTH_GREY});
            else if (in_a)
                pixels.insert(pixels.end(), {RLE_COMPARE_FIRST_RED, RLE_COMPARE_FIRST_REST,
                                             RLE_COMPARE_FIRST_REST});
            else if (in_b)
                pixels.insert(pixels.end(), {RLE_COMPARE_SECOND_RED, RLE_COMPARE_SECOND_GREEN,
                                             RLE_COMPARE_SECOND_RED});
            else
                pixels.insert(pixels.end(), {255, 255, 255});
            if (in_a || in_b) {
                ++marked;
            } else {
                if (marked) {
                    pairs.insert(pairs.end(), {white, marked});
                    white = marked = 0;
                }
                ++white;
            }
        }
        pairs.insert(pairs.end(), {white, marked});
        EXPECT_EQ(pixels, pixels_of(image, 0));
        EXPECT_EQ(pairs, pairs_of(image, 0));
        free_rgb(image);
        free_mono(first);
        free_mono(second);
    }
}

// Rows as run lists straight from a decoder, damaged ones included: black
// runs joined by white runs of 0, zero-length runs, runs past the width,
// rows not stored. The comparison must show what a pixel-by-pixel reading
// of the same runs shows, on random sheets and on both sides.
TEST(RleConvert, ComparisonOfRawRunsMatchesPixelByPixel)
{
    const int width = 150, height = 40;
    // The fixed seed repeats the same rows on each run with the same C library, so a failing round
    // can be run again.
    std::srand(20261215);
    // A count below height leaves the last rows out. Runs may pass the width: the loop does not
    // cut the last one, and kind 5 goes on until column 190.
    auto random_rows = [&](int stored) {
        std::vector<std::vector<uint16_t>> rows;
        for (int y = 0; y < stored; ++y) {
            std::vector<uint16_t> runs;
            int column = 0;
            const int kind = std::rand() % 6;
            while (column < width + (kind == 5 ? 40 : 0)) {
                // Long white stretches beside short black ones, with zero runs.
                const int length = (runs.size() % 2 == 0) ? std::rand() % 25 : std::rand() % 6;
                runs.push_back((uint16_t)length);
                column += length;
            }
            if (kind == 4)
                runs.push_back(0);  // a closing black run of 0
            rows.push_back(runs);
        }
        return rows;
    };
    auto store = [&](const std::vector<std::vector<uint16_t>>& rows) {
        rle_mono_image* image = (rle_mono_image*)std::calloc(1, sizeof(rle_mono_image));
        EXPECT_EQ(1, rle_mono_image_init(image, width, height, 300));
        for (const std::vector<uint16_t>& runs : rows)
            EXPECT_EQ(1, rle_mono_image_append_row(image, (int)runs.size(), runs.data(), nullptr));
        return image;
    };
    // Black pixels as the runs say, cut at the width; rows not stored are white.
    auto black = [&](const std::vector<std::vector<uint16_t>>& rows, int y) {
        std::vector<bool> out(width, false);
        if (y >= (int)rows.size())
            return out;
        int column = 0;
        // A run of 0 skips the inner loop but still flips the colour through i: runs 3, 2, 0, 4
        // give black in columns 3 to 8. Both loops test the column, so runs past the width are
        // cut.
        for (size_t i = 0; i < rows[y].size() && column < width; ++i)
            for (int k = 0; k < rows[y][i] && column < width; ++k, ++column)
                out[column] = (i % 2) == 1;
        return out;
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The first sheet lacks 0 to 2 rows by round % 3 and the second by (round / 3) % 3, so
        // rounds 0 to 8 go through the nine combinations.
        const auto a = random_rows(height - round % 3), b = random_rows(height - (round / 3) % 3);
        rle_mono_image* first = store(a);
        rle_mono_image* second = store(b);
        rle_rgb_image* image = rle_rgb_image_compare_mono(first, second);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(300, image->dpi);
        // Goes over the full height, so rows stored on just one sheet or on neither are compared
        // too.
        for (int y = 0; y < height; ++y) {
            const std::vector<bool> in_a = black(a, y), in_b = black(b, y);
            std::vector<uint8_t> pixels;
            std::vector<uint16_t> pairs;
            uint16_t white = 0, marked = 0;
            for (int x = 0; x < width; ++x) {
                if (in_a[x] && in_b[x])
                    pixels.insert(pixels.end(), {70, 70, 70});
                else if (in_a[x])
                    pixels.insert(pixels.end(), {255, 50, 50});
                else if (in_b[x])
                    pixels.insert(pixels.end(), {40, 255, 40});
                else
                    pixels.insert(pixels.end(), {255, 255, 255});
                // Black on either sheet extends the marked run even where the colour changes,
                // since a pair separates only white from non-white.
                if (in_a[x] || in_b[x]) {
                    ++marked;
                    continue;
                }
                if (marked) {
                    pairs.insert(pairs.end(), {white, marked});
                    white = marked = 0;
                }
                ++white;
            }
            pairs.insert(pairs.end(), {white, marked});
            ASSERT_EQ(pixels, pixels_of(image, y)) << "row " << y;
            ASSERT_EQ(pairs, pairs_of(image, y)) << "row " << y;
        }
        free_rgb(image);
        free_mono(first);
        free_mono(second);
    }
}
