// The mono run image record: building rows into blocks, copying, and
// cutting one-bit windows or reduced grey images out of the runs.
#include "imaging/rle_mono_image.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/rle_mono_block_pool.h"
#include "imaging/view_axis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The grey of `black` pixels out of `cover` (0 black).
static unsigned char grey_of(uint32_t black, double cover)
{
    int grey = 255 - (int)(255.0 * black / (cover > 0 ? cover : 1));
    return (unsigned char)std::max(grey, 0);
}

// The grey levels of each cover up to most_cover, each cover's table made
// when first asked for: a reduced drawing asks for a few covers over and
// over, and a look-up costs far less than the division.
class grey_levels {
public:
    // The levels of 0 .. cover black pixels, or null for a cover without a table.
    const unsigned char* of_cover(long long cover)
    {
        if (cover <= 0 || cover > most_cover)
            return nullptr;
        std::vector<unsigned char>& levels = tables_[cover];
        if (levels.empty()) {
            levels.resize((size_t)cover + 1);
            for (int b = 0; b <= (int)cover; ++b)
                levels[b] = grey_of((uint32_t)b, (double)cover);
        }
        return levels.data();
    }

private:
    static const int most_cover = 1024;
    std::vector<std::vector<unsigned char>> tables_ =
        std::vector<std::vector<unsigned char>>(most_cover + 1);
};

// The black pixels counted per output column of the reduced row in the
// making, and the columns that have any, in the order they got them.
struct black_counts {
    uint32_t* counters;  // per output column, zero-filled
    int* touched;        // room for one entry per output column
    int touched_count;

    void add(int k, uint32_t black)
    {
        if (!black)
            return;
        if (!counters[k])
            touched[touched_count++] = k;
        counters[k] += black;
    }
};

// Writes one reduced row and clears the counts: white where no black was
// counted, else the grey of the counted share of the covered source
// pixels, each value repeated `channels` times. Column k spans widths[k]
// source columns; by_width[w] holds the levels of a column w wide over the
// row's source rows (null: divide).
template <int channels>
static void write_grey_row(unsigned char* row, black_counts& counts, const int* widths, int width,
                           int since_last, const unsigned char* const* by_width)
{
    std::memset(row, 255, (size_t)width * channels);
    for (int i = 0; i < counts.touched_count; ++i) {
        const int k = counts.touched[i];
        const uint32_t black = counts.counters[k];
        counts.counters[k] = 0;
        const long long cover = (long long)since_last * widths[k];
        const unsigned char* levels = by_width[widths[k]];
        unsigned char value = levels && black <= cover ? levels[black]
                                                       : grey_of(black, (double)cover);
        for (int c = 0; c < channels; ++c)
            row[(size_t)k * channels + c] = value;
    }
    counts.touched_count = 0;
}

// Adds the black pixels of one source row between columns c0 and c1,
// `times` over, to the counters of the output columns they fall in.
static void count_row(const uint16_t* runs, int limit, int c0, int c1, const int* bounds,
                      const int* column_of, int width, uint32_t times, black_counts& counts)
{
    const uint16_t* p = runs;
    const uint16_t* const end = runs + limit;
    int column = 0;
    // Runs alternate white, black; c1 never passes the image width.
    while (p < end && column < c1) {
        column += *p++;
        if (p == end || column >= c1)
            break;
        const int black_end = column + *p++;
        const int a = std::max(column, c0), b = std::min(black_end, c1);
        column = black_end;
        if (b <= a)
            continue;
        int k = column_of[a - c0];
        if (b <= bounds[k + 1]) {
            // The common case: the run ends inside the output column it starts in.
            counts.add(k, times * (uint32_t)(b - a));
            continue;
        }
        for (; k < width && bounds[k] < b; ++k)
            counts.add(k, times * (uint32_t)(std::min(b, bounds[k + 1]) - std::max(a, bounds[k])));
    }
}

// A reduction of the runs to grey: output column k covers the source
// columns bounds[k] .. bounds[k+1] (exclusive), output row j the source rows
// from the end of row j - 1 (row 0: from `first_row`) to row_ends[j]
// (exclusive). Rows the image ends before (or whose source rows were never
// stored), and columns that cover nothing, stay white. One grey byte per pixel, repeated `channels` times; a new
// buffer (free()), or null when memory runs out.
template <int channels>
static unsigned char* reduce_grey(const rle_mono_image* image, const int* bounds, int width,
                                  int first_row, const int* row_ends, int height)
{
    const size_t row_bytes = (size_t)width * channels;
    const size_t total = image_buffer_bytes((long long)row_bytes, height);
    if (total == 0)
        return nullptr;
    unsigned char* out = (unsigned char*)std::malloc(total);
    if (!out)
        return nullptr;
    const int c0 = bounds[0], c1 = bounds[width];
    // The output column of each source column from c0 to c1: the last k
    // whose bounds[k] is at or before it (0 when none is).
    std::vector<int> column_of(c1 > c0 ? (size_t)(c1 - c0) : 0);
    for (int a = c0, k = 0; a < c1; ++a) {
        while (k < width - 1 && bounds[k + 1] <= a)
            ++k;
        column_of[a - c0] = k;
    }
    std::vector<uint32_t> counters((size_t)width, 0);
    std::vector<int> touched((size_t)width);
    black_counts counts{counters.data(), touched.data(), 0};

    // A source row whose runs repeat the row before (a drawing's lines run
    // on for many rows) is not walked again: the row is counted once with
    // the number of times it came.
    const uint16_t* held = nullptr;
    int held_limit = 0;
    uint32_t held_times = 0;
    auto count_held = [&] {
        if (held_times)
            count_row(held, held_limit, c0, c1, bounds, column_of.data(), width, held_times,
                      counts);
        held_times = 0;
    };
    const size_t most_runs = (size_t)image->width + 2;
    grey_levels levels;
    std::vector<int> widths(width);
    int widest = 0;
    for (int k = 0; k < width; ++k)
        widest = std::max(widest, widths[k] = bounds[k + 1] - bounds[k]);
    std::vector<const unsigned char*> by_width((size_t)widest + 1);
    // The last output rows made of one source row each, of two different
    // counts of source rows.
    struct single_row_output {
        const uint16_t* runs;
        int since_last;
        int row;
    } recent[2] = {{nullptr, 0, 0}, {nullptr, 0, 0}};
    int since_last = 0, written = 0;
    for (int source = std::max(first_row, 0); written < height;) {
        if (source < row_ends[written] && source < image->height) {
            const uint16_t* runs = rle_mono_image_row_runs(image, source);
            // Rows never stored end the sheet: what they would have made stays white.
            if (!runs)
                break;
            {
                const int limit = row_run_limit(image, source);
                if (held && limit == held_limit && (size_t)limit <= most_runs &&
                    std::memcmp(runs, held, (size_t)limit * sizeof *runs) == 0) {
                    ++held_times;
                } else {
                    count_held();
                    held = runs;
                    held_limit = limit;
                    held_times = 1;
                }
                ++since_last;
            }
            ++source;
            continue;
        }
        if (source < row_ends[written])
            break; // the sheet ends before this output row does
        unsigned char* row = out + row_bytes * written;
        // An output row made of one source row only, as often as an
        // earlier output row was made of it, is that row again.
        const bool one_row = since_last > 0 && held_times == (uint32_t)since_last;
        single_row_output* same = nullptr;
        for (single_row_output& earlier : recent)
            if (one_row && earlier.runs == held && earlier.since_last == since_last)
                same = &earlier;
        if (same) {
            std::memcpy(row, out + row_bytes * same->row, row_bytes);
            held_times = 0;
        } else {
            count_held();
            for (int w = 0; w <= widest; ++w)
                by_width[w] = levels.of_cover((long long)since_last * w);
            write_grey_row<channels>(row, counts, widths.data(), width, since_last,
                                     by_width.data());
        }
        if (one_row) {
            // Kept per count of source rows: a reduction by 7.2 makes
            // rows of 7 and of 8 source rows in turn.
            const single_row_output made{held, since_last, written};
            if (recent[0].since_last == since_last) {
                recent[0] = made;
            } else if (recent[1].since_last == since_last) {
                recent[1] = made;
            } else {
                recent[0] = recent[1];
                recent[1] = made;
            }
        }
        since_last = 0;
        ++written;
    }
    // Rows the sheet ran out before stay white.
    if (written < height)
        std::memset(out + row_bytes * written, 255, row_bytes * (size_t)(height - written));
    return out;
}

// The reduction by `s` of the window at (x, y) (reduced pixels), one grey
// byte per pixel repeated `channels` times per pixel. Output row 0 is made
// of the window's first source row; row j of the source rows counted up
// to the first count n with n / s >= j.
template <int channels>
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
    std::vector<int> bounds((size_t)width + 1);
    const int c0 = (int)(x * s);
    for (int k = 0; k <= width; ++k)
        bounds[k] = std::min(c0 + (int)(k * s), image->width);
    const int r0 = (int)(y * s);
    std::vector<int> row_ends((size_t)height);
    for (int j = 0, n = 0; j < height; ++j) {
        do
            ++n;
        while (n / s < j);
        row_ends[j] = r0 + n;
    }
    unsigned char* out = reduce_grey<channels>(image, bounds.data(), width, r0, row_ends.data(), height);
    if (out) {
        *out_width = width;
        *out_height = height;
    }
    return out;
}

// 24-bit pixels of a view at `step` <= 1: each output pixel black or white
// as the source pixel under its centre.
static unsigned char* sample_rgb(const rle_mono_image* image, double step, double x, double y,
                                 int width, int height)
{
    const size_t row_bytes = (size_t)width * 3;
    const size_t total = image_buffer_bytes((long long)row_bytes, height);
    unsigned char* out = total ? (unsigned char*)std::malloc(total) : nullptr;
    if (!out)
        return nullptr;
    const std::vector<int> columns = view_axis_centres(x, step, width, image->width);
    const std::vector<int> rows = view_axis_centres(y, step, height, image->height);
    int lo = image->width, hi = -1;
    for (int c : columns)
        if (c >= 0) {
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
    // The black source pixels of columns lo .. hi of the row last expanded.
    std::vector<unsigned char> ink(hi >= lo ? (size_t)(hi - lo + 1) : 0);
    for (int j = 0; j < height; ++j) {
        unsigned char* row = out + row_bytes * j;
        if (j > 0 && rows[j] == rows[j - 1]) {
            std::memcpy(row, row - row_bytes, row_bytes);
            continue;
        }
        const uint16_t* runs = rows[j] >= 0 ? rle_mono_image_row_runs(image, rows[j]) : nullptr;
        std::memset(row, 255, row_bytes);
        if (!runs || hi < lo)
            continue;
        std::fill(ink.begin(), ink.end(), 0);
        const int limit = row_run_limit(image, rows[j]);
        int column = 0;
        for (int i = 0; i < limit && column <= hi; ++i) {
            const int end = column + runs[i];
            if (i & 1) {
                const int a = std::max(column, lo), b = std::min(end, hi + 1);
                if (b > a)
                    std::memset(ink.data() + (a - lo), 1, (size_t)(b - a));
            }
            column = end;
        }
        for (int k = 0; k < width; ++k)
            if (columns[k] >= 0 && ink[(size_t)(columns[k] - lo)])
                std::memset(row + (size_t)k * 3, 0, 3);
    }
    return out;
}

unsigned char* image_mono_view_rgb(const rle_mono_image* image, double step, double x, double y,
                                   int width, int height)
{
    if (!image || !image->blocks || width <= 0 || height <= 0 || !(step > 0) ||
        !std::isfinite(step) || !std::isfinite(x) || !std::isfinite(y))
        return nullptr;
    if (step <= 1)
        return sample_rgb(image, step, x, y, width, height);
    const std::vector<int> bounds = view_axis_edges(x, step, width, image->width);
    const std::vector<int> rows = view_axis_edges(y, step, height, image->height);
    return reduce_grey<3>(image, bounds.data(), width, rows[0], rows.data() + 1, height);
}

unsigned char* image_mono_render(const rle_mono_image* image, bool polarity, double scale, int x,
                                 int y, int width, int height, int* out_width, int* out_height,
                                 int* out_dpi, int* out_bits)
{
    // Any scale of 1 or less (the view asks with 0: no reduction) is the
    // full-size window.
    if (!image || !image->blocks || width < -1 || height < -1 || std::isnan(scale))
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
        out = render_grey<1>(image, scale, x, y, width, height, out_width, out_height);
        if (out) {
            *out_dpi = (int)(image->dpi / scale);
            *out_bits = 8;
        }
    }
    return out;
}

unsigned char* image_mono_render_rgb(const rle_mono_image* image, double scale, int x, int y,
                                     int width, int height, int* out_width, int* out_height,
                                     int* out_dpi)
{
    if (!image || !image->blocks || width < -1 || height < -1 || !(scale > 1))
        return nullptr;
    unsigned char* out = render_grey<3>(image, scale, std::max(x, 0), std::max(y, 0), width,
                                        height, out_width, out_height);
    if (out)
        *out_dpi = (int)(image->dpi / scale);
    return out;
}
