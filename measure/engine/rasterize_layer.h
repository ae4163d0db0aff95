// The measurement layer of one sheet drawn into a raw RGB raster: the
// measurements of the current phase, annotations, legend, the annotation
// in progress, the grid while measuring and, in review mode, item labels.
// The toolkit's rasterize__vectors hands its image bytes to this.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector.h"

struct session_info;

// True when a raster of w x h pixels is drawn at double size: at most
// 5,000,000 pixels (counted without overflow) and no grid shown.
bool rasterize__use_super(long long w, long long h, bool grid_shown);

// True when the layer of `v` draws nothing whatever the sheet: no phase
// store is loaded or a comparison is shown.
bool rasterize__layer_draws_nothing(const vector* v);

// Draws the layer of sheet `sheet_id` into `rgb` (w x h pixels, 3 bytes a
// pixel) with `xform`; a turned sheet point p lands on pixel
// (p + offset) x zoom. `render_other` is false for the main view bitmap
// (the grid handle rectangles and region are recorded for it). Returns
// without drawing when no phase store is loaded or a comparison is shown;
// a failed store copy leaves the raster as it was.
void rasterize__vector_layer(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                             bool render_other, unsigned char* rgb, int w, int h,
                             geom_point offset);

// The same layer over the sheet pixels `sheet` into `rgb`, both w x h:
// `rgb` ends as rasterize__vector_layer leaves a copy of the sheet, and
// `sheet` is left as it was. A busy layer copies the sheet rows as it
// paints them, on the pool's threads, instead of the caller copying the
// whole sheet first. `sheet` may be `rgb` itself (drawn in place).
void rasterize__vector_layer_over(session_info* s, int sheet_id, const sheet_xform* xform,
                                  vector* v, bool render_other, const unsigned char* sheet,
                                  unsigned char* rgb, int w, int h, geom_point offset);

// The same layer begun before the sheet pixels under it are made: a busy
// sheet's measurements are gathered on the work pool while the calling
// thread makes them, and rasterize__layer_end paints over them. The store
// and `v` must not change in between. Null when the layer draws nothing
// (or memory ran out): the sheet pixels are then the frame.
struct layer_painting;
layer_painting* rasterize__layer_begin(session_info* s, int sheet_id, const sheet_xform* xform,
                                       vector* v, bool render_other, int w, int h, geom_point offset);

// Ends the layer painting `p` over `sheet` into `rgb` (both of the size
// given to the begin) as rasterize__vector_layer_over paints, on the
// thread that began it, and frees it. With no sheet (it could not be made)
// nothing is painted.
void rasterize__layer_end(layer_painting* p, const unsigned char* sheet, unsigned char* rgb);

// The highlight frame around a sheet rectangle: corner segments of navy
// bands 10 / zoom sheet pixels thick, the rectangle grown by 15 / zoom.
void rasterize__outline_rect(geom_rect rect, fill_set* set);

// Grid handle n (0..6) centred near `c` (raster pixels; doubled under
// `super`), its 24 x 24 hit rectangle recorded in `v`.
void rasterize__grid_handle(bool super, fill_set* set, vector* v, int n, geom_point c,
                            rgb_color color, bool render_other);
