// The measuring windows the engine opens: the sheet's context menu, the
// design grid dialog and the fixed row spacing dialog. The measurement
// tools UI (ui/measure) defines them; they find their windows through the
// main frame of `f` and do nothing while it has none.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// The context menu of the object under the pointer: `pointer` is the
// canvas position, `measuring_point` the position as the mouse handling
// adjusted it for measuring (both window pixels times the content scale;
// (-1, -1) on a synthetic release, which takes the last pointer). The
// chosen command runs before it returns.
void vector_right_up(session_info* s, frame_info* f, view* w, vector* v, geom_point pointer,
                     geom_point measuring_point);

// Opens the design grid dialog (while measuring).
void m_run_grid_dlg(session_info* s, frame_info* f, view* w, vector* v);

// Opens the fixed row spacing dialog for the row prepared in `v`; its
// Continue starts the row.
void m_run_fixed_spacing_dlg(session_info* s, frame_info* f, view* w, vector* v);
