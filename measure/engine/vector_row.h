// Draw Row: repeats the last placed element of the measurement in progress
// (a count symbol, or in copy mode the last placed copy) at equal steps
// toward the pointer. Key D starts a two-step row (step 1 sets the
// spacing, step 2 the count), key F a row of typed spacing; a preview
// follows the pointer, + and - adjust it, a click commits it. The element
// taken out at the start (the pattern) goes back when the row ends without
// being committed. Elements reach the store only through the operations
// that place single points and single copies.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// Key D: ends a row in progress, else starts a two-step row.
void vector_row__start(session_info* s, frame_info* f, view* w, vector* v);

// Key F: ends a row in progress, else prepares a fixed-spacing row and
// opens the Fixed Spacing dialog (whose close handler starts it).
void vector_row__start_fixed(session_info* s, frame_info* f, view* w, vector* v);

// The preview at the pointer (pointer_raw): recomputed and repainted.
void vector_row__follow_pointer(session_info* s, frame_info* f, view* w, vector* v);

// Recomputes the positions for pointer sheet point p (view orientation),
// the status text and whether the row may be placed (place_allowed,
// warn_radius).
void vector_row__preview(session_info* s, frame_info* f, view* w, vector* v, geom_point p);

// + (more) and - keys: in step 1 the spacing, in step 2 the count.
void vector_row__adjust(session_info* s, frame_info* f, view* w, vector* v, bool more);

// The click: step 1 fixes the count (step 2); step 2 and fixed rows place
// every position and end the row. A row that may not be placed places
// nothing.
void vector_row__click(session_info* s, frame_info* f, view* w, vector* v);

// Undo: step 2 goes back to step 1 with the starting spacing; otherwise
// the row ends.
void vector_row__undo(session_info* s, frame_info* f, view* w, vector* v);

// Ends the row, putting the pattern back; the resume record is cleared in
// any case.
void vector_row__end(session_info* s, frame_info* f, view* w, vector* v);
// vector_row__end when a phase store is loaded.
void vector_row__end_if_loaded(session_info* s, frame_info* f, view* w, vector* v);

// row_extent from the copy buffer's first entry: the box of its shape
// points, deduct rectangle and deduct polygon with the base point, turned
// with the view.
void vector_row__copy_extent(view* w, vector* v);

// Puts the pattern's first deduct rectangle and first deduct polygon back
// on the deduct target.
void vector_row__restore_deducts(view* w, vector* v);
