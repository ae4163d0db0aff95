// The polygon fill's row side: the crossings of one output row, the span
// list that paints them in drawing order, and the painting of the spans
// into pixels. Nothing is allocated per row: the crossing and span arrays
// are made once per painting and edited by moving their tails, the span
// lists in pieces of the row.
#include "core/geom_fill.h"

#include "core/geom_fill_plan_run.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Toggles the crossing at x (negative counts as 0): removed when present
// (two crossings cancel), else inserted in ascending order. A group's
// crossings on one row are mostly a handful: those are searched and moved
// from the end in place, longer lists bisected and moved by memmove.
void geom_fill_row_toggle(int x, fill_row* row)
{
    if (x < 0)
        x = 0;
    int* c = row->crossings;
    const int count = row->crossing_count;
    if (count <= 8) {
        int i = count;
        while (i > 0 && c[i - 1] > x)
            i--;
        if (i > 0 && c[i - 1] == x) {
            for (int k = i; k < count; k++)
                c[k - 1] = c[k];
            row->crossing_count--;
            return;
        }
        assert(count < row->width);
        for (int k = count; k > i; k--)
            c[k] = c[k - 1];
        c[i] = x;
        row->crossing_count++;
        return;
    }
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
// (c.y - p.y), rounded half away from zero on the exact value. Rarely
// needed, and kept out of line: inlined, its wide arithmetic made every
// crossing save and restore six registers.
__attribute__((noinline, cold)) long long exact_rounded_crossing(const fill_vertex* p, const fill_vertex* c, int y)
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
// crossing worked out exactly. The row lies within the edge's rows, so x lies
// between its ends, inside the int range: its floor is the truncation, one
// less below zero, and away from half a pixel the nearest whole pixel is
// the floor or the one after.
void toggle_edge_crossing(const fill_vertex* p, const fill_vertex* c, int y, int width, fill_row* row)
{
    const double x = ((double)y - p->y) * p->inverse_slope + p->x;
    long long whole = (long long)x;
    if ((double)whole > x)
        whole--;
    const double fraction = x - (double)whole;
    long long rounded;
    if (std::fabs(fraction - 0.5) < 1e-6)
        rounded = exact_rounded_crossing(p, c, y);
    else
        rounded = fraction > 0.5 ? whole + 1 : whole;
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

// Rows are painted in pieces of this many pixels, each with a span list of
// its own: a pixel's paint depends only on the runs that cover it, so the
// pieces paint what one list would, while splicing a run into a piece
// moves only that piece's tail, not the tail of a row of a busy sheet.
const int k_piece_width = 64;

// The span list of one piece of a row: its spans in `spans`, the first at
// the piece's first pixel, none at or beyond `end`.
struct span_list {
    fill_span* spans;
    int count;
    int end;
};

int piece_count(int width)
{
    return (width + k_piece_width - 1) / k_piece_width;
}

// The pieces' span lists of `row`, kept after its own spans in the same
// block (geom_fill_row_create): piece p holds up to k_piece_width spans
// from piece_spans(row) + p * k_piece_width, its count in piece_counts.
fill_span* piece_spans(const fill_row* row)
{
    return row->spans + row->width;
}

int* piece_counts(const fill_row* row)
{
    return reinterpret_cast<int*>(row->spans + 2 * (size_t)row->width);
}

// Moves the spans from `from` to the end of the list by `shift` places (a
// negative shift closes a gap) and adjusts the count.
void shift_tail(span_list* list, int from, int shift)
{
    assert(list->count + shift <= k_piece_width && from + shift >= 0);
    memmove(list->spans + from + shift, list->spans + from,
            (size_t)(list->count - from) * sizeof(fill_span));
    list->count += shift;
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

// The index of the first span in [from, count) whose start is at least x
// (count when none), by bisection: rows of a busy sheet hold hundreds of
// spans.
int first_span_from(const span_list* row, int from, int x)
{
    int low = from, high = row->count;
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (row->spans[mid].start < x)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Paints [g, h) into the span list: the span in effect at g is split there
// (unless the paint would leave its colour and mode as they are), the spans
// inside take the paint (translucent paint blends into each of them, opaque
// paint replaces them), and the state the row had just before h is put
// back at h. The list is spliced with one move of its tail. `cursor` is the
// index of a span that starts at or before g and is left at the span in
// effect at h.
void paint_run(span_list* row, int* cursor, int g, int h, rgb_color color, int alpha, int mode)
{
    const int i = first_span_from(row, *cursor + 1, g + 1) - 1; // last span starting at or before g
    const int k = first_span_from(row, i + 1, h);               // first span starting at or after h
    fill_span* spans = row->spans;
    // What the row showed just before h, before this paint.
    fill_span restore = spans[k - 1];
    restore.start = h;
    const bool at_g = spans[i].start == g;
    const bool split = !at_g && !(mode == spans[i].mode && same_color(color, spans[i].color));
    const bool need_h = !(k < row->count && spans[k].start == h) && h >= 0 && h < row->end;

    if (mode == GEOM_PAINT_TRANSLUCENT) {
        // Kept spans inside (g, h) move up by one when g splits a span.
        const int mid_shift = split ? 1 : 0;
        shift_tail(row, k, mid_shift + (need_h ? 1 : 0));
        if (split) {
            memmove(spans + i + 2, spans + i + 1, (size_t)(k - i - 1) * sizeof(fill_span));
            spans[i + 1] = spans[i];
            spans[i + 1].start = g;
        }
        for (int j = at_g ? i : i + 1; j < k + mid_shift; j++)
            blend_span(&spans[j], color, alpha);
        if (need_h)
            spans[k + mid_shift] = restore;
        *cursor = k + mid_shift;
    } else {
        // Spans from `write` up to k are replaced by the painted span at g
        // (when there is one) and the restoring span at h.
        const int write = at_g ? i : i + 1;
        const int added = (at_g || split ? 1 : 0) + (need_h ? 1 : 0);
        shift_tail(row, k, added - (k - write));
        int at = write;
        if (at_g || split)
            spans[at++] = fill_span{g, color, alpha, mode};
        if (need_h)
            spans[at] = restore;
        *cursor = at;
    }
    if (*cursor >= row->count)
        *cursor = row->count - 1;
}

// Paints the pending crossings of a group, taken in pairs (an unpaired last
// one pairs with the row width), into the span list and empties them.
// Each run goes to the pieces it covers, cut to them; the runs ascend, so
// a piece's cursor only moves on.
void geom_fill_row_merge(rgb_color color, int alpha, int mode, fill_row* row)
{
    fill_span* pieces = piece_spans(row);
    int* counts = piece_counts(row);
    int piece = -1, cursor = 0;
    for (int k = 0; k < row->crossing_count; k += 2) {
        const int g = row->crossings[k];
        const int h = k + 1 < row->crossing_count ? row->crossings[k + 1] : row->width;
        for (int p = g / k_piece_width; p * k_piece_width < h; p++) {
            if (p != piece) {
                piece = p;
                cursor = 0;
            }
            const int first = p * k_piece_width;
            const int end = first + k_piece_width < row->width ? first + k_piece_width : row->width;
            span_list list{pieces + first, counts[p], end};
            paint_run(&list, &cursor, g > first ? g : first, h < end ? h : end, color, alpha, mode);
            counts[p] = list.count;
        }
    }
    row->crossing_count = 0;
}

bool same_paint(const fill_span& a, const fill_span& b)
{
    return a.mode == b.mode && a.alpha == b.alpha && same_color(a.color, b.color);
}

// The pieces' lists joined into the row's one list; a piece that starts
// as the one before it ends adds no span of its own there.
void join_pieces(fill_row* row)
{
    const fill_span* pieces = piece_spans(row);
    const int* counts = piece_counts(row);
    int count = 0;
    for (int p = 0, n = piece_count(row->width); p < n; p++) {
        const fill_span* list = pieces + (size_t)p * k_piece_width;
        for (int k = 0; k < counts[p]; k++) {
            if (k == 0 && count > 0 && same_paint(row->spans[count - 1], list[0]))
                continue;
            row->spans[count++] = list[k];
        }
    }
    row->span_count = count;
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

// One polygon's part in row y: its crossings when its bounding box touches
// the row, then `flush` on its group's crossings when it closes the group.
template <class Flush>
void visit_polygon(const fill_set* set, int k, int y, fill_row* row, Flush& flush)
{
    const fill_polygon* polygon = &set->polygons[k];
    if (polygon->min_y <= y && y <= polygon->max_y && polygon->max_x >= 0 && polygon->min_x < set->width)
        add_polygon_crossings(set, polygon, y, row);
    if (polygon->flush && row->crossing_count > 0)
        flush(polygon);
}

// Visits, in drawing order, the polygons first..last-1 of the set that
// can touch row y: the row's band and the tall polygons, merged.
template <class Flush>
void visit_row(const fill_set* set, int first, int last, int y, fill_row* row, Flush& flush)
{
    row->crossing_count = 0;
    if (last > set->polygon_count)
        last = set->polygon_count;
    const int band = y >= 0 ? y / GEOM_FILL_BAND_ROWS : -1;
    if (set->unindexed || band < 0 || band >= GEOM_FILL_MAX_BANDS) {
        for (int k = first < 0 ? 0 : first; k < last; k++)
            visit_polygon(set, k, y, row, flush);
        return;
    }
    static const fill_index_list no_polygons = {0, 0, nullptr};
    const fill_index_list* near = band < set->band_count ? &set->bands[band] : &no_polygons;
    const fill_index_list* tall = &set->tall;
    int a = 0, b = 0;
    while (a < near->count || b < tall->count) {
        int k;
        if (b >= tall->count || (a < near->count && near->items[a] < tall->items[b]))
            k = near->items[a++];
        else
            k = tall->items[b++];
        if (k >= first && k < last)
            visit_polygon(set, k, y, row, flush);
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
    // The row's spans, then the pieces' spans, then the pieces' counts.
    const size_t count_spans =
        ((size_t)piece_count(width) * sizeof(int) + sizeof(fill_span) - 1) / sizeof(fill_span);
    row->spans = static_cast<fill_span*>(calloc(2 * (size_t)width + count_spans, sizeof(fill_span)));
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
    return geom_fill_row_crossings_range(set, 0, set->polygon_count, y, row);
}

bool geom_fill_row_crossings_range(const fill_set* set, int first, int last, int y, fill_row* row)
{
    assert(set && row && row->width >= set->width);
    fill_span* pieces = piece_spans(row);
    int* counts = piece_counts(row);
    for (int p = 0, n = piece_count(row->width); p < n; p++) {
        pieces[(size_t)p * k_piece_width] = fill_span{p * k_piece_width, {0, 0, 0}, 0, GEOM_PAINT_NONE};
        counts[p] = 1;
    }
    auto merge = [row](const fill_polygon* polygon) {
        geom_fill_row_merge(polygon->color, polygon->alpha, polygon->mode, row);
    };
    visit_row(set, first, last, y, row, merge);
    join_pieces(row);
    return true;
}

void geom_fill_row_plan(const fill_row* row, uint32_t* plan)
{
    assert(row && plan);
    for (int k = 0; k < row->span_count; k++) {
        const fill_span& span = row->spans[k];
        const int to = k + 1 < row->span_count ? row->spans[k + 1].start : row->width;
        const uint32_t word = span.mode == GEOM_PAINT_NONE ? 0 : geom_fill_plan_word(span.mode, span.color);
        for (int x = span.start; x < to; x++)
            plan[x] = word;
    }
}

void geom_fill_plan_apply(const fill_set* set, int first, int last, int y, fill_row* row,
                          uint32_t* plan)
{
    int left = INT_MAX, right = INT_MIN;
    geom_fill_plan_apply_reach(set, first, last, y, row, plan, &left, &right);
}

void geom_fill_plan_apply_reach(const fill_set* set, int first, int last, int y, fill_row* row,
                                uint32_t* plan, int* left, int* right)
{
    assert(set && row && plan && left && right && row->width >= set->width);
    auto apply = [row, plan, left, right](const fill_polygon* polygon) {
        const int n = row->crossing_count;
        const int* c = row->crossings;
        for (int k = 0; k < n; k += 2)
            geom_fill_plan_run(plan, c[k], k + 1 < n ? c[k + 1] : row->width, polygon->color, polygon->mode);
        if (c[0] < *left)
            *left = c[0];
        const int end = n % 2 ? row->width : c[n - 1];
        if (end > *right)
            *right = end;
        row->crossing_count = 0;
    };
    visit_row(set, first, last, y, row, apply);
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
