// The colour run image: a 24-bit sheet held as (white, non-white) run pairs
// per row plus the colours of the non-white pixels only, in pooled blocks.
//
// Row encoding: pairs of unsigned 16-bit counts (white, non-white) read left
// to right, adding up to `width`; only the first pair may have a white count
// of 0 and only the last a non-white count of 0. A pixel is white when its
// three bytes are 255. The row's pixel data is the three bytes of each
// non-white pixel, left to right, in the byte order of the source rows.
// A row's pairs lie in one run block and its pixels in one pixel block.
#pragma once

#include <cstdint>

enum {
    RLE_RGB_RUN_BLOCK_SLOTS = 8600,
    RLE_RGB_RUN_BLOCK_ENTRIES = 524288,     // 16-bit entries per 1 MiB run block
    RLE_RGB_PIXEL_BLOCK_SLOTS = 512,
    RLE_RGB_PIXEL_BLOCK_BYTES = 25165824,   // 24 MiB
};

// Allocated by its creator; the image owns its blocks and arrays, released
// by rle_rgb_image_free.
struct rle_rgb_image {
    int32_t width;             // pixels per row
    int32_t height;            // rows
    int32_t dpi;               // carried unchanged by every operation
    int32_t run_block_count;   // run blocks in use
    int32_t pixel_block_count; // pixel blocks in use
    uint16_t** run_blocks;     // RLE_RGB_RUN_BLOCK_SLOTS pointers, zero-filled
    uint32_t* row_run_offset;  // per row: first pair, in 16-bit entries, in its block
    uint32_t* row_run_block;   // per row: run block holding its pairs
    unsigned char** pixel_blocks;  // RLE_RGB_PIXEL_BLOCK_SLOTS pointers
    uint32_t* row_pixel_offset;    // per row: byte offset of its first stored pixel
    uint32_t* row_pixel_block;     // per row: pixel block holding its pixels
};

// Allocates the tables and the zero-filled row arrays of `image` and sets
// width, height and dpi. Returns 1, or 0 when an allocation failed or a side
// is negative or above 65,000 (what was allocated is left for
// rle_rgb_image_free).
int rle_rgb_image_init(rle_rgb_image* image, int width, int height, int dpi);

// Frees every block, both tables and the row arrays, and zeroes all fields;
// the record stays with the caller. `image` may be null.
void rle_rgb_image_free(rle_rgb_image* image);

// The size of each run block of `image` in 16-bit entries, and of each
// pixel block in bytes: what the whole image can need (every row at its
// most, width + 2 entries and width * 3 bytes; at least 4,096), and no more
// than RLE_RGB_RUN_BLOCK_ENTRIES and RLE_RGB_PIXEL_BLOCK_BYTES, so that a
// small image never holds megabytes of blocks.
int rle_rgb_image_run_block_entries(const rle_rgb_image* image);
int rle_rgb_image_pixel_block_bytes(const rle_rgb_image* image);

// Run-encodes one 24-bit row of `width` pixels. Returns a new buffer of
// width + 2 entries (caller frees with free()) holding *pair_count pairs, or
// null when memory is short.
uint16_t* rle_rgb_encode_row(const unsigned char* row, int width, int* pair_count);

// Appends row `row` (rows are appended 0 .. height - 1 in order) from its
// `pairs` and its 24-bit `pixels`. `run_fill` (16-bit entries used in the
// current run block) and `pixel_fill` (bytes used in the current pixel
// block) are the caller's cursors, 0 for a new image. Returns 1, or 0 when a
// block could not be allocated or the block tables are full.
int rle_rgb_image_append_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count,
                             const unsigned char* pixels, int row, int32_t* run_fill,
                             int32_t* pixel_fill);

// As rle_rgb_image_append_row, with `packed` holding only the row's
// non-white pixels, left to right (those of runs cut at the width left out):
// one copy per row instead of one per run.
int rle_rgb_image_append_packed_row(rle_rgb_image* image, const uint16_t* pairs, int pair_count,
                                    const unsigned char* packed, int row, int32_t* run_fill,
                                    int32_t* pixel_fill);

// The row's first pair inside its run block, or null for a missing image or
// a row outside 0 .. height - 1.
const uint16_t* rle_rgb_image_row_runs(const rle_rgb_image* image, int row);

// Expands row `row` into `out` (width * 3 bytes). False, `out` untouched,
// for a missing image or buffer or a row outside 0 .. height - 1.
bool rle_rgb_image_row(const rle_rgb_image* image, int row, unsigned char* out);

// A new image (record from malloc, free with rle_rgb_image_free then free())
// of `height` rows of width * 3 bytes of `pixels`. Null when bits is not 24,
// pixels are missing, or memory is short.
rle_rgb_image* rle_rgb_image_from_raw(const unsigned char* pixels, int width, int height,
                                      int bits, int dpi);

// A new image in which the rectangle of `rect_width` x `rect_height` at
// (x, y), which must lie inside the image, is replaced by `pixels` (rows of
// rect_width * 3 bytes). On success the old image is freed, record
// included. Null, the old image left as it was and still the caller's, when
// the rectangle is not inside the image or memory is short.
rle_rgb_image* rle_rgb_image_paste(rle_rgb_image* image, const unsigned char* pixels,
                                   int rect_width, int rect_height, int x, int y);
