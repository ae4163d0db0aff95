// Reconciling a sheet with the scale just stored for it. Every measurement
// keeps the scale it was drawn with, so a new sheet scale changes nothing
// drawn until it is applied: the user is offered to re-scale the sheet's
// measurements (when they all share one other scale), told why not when
// their units or their scales stand in the way, the dimension annotations'
// texts follow, and the group measured into next gets the new units.
#pragma once

class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Runs after the sheet's scale in the current phase was stored. `parent`
// is the parent of every message box. For the Peek window: the main
// session with the Peek window's frame, view and measuring state.
void apply_new_sheet_scale(session_info* s, frame_info* f, view* w, vector* v, wxWindow* parent);
