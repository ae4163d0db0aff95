// The measurement layer's shapes painted through paint plan rows: each
// drawing row's plan words are painted by the fill set, then turned into
// output pixels over the sheet pixels, averaged 2 x 2 when the layer is
// drawn at twice the size. The pixels equal those of painting the doubled
// raster span by span and averaging it down, without the doubled raster.
#pragma once

#include "core/geom_fill.h"

#include <cstdint>

// Output pixels x0..x1-1 of `out` (holding the sheet pixels) from the plan
// rows `rows` (one when `u` is 1, two when 2, each covering the drawing
// pixels of those columns): under u = 2 each output pixel is the rounded
// mean of its 2 x 2 drawing pixels, as the averaging down does.
void rasterize__compose_plan_row(const uint32_t* const* rows, int u, unsigned char* out, int x0,
                                 int x1);

// Paints every polygon of `set` (drawing rows of w * u pixels) over `rgb`
// (w x h pixels of 3 bytes, holding the sheet pixels), u being 1 or 2.
// `row` is working room at least w * u wide; `plan` holds u rows of w * u
// words, all 0, and is left so.
void rasterize__paint_through_plan(const fill_set* set, int u, fill_row* row, uint32_t* plan,
                                   unsigned char* rgb, int w, int h);

// As rasterize__paint_through_plan, the output rows y0..y1-1 only: rows
// depend on nothing but the set, so bands of them may be painted at once
// on threads of their own, each with its own `row` and `plan`.
void rasterize__paint_rows_through_plan(const fill_set* set, int u, fill_row* row, uint32_t* plan,
                                        unsigned char* rgb, int w, int y0, int y1);

// Fill sets of one geometry painted one after another as one set of all
// their polygons in order: no group of joined polygons runs from one set
// into the next.
struct fill_sets {
    const fill_set* const* items;
    int count;
};

// As rasterize__paint_rows_through_plan, with the drawing rows of the
// output rows y0..y1-1 gathered at once, over the polygons of `sets`:
// `rows` holds at least (y1 - y0) * u rows, `plan` as many plan rows of
// w * u words, all 0, and is left so. Each polygon is visited once for the
// rows of its band.
void rasterize__paint_band_through_plan(fill_sets sets, int u, fill_rows* rows, uint32_t* plan,
                                        unsigned char* rgb, int w, int y0, int y1);

// The most drawing rows painted before they are composed.
enum { RASTERIZE_MOST_PASS_ROWS = 64 };

// The two halves of one pass of it, for output rows y0..y1-1 ((y1 - y0) * u
// drawing rows, at most RASTERIZE_MOST_PASS_ROWS and rows->row_count):
// their plan rows painted by `sets` over what they hold, the drawing
// columns painted widening left/right ((y1 - y0) * u each); then the
// output rows composed where left/right tell, the plan words cleared.
void rasterize__paint_band_plan(fill_sets sets, int u, fill_rows* rows, uint32_t* plan, int w, int y0,
                                int y1, int* left, int* right);
void rasterize__compose_band(uint32_t* plan, int u, int w, unsigned char* rgb, int y0, int y1,
                             const int* left, const int* right);
