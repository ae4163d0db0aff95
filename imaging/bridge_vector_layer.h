// Laying the measurement layer into a sheet raster, for the sheet view's
// regeneration, rendered rectangles and the magnifier.
//
// The sheet view puts the sheet's pixels into a toolkit image, then calls
// this; the measuring engine's painter defines it on the toolkit side.
#pragma once

#include "core/records/geom_types.h"

struct session_info;
struct sheet_xform;
struct vector;
class wxImage;

// Draws the vector layer of sheet `sheet_id` (measurements of the current
// phase, annotations, labels, legends, the grid while measuring) into
// `image` with `xform`'s geometry; `offset` is added to sheet coordinates
// (the negated sheet point of the image's origin). `render_other` is false
// for the canvas bitmap (on-canvas positions are recorded for picks) and true
// for any other image. Does nothing when no measurement store is loaded.
void rasterize__vectors(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                        bool render_other, wxImage* image, geom_point offset);

// The same layer laid over `sheet` into a frame of its own: `sheet` keeps
// the sheet pixels only, so that a view may keep them without copying
// them first. The frame is `sheet` itself, shared, when the layer draws
// nothing; invalid when memory ran out.
wxImage rasterize__vectors_over(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                                bool render_other, const wxImage& sheet, geom_point offset);

// rasterize__vectors_over begun before the sheet pixels are made, so that
// a busy sheet's measurements are gathered on the work pool while the
// calling thread makes them; `w` x `h` is the size the sheet is expected
// to have. The store and `v` must not change before the end. Null when
// nothing was begun: the layer draws nothing, or memory ran out.
struct vector_layer_begun;
vector_layer_begun* rasterize__vectors_begin(session_info* s, int sheet_id, const sheet_xform* xform,
                                             vector* v, bool render_other, int w, int h,
                                             geom_point offset);

// The frame over `sheet` as rasterize__vectors_over gives it, on the
// thread that began it; frees `begun`. A sheet of another size than
// expected has the layer painted anew; an invalid sheet gives an invalid
// frame.
wxImage rasterize__vectors_end(vector_layer_begun* begun, const wxImage& sheet);

// True when rasterize__vectors would leave any image as it was for `v`, so
// that the sheet view need not keep the sheet pixels apart from the layer.
bool rasterize__vectors_draw_nothing(const vector* v);
