// The geometry of a sheet view as plain functions over the `view` record:
// the derived sizes, the mapping between canvas and sheet points, pan
// fractions, the visible rectangle and the zoom steps.
//
// The view's embedded `xform` is the only record of its mapping: hit tests
// and painters are handed &view->xform, and every function here reads and
// writes that same block, so the two can never disagree.
//
// Canvas points are physical pixels; sheet points are full-resolution
// pixels in view orientation (after the quarter turns).
#pragma once

#include "core/records/geom_types.h"

struct sheet_images;
struct sheet_xform;
struct view;

// Wheel codes of image_zoom besides the wheel steps (120 per notch).
enum {
    VIEW_WHEEL_FIT = -20000,   // fit page
    VIEW_WHEEL_ACTUAL = -20001 // zoom 1
};

// Zoom limits and the band between the two shortcut slots.
#define VIEW_ZOOM_MAX 4.0
#define VIEW_ZOOM_WHEEL0_MAX 2.0
#define VIEW_SHORTCUT_BAND 0.39

// True when any of the four images of `images` is present.
bool image_is_loaded(const sheet_images* images);

// Recomputes every derived field of `v` from its xform and its physical
// client size: turned and scaled sizes, shown sizes, margins, pan ranges.
void image_update_geometry(view* v);

// The view's origin: the sheet pixel (view orientation) whose top-left
// corner lies at the top-left corner of the shown sheet, per axis
// trunc(range / zoom * fraction). The pan moves the sheet by whole sheet
// pixels: the sheet image, the measurement layer and the mapping below all
// count from this one point, so that what is painted under a canvas pixel
// is what a click there stores. (0, 0) at zoom 0.
geom_point image_view_origin(const sheet_xform* xform);

// Canvas point of a sheet point: trunc((p - origin) * zoom) + margin, the
// measurement layer's own arithmetic.
void image_sheet_to_screen(const sheet_xform* xform, geom_point margin, geom_point sheet,
                           geom_point* out);

// The canvas pixel under the centre of sheet pixel `p`: where the pointer
// goes to rest on that pixel, which image_screen_to_sheet maps back to `p`
// at every zoom up to 1 (above 1 the pixel covers several canvas pixels
// and this is the one at its middle).
void image_pixel_to_screen(const view* v, geom_point p, geom_point* out);

// Sheet point under canvas point `canvas`: the sheet pixel painted under the
// centre of that canvas pixel, origin + floor((c - margin + 0.5) / zoom).
// Returns false, writing nothing, at zoom 0.
bool image_screen_to_sheet(const view* v, geom_point canvas, geom_point* out);

// image_screen_to_sheet with each coordinate clamped into the turned sheet
// (0 .. rot_image_w - 1, 0 .. rot_image_h - 1).
bool image_screen_to_sheet_clamped(const view* v, geom_point canvas, geom_point* out);

// Sets the pan fractions so that `sheet` comes under `canvas`: the whole
// pixel origin that puts the sheet pixel's centre nearest the canvas
// pixel's centre, held to the pan range (0.5 on an axis whose pan range is 0).
void image_pan_point_to_screen(view* v, geom_point sheet, geom_point canvas);

// image_pan_point_to_screen with the centre of the shown area.
void image_pan_to_point(view* v, geom_point sheet);

// The part of the sheet shown, in image orientation (height, width, x, y):
// its size truncated, its origin that of image_shown_origin rounded down.
void image_visible_rect(const view* v, geom_rect* out);

// Where the shown sheet begins in image orientation (before the turns), in
// full-resolution sheet pixels: the point of the image under the corner
// of the shown sheet that a turn of the canvas bitmap takes to its top-left.
// Not whole pixels when the sheet is turned and the shown width is not a
// whole number of sheet pixels.
void image_shown_origin(const view* v, double* x, double* y);

// The zoom at which the whole sheet fits the physical client area, at most
// 1; 0 while the sheet or the client area has no size.
double image_fit_zoom(const view* v);

// The zoom one wheel value gives from `zoom` (not yet held to the fit
// zoom): VIEW_WHEEL_ACTUAL gives 1; a positive wheel multiplies by
// 1 + wheel * 0.0010417, a negative one by 1 + wheel * 0.0009259; capped at 4.
double image_wheel_zoom(double zoom, int wheel);

// The sheet point at the centre of the shown area clamped into the sheet.
geom_point image_center_sheet_point(const view* v);

// Where sheet point `p` lands after a quarter turn of a sheet whose turned
// size was `w` x `h` before it: clockwise (h - y, x), else (y, w - x).
geom_point image_turn_point(geom_point p, int w, int h, bool clockwise);

// The vector-layer offset of the canvas bitmap: the negated view origin.
geom_point image_vector_offset(const view* v);

// The physical canvas pixel under the centre of the logical pixel (x, y)
// the toolkit reports a pointer at: on a display that shows several
// physical pixels to a logical one, the pointer stands for the middle of
// its logical pixel. The pixel itself at content scale 1.
geom_point image_logical_to_physical(const view* v, int x, int y);

// The logical pixel that holds the centre of physical pixel `p`: where the
// pointer goes to rest on it.
geom_point image_physical_to_logical(const view* v, geom_point p);
