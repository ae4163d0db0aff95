// The toolkit side of the canvas mouse dispatcher and the canvas cursor:
// reads a toolkit mouse event into the plain `mouse_input` and hands it to
// mouse__dispatch; chooses and sets the cursors.
#pragma once

#include "measure/engine/mouse_dispatch.h"

class wxMouseEvent;
class wxSetCursorEvent;

// The plain form of a toolkit mouse event (type, logical position,
// modifiers, buttons held, wheel rotation).
mouse_input mouse__read_event(const wxMouseEvent& event);

// Dispatches one canvas mouse event; `factor` is the canvas's wheel
// factor, kept by the frame between events.
void mouse__on_event(session_info* s, frame_info* f, view* w, vector* v, double& factor,
                     wxMouseEvent& event);

// Answers the canvas's set-cursor request: hourglass while busy, hand over
// something clickable, cross while measuring, else the arrow.
void mouse__update_cursor(frame_info* f, wxSetCursorEvent& event);

// Sets or clears the busy flag with the hourglass or the arrow.
void mouse__busy_on(frame_info* f);
void mouse__busy_off(frame_info* f);
