// Edit mode: reshaping finished measurements of the current group on the
// sheet shown by dragging handles (a corner, an edge or the whole shape,
// also of area measurements' deducts), inserting and deleting points by
// double click, and undoing each committed change from the point-edit
// undo stack. Every change is built from a fresh copy of the stored
// measurement (drag offsets never accumulate), judged, and written back
// through the store's modifications only.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct measure;
struct session_info;
struct sheet_xform;
struct vector;
struct view;

// Makes group g current and switches edit mode on; nothing when g is not
// a group of the current store.
void vector_edit__start(session_info* s, frame_info* f, view* w, vector* v, int g);

// Switches edit mode off, releasing the point-edit undo stack.
void vector_edit__stop(session_info* s, frame_info* f, view* w, vector* v);

// The grab search at window point `click`; true when a handle was grabbed
// (the drag then starts at edit_press_window).
bool vector_edit__press(view* w, vector* v, geom_point click);

// The drag starts afresh at window point `pointer` in the view as it is
// now (the press zoomed in on the grab): press and pointer window points,
// and the offset, zoom and rotation a later motion compares with.
void vector_edit__note_view(const view* w, vector* v, geom_point pointer);

// Pointer motion in edit mode: `window_pt` the pointer, `sheet_pt` its
// clamped sheet point in view orientation. A change of the view's offset,
// zoom or rotation since the grab drops the drag.
void vector_edit__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window_pt,
                         geom_point sheet_pt, bool in_magnifier);

// Builds the dragged shape and judges it (warn_radius, edit_valid); with
// `commit` an acceptable shape is written with its undo entry, and the
// drag ends either way.
void vector_edit__apply(session_info* s, int sheet_id, view* w, vector* v, bool in_magnifier,
                        bool commit);

// Left button up: commits the drag.
void vector_edit__release(session_info* s, frame_info* f, view* w, vector* v);

// Drops the drag without change.
void vector_edit__cancel_drag(session_info* s, frame_info* f, view* w, vector* v);

// Inserts a point on the edge or deletes the corner under window point
// `click` (a drag committed less than 500 ms before is undone first).
void vector_edit__double_click(session_info* s, frame_info* f, view* w, vector* v, geom_point click);

// Undoes the last committed edit of the view's sheet.
void vector_edit__undo(session_info* s, frame_info* f, view* w, vector* v);

// Draws the handles, the drag preview and the warning mark through the
// canvas primitives (window pixels of the canvas at `offset`).
void vector_edit__paint(int sheet_id, const sheet_xform* xform, geom_point offset, vector* v,
                        double pen, void* dc, double scale);

// Adds `offset` to every deduct corner and deduct polygon point (ends
// kept) of a Rectangle or Polygon measurement copy.
void vector_edit__shift_deducts(measure* m, geom_point offset);

// The millisecond clock of the double click's undo window: the system
// clock unless a test installs its own (null restores it).
void vector_edit__set_clock(long long (*now_ms)());
