// The polygon fill's row side: the span list that paints one output row's
// crossings in drawing order, the painting of the spans into pixels, and
// one row's plan words. Nothing is allocated per row: the crossing and span arrays
// are made once per painting and edited by moving their tails, the span
// lists in pieces of the row.
#include "core/geom_fill.h"

#include "core/geom_fill_crossings.h"
#include "core/geom_fill_plan_run.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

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

// The row's crossing list.
fill_crossing_list crossing_list(fill_row* row)
{
    return fill_crossing_list{row->crossings, &row->crossing_count, row->width};
}

// Visits, in drawing order, the polygons first..last-1 of the set that can
// touch row y: each one's crossings when its bounding box touches the row,
// then `flush` on its group's crossings when it closes the group.
template <class Flush>
void visit_row(const fill_set* set, int first, int last, int y, fill_row* row, Flush& flush)
{
    row->crossing_count = 0;
    geom_fill_visit_band(set, first, last, y, [&](int k) {
        const fill_polygon* polygon = &set->polygons[k];
        if (polygon->min_y <= y && y <= polygon->max_y && polygon->max_x >= 0 &&
            polygon->min_x < set->width)
            geom_fill_add_edges(set, polygon, y, y,
                                [row](int, int x) { geom_fill_toggle(x, crossing_list(row)); });
        if (polygon->flush && row->crossing_count > 0)
            flush(polygon);
    });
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
    fill_rows one{row->width, 1, &row->crossing_count, row->crossings};
    geom_fill_plan_apply_rows(set, first, last, y, 1, &one, plan, 0, left, right);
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
