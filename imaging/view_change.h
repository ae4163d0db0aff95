// Changing what a sheet view shows: pan, zoom, canvas resize, quarter
// turns, lending the images to an offscreen view and taking them back,
// dropping the shortcut images, freeing the images and closing the sheet.
//
// Every change sets regen_needed and asks for a repaint (view_refresh.h).
// A `keep_hooks` of false also calls the measuring engine's view hook.
// Nothing changes while no image is loaded. GUI thread only.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// Pans by (dx, dy) canvas pixels: the sheet moves with the pointer that
// drags it, each fraction by delta / range (clamped to 0..1) on an axis
// that can pan.
void image__pan(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks, int dx,
                int dy, bool immediate);

// Zooms by `wheel` (120 per notch; 0 only re-clamps to the fit zoom and at
// most 2; VIEW_WHEEL_FIT and VIEW_WHEEL_ACTUAL) keeping the sheet point
// under `pointer` (null: the centre of the shown area). Does nothing while
// the canvas has no size.
void image_zoom(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks, int wheel,
                const geom_point* pointer);

// Stores the canvas's new logical size and its physical size, then
// re-clamps the zoom; the first sizing of a sheet not yet zoomed fits it.
// A new size asks for a new view bitmap (regen_needed).
void image_canvas_resize(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks,
                         int width, int height);

// Turns the sheet a quarter turn, keeping the sheet point at the centre.
void image_rotate_flag(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks,
                       bool clockwise);

// Lends the images, path, size and sheet of `source` to `borrower`.
void image_copy_state(const view* source, view* borrower);

// Takes the lent images back (and any the borrower loaded on top).
void image_adopt_state(view* v, view* borrower);

// Replaces the colour image by the comparison of compare_a and compare_b;
// false when either is missing or the image cannot be made.
bool image_rebuild_color(view* v);

// Deletes the three shortcut images of `v` and the sharp frame kept for
// quick frames.
void image_clear_shortcuts(const char* log_path, view* v);

// Frees every image of `images` and clears kind, flags and size; the three
// paths stay.
void image__free(sheet_images* images);

// Takes the sheet out of the view: shortcuts and images freed, the xform
// zeroed but for wide_lines, status fields 0..2 emptied, a repaint asked.
void image_close(session_info* s, frame_info* f, view* v);

// Records a pointer the program moved to canvas point `p` as the last
// drawing and pointer position of the measuring state (the drawing point
// raised by 0.75 x the screen DPI in touch mode).
void image_note_pointer_moved(session_info* s, frame_info* f, vector* vec, geom_point p);
