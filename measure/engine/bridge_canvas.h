// The measuring engine's way to the main window: status-bar texts, the
// mouse pointer and the drawing primitives of the live overlay. Defined by
// the toolkit side (ui/measure); positions are physical pixels and are
// converted by the view's content scale there. `dc` is the paint
// handler's drawing context, passed through untouched.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

struct frame_info;
struct view;
class wxFrame;

// Status-bar field 0 shows `text` (UTF-8; null: empty).
void status_text_set(wxFrame* window, const char* text);

// As status_text_set, then the window repaints at once.
void status_text_set_now(wxFrame* window, const char* text);

// Field 1, 2 or 3 shows `text` (null: empty); other fields are ignored.
void status_text_set_field(wxFrame* window, const char* text, int field);

// The pointer in physical client pixels of the main window; without a
// window `out` stays as given.
void mouse_get_position(frame_info* f, view* w, geom_point* out);

// Moves the pointer to the physical client point `window_pt` of
// `main_frame`.
void mouse_warp(view* w, wxFrame* main_frame, geom_point window_pt);

// mouse_warp on the main window, then the whole canvas is invalidated.
void mouse_warp_and_refresh(frame_info* f, view* w, geom_point window_pt);

// The window's own cursor becomes the arrow, or the measuring cross (null:
// nothing).
void mouse__set_standard_cursor(wxFrame* frame);
void mouse__set_cross_cursor(wxFrame* frame);

// The text-box caret: a black bar `size` physical pixels high at `p`.
void draw_text_caret(geom_point p, int size, void* dc, double scale);

// Fills the polygon (no outline), opaque when `opaque` is 1, else at alpha
// 85.
void dc_fill_polygon(const geom_point* points, int count, const rgb_color* color, int opaque,
                     void* dc, double scale);

// The segment as a filled band `width` physical pixels wide, with a light
// rim under bands thinner than 5 logical pixels.
void dc_draw_thick_segment(geom_point a, geom_point b, const rgb_color* color, double width,
                           void* dc, double scale);

// A 20 x 20 (x size) square with its top-left corner at `p`, or with
// `arrow` a diagonal double arrow in the same square; black outline when
// `outline`.
void dc_draw_mark(geom_point p, double size, const rgb_color* color, bool arrow, bool outline,
                  void* dc, double scale);

// The segment as a filled band without rim (ruler ticks and lines).
void dc_draw_segment(geom_point a, geom_point b, double width, const rgb_color* color, void* dc,
                     double scale);

// A boxed label centred on `p`, moved below the line when `room` (0: none)
// is too short for it. Returns its width in logical pixels (the pixel size
// when that is 2 or less and nothing is drawn).
int dc_draw_scaled_text(const char* text, int size, int room, geom_point p,
                        const rgb_color* color, void* dc, double scale);

// The display name of tool `tool` ("Count Symbol" for 6 with `flag` set)
// as UTF-8 in `buffer` of `size` bytes, cut at a character boundary;
// empty for an unknown code.
void measure_type_name(int tool, int flag, char* buffer, int size);
