/*
 * Checks an image kept as runs: a row is a list of 16-bit pairs, a white count then a coloured
 * count, beside the three bytes of its coloured pixels only. The tests spell rows as letter
 * patterns, turn them into bytes, store them through the encoder, the append calls or a paste, and
 * read them back for comparison. Appending passes two fill counters from call to call; they say
 * where the next row goes in the current run block and pixel block, so an image needs its own
 * pair.
 */
#include "imaging/rle_rgb_image.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// A row from a pattern: 'w' white, 'c' coloured (1, 2, 3), 'n' nearly white.
std::vector<uint8_t> row_of(const char* pattern)
{
    std::vector<uint8_t> row;
    for (const char* p = pattern; *p; ++p) {
        uint8_t pixel[3] = {255, 255, 255};
        if (*p == 'c')
            pixel[0] = 1, pixel[1] = 2, pixel[2] = 3;
        // One step below white in a single byte, to show that only exact white counts as white.
        if (*p == 'n')
            pixel[2] = 254;
        row.insert(row.end(), pixel, pixel + 3);
    }
    return row;
}

// The encoder's count is in pairs, so the array holds twice as many values. The caller owns the
// array and frees it. An empty pattern gives a count of 0 and copies nothing.
std::vector<uint16_t> pairs_of(const char* pattern)
{
    int count = 0;
    std::vector<uint8_t> row = row_of(pattern);
    uint16_t* pairs = rle_rgb_encode_row(row.data(), (int)std::strlen(pattern), &count);
    std::vector<uint16_t> result(pairs, pairs + 2 * count);
    std::free(pairs);
    return result;
}

// Two steps, because the first call releases only what the image holds; other tests use it on
// images that live on the stack. The struct itself came from the heap and needs its own free.
void free_image(rle_rgb_image* image)
{
    rle_rgb_image_free(image);
    std::free(image);
}
}  // namespace

TEST(RleRgbImage, RowEncoding)
{
    // "wwcccw" is 2 white and 3 coloured, then 1 white and 0 coloured: {2, 3, 1, 0}. A row that
    // starts with colour opens with a white count of 0.
    struct {
        const char* pattern;
        std::vector<uint16_t> pairs;
    } cases[] = {
        {"wwwwwwwwww", {10, 0}},
        {"wwcccw", {2, 3, 1, 0}},
        {"cw", {0, 1, 1, 0}},
        {"cc", {0, 2}},
        {"wn", {1, 1}},  // (255, 255, 254) is not white
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.pairs, pairs_of(c.pattern));
    }
}

TEST(RleRgbImage, RawRoundTripStoresOnlyColouredPixels)
{
    const int width = 7, height = 3;
    std::vector<uint8_t> raw;
    for (const char* pattern : {"wwwwwww", "cwwnwcc", "ccccccc"}) {
        std::vector<uint8_t> row = row_of(pattern);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    rle_rgb_image* image = rle_rgb_image_from_raw(raw.data(), width, height, 24, 150);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(150, image->dpi);
    // The rows need 2, 6 and 2 run entries and 0, 12 and 21 pixel bytes, so one block of each kind
    // holds them.
    EXPECT_EQ(1, image->run_block_count);
    EXPECT_EQ(1, image->pixel_block_count);
    // Row 0 stores no pixel bytes; row 1 stores 4 pixels.
    EXPECT_EQ(image->row_pixel_offset[0], image->row_pixel_offset[1]);
    EXPECT_EQ(image->row_pixel_offset[1] + 4 * 3, image->row_pixel_offset[2]);
    std::vector<uint8_t> row(width * 3);
    for (int y = 0; y < height; ++y) {
        ASSERT_TRUE(rle_rgb_image_row(image, y, row.data()));
        EXPECT_EQ(0, std::memcmp(row.data(), &raw[(size_t)y * width * 3], row.size())) << y;
    }
    // Filled with 7 so that a write for a refused row number would show.
    std::vector<uint8_t> untouched(width * 3, 7);
    EXPECT_FALSE(rle_rgb_image_row(image, -1, untouched.data()));
    EXPECT_FALSE(rle_rgb_image_row(image, height, untouched.data()));
    EXPECT_EQ(std::vector<uint8_t>(width * 3, 7), untouched);
    EXPECT_EQ(nullptr, rle_rgb_image_row_runs(image, height));
    free_image(image);

    EXPECT_EQ(nullptr, rle_rgb_image_from_raw(raw.data(), width, height, 8, 150));
    EXPECT_EQ(nullptr, rle_rgb_image_from_raw(raw.data(), width, height, 32, 150));
    EXPECT_EQ(nullptr, rle_rgb_image_from_raw(nullptr, width, height, 24, 150));
}

TEST(RleRgbImage, BlocksStartExactlyWhenRoomRunsOut)
{
    rle_rgb_image image;
    ASSERT_EQ(1, rle_rgb_image_init(&image, 4, 3, 100));
    std::vector<uint8_t> row = row_of("cwcw");
    // These pairs cover only three of the four pixels. The last white one is left out, and the row
    // must still read back whole.
    uint16_t pairs[4] = {0, 1, 1, 1};
    // Leave exactly 4 entries in the run block: a row of 2 pairs fits.
    int32_t run_fill = 0, pixel_fill = 0;
    ASSERT_EQ(1, rle_rgb_image_append_row(&image, pairs, 2, row.data(), 0, &run_fill, &pixel_fill));
    // A small image gets small blocks, not the megabytes a sheet needs.
    const int run_entries = rle_rgb_image_run_block_entries(&image);
    EXPECT_EQ(4096, run_entries);
    EXPECT_EQ(4096, rle_rgb_image_pixel_block_bytes(&image));
    rle_rgb_image sheet;
    ASSERT_EQ(1, rle_rgb_image_init(&sheet, 10000, 7000, 300));
    EXPECT_EQ(RLE_RGB_RUN_BLOCK_ENTRIES, rle_rgb_image_run_block_entries(&sheet));
    EXPECT_EQ(RLE_RGB_PIXEL_BLOCK_BYTES, rle_rgb_image_pixel_block_bytes(&sheet));
    rle_rgb_image_free(&sheet);
    // Moving the counters by hand stands in for many appended rows: the fill point now lies 4
    // entries before the end of the block.
    run_fill = run_entries - 4;
    pixel_fill = rle_rgb_image_pixel_block_bytes(&image) - 12;  // exactly one row of 4 pixels
    ASSERT_EQ(1, rle_rgb_image_append_row(&image, pairs, 2, row.data(), 1, &run_fill, &pixel_fill));
    EXPECT_EQ(1, image.run_block_count);
    EXPECT_EQ(1, image.pixel_block_count);
    EXPECT_EQ((uint32_t)run_entries - 4, image.row_run_offset[1]);
    // Now 0 entries and 6 bytes (fewer than a 4-pixel row) remain.
    ASSERT_EQ(1, rle_rgb_image_append_row(&image, pairs, 2, row.data(), 2, &run_fill, &pixel_fill));
    EXPECT_EQ(2, image.run_block_count);
    // Row 2 stores 6 bytes and would fit the 6 that remain. A new block starts all the same,
    // because room is required for a full row of 12 bytes, whatever its colours.
    EXPECT_EQ(2, image.pixel_block_count);
    // Offsets count from the start of the row's own block, so the first row in a new block has
    // offset 0 and is told apart by its block number.
    EXPECT_EQ(0u, image.row_run_offset[2]);
    EXPECT_EQ(1u, image.row_pixel_block[2]);
    std::vector<uint8_t> out(12);
    ASSERT_TRUE(rle_rgb_image_row(&image, 2, out.data()));
    EXPECT_EQ(row, out);
    rle_rgb_image_free(&image);
    EXPECT_EQ(nullptr, image.run_blocks);
    EXPECT_EQ(0, image.width);
}

// A row handed over with only its coloured pixels is stored as the same row
// handed over whole, also when its last pair claims more than the width.
TEST(RleRgbImage, PackedRowsStoreAsWholeRows)
{
    // The pattern reads as pairs {1, 2, 2, 3}. The packed form holds just its five coloured pixels
    // in order, the nearly white one fourth. With a last count of 9, 5 pixels come before it, so
    // only 3 of the 9 fit the width of 8.
    const std::vector<uint8_t> row = row_of("wccwwcnc");
    const std::vector<uint8_t> packed = {1, 2, 3, 1, 2, 3, 1, 2, 3, 255, 255, 254, 1, 2, 3};
    const std::vector<std::vector<uint16_t>> cases = {
        {1, 2, 2, 3},  // ends coloured
        {1, 2, 2, 9},  // the last run passes the width: cut there
        {0, 0, 8, 0},  // all white after an empty first pair
    };
    for (const std::vector<uint16_t>& pairs : cases) {
        rle_rgb_image whole, from_packed;
        ASSERT_EQ(1, rle_rgb_image_init(&whole, 8, 1, 100));
        ASSERT_EQ(1, rle_rgb_image_init(&from_packed, 8, 1, 100));
        int32_t runs_a = 0, pixels_a = 0, runs_b = 0, pixels_b = 0;
        const int count = (int)pairs.size() / 2;
        ASSERT_EQ(1, rle_rgb_image_append_row(&whole, pairs.data(), count, row.data(), 0,
                                              &runs_a, &pixels_a));
        ASSERT_EQ(1, rle_rgb_image_append_packed_row(&from_packed, pairs.data(), count,
                                                     packed.data(), 0, &runs_b, &pixels_b));
        // Equal counters mean that both forms used the same number of run entries and pixel bytes,
        // which comparing the decoded rows alone would not show.
        EXPECT_EQ(runs_a, runs_b);
        EXPECT_EQ(pixels_a, pixels_b);
        std::vector<uint8_t> out_a(24), out_b(24);
        ASSERT_TRUE(rle_rgb_image_row(&whole, 0, out_a.data()));
        ASSERT_TRUE(rle_rgb_image_row(&from_packed, 0, out_b.data()));
        EXPECT_EQ(out_a, out_b);
        rle_rgb_image_free(&whole);
        rle_rgb_image_free(&from_packed);
    }
}

TEST(RleRgbImage, PasteJoinsRunsAtTheEdges)
{
    const int width = 8;
    std::vector<uint8_t> raw;
    for (const char* pattern : {"wwcwwwww", "wwwwwwww", "cccccccc"}) {
        std::vector<uint8_t> row = row_of(pattern);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    rle_rgb_image* image = rle_rgb_image_from_raw(raw.data(), width, 3, 24, 96);
    ASSERT_NE(nullptr, image);
    // Paste 3 x 2 at (3, 0): "ccw" on row 0, all white on row 1.
    std::vector<uint8_t> patch = row_of("ccw");
    std::vector<uint8_t> white = row_of("www");
    patch.insert(patch.end(), white.begin(), white.end());
    image = rle_rgb_image_paste(image, patch.data(), 3, 2, 3, 0);
    ASSERT_NE(nullptr, image);
    const uint16_t* runs = rle_rgb_image_row_runs(image, 0);
    // The old coloured pixel in column 2 joins the pasted ones in 3 and 4, and the pasted white in
    // 5 joins the old white in 6 and 7: 2 white, 3 coloured, 3 white.
    EXPECT_EQ(std::vector<uint16_t>({2, 3, 3, 0}), std::vector<uint16_t>(runs, runs + 4));
    runs = rle_rgb_image_row_runs(image, 1);
    EXPECT_EQ(std::vector<uint16_t>({8, 0}), std::vector<uint16_t>(runs, runs + 2));
    std::vector<uint8_t> out(width * 3);
    ASSERT_TRUE(rle_rgb_image_row(image, 0, out.data()));
    EXPECT_EQ(row_of("wwcccwww"), out);
    ASSERT_TRUE(rle_rgb_image_row(image, 2, out.data()));
    EXPECT_EQ(row_of("cccccccc"), out);
    // A rectangle reaching outside is refused and the image kept.
    EXPECT_EQ(nullptr, rle_rgb_image_paste(image, patch.data(), 3, 2, 6, 0));
    // Columns 6 to 8 were asked for and the last one is 7. The refusal returns null without
    // freeing the image, so the test still owns it.
    EXPECT_EQ(8, image->width);
    free_image(image);
}
