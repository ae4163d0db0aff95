// The measuring text of the status bar, the known-distance states and the
// upload of the current volume's measurement file.
#pragma once

#include "core/records/vector.h"

class wxWindow;
struct frame_info;
struct session_info;
struct view;

enum { VECTOR_STATUS_SIZE = 201 };

// Composes the measuring text into `out` (size VECTOR_STATUS_SIZE or less;
// longer text is cut). False, `out` untouched, while known distance is on
// or no volume is prepared.
bool vector__status_text(frame_info* f, view* w, vector* v, char* out, int size);

// Shows vector__status_text in field 0 of the main frame's status bar (an
// empty text clears it); nothing when it gives false.
void vector__show_status(frame_info* f, view* w, vector* v);

// Steps the known-distance state with the view-oriented point p (null: no
// point): 1 + p -> 2 with anchor and rubber_end at p; 1 without p clears
// the rubber band; 2 -> 3 with rubber_end = p (undo passes 2 without p and
// sets 1 itself); 3 without p -> 0, the rubber band cleared.
void vector__known_distance(session_info* s, frame_info* f, view* w, vector* v,
                            const geom_point* p);

// Writes the measurement file and uploads it. With `skip`, or without a
// loaded volume, returns `skip`. Nothing to write: true. A file that could
// not be written, or a failed upload, returns false, and shows "Error
// saving volume measurement file to server." only when a parent window is
// given.
bool vector__save_to_server(session_info* s, frame_info* f, vector* v, bool skip,
                            wxWindow* parent);
