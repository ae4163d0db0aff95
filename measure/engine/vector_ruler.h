// The ruler: a scale cross of two black bands laid over the sheet on the
// canvas, crossing at the pointer, with white ticks and numbers in the
// units of the sheet's scale; Ctrl turns it about a fixed point by up to
// 48 degrees either way. One set of ruler fields per window record (main
// window and Peek window); the turn is `ruler_angle` of session_info.
//
// The switching, turning and tick layout are plain functions here; the
// drawing (vector_ruler__draw) is defined on the toolkit side
// (measure/engine/wx), which draws through the canvas primitives.
// GUI thread only.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct sheet_xform;
struct vector;
struct view;

// The bound of the ruler's turn, radians either way, and the angle shown
// for it.
#define RULER_MOST_TURN 0.8377056806558
#define RULER_MOST_SHOWN 47.99700003055584

// Switches the ruler of the main window (or, with `peek`, of the Peek
// window whose records these are). Switching on needs a sheet scale: when
// the scale check fails (it opens the scale window instead) the ruler
// stays off. Nothing without a session or while the project forbids
// measuring.
void vector_ruler__toggle(session_info* s, frame_info* f, view* w, vector* v, bool peek);

// Switches the ruler off.
void vector_ruler__off(frame_info* f);

// Forgets the turning anchor (after a pan, zoom, resize or turn).
void vector_ruler__forget_end(frame_info* f);

// Whether the window's ruler is shown.
bool vector_ruler__shown(const frame_info* f);

// Ctrl pressed (`starting`) or released while the ruler is shown and no
// measuring mode is active: pressing fixes the anchor and moves the pointer
// 200 pixels to its right; releasing moves the pointer back to the anchor
// and forgets it.
void vector_ruler__drag(session_info* s, frame_info* f, view* w, bool starting);

// Recomputes ruler_angle from the anchor and the ruler point and shows it
// in the status bar as "%.1f degrees".
void vector_ruler__show_angle(session_info* s, frame_info* f);

// The turn (radians, clamped to RULER_MOST_TURN either way) of a ruler
// anchored at `anchor` whose arm points at `point`, and the degrees to show.
double vector_ruler__angle(geom_point anchor, geom_point point, double* shown);

// The nominal band size for a window `width` pixels wide: 22, 32 or 44.
int vector_ruler__band_size(int width);

// One row of the tick table: ticks every `interval` scale units, every
// n-th tick labelled, labels growing by `step`.
struct ruler_tick_row {
    double interval;
    int n;
    int step;
};

// The row for v = band / 25 x units per window pixel; false when v is 30
// or more (no ticks). `feet` picks the feet columns.
bool vector_ruler__tick_row(double v, bool feet, ruler_tick_row* out);

// One tick of an arm: its distance from the arm's start (window pixels),
// its kind, and its label (-1 none).
enum { RULER_TICK_MAJOR = 0, RULER_TICK_ORDINARY = 1, RULER_TICK_HALF = 2 };
struct ruler_tick {
    double at;
    int kind;
    int label;
};

// The ticks of one arm `length` window pixels long (its end included with
// `inclusive`) for a band `band` pixels wide and `units_per_px` scale units
// per window pixel, into `out` (at most `capacity`). Returns the count; -1
// when the scale needs 30 or more units per 25 band pixels (no ticks).
int vector_ruler__arm_ticks(double band, double units_per_px, bool feet, double length,
                            bool inclusive, ruler_tick* out, int capacity);

// The label room after a label `width` logical pixels wide was drawn at
// content scale `scale`: trunc(width x scale + 6) when that is larger.
int vector_ruler__label_room(int room, double width, double scale);

// Draws the ruler of window record `f` over the sheet `sheet_id` shown
// with `xform`, the image origin at `origin` on a canvas of `client_w` x
// `client_h` physical pixels, turned by `angle` radians, on the paint
// handler's drawing context `dc` (content scale `scale`). Defined on the
// toolkit side.
void vector_ruler__draw(frame_info* f, int sheet_id, const sheet_xform* xform, geom_point origin,
                        vector* v, int client_w, int client_h, double angle, void* dc,
                        double scale);
