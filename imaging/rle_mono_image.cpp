// The mono run image record: building rows into blocks, copying, and
// cutting one-bit windows or reduced grey images out of the runs.
#include "imaging/rle_mono_image.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/rle_mono_block_pool.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

int rle_mono_image_init(rle_mono_image* image, int width, int height, int dpi)
{
    *image = rle_mono_image{};
    if (width < 0 || height < 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE)
        return 0;
    size_t rows = height > 0 ? (size_t)height : 1;
    if (!(image->blocks = (uint16_t**)std::calloc(RLE_MONO_BLOCK_SLOTS, sizeof(uint16_t*))))
        return 0;
    if (!(image->row_offset = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    if (!(image->row_block = (uint32_t*)std::calloc(rows, sizeof(uint32_t))))
        return 0;
    image->width = width;
    image->height = height;
    image->dpi = dpi;
    return 1;
}

void rle_mono_image_free(rle_mono_image* image)
{
    if (!image)
        return;
    if (image->blocks)
        for (int i = 0; i < image->block_count; ++i)
            rle_mono_block_give(image->blocks[i]);
    std::free(image->blocks);
    std::free(image->row_offset);
    std::free(image->row_block);
    *image = rle_mono_image{};
}

// Makes room for `entries` more 16-bit entries; returns where they go, or
// null when refused.
static uint16_t* reserve_row(rle_mono_image* image, long long entries)
{
    if (!image || !image->blocks || image->row_count >= image->height || entries < 0 ||
        entries > RLE_MONO_BLOCK_ENTRIES)
        return nullptr;
    if (image->block_count == 0 || RLE_MONO_BLOCK_ENTRIES - image->block_fill < entries) {
        if (image->block_count >= RLE_MONO_BLOCK_SLOTS - 1)
            return nullptr;
        uint16_t* block = rle_mono_block_take();
        if (!block)
            return nullptr;
        image->blocks[image->block_count++] = block;
        image->block_fill = 0;
    }
    return image->blocks[image->block_count - 1] + image->block_fill;
}

// Records the row just written at block_fill with `entries` entries.
static void commit_row(rle_mono_image* image, int entries)
{
    image->row_offset[image->row_count] = (uint32_t)image->block_fill;
    image->row_block[image->row_count] = (uint32_t)(image->block_count - 1);
    image->block_fill += entries;
    image->row_count += 1;
}

int rle_mono_image_append_row(rle_mono_image* image, int run_count, const uint16_t* runs16,
                              const uint32_t* runs32)
{
    assert((runs16 == nullptr) != (runs32 == nullptr));
    uint16_t* out = reserve_row(image, run_count);
    if (!out)
        return 0;
    if (runs16)
        std::memcpy(out, runs16, (size_t)run_count * sizeof(uint16_t));
    else
        for (int i = 0; i < run_count; ++i)
            out[i] = (uint16_t)runs32[i];
    commit_row(image, run_count);
    return 1;
}

// Appends 32-bit runs behind a leading white run of 0, which swaps the
// colour of every run: used for min-is-black captures.
int rle_mono_image_append_row_inverted(rle_mono_image* image, int run_count,
                                       const uint32_t* runs32)
{
    uint16_t* out = reserve_row(image, (long long)run_count + 1);
    if (!out)
        return 0;
    out[0] = 0;
    for (int i = 0; i < run_count; ++i)
        out[i + 1] = (uint16_t)runs32[i];
    commit_row(image, run_count + 1);
    return 1;
}

const uint16_t* rle_mono_image_row_runs(const rle_mono_image* image, int row)
{
    if (!image || !image->blocks || row < 0 || row >= image->height || row >= image->row_count)
        return nullptr;
    return image->blocks[image->row_block[row]] + image->row_offset[row];
}

int rle_mono_image_copy(rle_mono_image* destination, const rle_mono_image* source)
{
    rle_mono_image_free(destination);
    if (!source || !source->blocks)
        return 0;
    if (!rle_mono_image_init(destination, source->width, source->height, source->dpi))
        return 0;
    destination->row_count = source->row_count;
    destination->block_fill = source->block_fill;
    for (int i = 0; i < source->block_count; ++i) {
        uint16_t* block = rle_mono_block_take();
        if (!block)
            return 0;
        std::memcpy(block, source->blocks[i], RLE_MONO_BLOCK_ENTRIES * sizeof(uint16_t));
        destination->blocks[i] = block;
        destination->block_count = i + 1;
    }
    size_t rows = (size_t)std::max(source->height, 0);
    std::memcpy(destination->row_offset, source->row_offset, rows * sizeof(uint32_t));
    std::memcpy(destination->row_block, source->row_block, rows * sizeof(uint32_t));
    return 1;
}

// Sets (value 1) or clears `count` bits of `row` from bit `start`, whole
// bytes inside the span and masks at its ends.
static void fill_bits(unsigned char* row, int start, int count, bool value)
{
    if (count <= 0)
        return;
    int end = start + count;  // exclusive
    int first_byte = start >> 3, last_byte = (end - 1) >> 3;
    unsigned char head = (unsigned char)(0xFF >> (start & 7));
    unsigned char tail = (unsigned char)(0xFF << (7 - ((end - 1) & 7)));
    if (first_byte == last_byte) {
        unsigned char mask = head & tail;
        row[first_byte] = value ? (row[first_byte] | mask) : (row[first_byte] & ~mask);
        return;
    }
    row[first_byte] = value ? (row[first_byte] | head) : (row[first_byte] & ~head);
    if (last_byte - first_byte > 1)
        std::memset(row + first_byte + 1, value ? 0xFF : 0x00, (size_t)(last_byte - first_byte - 1));
    row[last_byte] = value ? (row[last_byte] | tail) : (row[last_byte] & ~tail);
}

// How many runs row `row` can hold at most: up to the next row in the same
// block, or to the block's fill. Walks stop there even when a row's runs do
// not add up to the width.
static int row_run_limit(const rle_mono_image* image, int row)
{
    assert(row >= 0 && row < image->row_count);
    uint32_t block = image->row_block[row];
    if (row + 1 < image->row_count && image->row_block[row + 1] == block)
        return (int)(image->row_offset[row + 1] - image->row_offset[row]);
    if ((int)block == image->block_count - 1)
        return image->block_fill - (int)image->row_offset[row];
    return RLE_MONO_BLOCK_ENTRIES - (int)image->row_offset[row];
}

int rle_mono_image_row_run_limit(const rle_mono_image* image, int row)
{
    if (!rle_mono_image_row_runs(image, row))
        return 0;
    return row_run_limit(image, row);
}

static unsigned char* render_mono(const rle_mono_image* image, bool polarity, int x, int y,
                                  int width, int height, int* out_width, int* out_height)
{
    if (x >= image->width || y >= image->height)
        return nullptr;
    if (width == -1 || width > image->width - x)
        width = image->width - x;
    if (height == -1 || height > image->height - y)
        height = image->height - y;
    const size_t stride = image_row_bytes(width, 1);
    const size_t total = image_buffer_bytes((long long)stride, height);
    if (total == 0)
        return nullptr;
    unsigned char* out = (unsigned char*)std::malloc(total);
    if (!out)
        return nullptr;
    std::memset(out, polarity ? 0xFF : 0x00, total);
    const int right = x + width;
    for (int r = 0; r < height; ++r) {
        const uint16_t* runs = rle_mono_image_row_runs(image, y + r);
        if (!runs)
            break;
        unsigned char* row = out + stride * r;
        const int limit = row_run_limit(image, y + r);
        int column = 0;
        for (int i = 0; i < limit && column < image->width && column < right; ++i) {
            int length = runs[i];
            int start = std::max(column, x), end = std::min(column + length, right);
            if ((i & 1) && end > start)
                fill_bits(row, start - x, end - start, !polarity);
            column += length;
        }
    }
    *out_width = width;
    *out_height = height;
    return out;
}

static unsigned char* render_grey(const rle_mono_image* image, double s, int x, int y, int width,
                                  int height, int* out_width, int* out_height)
{
    const double reduced_width = image->width / s, reduced_height = image->height / s;
    if (width == -1)
        width = (int)reduced_width;
    if (reduced_width < (double)x + width)
        width = (int)(reduced_width - x);
    if (height == -1)
        height = (int)reduced_height;
    if (reduced_height < (double)y + height)
        height = (int)(reduced_height - y);
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t total = image_buffer_bytes(width, height);
    if (total == 0)
        return nullptr;
    unsigned char* out = (unsigned char*)std::malloc(total);
    // Column k of the output covers source columns bounds[k] .. bounds[k+1].
    int* bounds = (int*)std::malloc(((size_t)width + 1) * sizeof(int));
    uint32_t* counters = (uint32_t*)std::calloc((size_t)width, sizeof(uint32_t));
    if (!out || !bounds || !counters) {
        std::free(out);
        std::free(bounds);
        std::free(counters);
        return nullptr;
    }
    std::memset(out, 255, total);
    const int c0 = (int)(x * s);
    for (int k = 0; k <= width; ++k)
        bounds[k] = std::min(c0 + (int)(k * s), image->width);
    const int c1 = std::min((int)((x + width) * s), image->width);
    // The output column of each source column from c0 to c1: the last k
    // whose bounds[k] is at or before it (0 when none is).
    int* column_of = c1 > c0 ? (int*)std::malloc((size_t)(c1 - c0) * sizeof(int)) : nullptr;
    if (c1 > c0 && !column_of) {
        std::free(out);
        std::free(bounds);
        std::free(counters);
        return nullptr;
    }
    for (int a = c0, k = 0; a < c1; ++a) {
        while (k < width - 1 && bounds[k + 1] <= a)
            ++k;
        column_of[a - c0] = k;
    }

    int counted = 0, since_last = 0, written = 0;
    for (int source = (int)(y * s); source < image->height && written < height; ++source) {
        const uint16_t* runs = rle_mono_image_row_runs(image, source);
        if (!runs)
            continue;
        const int limit = row_run_limit(image, source);
        int column = 0;
        for (int i = 0; i < limit && column < image->width && column < c1; ++i) {
            int length = runs[i];
            int a = std::max(column, c0), b = std::min(column + length, c1);
            if ((i & 1) && b > a) {
                int k = column_of[a - c0];
                for (; k < width && bounds[k] < b; ++k)
                    counters[k] += (uint32_t)(std::min(b, bounds[k + 1]) - std::max(a, bounds[k]));
            }
            column += length;
        }
        ++counted;
        ++since_last;
        if (counted / s >= written) {
            unsigned char* row = out + (size_t)width * written;
            for (int k = 0; k < width; ++k) {
                if (counters[k]) {
                    double cover = (double)since_last * (bounds[k + 1] - bounds[k]);
                    int grey = 255 - (int)(255.0 * counters[k] / (cover > 0 ? cover : 1));
                    row[k] = (unsigned char)std::max(grey, 0);
                }
            }
            std::memset(counters, 0, (size_t)width * sizeof(uint32_t));
            since_last = 0;
            ++written;
        }
    }
    std::free(column_of);
    std::free(bounds);
    std::free(counters);
    *out_width = width;
    *out_height = height;
    return out;
}

unsigned char* image_mono_render(const rle_mono_image* image, bool polarity, double scale, int x,
                                 int y, int width, int height, int* out_width, int* out_height,
                                 int* out_dpi, int* out_bits)
{
    if (!image || !image->blocks || width < -1 || height < -1 || !(scale > 0))
        return nullptr;
    // Positions before the image count as its first row and column.
    x = std::max(x, 0);
    y = std::max(y, 0);
    unsigned char* out;
    if (scale <= 1) {
        out = render_mono(image, polarity, x, y, width, height, out_width, out_height);
        if (out) {
            *out_dpi = image->dpi;
            *out_bits = 1;
        }
    } else {
        out = render_grey(image, scale, x, y, width, height, out_width, out_height);
        if (out) {
            *out_dpi = (int)(image->dpi / scale);
            *out_bits = 8;
        }
    }
    return out;
}
