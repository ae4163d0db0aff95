/*
 * Checks run-length one-bit images against pixels worked out separately: Group 4 TIFF loading,
 * appending and copying of rows, one-bit windows, grey and 24-bit reductions, and canvas views.
 * Pictures come from test_drawing_lines, from run lists written by hand or from a seeded
 * generator; the image code renders them and the result is compared with unpacked bits or a plain
 * pixel count. A row is a list of run lengths that alternate white and black, white first, so a
 * row starting black opens with 0. Images loaded from a file are heap structs and go through
 * free_image, while images built in a local variable need rle_mono_image_free alone.
 */
#include "imaging/image_size.h"
#include "imaging/rle_mono_image.h"
#include "imaging/tiff_image.h"
#include "tests/imaging/imaging_test_files.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
std::string rle_mono_image_fixture_dir()
{
    // The static makes the directory on the first call; later calls return the same path, so the
    // tests share it and need distinct file names.
    static std::string dir = kd_test_make_dir("mono");
    return dir;
}

void free_image(rle_mono_image* image)
{
    // The contents go first, because the struct that points to them is itself a heap block
    // released on the next line. Never use this for an image held in a local variable.
    rle_mono_image_free(image);
    std::free(image);
}

// One-bit pixels (1 black) of the whole image through a scale-1 window.
std::vector<uint8_t> rendered_pixels(const rle_mono_image* image)
{
    int w, h, dpi, bits;
    // A width and height of -1 ask for everything from the origin to the far edges. The caller
    // owns the returned buffer.
    unsigned char* rows = image_mono_render(image, false, 1, 0, 0, -1, -1, &w, &h, &dpi, &bits);
    if (!rows)
        return {};
    // Rendered rows are padded to 32 bits: 333 columns take (333 + 31) / 32 * 4 = 44 bytes.
    std::vector<uint8_t> pixels = test_unpack_bits(rows, w, h, (w + 31) / 32 * 4);
    std::free(rows);
    return pixels;
}

// A mono image of rows given as runs.
rle_mono_image make_image(int width, const std::vector<std::vector<uint16_t>>& rows)
{
    rle_mono_image image;
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function that returns an image. The fixed 200 dpi is what the window and reduction tests
    // later expect back.
    EXPECT_EQ(1, rle_mono_image_init(&image, width, (int)rows.size(), 200));
    for (const auto& runs : rows)
        EXPECT_EQ(1, rle_mono_image_append_row(&image, (int)runs.size(), runs.data(), nullptr));
    // The caller takes over the run storage and must release it with rle_mono_image_free.
    return image;
}
}  // namespace

// Both files show the same picture, so one expected pixel list serves the two photometric cases.
TEST(RleMonoImage, GroupFourRunsMatchLibtiffDecode)
{
    // 333 is no multiple of 8 or 32, so the drawing's lines (42 bytes) and the rendered rows (44
    // bytes) have different strides and end in padding bits.
    const int width = 333, height = 150;
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    std::vector<uint8_t> expected = test_unpack_bits(drawing.data(), width, height, (width + 7) / 8);
    struct {
        const char* name;
        int photometric;
        bool invert_data;
    } cases[] = {
        {"white_zero.tif", PHOTOMETRIC_MINISWHITE, false},
        // The same drawing stored min-is-black: its data bits are inverted.
        {"black_zero.tif", PHOTOMETRIC_MINISBLACK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> lines = drawing;
        // Inverting the data and swapping the photometric cancel out: a black pixel is a 1 bit in
        // the first file and a 0 bit in the second.
        if (c.invert_data)
            for (uint8_t& byte : lines)
                byte = (uint8_t)~byte;
        std::string path = rle_mono_image_fixture_dir() + "/" + c.name;
        ASSERT_TRUE(write_test_tiff(path, {width, height, 1, 1, COMPRESSION_CCITTFAX4, c.photometric, 300, 0}, lines));
        rle_mono_image* image = rle_mono_image_from_tiff(path.c_str());
        // ASSERT, since the checks below read through the pointer.
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(width, image->width);
        EXPECT_EQ(height, image->row_count);
        EXPECT_EQ(300, image->dpi);
        // A leading white run of 0 is how a row that begins with black is stored.
        EXPECT_EQ(0, rle_mono_image_row_runs(image, 0)[0]) << "the frame starts every row black";
        // The comparison covers the length too, so the empty list that rendered_pixels returns on
        // failure cannot pass.
        EXPECT_EQ(expected, rendered_pixels(image));
        // The row reader honours the photometric the same way.
        int w, h, dpi;
        unsigned char* rows = tiff_read_mono_rows(path.c_str(), &w, &h, &dpi);
        ASSERT_NE(nullptr, rows);
        EXPECT_EQ(expected, test_unpack_bits(rows, w, h, (w + 31) / 32 * 4));
        std::free(rows);
        free_image(image);
    }
}

// A round trip: rows packed here are written by c_tiff_write_g4 and must load with the same pixels
// and resolution.
TEST(RleMonoImage, OurWriterOutputReadsBack)
{
    const int width = 1000, height = 64;
    std::vector<uint8_t> drawing = test_drawing_lines(width, height);
    // The drawing packs 1000 columns into 125 bytes, while the writer takes rows of
    // image_row_bytes, so the two strides are kept apart.
    const size_t stride = image_row_bytes(width, 1), line = (width + 7) / 8;
    std::vector<uint8_t> rows(stride * height, 0);
    // Lines are copied one at a time to the start of their row; one copy of the whole drawing
    // would shift the later rows wherever the strides differ. The rest of a row stays zero.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[stride * y], &drawing[line * y], line);
    std::string path = rle_mono_image_fixture_dir() + "/ours.tif";
    ASSERT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, 400, 1, 0, rows.data()));
    rle_mono_image* image = rle_mono_image_from_tiff(path.c_str());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(400, image->dpi);
    EXPECT_EQ(test_unpack_bits(drawing.data(), width, height, line), rendered_pixels(image));
    free_image(image);
}

// Loading yields null for another compression, a tiled layout, a missing file or a broken strip. A
// file without a resolution is still accepted, which the end of the test pins.
TEST(RleMonoImage, RefusesWhatIsNotStripGroupFour)
{
    std::vector<uint8_t> drawing = test_drawing_lines(64, 32);
    // The rows depart from an accepted layout in one respect: the compression, or the last field,
    // where 16 gives tiles instead of strips.
    struct {
        const char* name;
        test_tiff layout;
    } cases[] = {
        {"group3.tif", {64, 32, 1, 1, COMPRESSION_CCITTFAX3, 0, 300, 0}},
        {"tiled_g4.tif", {64, 32, 1, 1, COMPRESSION_CCITTFAX4, 0, 300, 16}},
        {"plain.tif", {64, 32, 1, 1, COMPRESSION_NONE, 0, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = rle_mono_image_fixture_dir() + "/" + c.name;
        ASSERT_TRUE(write_test_tiff(path, c.layout, drawing));
        EXPECT_EQ(nullptr, rle_mono_image_from_tiff(path.c_str()));
    }
    EXPECT_EQ(nullptr, rle_mono_image_from_tiff((rle_mono_image_fixture_dir() + "/missing.tif").c_str()));

    // A Group 4 strip that ends early fails to decode: no image, not a
    // partial one.
    const int width = 2000, height = 600;
    // The strip has to be real Group 4 data before it can be cut, so a full file is written first
    // and its encoded bytes are read back.
    std::vector<uint8_t> big = test_drawing_lines(width, height);
    const size_t stride = image_row_bytes(width, 1), line = (width + 7) / 8;
    std::vector<uint8_t> rows(stride * height, 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[stride * y], &big[line * y], line);
    std::string whole = rle_mono_image_fixture_dir() + "/whole.tif";
    ASSERT_TRUE(c_tiff_write_g4(whole.c_str(), nullptr, width, height, 300, 1, 0, rows.data()));
    TIFF* tiff = TIFFOpen(whole.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    // With more than one strip, strip 0 would hold just part of the rows, and the cut below would
    // no longer be a third of the full image's data.
    ASSERT_EQ(1u, TIFFNumberOfStrips(tiff));
    std::vector<uint8_t> strip((size_t)TIFFRawStripSize(tiff, 0));
    // TIFFReadRawStrip hands over the bytes without decoding them and returns their number, or -1
    // on an error.
    ASSERT_GT(TIFFReadRawStrip(tiff, 0, strip.data(), (tmsize_t)strip.size()), 0);
    TIFFClose(tiff);
    std::string cut = rle_mono_image_fixture_dir() + "/cut_strip.tif";
    // A non-zero length tells the writer that the data is already encoded. The header still
    // promises 600 rows, but a third of the bytes cannot supply them.
    ASSERT_TRUE(c_tiff_write_g4(cut.c_str(), nullptr, width, height, 300, 1, (long)strip.size() / 3, strip.data()));
    EXPECT_EQ(nullptr, rle_mono_image_from_tiff(cut.c_str()));

    std::string no_resolution = rle_mono_image_fixture_dir() + "/no_dpi.tif";
    ASSERT_TRUE(write_test_tiff(no_resolution, {64, 32, 1, 1, COMPRESSION_CCITTFAX4, 0, 0, 0}, drawing));
    rle_mono_image* image = rle_mono_image_from_tiff(no_resolution.c_str());
    ASSERT_NE(nullptr, image);
    // A dpi of 0 stands for an unknown resolution, so code that divides by it must check first.
    EXPECT_EQ(0, image->dpi);
    free_image(image);
}

// Decoding and rendering both run on the two threads. The files and expected pixels are finished
// before the threads start and are just read afterwards, so no lock is needed.
TEST(RleMonoImage, ThreadsReadGroupFourAtTheSameTime)
{
    // Two different sheets decoded over and over on two threads: each must
    // come out as its own drawing.
    std::string paths[2];
    std::vector<uint8_t> expected[2];
    // The sizes differ in both directions, so state mixed up between the decoders would show as a
    // wrong size as well as wrong pixels.
    const int sizes[2][2] = {{500, 300}, {301, 420}};
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> drawing = test_drawing_lines(sizes[i][0], sizes[i][1]);
        // Flipping bits in every third byte of the second sheet makes its content differ too, not
        // merely its dimensions.
        if (i == 1)
            for (size_t k = 0; k < drawing.size(); k += 3)
                drawing[k] ^= 0x5A;
        paths[i] = rle_mono_image_fixture_dir() + "/thread" + std::to_string(i) + ".tif";
        ASSERT_TRUE(write_test_tiff(paths[i], {sizes[i][0], sizes[i][1], 1, 1, COMPRESSION_CCITTFAX4, 0, 300, 0}, drawing));
        expected[i] = test_unpack_bits(drawing.data(), sizes[i][0], sizes[i][1], (sizes[i][0] + 7) / 8);
    }
    // Each thread writes its own element, and the main thread reads them after the joins, so the
    // flags need no atomics. They go from true to false and never back, so one bad round is
    // remembered.
    bool good[2] = {true, true};
    auto work = [&](int i) {
        for (int round = 0; round < 15; ++round) {
            rle_mono_image* image = rle_mono_image_from_tiff(paths[i].c_str());
            if (!image || rendered_pixels(image) != expected[i])
                good[i] = false;
            free_image(image);
        }
    };
    std::thread first(work, 0), second(work, 1);
    // Both joins must come before the flags are read and before the locals used by the lambda go
    // away; destroying a thread that is still joinable ends the program.
    first.join();
    second.join();
    EXPECT_TRUE(good[0]);
    EXPECT_TRUE(good[1]);
}

// Compares packed bytes, not unpacked pixels, so bit order, padding and polarity are all pinned.
TEST(RleMonoImage, OneBitWindows)
{
    // Row 0: 3 white, 5 black, 25 white (width 33); row 1 starts black.
    rle_mono_image image = make_image(33, {{3, 5, 25, 0}, {0, 2, 31}});
    // A width of -1 means up to the right edge, and a window that runs past it is cut: x 5 with
    // width 32 leaves 33 - 5 = 28 columns. Columns 5 to 7 are black there, hence 0xE0. With
    // polarity true all bits are inverted, the padding included.
    struct {
        bool polarity;
        int x, width;
        int out_width;
        std::vector<uint8_t> row0, row1;
    } cases[] = {
        {false, 0, -1, 33, {0x1F, 0, 0, 0, 0, 0, 0, 0}, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {true, 0, -1, 33, {0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {false, 5, 32, 28, {0xE0, 0, 0, 0}, {0, 0, 0, 0}},  // x not a multiple of 8
        {false, 0, 32, 32, {0x1F, 0, 0, 0}, {0xC0, 0, 0, 0}},
    };
    // Any scale of 1 or less is the full-size window; the view's regeneration
    // asks with 0 (no reduction).
    for (double scale : {1.0, 0.5, 0.0})
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width << " polarity " << c.polarity
                                        << " scale " << scale);
        int w, h, dpi, bits;
        unsigned char* out = image_mono_render(&image, c.polarity, scale, c.x, 0, c.width, -1, &w, &h, &dpi, &bits);
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(c.out_width, w);
        EXPECT_EQ(2, h);
        // The resolution stays at 200 even for scale 0.5, since nothing is enlarged or reduced.
        EXPECT_EQ(200, dpi);
        EXPECT_EQ(1, bits);
        // The expected row length doubles as the stride: 8 bytes for 33 columns, 4 for 28 or 32.
        // Row 1 is looked for right behind it.
        size_t stride = c.row0.size();
        EXPECT_EQ(c.row0, std::vector<uint8_t>(out, out + stride));
        EXPECT_EQ(c.row1, std::vector<uint8_t>(out + stride, out + 2 * stride));
        std::free(out);
    }
    int w, h, dpi, bits;
    // Column 40 lies beyond the 33 columns, so there is nothing to render and the result is null.
    EXPECT_EQ(nullptr, image_mono_render(&image, false, 1, 40, 0, -1, -1, &w, &h, &dpi, &bits));
    EXPECT_EQ(nullptr, image_mono_render(nullptr, false, 1, 0, 0, -1, -1, &w, &h, &dpi, &bits));
    rle_mono_image_free(&image);
}

// Small pictures whose grey values can be worked out by hand; 0 is black and 255 white.
TEST(RleMonoImage, ReducedGreyAtScaleTwo)
{
    // 4 columns, 6 rows: the left half black, the right half white.
    std::vector<std::vector<uint16_t>> rows(6, std::vector<uint16_t>{0, 2, 2});
    rle_mono_image image = make_image(4, rows);
    int w, h, dpi, bits;
    // Scale 2 halves the 4 x 6 image to 2 x 3 and its 200 dpi to 100, and the output changes from
    // 1 to 8 bits per pixel.
    unsigned char* out = image_mono_render(&image, false, 2, 0, 0, -1, -1, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(2, w);
    EXPECT_EQ(3, h);
    EXPECT_EQ(100, dpi);
    EXPECT_EQ(8, bits);
    for (int i = 0; i < 3; ++i) {
        // Grey rows carry no padding, so row i starts at i * 2 for a width of 2.
        EXPECT_EQ(0, out[i * 2]);
        EXPECT_EQ(255, out[i * 2 + 1]);
    }
    std::free(out);
    // Must come before the variable is assigned again, or the first image's storage would be lost.
    rle_mono_image_free(&image);

    // Half-black rows alternate with white rows: row 0 is source row 0
    // alone, row 1 source row 1 alone, row 2 rows 2 and 3 together.
    image = make_image(2, {{0, 1, 1}, {2, 0}, {0, 1, 1}, {2, 0}, {0, 1, 1}, {2, 0}});
    out = image_mono_render(&image, false, 2, 0, 0, -1, -1, &w, &h, &dpi, &bits);
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(3, h);
    // Integer division rounds the black part down: 255 / 2 = 127 gives 128, and 255 / 4 = 63 gives
    // 192 below.
    EXPECT_EQ(255 - 255 / 2, out[0]);  // one row, half of two columns
    EXPECT_EQ(255, out[1]);            // the white row alone
    EXPECT_EQ(255 - 255 / 4, out[2]);  // one black pixel of four
    std::free(out);
    rle_mono_image_free(&image);
}

// Rows sit in blocks of RLE_MONO_BLOCK_ENTRIES run entries, and a row is not split between two of
// them. The test drives the fill to the boundary, then checks that a copy survives the release of
// its source.
TEST(RleMonoImage, AppendKeepsExactFitInTheBlockAndCopyIsIndependent)
{
    rle_mono_image image;
    ASSERT_EQ(1, rle_mono_image_init(&image, 10, 3, 300));
    uint32_t runs[3] = {4, 6, 0};
    // Here the runs are 32-bit and go in the last argument, with the 16-bit pointer null;
    // make_image uses the other form.
    ASSERT_EQ(1, rle_mono_image_append_row(&image, 3, nullptr, runs));
    // Moving the fill mark by hand leaves room for exactly three entries, without appending
    // thousands of rows. The next row must still fit, and the one after it opens block 2.
    image.block_fill = RLE_MONO_BLOCK_ENTRIES - 3;
    ASSERT_EQ(1, rle_mono_image_append_row(&image, 3, nullptr, runs));
    EXPECT_EQ(1, image.block_count);
    ASSERT_EQ(1, rle_mono_image_append_row(&image, 3, nullptr, runs));
    EXPECT_EQ(2, image.block_count);
    EXPECT_EQ(0, rle_mono_image_append_row(&image, 3, nullptr, runs)) << "no fourth row in a 3-row image";

    rle_mono_image copy = {};
    ASSERT_EQ(1, rle_mono_image_copy(&copy, &image));
    // If the copy shared blocks with the original, this release would let the next image overwrite
    // them.
    rle_mono_image_free(&image);
    // The next image is built in the blocks just freed, never in the copy's.
    rle_mono_image next;
    ASSERT_EQ(1, rle_mono_image_init(&next, 10, 3, 300));
    // These runs differ from 4 and 6, so an overwritten copy would read 1 or 9.
    uint32_t other[3] = {1, 9, 0};
    for (int row = 0; row < 3; ++row)
        ASSERT_EQ(1, rle_mono_image_append_row(&next, 3, nullptr, other));
    // Row 2 lies in the second block and row 0 in the first, so the two rows checked cover both
    // blocks of the copy.
    ASSERT_NE(nullptr, rle_mono_image_row_runs(&copy, 2));
    EXPECT_EQ(6, rle_mono_image_row_runs(&copy, 2)[1]);
    EXPECT_EQ(4, rle_mono_image_row_runs(&copy, 0)[0]);
    EXPECT_EQ(9, rle_mono_image_row_runs(&next, 2)[1]);
    rle_mono_image_free(&next);
    EXPECT_EQ(0, rle_mono_image_copy(&image, nullptr));
    rle_mono_image_free(&copy);
}

namespace {
// Runs of a pixel row (1 black), white first; `trailing_zero` ends the row
// with a black run of 0 as the Group 4 decoder's rows may.
std::vector<uint16_t> runs_of(const std::vector<uint8_t>& pixels, bool trailing_zero)
{
    // Counting starts with an empty white run, so pixels 1 1 0 give {0, 2, 1} and an empty row
    // gives {0}.
    std::vector<uint16_t> runs{0};
    uint8_t colour = 0;
    for (uint8_t p : pixels) {
        if (p != colour) {
            runs.push_back(0);
            colour = p;
        }
        ++runs.back();
    }
    // Applies just to rows that end in black: pixels 1 1 give {0, 2}, or {0, 2, 0} with the flag.
    // The pixels described are the same either way.
    if (trailing_zero && colour == 1)
        runs.push_back(0);
    return runs;
}

// The reduction counted pixel by pixel: rows [(int)(y * s) ..) grouped as
// the view groups them, columns cut at c0 + (int)(k * s); rows past
// `stored` are missing and skipped.
std::vector<uint8_t> reduce_by_pixels(const std::vector<std::vector<uint8_t>>& pixels, int W,
                                      int H, int stored, double s, int x, int y, int width,
                                      int height, int* out_w, int* out_h)
{
    // Positions and sizes are in output pixels, so the full width is W / s with the fraction
    // dropped.
    if (width == -1)
        width = (int)(W / s);
    // For W 613, s 7.2 and x 10, a width of 500 passes the edge at 85.1 and is cut to (int)(85.1 -
    // 10) = 75.
    if (W / s < (double)x + width)
        width = (int)(W / s - x);
    if (height == -1)
        height = (int)(H / s);
    if (H / s < (double)y + height)
        height = (int)(H / s - y);
    *out_w = width;
    *out_h = height;
    if (width <= 0 || height <= 0)
        return {};
    // Column k covers bounds[k] up to, not including, bounds[k + 1]. With s 2.5 and x 3 the cuts
    // are 7, 9, 12, 14, 17, so boxes of 2 and 3 columns alternate. The cap at W keeps the indexes
    // inside the row.
    std::vector<int> bounds(width + 1);
    for (int k = 0; k <= width; ++k)
        bounds[k] = std::min((int)(x * s) + (int)(k * s), W);
    // Starting from white means output rows that never get a stored source row come out as 255.
    std::vector<uint8_t> out((size_t)width * height, 255);
    std::vector<unsigned> black(width, 0);
    // `counted` runs over the full window and decides when an output row is due; `since` restarts
    // with each output row and gives the height of its box.
    int counted = 0, since = 0, written = 0;
    for (int row = (int)(y * s); row < H && written < height; ++row) {
        if (row >= stored)
            continue;
        for (int k = 0; k < width; ++k)
            for (int c = bounds[k]; c < bounds[k + 1]; ++c)
                black[k] += pixels[row][c];
        ++counted;
        ++since;
        // With s 2.5, rows are written after 1, 3, 5 and 8 source rows (0.4 >= 0, 1.2 >= 1, 2.0 >=
        // 2, 3.2 >= 3), so the boxes are 1, 2, 2 and 3 rows high.
        if (counted / s >= written) {
            for (int k = 0; k < width; ++k)
                if (black[k]) {
                    // The box area in source pixels. Black pixels cannot outnumber it, so the grey
                    // value stays within 0 to 255.
                    double cover = (double)since * (bounds[k + 1] - bounds[k]);
                    int grey = 255 - (int)(255.0 * black[k] / cover);
                    out[(size_t)written * width + k] = (uint8_t)std::max(grey, 0);
                }
            std::fill(black.begin(), black.end(), 0u);
            since = 0;
            ++written;
        }
    }
    return out;
}
}  // namespace

// The reduction from runs against the pixel count, grey and 24-bit alike,
// over scales, windows cut at the edges, runs spanning many output columns,
// rows repeating the row above and a sheet whose last rows were never stored.
TEST(RleMonoImage, ReductionMatchesAPixelCount)
{
    const int W = 613, H = 401;
    std::vector<std::vector<uint8_t>> pixels(H, std::vector<uint8_t>(W, 0));
    // A fixed seed repeats the same picture from run to run, so a failure can be reproduced.
    unsigned seed = 12345;
    // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low bits,
    // which repeat after short periods in this kind of generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int y = 0; y < H; ++y) {
        if (y % 37 == 0) {  // a full-width line
            std::fill(pixels[y].begin(), pixels[y].end(), 1);
            continue;
        }
        // About three quarters of the rows repeat the one above. The row after a full line is
        // always drawn afresh, so the line stays one row high, and row 0 never gets here, so y - 1
        // is valid.
        if (y % 37 != 1 && next() % 4 != 0) {  // lines running on from the row above
            pixels[y] = pixels[y - 1];
            continue;
        }
        for (int x = 0; x < W;) {
            // Most runs are 1 to 6 pixels long and about a quarter reach up to 90, wide enough to
            // span many output columns at the small scales.
            int length = 1 + (int)(next() % (next() % 4 == 0 ? 90 : 6));
            uint8_t colour = (uint8_t)(next() % 3 == 0);
            for (int i = 0; i < length && x < W; ++i, ++x)
                pixels[y][x] = colour;
        }
    }
    // The second pass declares 401 rows but appends 351, leaving the bottom 50 missing.
    for (int stored : {H, H - 50}) {
        rle_mono_image image;
        ASSERT_EQ(1, rle_mono_image_init(&image, W, H, 300));
        for (int y = 0; y < stored; ++y) {
            // The flag changes every 8 rows, so rows 7 and 8 can hold equal pixels and yet have
            // different run lists.
            std::vector<uint16_t> runs = runs_of(pixels[y], y / 8 % 2 == 0);
            ASSERT_EQ(1, rle_mono_image_append_row(&image, (int)runs.size(), runs.data(), nullptr));
        }
        // Windows are in output pixels. Scale 150 leaves 613 / 150 = 4 by 401 / 150 = 2 pixels,
        // and the last case is cut from 50 x 30 to 39 x 11.
        struct {
            double scale;
            int x, y, width, height;
        } cases[] = {
            {1.5, 0, 0, -1, -1},  {2, 0, 0, -1, -1},     {2.5, 3, 5, 100, 60},
            {3.7, 0, 0, -1, -1},  {7.2, 10, 4, 500, 500}, {7.2, 0, 0, -1, -1},
            {13, 2, 1, 20, 20},   {150, 0, 0, -1, -1},    {4.4, 100, 80, 50, 30},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "stored " << stored << " scale " << c.scale
                                            << " at " << c.x << "," << c.y);
            int ew = 0, eh = 0;
            std::vector<uint8_t> expected = reduce_by_pixels(pixels, W, H, stored, c.scale, c.x,
                                                             c.y, c.width, c.height, &ew, &eh);
            int w = 0, h = 0, dpi = 0, bits = 0;
            unsigned char* grey = image_mono_render(&image, false, c.scale, c.x, c.y, c.width,
                                                    c.height, &w, &h, &dpi, &bits);
            ASSERT_NE(nullptr, grey);
            // The sizes must agree before the buffers are compared, because the reads below use
            // them as lengths.
            ASSERT_EQ(ew, w);
            ASSERT_EQ(eh, h);
            EXPECT_EQ(expected, std::vector<uint8_t>(grey, grey + (size_t)w * h));
            int rw = 0, rh = 0, rdpi = 0;
            unsigned char* rgb = image_mono_render_rgb(&image, c.scale, c.x, c.y, c.width,
                                                       c.height, &rw, &rh, &rdpi);
            ASSERT_NE(nullptr, rgb);
            ASSERT_EQ(w, rw);
            ASSERT_EQ(h, rh);
            EXPECT_EQ(dpi, rdpi);
            // The 24-bit form must be the grey value three times over, in rows without padding.
            std::vector<uint8_t> tripled;
            for (size_t i = 0; i < (size_t)w * h; ++i)
                tripled.insert(tripled.end(), 3, grey[i]);
            EXPECT_EQ(tripled, std::vector<uint8_t>(rgb, rgb + (size_t)w * h * 3));
            std::free(grey);
            std::free(rgb);
        }
        int w, h, dpi;
        // The 24-bit form has no full-size mode: scale 1 gives null. So does column 400 at scale
        // 2, where the output is 306 wide.
        EXPECT_EQ(nullptr, image_mono_render_rgb(&image, 1, 0, 0, -1, -1, &w, &h, &dpi));
        EXPECT_EQ(nullptr, image_mono_render_rgb(&image, 2, 400, 0, -1, -1, &w, &h, &dpi));
        rle_mono_image_free(&image);
    }
}

// A canvas view of the runs shows one black pixel in the output pixel that
// stands for it, wherever the view's origin falls between source pixels:
// sampled (step up to 1) where an output pixel's centre lies on it, boxed
// (step above 1) in the one output pixel whose source box holds it, nowhere
// else, and outside the image only white.
TEST(RleMonoImage, AViewShowsAPixelWhereItsOriginPutsIt)
{
    const int W = 40, H = 30, px = 17, py = 11;
    rle_mono_image image;
    ASSERT_EQ(1, rle_mono_image_init(&image, W, H, 150));
    for (int y = 0; y < H; ++y) {
        std::vector<uint8_t> row(W, 0);
        // Row 11 becomes the runs {17, 1, 22}; the other rows are one white run of 40.
        if (y == py)
            row[px] = 1;
        std::vector<uint16_t> runs = runs_of(row, false);
        ASSERT_EQ(1, rle_mono_image_append_row(&image, (int)runs.size(), runs.data(), nullptr));
    }
    // `step` is the number of source pixels per output pixel, and x and y place the view's top
    // left corner in source pixels, fractions and negative values included.
    struct {
        double step, x, y;
    } cases[] = {
        {1, 10, 5},      {1, 13, 2},      {0.25, 16.5, 10.25}, {0.4, 15.3, 9.9},
        {2, 0, 0},       {2.5, 1.3, 0.7}, {3.7, -5.2, -4.4},  {1.5, 16.75, 10.75},
        {0.5, 12.5, 8},  {6, -14.1, -8.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " from " << c.x << "," << c.y);
        const int w = 12, h = 10;
        unsigned char* rgb = image_mono_view_rgb(&image, c.step, c.x, c.y, w, h);
        ASSERT_NE(nullptr, rgb);
        // Works on one axis; a pixel is dark when both axes agree. At step 0.25 from 16.5, the
        // centres of output columns 2 to 5 fall at 17.125 to 17.875, so column 17 shows four
        // times.
        auto covers = [&](double origin, int i, int p) {
            if (c.step <= 1)
                return (int)std::floor(origin + (i + 0.5) * c.step) == p;
            // Box edges are rounded to whole source pixels, and neighbours share an edge, so no
            // pixel is counted twice or lost. At step 2.5 from 1.3, output column 6 holds source
            // columns 16 to 18 and thus 17.
            return std::floor(origin + i * c.step + 0.5) <= p && p < std::floor(origin + (i + 1) * c.step + 0.5);
        };
        int dark = 0, shown = 0;
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < w; ++k) {
                const unsigned char* p = rgb + ((size_t)j * w + k) * 3;
                const bool here = covers(c.x, k, px) && covers(c.y, j, py);
                // Any value below 255 counts as dark, because a box mixes the black pixel with
                // white neighbours.
                EXPECT_EQ(here, p[0] < 255) << "output pixel " << k << "," << j;
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
                dark += p[0] < 255;
                shown += here;
            }
        EXPECT_EQ(shown, dark);
        // Without this a view that misses the pixel would pass with an all-white result.
        EXPECT_GT(shown, 0) << "the case does not show the pixel";
        std::free(rgb);
    }
    // A step of 0 and, below, an empty output size both give null.
    EXPECT_EQ(nullptr, image_mono_view_rgb(&image, 0, 0, 0, 4, 4));
    EXPECT_EQ(nullptr, image_mono_view_rgb(&image, 1, 0, 0, 0, 4));
    rle_mono_image_free(&image);
}
