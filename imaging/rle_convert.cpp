// Conversions between mono and colour run images. Every row is handled
// through a mask of one byte per pixel (1 black or non-white), from which
// the result's runs are rebuilt maximal, so that zero runs or runs past the
// width in a damaged source never reach the result.
#include "imaging/rle_convert.h"

#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Eight mask bytes at once (0 when all are clear).
uint64_t mask_word(const unsigned char* mask)
{
    uint64_t word;
    std::memcpy(&word, mask, sizeof word);
    return word;
}

// Marks the black pixels of mono row `row` in `mask` (width bytes, zeroed
// by the caller). A row not stored leaves the mask white.
void mono_row_mask(const rle_mono_image* image, int row, unsigned char* mask)
{
    const uint16_t* runs = rle_mono_image_row_runs(image, row);
    if (!runs)
        return;
    const int limit = rle_mono_image_row_run_limit(image, row);
    int column = 0;
    for (int i = 0; i < limit && column < image->width; ++i) {
        int length = runs[i];
        if (length > image->width - column)
            length = image->width - column;
        if (i & 1)
            std::memset(mask + column, 1, (size_t)length);
        column += length;
    }
}

// Marks the non-white pixels of colour row `row` in `mask` (width bytes,
// zeroed by the caller). False when the row cannot be read.
bool rgb_row_mask(const rle_rgb_image* image, int row, unsigned char* mask)
{
    const uint16_t* runs = rle_rgb_image_row_runs(image, row);
    if (!runs)
        return false;
    int column = 0;
    for (int pair = 0; column < image->width && pair <= image->width; ++pair) {
        int white = runs[2 * pair], colour = runs[2 * pair + 1];
        column += white;
        if (column >= image->width)
            break;
        if (colour > image->width - column)
            colour = image->width - column;
        std::memset(mask + column, 1, (size_t)colour);
        column += colour;
        if (white == 0 && colour == 0 && pair > 0)
            break;
    }
    return true;
}

// A black span [begin, end) of a mono row.
struct span {
    int begin;
    int end;
};

// The black spans of mono row `row` in `spans` (room for width / 2 + 2),
// left to right, cut at the width, none empty and no two touching (black
// runs split by a white run of 0 become one span): as the mask of
// mono_row_mask would show them. Returns their count; a row not stored
// has none.
int mono_row_spans(const rle_mono_image* image, int row, span* spans)
{
    const uint16_t* runs = rle_mono_image_row_runs(image, row);
    if (!runs)
        return 0;
    const int limit = rle_mono_image_row_run_limit(image, row);
    int count = 0, column = 0;
    for (int i = 0; i < limit && column < image->width; ++i) {
        int length = runs[i];
        if (length > image->width - column)
            length = image->width - column;
        if ((i & 1) && length > 0) {
            if (count > 0 && spans[count - 1].end == column)
                spans[count - 1].end = column + length;
            else
                spans[count++] = span{column, column + length};
        }
        column += length;
    }
    return count;
}

// Writes `length` pixels of one colour at `out`.
void fill_colour(unsigned char* out, int length, unsigned char red, unsigned char green,
                 unsigned char blue)
{
    if (red == green && green == blue) {
        std::memset(out, red, (size_t)length * 3);
        return;
    }
    for (int i = 0; i < length; ++i, out += 3) {
        out[0] = red;
        out[1] = green;
        out[2] = blue;
    }
}

// One row of the comparison from the black spans of both sheets: the
// (white, marked) pairs into `pairs` (room for width + 2 entries), as
// mask_to_pairs would give them for the union of both, and the colours of
// the marked pixels packed left to right into `packed` (room for width * 3
// bytes). Returns the pair count.
int compare_row(const span* a, int a_count, const span* b, int b_count, int width,
                uint16_t* pairs, unsigned char* packed)
{
    int count = 0, ia = 0, ib = 0, x = 0;
    int white_begin = 0, marked_begin = -1;
    while (x < width) {
        while (ia < a_count && a[ia].end <= x)
            ++ia;
        while (ib < b_count && b[ib].end <= x)
            ++ib;
        const bool in_a = ia < a_count && a[ia].begin <= x;
        const bool in_b = ib < b_count && b[ib].begin <= x;
        int next = width;
        if (ia < a_count)
            next = std::min(next, in_a ? a[ia].end : a[ia].begin);
        if (ib < b_count)
            next = std::min(next, in_b ? b[ib].end : b[ib].begin);
        unsigned char* out = packed;
        if (in_a || in_b)
            packed += (size_t)(next - x) * 3;
        if (in_a && in_b)
            fill_colour(out, next - x, RLE_COMPARE_BOTH_GREY, RLE_COMPARE_BOTH_GREY,
                        RLE_COMPARE_BOTH_GREY);
        else if (in_a)
            fill_colour(out, next - x, RLE_COMPARE_FIRST_RED, RLE_COMPARE_FIRST_REST,
                        RLE_COMPARE_FIRST_REST);
        else if (in_b)
            fill_colour(out, next - x, RLE_COMPARE_SECOND_RED, RLE_COMPARE_SECOND_GREEN,
                        RLE_COMPARE_SECOND_RED);
        if ((in_a || in_b) && marked_begin < 0) {
            marked_begin = x;
        } else if (!in_a && !in_b && marked_begin >= 0) {
            pairs[2 * count] = (uint16_t)(marked_begin - white_begin);
            pairs[2 * count + 1] = (uint16_t)(x - marked_begin);
            ++count;
            white_begin = x;
            marked_begin = -1;
        }
        x = next;
    }
    if (marked_begin < 0)
        marked_begin = width;
    pairs[2 * count] = (uint16_t)(marked_begin - white_begin);
    pairs[2 * count + 1] = (uint16_t)(width - marked_begin);
    return count + 1;
}

// Writes the (white, marked) pairs of `mask` into `pairs` (room for
// width + 2 entries) and returns their count: maximal runs, only the first
// pair may have a white count of 0 and only the last a marked count of 0.
int mask_to_pairs(const unsigned char* mask, int width, uint16_t* pairs)
{
    int count = 0, x = 0;
    while (x < width) {
        int start = x;
        // Drawings are mostly white: pass eight clear bytes at a time.
        while (x + 8 <= width && !mask_word(mask + x))
            x += 8;
        while (x < width && !mask[x])
            ++x;
        int white = x - start;
        start = x;
        while (x < width && mask[x])
            ++x;
        pairs[2 * count] = (uint16_t)white;
        pairs[2 * count + 1] = (uint16_t)(x - start);
        ++count;
    }
    return count;
}

// Row buffers of one conversion.
struct row_buffers {
    unsigned char* mask;
    unsigned char* mask2;
    unsigned char* pixels;
    uint16_t* pairs;
};

bool buffers_alloc(row_buffers* b, int width)
{
    b->mask = (unsigned char*)std::malloc((size_t)width);
    b->mask2 = (unsigned char*)std::malloc((size_t)width);
    b->pixels = (unsigned char*)std::malloc((size_t)width * 3);
    b->pairs = (uint16_t*)std::malloc(((size_t)width + 2) * sizeof(uint16_t));
    return b->mask && b->mask2 && b->pixels && b->pairs;
}

void buffers_free(row_buffers* b)
{
    std::free(b->mask);
    std::free(b->mask2);
    std::free(b->pixels);
    std::free(b->pairs);
}

bool usable(const rle_mono_image* image)
{
    return image && image->width > 0 && image->height > 0 && image->blocks;
}

bool usable(const rle_rgb_image* image)
{
    return image && image->width > 0 && image->height > 0 && image->run_blocks;
}

rle_rgb_image* new_rgb(int width, int height, int dpi)
{
    rle_rgb_image* image = (rle_rgb_image*)std::calloc(1, sizeof(rle_rgb_image));
    if (image && !rle_rgb_image_init(image, width, height, dpi)) {
        rle_rgb_image_free(image);
        std::free(image);
        return nullptr;
    }
    return image;
}

void delete_rgb(rle_rgb_image* image)
{
    rle_rgb_image_free(image);
    std::free(image);
}

}  // namespace

uint16_t* rle_mono_image_row_pairs(const rle_mono_image* image, int row, int* pair_count)
{
    if (!usable(image) || row < 0 || row >= image->height || !pair_count)
        return nullptr;
    const int width = image->width;
    uint16_t* pairs = (uint16_t*)std::malloc(((size_t)width + 2) * sizeof(uint16_t));
    unsigned char* mask = (unsigned char*)std::calloc(1, (size_t)width);
    if (pairs && mask) {
        mono_row_mask(image, row, mask);
        *pair_count = mask_to_pairs(mask, width, pairs);
    } else {
        std::free(pairs);
        pairs = nullptr;
    }
    std::free(mask);
    return pairs;
}

rle_rgb_image* rle_rgb_image_from_mono(const rle_mono_image* mono, int grey)
{
    if (!usable(mono))
        return nullptr;
    const int width = mono->width;
    row_buffers b;
    rle_rgb_image* image = buffers_alloc(&b, width) ? new_rgb(width, mono->height, mono->dpi)
                                                    : nullptr;
    if (image) {
        std::memset(b.pixels, grey & 0xFF, (size_t)width * 3);
        int32_t run_fill = 0, pixel_fill = 0;
        for (int y = 0; y < mono->height; ++y) {
            std::memset(b.mask, 0, (size_t)width);
            mono_row_mask(mono, y, b.mask);
            int count = mask_to_pairs(b.mask, width, b.pairs);
            rle_rgb_image_append_row(image, b.pairs, count, b.pixels, y, &run_fill, &pixel_fill);
        }
    }
    buffers_free(&b);
    return image;
}

rle_rgb_image* rle_rgb_image_add_mono(rle_rgb_image* color, const rle_mono_image* mono, int grey)
{
    if (!usable(color) || !usable(mono) || color->width != mono->width ||
        color->height != mono->height)
        return nullptr;
    const int width = color->width;
    row_buffers b;
    rle_rgb_image* image = buffers_alloc(&b, width) ? new_rgb(width, color->height, color->dpi)
                                                    : nullptr;
    bool ok = image != nullptr;
    int32_t run_fill = 0, pixel_fill = 0;
    for (int y = 0; ok && y < color->height; ++y) {
        std::memset(b.mask, 0, (size_t)width);
        std::memset(b.mask2, 0, (size_t)width);
        ok = rle_rgb_image_row(color, y, b.pixels) && rgb_row_mask(color, y, b.mask);
        mono_row_mask(mono, y, b.mask2);
        for (int x = 0; ok && x < width; ++x)
            if (b.mask2[x]) {
                std::memset(b.pixels + (size_t)x * 3, grey & 0xFF, 3);
                b.mask[x] = 1;
            }
        if (ok) {
            int count = mask_to_pairs(b.mask, width, b.pairs);
            rle_rgb_image_append_row(image, b.pairs, count, b.pixels, y, &run_fill, &pixel_fill);
        }
    }
    buffers_free(&b);
    if (!ok) {
        delete_rgb(image);
        return nullptr;
    }
    delete_rgb(color);
    return image;
}

rle_rgb_image* rle_rgb_image_compare_mono(const rle_mono_image* first,
                                          const rle_mono_image* second)
{
    if (!usable(first) || !usable(second) || first->width != second->width ||
        first->height != second->height)
        return nullptr;
    const int width = first->width;
    // Each row is worked by its black spans on either sheet, never pixel by
    // pixel: the cost follows the ink, and a white sheet costs a pair per row.
    row_buffers b;
    const size_t span_room = (size_t)width / 2 + 2;
    span* first_spans = (span*)std::malloc(span_room * sizeof(span));
    span* second_spans = (span*)std::malloc(span_room * sizeof(span));
    rle_rgb_image* image = buffers_alloc(&b, width) && first_spans && second_spans
                               ? new_rgb(width, first->height, first->dpi)
                               : nullptr;
    bool ok = image != nullptr;
    int32_t run_fill = 0, pixel_fill = 0;
    for (int y = 0; ok && y < first->height; ++y) {
        const int first_count = mono_row_spans(first, y, first_spans);
        const int second_count = mono_row_spans(second, y, second_spans);
        const int count = compare_row(first_spans, first_count, second_spans, second_count,
                                      width, b.pairs, b.pixels);
        ok = rle_rgb_image_append_packed_row(image, b.pairs, count, b.pixels, y, &run_fill,
                                             &pixel_fill) == 1;
    }
    buffers_free(&b);
    std::free(first_spans);
    std::free(second_spans);
    if (!ok) {
        delete_rgb(image);
        return nullptr;
    }
    return image;
}

rle_mono_image* rle_mono_image_from_rgb(const rle_rgb_image* color)
{
    if (!usable(color))
        return nullptr;
    const int width = color->width;
    row_buffers b;
    rle_mono_image* image = nullptr;
    bool ok = buffers_alloc(&b, width);
    if (ok) {
        image = (rle_mono_image*)std::calloc(1, sizeof(rle_mono_image));
        ok = image && rle_mono_image_init(image, width, color->height, color->dpi);
    }
    for (int y = 0; ok && y < color->height; ++y) {
        std::memset(b.mask, 0, (size_t)width);
        rgb_row_mask(color, y, b.mask);
        const int count = mask_to_pairs(b.mask, width, b.pairs);
        // Pairs become alternating runs; the last pair's black count of 0
        // is dropped, so a row ending white has an odd number of runs.
        const int runs = b.pairs[2 * count - 1] == 0 ? 2 * count - 1 : 2 * count;
        rle_mono_image_append_row(image, runs, b.pairs, nullptr);
    }
    buffers_free(&b);
    if (!ok && image) {
        rle_mono_image_free(image);
        std::free(image);
        image = nullptr;
    }
    return image;
}
