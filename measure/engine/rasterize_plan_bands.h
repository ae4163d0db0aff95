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
