// The symbol designer's drawing rules without its window: a small polygon
// editor on a grid of 101 x 101 positions (-50..50, y downward). In the
// three drawing modes clicks add points to the polygon in progress and
// clicking its first point again closes it into an area; in Edit mode a
// click selects the topmost area under it, a press on one of its points
// grabs the point, a press inside it drags the whole area. Limits: 20
// areas, 40 points in the polygon in progress, 3 points to close it.
#pragma once

#include "core/records/symbol_windows.h"

// The enabled state of the designer's buttons for a state.
struct symbol_design_buttons {
    bool save;        // the design has areas and no polygon is in progress
    bool close_poly;  // a polygon of 3 or more points is in progress (not in Edit)
    bool undo;        // undoable steps remain
    bool remove;      // Delete and both rotations: an area is selected
    bool move_back;   // an area other than the first is selected
};

// What a mouse event on the canvas was.
enum { DESIGN_MOTION = 0, DESIGN_LEFT_DOWN = 1, DESIGN_LEFT_UP = 2 };

// Starts an opening: the pointer to (-50, -50), the polygon in progress
// emptied, no selection, no undo; without `keep_design` a new empty design
// (id 0).
void symbol_design_reset(symbol_design_state* d, bool keep_design);

// The design position under canvas pixel (px, py) at `pixels_per_unit`:
// x = px / s - 50 and y = py / s - 51 (integer parts; the marker sits one
// unit above the pointer's cell), each clamped to -50..50.
geom_point symbol_design_position(int px, int py, double pixels_per_unit);

// A mouse event at design position `at`: moves the pointer, then draws or
// edits by the mode.
void symbol_design_mouse(symbol_design_state* d, int kind, geom_point at);

// Adds the pointer position to the polygon in progress, or closes the
// polygon when the position is its first point (with 3 points or more).
void symbol_design_add_point(symbol_design_state* d);

// Close Poly: outside Edit mode, with 3 points or more, closes the polygon.
void symbol_design_close_poly(symbol_design_state* d);

// Undoes one step while any remain: the polygon's last point, or the last
// area reopened as the polygon in progress (its flags are not kept).
void symbol_design_undo(symbol_design_state* d);

// Chooses a mode: the area selection goes; Edit also drops the polygon in
// progress and the undo steps.
void symbol_design_set_mode(symbol_design_state* d, int mode);

// Edit commands on the selected area: delete it, make it the first (drawn
// behind the others), turn it a quarter turn ((x, y) to (-y, x) to the
// right, to (y, -x) to the left). Nothing without a selection.
void symbol_design_delete(symbol_design_state* d);
void symbol_design_move_back(symbol_design_state* d);
void symbol_design_rotate(symbol_design_state* d, bool right);

// The buttons' states.
symbol_design_buttons symbol_design_button_states(const symbol_design_state* d);

// The statistics label: "Pos: x, y", with the length from the polygon's
// last point and its direction in degrees while a polygon is in progress.
void symbol_design_stats(const symbol_design_state* d, char* buffer, int size);

// What Save finds wrong with a design and its name.
enum symbol_design_save_verdict {
    DESIGN_SAVE_OK = 0,
    DESIGN_SAVE_BLANK = 1,      // no areas
    DESIGN_SAVE_NO_NAME = 2,    // an empty name
};
int symbol_design_save_check(const symbol_design_state* d, const char* name);
