// The polygon fill's row side: the crossings of one output row, the span
// list that paints them in drawing order, and the painting of the spans
// into pixels. Nothing is allocated per row: the crossing and span arrays
// are made once per painting and edited by moving their tails.
#include "core/geom_fill.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Toggles the crossing at x (negative counts as 0): removed when present
// (two crossings cancel), else inserted in ascending order.
void geom_fill_row_toggle(int x, fill_row* row)
{
    if (x < 0)
        x = 0;
    int* c = row->crossings;
    int count = row->crossing_count;
    int low = 0, high = count;
    while (low < high) {
        int mid = (low + high) / 2;
        if (c[mid] < x)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < count && c[low] == x) {
        memmove(c + low, c + low + 1, (size_t)(count - low - 1) * sizeof(int));
        row->crossing_count--;
        return;
    }
    assert(count < row->width);
    memmove(c + low + 1, c + low, (size_t)(count - low) * sizeof(int));
    c[low] = x;
    row->crossing_count++;
}

// The crossing of the edge p -> c with row y, p.x + (y - p.y)(c.x - p.x) /
// (c.y - p.y), rounded half away from zero on the exact value.
long long exact_rounded_crossing(const fill_vertex* p, const fill_vertex* c, int y)
{
    __int128 den = (__int128)c->y - p->y;
    __int128 num = (__int128)p->x * den + ((__int128)y - p->y) * ((__int128)c->x - p->x);
    if (den < 0) {
        den = -den;
        num = -num;
    }
    // floor((2 |num| + den) / (2 den)), with the sign of num put back.
    __int128 magnitude = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    return (long long)(num < 0 ? -magnitude : magnitude);
}

// Toggles where the edge p -> c crosses row y: x = (y - p.y) * slope + p.x
// rounded half away from zero; dropped at or beyond the set width. The
// stored slope serves every row; only where the value lies next to half a
// pixel, which the double product may miss by a hair either way, is the
// crossing worked out exactly.
void toggle_edge_crossing(const fill_vertex* p, const fill_vertex* c, int y, int width, fill_row* row)
{
    double x = ((double)y - p->y) * p->inverse_slope + p->x;
    double rounded;
    double fraction = x - std::floor(x);
    if (std::fabs(fraction - 0.5) < 1e-6)
        rounded = (double)exact_rounded_crossing(p, c, y);
    else
        rounded = x >= 0 ? std::floor(x + 0.5) : -std::floor(-x + 0.5);
    if (rounded >= width)
        return;
    geom_fill_row_toggle(rounded < 0 ? 0 : (int)rounded, row);
}

void toggle_if_inside(int x, int width, fill_row* row)
{
    if (x < width)
        geom_fill_row_toggle(x, row);
}

// Adds the crossings of one polygon's edges with row y. Each vertex on the
// row counts once where the outline passes through the row and not at all
// where it turns back (a local top or bottom); a horizontal edge on the row
// counts at both ends when the outline goes on upward after it.
void add_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y, fill_row* row)
{
    const fill_vertex* v = set->vertices + polygon->first_vertex;
    const int n = polygon->vertex_count;
    const int width = set->width;
    if (n <= 0)
        return;
    const fill_vertex* p = &v[n - 1];
    for (int i = 0; i < n; p = &v[i], i++) {
        const fill_vertex* c = &v[i];
        if (p->x == c->x && p->y == c->y)
            continue;
        if (p->y < c->y ? (y < p->y || y > c->y) : (y < c->y || y > p->y))
            continue;
        if (y == p->y) {
            if (y == c->y && c->up) {
                toggle_if_inside(p->x, width, row);
                toggle_if_inside(c->x, width, row);
            }
        } else if (y == c->y) {
            if ((y > p->y) != (c->up != 0))
                toggle_edge_crossing(p, c, y, width, row);
        } else {
            toggle_edge_crossing(p, c, y, width, row);
        }
    }
}

void insert_span(fill_row* row, int index, const fill_span& span)
{
    assert(row->span_count < row->width && index <= row->span_count);
    memmove(row->spans + index + 1, row->spans + index,
            (size_t)(row->span_count - index) * sizeof(fill_span));
    row->spans[index] = span;
    row->span_count++;
}

void remove_spans(fill_row* row, int from, int to)
{
    if (to <= from)
        return;
    memmove(row->spans + from, row->spans + to, (size_t)(row->span_count - to) * sizeof(fill_span));
    row->span_count -= to - from;
}

bool same_color(rgb_color a, rgb_color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A translucent paint over a span: painted spans average with the new
// colour (an opaque span stays opaque), empty ones take it.
void blend_span(fill_span* span, rgb_color color, int alpha)
{
    if (span->mode != GEOM_PAINT_NONE) {
        span->color.r = (span->color.r + color.r) / 2;
        span->color.g = (span->color.g + color.g) / 2;
        span->color.b = (span->color.b + color.b) / 2;
        span->mode = span->mode == GEOM_PAINT_OPAQUE ? GEOM_PAINT_OPAQUE : GEOM_PAINT_TRANSLUCENT;
    } else {
        span->color = color;
        span->mode = GEOM_PAINT_TRANSLUCENT;
    }
    span->alpha = alpha;
}

// Paints [g, h) into the span list. `cursor` is the index of a span that
// starts at or before g (the walk starts there) and is left at the span in
// effect at h.
void paint_run(fill_row* row, int* cursor, int g, int h, rgb_color color, int alpha, int mode)
{
    // The last span starting at or before g, by bisection: rows of a busy
    // sheet hold hundreds of spans.
    int low = *cursor, high = row->span_count - 1;
    while (low < high) {
        int mid = low + (high - low + 1) / 2;
        if (row->spans[mid].start <= g)
            low = mid;
        else
            high = mid - 1;
    }
    int i = low;

    // What the row shows just before each change; restored at h.
    fill_span before = row->spans[i];
    int first; // first span to paint
    bool span_at_g = true;
    if (row->spans[i].start == g) {
        first = i;
    } else if (mode == row->spans[i].mode && same_color(color, row->spans[i].color)) {
        first = i + 1; // the paint would not change the span: no split at g
        span_at_g = false;
    } else {
        fill_span split = row->spans[i];
        split.start = g;
        insert_span(row, i + 1, split);
        first = i + 1;
    }

    int j = first;
    if (mode == GEOM_PAINT_TRANSLUCENT) {
        for (; j < row->span_count && row->spans[j].start < h; j++) {
            before = row->spans[j];
            blend_span(&row->spans[j], color, alpha);
        }
    } else {
        if (span_at_g) {
            before = row->spans[first];
            row->spans[first].color = color;
            row->spans[first].alpha = alpha;
            row->spans[first].mode = mode;
            j = first + 1;
        }
        int k = j;
        while (k < row->span_count && row->spans[k].start < h) {
            before = row->spans[k];
            k++;
        }
        remove_spans(row, j, k);
    }

    if (!(j < row->span_count && row->spans[j].start == h) && h >= 0 && h < row->width) {
        before.start = h;
        insert_span(row, j, before);
    }
    *cursor = j < row->span_count ? j : row->span_count - 1;
}

// Paints the pending crossings of a group, taken in pairs (an unpaired last
// one pairs with the row width), into the span list and empties them.
void geom_fill_row_merge(rgb_color color, int alpha, int mode, fill_row* row)
{
    int cursor = 0;
    for (int k = 0; k < row->crossing_count; k += 2) {
        int g = row->crossings[k];
        int h = k + 1 < row->crossing_count ? row->crossings[k + 1] : row->width;
        paint_run(row, &cursor, g, h, color, alpha, mode);
    }
    row->crossing_count = 0;
}

void geom_fill_span_paint(unsigned char* pixels, int from, int to, int mode, rgb_color color,
                          int alpha, bool has_alpha)
{
    const int step = has_alpha ? 4 : 3;
    unsigned char* p = pixels + (size_t)from * step;
    const unsigned char r = (unsigned char)color.r, g = (unsigned char)color.g,
                        b = (unsigned char)color.b;
    if (mode == GEOM_PAINT_OPAQUE) {
        for (int x = from; x < to; x++, p += step) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            if (has_alpha)
                p[3] = 255;
        }
    } else if (has_alpha) {
        for (int x = from; x < to; x++, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = (unsigned char)(alpha & 0xFF);
        }
    } else {
        for (int x = from; x < to; x++, p += 3) {
            p[0] = (unsigned char)(color.r * p[0] / 255);
            p[1] = (unsigned char)(color.g * p[1] / 255);
            p[2] = (unsigned char)(color.b * p[2] / 255);
        }
    }
}

} // namespace

fill_row* geom_fill_row_create(int width)
{
    if (width < 1)
        return nullptr;
    fill_row* row = static_cast<fill_row*>(calloc(1, sizeof(fill_row)));
    if (!row)
        return nullptr;
    row->width = width;
    row->crossings = static_cast<int*>(calloc((size_t)width, sizeof(int)));
    row->spans = static_cast<fill_span*>(calloc((size_t)width, sizeof(fill_span)));
    if (!row->crossings || !row->spans) {
        geom_fill_row_destroy(row);
        return nullptr;
    }
    return row;
}

void geom_fill_row_destroy(fill_row* row)
{
    if (!row)
        return;
    free(row->crossings);
    free(row->spans);
    free(row);
}

bool geom_fill_row_crossings(const fill_set* set, int y, fill_row* row)
{
    assert(set && row && row->width >= set->width);
    row->crossing_count = 0;
    row->span_count = 1;
    row->spans[0] = fill_span{0, {0, 0, 0}, 0, GEOM_PAINT_NONE};

    const int width = set->width;
    for (int k = 0; k < set->polygon_count; k++) {
        const fill_polygon* polygon = &set->polygons[k];
        if (polygon->min_y <= y && y <= polygon->max_y && polygon->max_x >= 0 &&
            polygon->min_x < width) {
            add_polygon_crossings(set, polygon, y, row);
        }
        if (polygon->flush && row->crossing_count > 0)
            geom_fill_row_merge(polygon->color, polygon->alpha, polygon->mode, row);
    }
    return row->span_count > 0;
}

void geom_fill_row_paint(const fill_row* row, unsigned char* pixels, bool has_alpha)
{
    assert(row && pixels);
    for (int k = 0; k < row->span_count; k++) {
        const fill_span& span = row->spans[k];
        if (span.mode == GEOM_PAINT_NONE)
            continue;
        int to = k + 1 < row->span_count ? row->spans[k + 1].start : row->width;
        geom_fill_span_paint(pixels, span.start, to, span.mode, span.color, span.alpha, has_alpha);
    }
}
