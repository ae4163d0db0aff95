// The colour judgement of a scan and the search for the rectangles that
// enclose its colour.
#include "imaging/color_regions.h"

#include "core/geom_rect.h"

#include <cstdlib>

// Decides whether a scan is black and white, grey, or coloured, and whether its colour fits into
// at most three rectangles. One pass over the rows counts coloured pixels and mid-tones and grows
// a rectangle around the colour. When the colour is more than negligible, a large rectangle is cut
// in two along a colourless line, and the bigger half once more if possible. The summed area then
// decides between separate regions and full colour. Without a region set only the yes or no answer
// is worked out, which allows an early stop.
bool color_pixel_is_colored(const unsigned char* pixel)
{
    const int r = pixel[0], g = pixel[1], b = pixel[2];
    const int m = (r + g + b) / 3;
    // The sum of the channels' distances from their mean: 200, 180, 160 has mean 180 and spread 20
    // + 0 + 20 = 40, while equal channels give 0 whatever their brightness.
    return std::abs(m - r) + std::abs(m - g) + std::abs(m - b) > COLOR_SPREAD_LIMIT;
}

static inline const unsigned char* pixel_at(const unsigned char* pixels, int width, int x, int y,
                                            int bytes_per_pixel)
{
    // Rows are taken as packed, without padding. Widening to size_t before multiplying keeps the
    // offset of a large raster from overflowing int.
    return pixels + ((size_t)y * (size_t)width + (size_t)x) * (size_t)bytes_per_pixel;
}

bool color_span_has_color(int x, int y, int row_length, int column_length, int width,
                          const unsigned char* pixels, int bytes_per_pixel)
{
    if (!pixels || bytes_per_pixel < 3)
        return false;
    // A nonzero row length selects the horizontal run and the column length is then ignored; a
    // vertical run needs a row length of 0.
    if (row_length != 0) {
        for (int i = 0; i < row_length; ++i)
            if (color_pixel_is_colored(pixel_at(pixels, width, x + i, y, bytes_per_pixel)))
                return true;
        return false;
    }
    for (int j = 0; j < column_length; ++j)
        if (color_pixel_is_colored(pixel_at(pixels, width, x, y + j, bytes_per_pixel)))
            return true;
    return false;
}

static bool row_has_color(const geom_rect* rect, int row, int width, const unsigned char* pixels,
                          int bytes_per_pixel)
{
    return color_span_has_color(rect->x, row, rect->width, 0, width, pixels, bytes_per_pixel);
}

static bool column_has_color(const geom_rect* rect, int column, int width,
                             const unsigned char* pixels, int bytes_per_pixel)
{
    return color_span_has_color(column, rect->y, 0, rect->height, width, pixels, bytes_per_pixel);
}

// Trims right, bottom, left and top in turn until each edge touches colour. A rectangle without
// any colour is left at its full size, not emptied.
void color_rect_shrink(geom_rect* rect, int width, const unsigned char* pixels,
                       int bytes_per_pixel)
{
    if (!rect || rect->width <= 0 || rect->height <= 0)
        return;
    // Once some coloured pixel is known to lie inside, each trimming loop below is bound to stop
    // at it, so the rectangle cannot shrink to nothing.
    bool any = false;
    for (int row = rect->y; row < rect->y + rect->height && !any; ++row)
        any = row_has_color(rect, row, width, pixels, bytes_per_pixel);
    if (!any)
        return;
    while (rect->width > 0 &&
           !column_has_color(rect, rect->x + rect->width - 1, width, pixels, bytes_per_pixel))
        --rect->width;
    while (rect->height > 0 &&
           !row_has_color(rect, rect->y + rect->height - 1, width, pixels, bytes_per_pixel))
        --rect->height;
    while (rect->width > 0 && !column_has_color(rect, rect->x, width, pixels, bytes_per_pixel)) {
        ++rect->x;
        --rect->width;
    }
    while (rect->height > 0 && !row_has_color(rect, rect->y, width, pixels, bytes_per_pixel)) {
        ++rect->y;
        --rect->height;
    }
}

// Cuts across the longer side, and only if the single line at the middle is colourless. On false
// neither rectangle has been changed, so a caller can carry on with the one it had.
bool color_rect_split(geom_rect* rect, geom_rect* second, int width,
                      const unsigned char* pixels, int bytes_per_pixel)
{
    if (!rect || !second)
        return false;
    const int h = rect->height, w = rect->width, x = rect->x, y = rect->y;
    geom_rect first_half, second_half;
    if (h < w) {
        // With x = 0, w = 400 and h = 100, column 200 is tested; the halves then cover columns 0
        // to 199 and 200 to 399.
        if (color_span_has_color(x + w / 2, y, 0, h, width, pixels, bytes_per_pixel))
            return false;
        // The initialiser lists height before width, then x and y.
        first_half = {h, w / 2, x, y};
        second_half = {h, w / 2, x + w / 2, y};
    } else {
        if (color_span_has_color(x, y + h / 2, w, 0, width, pixels, bytes_per_pixel))
            return false;
        first_half = {h / 2, w, x, y};
        second_half = {h / 2, w, x, y + h / 2};
    }
    color_rect_shrink(&first_half, width, pixels, bytes_per_pixel);
    color_rect_shrink(&second_half, width, pixels, bytes_per_pixel);
    *rect = first_half;
    *second = second_half;
    return true;
}

static long long rect_area(const geom_rect* rect)
{
    // An empty rectangle counts as 0, so regions that were never filled add nothing to the sums
    // below.
    return geom_rect_is_empty(rect) ? 0 : (long long)rect->width * rect->height;
}

// Counts of one scan: coloured pixels and mid-tones, and (with `bounds`)
// the rectangle grown around each row's first and last coloured pixel.
struct color_counts {
    long long colored;
    long long mid_tones;
};

// Adds row `y` to `counts`; grows `bounds` when given.
static void count_row(const unsigned char* row, int width, int bytes_per_pixel, int y,
                      color_counts* counts, geom_rect* bounds)
{
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + (size_t)x * bytes_per_pixel;
        int grey;
        if (bytes_per_pixel == 1) {
            grey = p[0];
        } else {
            if (color_pixel_is_colored(p)) {
                ++counts->colored;
                if (first < 0)
                    first = x;
                last = x;
                // A coloured pixel is not also counted as a mid-tone, so the two counts stay
                // disjoint. One-byte pixels never get here and can only add mid-tones.
                continue;
            }
            grey = (p[0] + p[1] + p[2]) / 3;
        }
        if (grey >= 36 && grey <= 219)
            ++counts->mid_tones;
    }
    // The outermost coloured pixels are enough, since those between them cannot widen the
    // rectangle.
    if (bounds && first >= 0) {
        geom_rect_add_xy(bounds, first, y);
        geom_rect_add_xy(bounds, last, y);
    }
}

int image_find_color_regions(const unsigned char* pixels, int width, int height, int bits,
                             color_region_set* set)
{
    // A set marked to be skipped is handled as if none was given: it is not written to and only
    // the return value counts.
    if (set && set->skip)
        set = nullptr;
    if (set) {
        for (geom_rect& rect : set->regions)
            geom_rect_clear(&rect);
        // Full colour is the starting verdict, and it stands for images too small to be judged,
        // which return 1 below.
        set->full_color = true;
        set->regions_valid = set->has_grey = set->black_and_white = false;
    }
    const bool bits_ok = bits == 8 || bits == 24 || bits == 32;
    if (!bits_ok || !pixels) {
        if (set) {
            set->full_color = false;
            set->black_and_white = true;
        }
        return 0;
    }
    const long long count = (long long)width * height;
    if (count < 10000)
        return 1;  // also every image with a side below 1
    // About 0.008 % of the pixels for colour and 0.4 % for mid-tones, truncated. A 2550 x 3300
    // scan has 8,415,000 pixels, giving limits of 673 and 33,660; at 10,000 pixels the colour
    // limit is 0, so a single coloured pixel exceeds it.
    const long long color_limit = (long long)(0.008 * (double)count) / 100;
    const long long grey_limit = (long long)(0.4 * (double)count) / 100;
    const int bytes_per_pixel = bits / 8;
    const size_t row_bytes = (size_t)width * bytes_per_pixel;
    color_counts counts = {0, 0};

    if (!set) {
        for (int y = 0; y < height; ++y) {
            count_row(pixels + row_bytes * y, width, bytes_per_pixel, y, &counts, nullptr);
            if (counts.colored > color_limit || counts.mid_tones > grey_limit)
                return 1;
        }
        return 0;
    }

    geom_rect* r = set->regions;
    // No early stop here: the rectangle is complete only after the last row.
    for (int y = 0; y < height; ++y)
        count_row(pixels + row_bytes * y, width, bytes_per_pixel, y, &counts, &r[0]);
    const bool grey = counts.mid_tones > grey_limit;
    if (counts.colored <= color_limit) {
        // Stray coloured pixels below the limit have already grown the first rectangle, so it must
        // be emptied again.
        for (geom_rect& rect : set->regions)
            geom_rect_clear(&rect);
        set->full_color = false;
        if (grey) {
            set->has_grey = true;
            return 1;
        }
        set->black_and_white = true;
        return 0;
    }
    set->full_color = false;
    // Splitting is tried only above a fifteenth of the image, 561,000 pixels in the example of
    // 8,415,000.
    if (rect_area(&r[0]) > 20 * count / 300 &&
        color_rect_split(&r[0], &r[1], width, pixels, bytes_per_pixel)) {
        // The larger part is cut again, the second one on a tie. If that cut fails, the third
        // region stays empty and the first two stand.
        if (rect_area(&r[1]) < rect_area(&r[0]))
            color_rect_split(&r[0], &r[2], width, pixels, bytes_per_pixel);
        else
            color_rect_split(&r[1], &r[2], width, pixels, bytes_per_pixel);
    }
    // The limit works out at a fifth of the image, 1,683,000 of 8,415,000 pixels. Above it the
    // regions are dropped and the whole image counts as colour.
    if (rect_area(&r[0]) + rect_area(&r[1]) + rect_area(&r[2]) > (20 * count / 4) / 25) {
        for (geom_rect& rect : set->regions)
            geom_rect_clear(&rect);
        set->full_color = true;
        return 1;
    }
    set->regions_valid = true;
    if (grey)
        set->has_grey = true;
    return 1;
}
