// The measurement layer's shapes painted through plan rows in bands of
// output rows shared among the worker pool's threads: rows depend only on
// the fill set, so the pixels are those one thread paints.
#pragma once

#include "core/geom_fill.h"
#include "measure/engine/rasterize_plan_paint.h"

// Paints every polygon of `set` (drawing rows of w * u pixels) over `rgb`
// (w x h pixels of 3 bytes, holding the sheet pixels), u being 1 or 2, as
// rasterize__paint_through_plan does: in bands on the pool's threads when
// the raster is tall enough to pay, each thread with its own row and plan
// rows (kept for this thread's next painting; no thread keeps a whole
// raster). False (nothing painted) when memory ran out.
bool rasterize__paint_bands_through_plan(const fill_set* set, int u, unsigned char* rgb, int w, int h);

// The same painting of the polygons of `sets`, in order, over the sheet
// pixels `sheet` into `rgb`, both w x h: each band takes its rows of the
// sheet before it paints them, so that the sheet is copied on the pool's
// threads, not in one piece beforehand. `sheet` is left as it was (it may
// be `rgb` itself, painted in place). False when memory ran out: `rgb`
// then holds the sheet pixels only.
bool rasterize__paint_sets_over(fill_sets sets, int u, const unsigned char* sheet, unsigned char* rgb,
                                int w, int h);

// Bands whose plan rows are painted ahead, before the sheet pixels under
// them are made, by the first sets of a painting (a busy sheet's parts,
// while the sheet is cut); their painting ends with the rest of the sets.
// One per thread that paints, kept for its next painting.
enum { RASTERIZE_MOST_AHEAD = 16 };
struct plan_ahead;

// Readies, on the thread that will paint, up to `count` bands ahead for a
// raster w x h drawn at `u` times the size; null when it is not painted in
// bands on the pool or memory ran out.
plan_ahead* rasterize__plan_ahead(int u, int w, int h, int count);

// Paints the plan rows of the k-th busiest band by `sets`, on any thread;
// `worker` names its working room as the pool does.
void rasterize__paint_ahead(plan_ahead* ahead, fill_sets sets, int k, int worker);

// rasterize__paint_sets_over, the bands painted ahead by sets[0,
// ahead_sets) taking the rest of the sets only.
bool rasterize__paint_sets_over_ahead(fill_sets sets, int ahead_sets, plan_ahead* ahead, int u,
                                      const unsigned char* sheet, unsigned char* rgb, int w, int h);
