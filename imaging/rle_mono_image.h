// The mono run image: a one-bit sheet held as the run lengths of its rows,
// never expanded to pixels, built straight from Group 4 TIFF files.
//
// Row encoding: unsigned 16-bit run lengths alternating white, black,
// white, ... always starting with a white run (0 when the row starts black)
// and adding up to `width`. Rows captured from the Group 4 decoder may end
// with a black run of 0; rows converted from colour may end with a white
// run. All of a row's runs lie in one block.
#pragma once

#include <cstdint>

enum {
    RLE_MONO_BLOCK_SLOTS = 4300,        // at most 4,299 are ever filled
    RLE_MONO_BLOCK_ENTRIES = 524288,    // 16-bit entries per 1 MiB block
};

// Allocated by its creator; the image owns its blocks and row arrays,
// released by rle_mono_image_free.
struct rle_mono_image {
    int32_t width;        // pixels per row
    int32_t height;       // rows
    int32_t dpi;
    int32_t block_count;  // run blocks in use
    int32_t row_count;    // rows stored so far; the next appended row's index
    int32_t block_fill;   // 16-bit entries used in the last block
    uint16_t** blocks;    // RLE_MONO_BLOCK_SLOTS pointers, zero-filled
    uint32_t* row_offset; // per row: first run, in 16-bit entries, in its block
    uint32_t* row_block;  // per row: block that holds its runs
};

// Zeroes the counters, allocates the block table and the zero-filled row
// arrays and sets width, height and dpi. 1 on success, 0 when an allocation
// failed or a side is negative or above 65,000 (what was allocated is left
// for rle_mono_image_free).
int rle_mono_image_init(rle_mono_image* image, int width, int height, int dpi);

// Frees every block, the table and the row arrays and zeroes all fields;
// the record stays with the caller. `image` may be null.
void rle_mono_image_free(rle_mono_image* image);

// Stores `run_count` runs as row `row_count`, from `runs16` or from `runs32`
// (exactly one given; 32-bit values are cut to their low 16 bits). Returns 1,
// or 0 when refused (memory, the block limit, no room for the row, or more
// runs than a block holds): nothing changes then.
int rle_mono_image_append_row(rle_mono_image* image, int run_count, const uint16_t* runs16,
                              const uint32_t* runs32);

// As rle_mono_image_append_row with 32-bit runs, but behind an extra
// leading white run of 0, which swaps the colour of every run: how rows of a
// min-is-black file are stored. Same results.
int rle_mono_image_append_row_inverted(rle_mono_image* image, int run_count,
                                       const uint32_t* runs32);

// The row's first run, or null for a missing image, a row outside
// 0 .. height - 1 or a row not stored.
const uint16_t* rle_mono_image_row_runs(const rle_mono_image* image, int row);

// How many runs the walk of row `row` may read at most (its runs end there
// even when they do not add up to the width); 0 when the row is not stored.
int rle_mono_image_row_run_limit(const rle_mono_image* image, int row);

// Reads a Group 4 TIFF (strips, not tiles) into a new image by capturing
// the decoder's runs (record from malloc: rle_mono_image_free then free()).
// A min-is-black file has its runs inverted so that black is always the
// second run of a pair. Null for a file that cannot be opened, is not a
// TIFF, is not Group 4, is tiled, is too large or fails to decode (libtiff
// reports a cut or corrupt strip: no partial sheet is handed over).
// Safe to call from several threads at once.
rle_mono_image* rle_mono_image_from_tiff(const char* path);

// libtiff's fax fill routine (TIFFTAG_FAXFILLFUNC): appends the runs from
// `first_run` to `end_run` as the next row of the calling thread's capture.
// `buffer` and `last_column` are ignored.
void rle_mono_fax_fill(unsigned char* buffer, uint32_t* first_run, uint32_t* end_run,
                       uint32_t last_column);

// Cuts a window out of `image`. With `scale` <= 1: a one-bit window of
// `width` x `height` at (x, y) in image pixels, rows padded to 32-bit words,
// bit 7 first; with `polarity` the background is 1 bits and black 0 bits,
// without it the reverse. With `scale` > 1: an eight-bit grey image (0
// black) reduced by `scale`, x, y, width, height in reduced pixels. A width
// or height of -1 reaches the image edge. Outputs width, height, dpi and
// bits (1 or 8). Returns a new buffer (free()), or null for a missing image,
// a window outside the image or an empty window.
unsigned char* image_mono_render(const rle_mono_image* image, bool polarity, double scale, int x,
                                 int y, int width, int height, int* out_width, int* out_height,
                                 int* out_dpi, int* out_bits);

// The reduction of image_mono_render with `scale` > 1 as 24-bit pixels
// (each grey value three times, rows of width * 3 bytes): what a toolkit
// image takes over without a further pass. Null as image_mono_render, and
// for `scale` <= 1.
unsigned char* image_mono_render_rgb(const rle_mono_image* image, double scale, int x, int y,
                                     int width, int height, int* out_width, int* out_height,
                                     int* out_dpi);

// The sheet as a canvas shows it: output pixel (k, j) stands for the source
// pixels from (x + k * step, y + j * step) to (x + (k + 1) * step, y + (j +
// 1) * step), the origin (x, y) in source pixels and not necessarily whole.
// With `step` above 1 each output pixel is the grey of the share of black
// among the source pixels it covers; up to 1, black or white as the source
// pixel under its centre. Pixels beyond the image are white. 24-bit pixels,
// rows of width * 3 bytes, in a new buffer (free()); null for a missing
// image, a size or step that is not positive, or no memory.
unsigned char* image_mono_view_rgb(const rle_mono_image* image, double step, double x, double y,
                                   int width, int height);

// Makes `destination` an independent copy of `source`, freeing it first.
// Returns 1, or 0 when the source is missing or has no block table or a
// block cannot be allocated (the destination then holds only what it
// allocated itself).
int rle_mono_image_copy(rle_mono_image* destination, const rle_mono_image* source);
