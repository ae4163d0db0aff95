// The alignment grid in the measurement layer: its seven handles and its
// marks, as polygons in raster pixels.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector.h"

// Adds handle 0 at the grid origin and, when the grid is shown, handles 1
// to 6 and the marks, in the grid colour; records the handle rectangles
// (and for the main view the grid's screen region) in `v`. `xform` is the
// drawing copy (zoom doubled under `super`). Nothing when sheet `sheet_id`
// has no scale in the current phase.
void rasterize__grid(vector* v, int sheet_id, const sheet_xform* xform, bool super,
                     bool render_other, geom_point offset, fill_set* set);
