// Least stand-ins for the sheet view's functions that the shell calls and
// the sheet view module has not yet put on main (regeneration, refresh,
// resize, zoom, rotation, mapping, rendering a rectangle). Each keeps the
// specified interface and does the least its callers rely on.
#pragma once

#include "core/geom_types.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

class wxImage;

// True when any image of the sheet is loaded.
bool image_is_loaded(const sheet_images* images);
// Rebuilds the view's client bitmap for its zoom, pan and rotation.
// Stand-in: leaves the bitmap as it is.
void image_regen(session_info* s, frame_info* f, view* v, vector* vec);
// Stores the logical and physical client size of the canvas.
void image_canvas_resize(session_info* s, frame_info* f, view* v, vector* vec, int peek,
                         int width, int height);
// Refreshes the canvas: the rectangle `area` (physical pixels) or the whole
// client area when null, at once (`immediate`) or through the repaint timer.
void image__refresh(session_info* s, frame_info* f, view* v, const geom_rect* area,
                    int immediate);
// `image__refresh` of the whole view.
void image__refresh_all(session_info* s, view* v, int delayed);
// Zooms by `code` (-20000 fit, -20001 100 %, else wheel units); sets
// `regen_needed`.
void image_zoom(session_info* s, frame_info* f, view* v, vector* vec, int peek, int code,
                const geom_point* pointer);
// Turns the view a quarter turn (clockwise when `clockwise`); sets
// `regen_needed`.
void image_rotate_flag(session_info* s, frame_info* f, view* v, vector* vec, int peek,
                       int clockwise);
// Maps sheet point `sheet` (view orientation) to the canvas.
void image_sheet_to_screen(const sheet_xform* xform, int unused, geom_point sheet,
                           geom_point* screen);
// Renders `rect` (sheet pixels) at `scale` into *out, with the measurement
// layer when `with_measurements`. True when an image was made.
bool image_render_rect(wxImage* out, session_info* s, frame_info* f, view* v, vector* vec,
                       const geom_rect* rect, double scale, int with_measurements);
// Turns *image by `turns` quarter turns clockwise.
void image_wx_rotate(wxImage* image, int turns);
// Makes sure the half-resolution copy of the main view's sheet exists.
void volume_sheet__ensure_half_res_file(session_info* s, frame_info* f, view* v);
