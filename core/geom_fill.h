// The polygon fill: coloured polygons collected in drawing order and
// painted row by row into 24-bit (r, g, b) or 32-bit (r, g, b, a) pixel
// rows, by the even-odd rule per group of joined polygons.
//
// Use: create a set with the output row width and the view geometry; add
// polygons in drawing order (later ones paint over earlier ones); create one
// row of the same width; for every output row y call
// geom_fill_row_crossings and then geom_fill_row_paint on that row's
// pixels; destroy the row and the set.
//
// Pixel rule: a pixel (x, y) is filled when the row has an odd number of
// its group's edge crossings at or left of x. Rows on a polygon's top edge
// are left out and rows on its bottom edge are filled, so the rectangle
// with corners (0, 0) and (10, 10) fills rows 1 to 10, columns 0 to 9.
#pragma once

#include "core/geom_fill_types.h"

#include <cstddef>
#include <cstdint>

// A new empty set painting rows of `width` pixels; `xform` (kept, not
// owned; may be null for no turn and zoom 1) and `offset` serve polygons
// added with transform. Returns null when memory runs out. Free with
// geom_fill_destroy.
fill_set* geom_fill_create(const sheet_xform* xform, int width, geom_point offset);

// Frees the set and its arrays; null is allowed.
void geom_fill_destroy(fill_set* set);

// Empties the set for the next painting with `xform`, `width` and `offset`
// as geom_fill_create takes them, keeping the room its arrays have grown
// to: a layer painted again and again reuses one set instead of growing
// new arrays from empty every time.
void geom_fill_clear(fill_set* set, const sheet_xform* xform, int width, geom_point offset);

// Appends a polygon of n points (not closed by a repeated first point)
// painted in `color` with `alpha` (0..255) and `mode` (GEOM_PAINT_*).
// With `transform` each point is turned by the set's view geometry, moved
// by the set's offset and scaled by its zoom (truncated); without it the
// points are output pixels already. With `join` the polygon is filled
// together with the one added before it, so that its inside becomes a hole
// or an extra part of that group. Returns 1, or 0 when memory ran out (the
// set then keeps the polygons added before and stays usable).
int geom_fill_add_polygon(const geom_point* points, int n, rgb_color color, int alpha, int mode,
                          bool transform, bool join, fill_set* set);

// Adds the rectangle with corners a and b as the polygon (a.x, a.y),
// (a.x, b.y), (b.x, b.y), (b.x, a.y), always with transform. Returns as
// geom_fill_add_polygon.
int geom_fill_add_rect(geom_point a, geom_point b, rgb_color color, int alpha, int mode, bool join,
                       fill_set* set);

// Appends every polygon of the `count` sets `from`, in their order, to
// `into`, as if each had been added to `into` after the polygons it holds:
// no set's first polygon may join (sets made apart from the same view
// geometry, then put together in drawing order). The copying is shared
// with up to `workers` - 1 threads of the work pool. Returns 1, or 0 when
// memory ran out (then `into` keeps what it held and stays usable).
int geom_fill_append_sets(fill_set* into, const fill_set* const* from, int count, int workers);

// A row state for rows of `width` pixels (width >= 1), or null when the
// width is below 1 or memory runs out. Free with geom_fill_row_destroy.
fill_row* geom_fill_row_create(int width);

// Frees the row; null is allowed.
void geom_fill_row_destroy(fill_row* row);

// Builds the span list of output row y from the whole set. The row must be
// at least as wide as the set. Always returns true: the list holds at least
// the span at 0.
bool geom_fill_row_crossings(const fill_set* set, int y, fill_row* row);

// As geom_fill_row_crossings, from the set's polygons first..last-1 only
// (a layer painted in two parts: what stays, then what changes).
bool geom_fill_row_crossings_range(const fill_set* set, int first, int last, int y, fill_row* row);

// A paint plan holds per pixel what the span list paints there, as one
// word: GEOM_PAINT_* in bits 24..31, then r, g, b (colours 0..255); 0
// paints nothing. A kept plan lets later polygons be painted over it
// without the polygons before them: the same pixels as one set of all.

// Writes the row's span list (after geom_fill_row_crossings) into `plan`,
// row->width words.
void geom_fill_row_plan(const fill_row* row, uint32_t* plan);

// Paints the set's polygons first..last-1 that touch row y over `plan`
// (row->width words), as the span list would have painted them after
// what the plan holds. `row` is working room only.
void geom_fill_plan_apply(const fill_set* set, int first, int last, int y, fill_row* row,
                          uint32_t* plan);

// As geom_fill_plan_apply, and widens [*left, *right) to hold every plan
// word it painted (left as it is when it paints none): a caller painting a
// whole layer this way reads and clears only the part of a row it reached.
void geom_fill_plan_apply_reach(const fill_set* set, int first, int last, int y, fill_row* row,
                                uint32_t* plan, int* left, int* right);

// Working room for `row_count` rows of `width` pixels painted at once, or
// null when either is below 1 or memory runs out. Free with
// geom_fill_rows_destroy.
fill_rows* geom_fill_rows_create(int width, int row_count);

// Frees the rows; null is allowed.
void geom_fill_rows_destroy(fill_rows* rows);

// As geom_fill_plan_apply_reach for the `count` rows y0..y0+count-1 at
// once (count at most rows->row_count): row r's plan words start at
// plan + r * plan_stride and its reach is left[r], right[r]. Each polygon
// is visited once for the rows of a band, not once a row; the rows are
// painted as one by one.
void geom_fill_plan_apply_rows(const fill_set* set, int first, int last, int y0, int count,
                               fill_rows* rows, uint32_t* plan, size_t plan_stride, int* left,
                               int* right);

// The pixel (r, g, b) that plan word `word` leaves of `base`: as
// geom_fill_row_paint does in 3-byte rows.
inline void geom_fill_plan_pixel(uint32_t word, const unsigned char* base, unsigned char* out)
{
    const int mode = (int)(word >> 24);
    const unsigned char r = (unsigned char)(word >> 16), g = (unsigned char)(word >> 8),
                        b = (unsigned char)word;
    if (mode == GEOM_PAINT_OPAQUE) {
        out[0] = r, out[1] = g, out[2] = b;
    } else if (mode == GEOM_PAINT_TRANSLUCENT) {
        out[0] = (unsigned char)(r * base[0] / 255);
        out[1] = (unsigned char)(g * base[1] / 255);
        out[2] = (unsigned char)(b * base[2] / 255);
    } else {
        out[0] = base[0], out[1] = base[1], out[2] = base[2];
    }
}

// Paints the row's span list into `pixels`, one row of row->width pixels of
// 3 bytes (r, g, b), or 4 bytes (r, g, b, a) when `has_alpha` is set.
// Opaque spans set the colour (alpha 255); translucent spans set colour and
// their alpha in 4-byte rows and multiply (colour x old / 255) in 3-byte
// rows.
void geom_fill_row_paint(const fill_row* row, unsigned char* pixels, bool has_alpha);
