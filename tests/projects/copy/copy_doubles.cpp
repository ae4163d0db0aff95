// The measuring engine's pointer, cursor and status line, which the session's
// check-in code brings into this program. The copies never measure and
// show their progress through the core's status bridge, so these do
// nothing and nothing here is asserted.
#include "measure/engine/bridge_canvas.h"

void status_text_set(wxFrame*, const char*) {}

void mouse_get_position(frame_info*, view*, geom_point*) {}

void mouse_warp(view*, wxFrame*, geom_point) {}

void mouse_warp_and_refresh(frame_info*, view*, geom_point) {}

void mouse__set_standard_cursor(wxFrame*) {}

void mouse__set_cross_cursor(wxFrame*) {}
