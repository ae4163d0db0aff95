// Pointer events of the measuring engine: the canvas dispatcher hands a
// press, release, double click or motion here whenever a mode of the
// engine is active. Each handler receives the raw pointer position and the
// measuring position (window pixels; in touch mode the measuring position
// lies above the raw one) and whether Ctrl alone is held.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;
struct view;

// Press: edit-handle pickup, text-box hit, place-point zoom.
void vector_left_down(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                      geom_point pointer, bool ctrl);

// Release: the click of every mode, first matching mode wins (known
// distance, annotation, rectangle mode, Draw Row, copy, edit, move,
// temporary, arc, deduct, plain measuring).
void vector_left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                    geom_point pointer, bool ctrl, bool in_magnifier);

// Double click: the point the first click added goes and the shape is
// finished; the release that follows is ignored.
void vector_left_double(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                        geom_point pointer);

// Motion: rubber band, sizes, previews and the repaint rectangle.
void vector_mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                       geom_point pointer, bool ctrl);

// Ctrl pressed or released while a mode is active.
void vector__control_key(session_info* s, frame_info* f, view* w, vector* v, bool pressed);

// After pan, zoom, resize or rotation: the copy ghost and the row preview
// follow the pointer.
void vector__view_changed(session_info* s, frame_info* f, view* w, vector* v);

// The view-oriented sheet point of a window point: through the magnifier
// when `in_magnifier`, else the clamped conversion.
geom_point vector__sheet_point(const view* w, const vector* v, geom_point window_pt,
                               bool in_magnifier);
