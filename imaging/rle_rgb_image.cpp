// The colour run image: building rows into pooled blocks, reading them back,
// and pasting a rectangle of new pixels.
#include "imaging/rle_rgb_image.h"

#include "core/util_huge_pages.h"
#include "imaging/image_kind.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

// Stores a sheet as run pairs and non-white pixel bytes in two pools of blocks, with per-row
// tables that say where each row begins. Rows enter through encode_runs and append_row, where
// start_row finds room and records the place; the caller keeps the two fill cursors and hands the
// same ones to every append on an image. Reading goes back through the row tables, and a paste
// rebuilds the whole image row by row with the same calls. An image must pass through
// rle_rgb_image_init before anything else uses it.
int rle_rgb_image_init(rle_rgb_image* image, int width, int height, int dpi)
{
    *image = rle_rgb_image{};
    // Checked before anything is allocated: a run can be as long as the row, and its length has to
    // fit the 16-bit counts of a pair.
    if (width < 0 || height < 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE)
        return 0;
    // A height of 0 still asks for one entry, because calloc may answer a request for nothing with
    // null, which would read as a memory failure here.
    size_t rows = height > 0 ? (size_t)height : 1;
    if (!(image->run_blocks = (uint16_t**)std::calloc(RLE_RGB_RUN_BLOCK_SLOTS, sizeof(uint16_t*))))
        return 0;
    if (!(image->row_run_offset = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    if (!(image->row_run_block = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    if (!(image->pixel_blocks =
              (unsigned char**)std::calloc(RLE_RGB_PIXEL_BLOCK_SLOTS, sizeof(unsigned char*))))
        return 0;
    if (!(image->row_pixel_offset = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    if (!(image->row_pixel_block = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    // Set only once every table exists, so an image whose init failed keeps a height of 0 and the
    // row readers refuse all its rows.
    image->width = width;
    image->height = height;
    image->dpi = dpi;
    return 1;
}

void rle_rgb_image_free(rle_rgb_image* image)
{
    if (!image)
        return;
    // The tables can be null after a failed init, hence the test; slots beyond the block count
    // were never filled.
    if (image->run_blocks)
        for (int i = 0; i < image->run_block_count; ++i)
            std::free(image->run_blocks[i]);
    if (image->pixel_blocks)
        for (int i = 0; i < image->pixel_block_count; ++i)
            std::free(image->pixel_blocks[i]);
    std::free(image->run_blocks);
    std::free(image->row_run_offset);
    std::free(image->row_run_block);
    std::free(image->pixel_blocks);
    std::free(image->row_pixel_offset);
    std::free(image->row_pixel_block);
    *image = rle_rgb_image{};
}

// Pairs of a row of `width` pixels, `non_white(x)` telling each pixel's
// class. Returns the pair count; `pairs` needs width + 2 entries.
template <typename NonWhite>
static int encode_runs(int width, NonWhite non_white, uint16_t* pairs)
{
    // A pair is complete only when a white pixel follows a coloured one, so that pixel already
    // counts as the first of the next white run. Two white, two coloured and one white pixel give
    // (2, 2) when the last pixel is reached, then (1, 0) after the loop.
    int count = 0;
    unsigned white_run = 0, colour_run = 0;
    for (int x = 0; x < width; ++x) {
        if (non_white(x)) {
            ++colour_run;
        } else if (colour_run > 0) {
            pairs[2 * count] = (uint16_t)white_run;
            pairs[2 * count + 1] = (uint16_t)colour_run;
            ++count;
            white_run = 1;
            colour_run = 0;
        } else {
            ++white_run;
        }
    }
    // The last run has no following pixel to close it. A width of 0 leaves both counts at 0 and
    // yields no pair at all.
    if (white_run > 0 || colour_run > 0) {
        pairs[2 * count] = (uint16_t)white_run;
        pairs[2 * count + 1] = (uint16_t)colour_run;
        ++count;
    }
    return count;
}

static inline bool is_white(const unsigned char* pixel)
{
    // A single byte below 255 makes the pixel coloured, so near-white such as 255, 255, 254 is
    // stored with its exact bytes.
    return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
}

uint16_t* rle_rgb_encode_row(const unsigned char* row, int width, int* pair_count)
{
    *pair_count = 0;
    if (width < 0)
        return nullptr;
    // Alternating pixels that start coloured need the most room: for width 2, coloured then white
    // gives (0, 1) and (1, 0), four entries, which is width + 2.
    uint16_t* pairs = (uint16_t*)std::malloc(((size_t)width + 2) * sizeof(uint16_t));
    if (!pairs)
        return nullptr;
    *pair_count = encode_runs(width, [row](int x) { return !is_white(row + (size_t)x * 3); }, pairs);
    return pairs;
}

// The smallest block size that holds `needed`, within 4,096 and `most`.
static int block_size(long long needed, int most)
{
    // An image 100 wide and 50 high needs 50 * 102 = 5,100 run entries and gets just that; one of
    // 10 by 10 needs 120 and gets 4,096.
    const long long least = 4096;
    return (int)std::min<long long>(most, std::max(least, needed));
}

int rle_rgb_image_run_block_entries(const rle_rgb_image* image)
{
    // Worked out in 64 bits, since the product for a sheet near the largest side exceeds the range
    // of int.
    return block_size((long long)image->height * ((long long)image->width + 2),
                      RLE_RGB_RUN_BLOCK_ENTRIES);
}

int rle_rgb_image_pixel_block_bytes(const rle_rgb_image* image)
{
    return block_size((long long)image->height * image->width * 3, RLE_RGB_PIXEL_BLOCK_BYTES);
}

namespace {

// Finds room for row `row` of `pair_count` pairs (a new block where the
// current one is full), records where the row lies, stores its pairs and
// gives the place of its pixels. False when the row can never fit or a
// block could not be had.
bool start_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count, int row,
               int32_t* run_fill, int32_t* pixel_fill, unsigned char** stored)
{
    assert(image && row >= 0 && row < image->height);
    const int run_entries = rle_rgb_image_run_block_entries(image);
    const int pixel_bytes = rle_rgb_image_pixel_block_bytes(image);
    // A row larger than an empty block is refused here, because opening a new block below would
    // not make it fit.
    if (pair_count < 0 || 2LL * pair_count > run_entries || 3LL * image->width > pixel_bytes)
        return false;
    // Without the test for no blocks, a cursor of 0 would look like an empty block with room, and
    // the copy below would index block -1.
    if (image->run_block_count == 0 || run_entries - *run_fill < 2 * pair_count) {
        if (image->run_block_count >= RLE_RGB_RUN_BLOCK_SLOTS)
            return false;
        uint16_t* block = (uint16_t*)std::malloc((size_t)run_entries * sizeof(uint16_t));
        if (!block)
            return false;
        util_populate_pages(block, (size_t)run_entries * sizeof(uint16_t));
        // Counted as soon as it is stored, so that rle_rgb_image_free releases it even if the
        // pixel block below cannot be had.
        image->run_blocks[image->run_block_count++] = block;
        *run_fill = 0;
    }
    // Room is asked for the row at its widest, not for its actual coloured pixels, so no copy can
    // run past the block. With 824 bytes left and a width of 300, a row needs 900 and starts a new
    // block, even if it is all white.
    if (image->pixel_block_count == 0 || pixel_bytes - *pixel_fill < 3 * image->width) {
        if (image->pixel_block_count >= RLE_RGB_PIXEL_BLOCK_SLOTS)
            return false;
        unsigned char* block = (unsigned char*)std::malloc((size_t)pixel_bytes);
        if (!block)
            return false;
        // A large sheet fills tens of megabytes here; page by page, the
        // first touch of them costs more than building the rows.
        util_advise_huge_pages(block, (size_t)pixel_bytes);
        image->pixel_blocks[image->pixel_block_count++] = block;
        *pixel_fill = 0;
    }
    // The place is recorded before the cursors move. Only the run cursor advances in this
    // function; append_row advances the pixel cursor as it learns how many bytes the row really
    // takes.
    image->row_run_offset[row] = (uint32_t)*run_fill;
    image->row_run_block[row] = (uint32_t)(image->run_block_count - 1);
    image->row_pixel_offset[row] = (uint32_t)*pixel_fill;
    image->row_pixel_block[row] = (uint32_t)(image->pixel_block_count - 1);
    std::memcpy(image->run_blocks[image->run_block_count - 1] + *run_fill, pairs,
                (size_t)pair_count * 2 * sizeof(uint16_t));
    *run_fill += 2 * pair_count;
    *stored = image->pixel_blocks[image->pixel_block_count - 1] + *pixel_fill;
    return true;
}

// The pixels of the non-white runs of `pairs` that lie inside the width:
// pairs that claim more than the row holds are cut at its end.
int stored_pixels(const uint16_t* pairs, int pair_count, int width)
{
    // For width 10 and the pairs (4, 3) and (2, 5), the first adds 3 and ends at column 7; the
    // second starts its colour at column 9, where only 1 of its 5 pixels fits, giving 4.
    int column = 0, total = 0;
    for (int i = 0; i < pair_count && column < width; ++i) {
        column += pairs[2 * i];
        if (column < width)
            total += std::min((int)pairs[2 * i + 1], width - column);
        column += pairs[2 * i + 1];
    }
    return total;
}

}  // namespace

namespace {

// Appends a row whose pixels are given whole (`packed` false: width * 3
// bytes, the non-white ones copied run by run) or packed (only the
// non-white pixels, copied at once).
int append_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count,
               const unsigned char* pixels, bool packed, int row, int32_t* run_fill,
               int32_t* pixel_fill)
{
    unsigned char* stored;
    if (!start_row(image, pairs, pair_count, row, run_fill, pixel_fill, &stored))
        return 0;
    // Packed pixels have no white gaps between them, so their total length is all that is needed
    // and the runs need not be walked for copying.
    if (packed) {
        const int bytes = 3 * stored_pixels(pairs, pair_count, image->width);
        std::memcpy(stored, pixels, (size_t)bytes);
        *pixel_fill += bytes;
        return 1;
    }
    int column = 0;
    for (int i = 0; i < pair_count; ++i) {
        column += pairs[2 * i];
        const int colour = pairs[2 * i + 1];
        // Pairs that claim more than the row holds are cut at its end.
        int copy = colour;
        // A run that starts at or beyond the width copies nothing, while one that crosses it keeps
        // its left part.
        if (column + copy > image->width)
            copy = image->width - column > 0 ? image->width - column : 0;
        std::memcpy(stored, pixels + (size_t)column * 3, (size_t)copy * 3);
        stored += copy * 3;
        *pixel_fill += copy * 3;
        column += colour;
    }
    return 1;
}

}  // namespace

int rle_rgb_image_append_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count,
                             const unsigned char* pixels, int row, int32_t* run_fill,
                             int32_t* pixel_fill)
{
    return append_row(image, pairs, pair_count, pixels, false, row, run_fill, pixel_fill);
}

int rle_rgb_image_append_packed_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count,
                                    const unsigned char* packed, int row, int32_t* run_fill,
                                    int32_t* pixel_fill)
{
    return append_row(image, pairs, pair_count, packed, true, row, run_fill, pixel_fill);
}

const uint16_t* rle_rgb_image_row_runs(const rle_rgb_image* image, int row)
{
    if (!image || !image->run_blocks || row < 0 || row >= image->height)
        return nullptr;
    // Every row entry starts out as 0, so before the first block exists this lookup names block 0;
    // the comparison with the block count turns that into null.
    uint32_t block = image->row_run_block[row];
    if ((int)block >= image->run_block_count)
        return nullptr;
    return image->run_blocks[block] + image->row_run_offset[row];
}

bool rle_rgb_image_row(const rle_rgb_image* image, int row, unsigned char* out)
{
    if (!out)
        return false;
    const uint16_t* runs = rle_rgb_image_row_runs(image, row);
    if (!runs || (int)image->row_pixel_block[row] >= image->pixel_block_count)
        return false;
    const unsigned char* stored =
        image->pixel_blocks[image->row_pixel_block[row]] + image->row_pixel_offset[row];
    // White is laid down first, so white runs below only move the column and take nothing from the
    // stored pixels.
    std::memset(out, 255, (size_t)image->width * 3);
    int column = 0;
    // No pair count is stored with a row: the end is found by the columns adding up to the width,
    // so pairs that fall short would lead the reader into the next row's pairs.
    while (column < image->width) {
        int white = *runs++, colour = *runs++;
        column += white;
        if (column + colour > image->width)
            colour = image->width - column > 0 ? image->width - column : 0;
        std::memcpy(out + (size_t)column * 3, stored, (size_t)colour * 3);
        stored += (size_t)colour * 3;
        column += colour;
        // An empty pair does not move the column, so it ends the row here and the rest stays
        // white.
        if (white == 0 && colour == 0)
            break;
    }
    return true;
}

rle_rgb_image* rle_rgb_image_from_raw(const unsigned char* pixels, int width, int height,
                                      int bits, int dpi)
{
    if (bits != 24 || !pixels)
        return nullptr;
    rle_rgb_image* image = (rle_rgb_image*)std::malloc(sizeof(rle_rgb_image));
    if (!image)
        return nullptr;
    // The record comes from malloc with unset fields; init zeroes them before it can fail, which
    // makes the cleanup below valid in either case.
    bool ok = rle_rgb_image_init(image, width, height, dpi) == 1;
    int32_t run_fill = 0, pixel_fill = 0;
    for (int y = 0; ok && y < height; ++y) {
        const unsigned char* row = pixels + (size_t)width * 3 * y;
        int count = 0;
        uint16_t* pairs = rle_rgb_encode_row(row, width, &count);
        ok = pairs && rle_rgb_image_append_row(image, pairs, count, row, y, &run_fill, &pixel_fill);
        std::free(pairs);
    }
    if (!ok) {
        rle_rgb_image_free(image);
        std::free(image);
        return nullptr;
    }
    return image;
}

rle_rgb_image* rle_rgb_image_paste(rle_rgb_image* image, const unsigned char* pixels,
                                   int rect_width, int rect_height, int x, int y)
{
    // The sums are taken in 64 bits so that a large offset plus a large size cannot wrap around
    // and pass as inside.
    if (!image || !pixels || x < 0 || y < 0 || rect_width < 0 || rect_height < 0 ||
        (long long)x + rect_width > image->width || (long long)y + rect_height > image->height)
        return nullptr;
    const int width = image->width;
    // Zero-filled, so that freeing it is safe even when it was never initialised.
    rle_rgb_image* result = (rle_rgb_image*)std::calloc(1, sizeof(rle_rgb_image));
    // The extra bytes keep the request above zero for an image of width 0, where a null result
    // would be taken for memory shortage.
    unsigned char* row = (unsigned char*)std::malloc((size_t)width * 3 + 3);
    unsigned char* classes = (unsigned char*)std::malloc((size_t)width + 1);
    uint16_t* pairs = (uint16_t*)std::malloc(((size_t)width + 2) * sizeof(uint16_t));
    bool ok = result && row && classes && pairs;
    if (ok)
        ok = rle_rgb_image_init(result, width, image->height, image->dpi) == 1;
    int32_t run_fill = 0, pixel_fill = 0;
    for (int r = 0; ok && r < image->height; ++r) {
        const uint16_t* old_runs = rle_rgb_image_row_runs(image, r);
        ok = old_runs && rle_rgb_image_row(image, r, row);
        if (!ok)
            break;
        if (r < y || r >= y + rect_height) {
            // Same pairs, same pixels: count the old row's pairs.
            int count = 0, column = 0;
            // The append needs a pair count, which has to be recovered by adding up columns: for
            // width 10, the pairs (4, 3) and (3, 0) reach the width after two.
            while (column < width) {
                int white = old_runs[2 * count], colour = old_runs[2 * count + 1];
                column += white + colour;
                ++count;
                if (white == 0 && colour == 0)
                    break;
            }
            ok = rle_rgb_image_append_row(result, old_runs, count, row, r, &run_fill,
                                          &pixel_fill) == 1;
            continue;
        }
        // Old pixels keep the class their pairs gave them; pasted ones are
        // classed by their bytes.
        std::memset(classes, 0, (size_t)width);
        // Spreads the old pairs out to one class per pixel, 1 for coloured, so the pasted stretch
        // can be overwritten without splitting runs by hand.
        int column = 0;
        for (const uint16_t* run = old_runs; column < width; run += 2) {
            int white = run[0], colour = run[1];
            column += white;
            for (int i = 0; i < colour && column + i < width; ++i)
                classes[column + i] = 1;
            column += colour;
            if (white == 0 && colour == 0)
                break;
        }
        const unsigned char* pasted = pixels + (size_t)rect_width * 3 * (r - y);
        std::memcpy(row + (size_t)x * 3, pasted, (size_t)rect_width * 3);
        for (int i = 0; i < rect_width; ++i)
            classes[x + i] = !is_white(pasted + (size_t)i * 3);
        // Encoding from the classes joins runs across the edges of the rectangle. In a white row
        // of 6, two coloured pixels pasted at x = 2 give 0, 0, 1, 1, 0, 0 and so the pairs (2, 2)
        // and (2, 0).
        int count = encode_runs(width, [classes](int i) { return classes[i] != 0; }, pairs);
        ok = rle_rgb_image_append_row(result, pairs, count, row, r, &run_fill, &pixel_fill) == 1;
    }
    std::free(row);
    std::free(classes);
    std::free(pairs);
    if (!ok) {
        if (result) {
            rle_rgb_image_free(result);
            std::free(result);
        }
        return nullptr;
    }
    // The old image is read until the last row is appended, and the caller keeps it on failure, so
    // it is released only now.
    rle_rgb_image_free(image);
    std::free(image);
    return result;
}
