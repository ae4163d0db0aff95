// Move mode: the selected shapes follow the pointer as an outline and are
// written at their new place when the left button is released. The old
// geometry is not kept for the edit undo: a committed move is final. A
// move that would put any point (deductions included) off the sheet shows
// the warning cross and is not written.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct sheet_xform;
struct vector;
struct view;

// The Move command on a measurement of group `group`: makes the group
// current, ends the rectangle mode, and starts the move at the first
// selected shape's first point, moving the mouse pointer there.
void vector_move__start(session_info* s, frame_info* f, view* w, vector* v, int group);

// Pointer motion while moving: the press point is recomputed from its
// sheet point when the view panned, zoomed or turned; the move is checked
// at the pointer and the view refreshed.
void vector_move__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window,
                         geom_point sheet);

// Left release while moving: writes the move when valid and empties the
// selection.
void vector_move__release(session_info* s, frame_info* f, view* w, vector* v);

// Ends move mode, emptying the selection.
void vector_move__stop(session_info* s, frame_info* f, view* w, vector* v);

// Checks the move at the pointer (sets move_valid and warn_radius) and,
// with `commit` and when valid, writes every moved measurement once.
void vector_move__apply(session_info* s, view* w, vector* v, bool commit);

// The move's sheet offset (sheet orientation) for the window offset from
// `press` to `pointer` at `zoom` and `rotation` quarter turns, each part
// truncated toward zero.
geom_point vector_move__offset(geom_point press, geom_point pointer, double zoom, int rotation);

// Draws the moving outline of the selected shapes (and the warning cross
// while the move is invalid) with the overlay painter's primitives.
void vector_move__paint(int sheet_id, const sheet_xform* xform, geom_point offset, vector* v,
                        double pen, void* dc, double scale);
