// What the sheet view calls in the measuring engine, the measurement tools
// and the annotations after it changed: declared here with their interfaces
// until those modules land their own headers.
#pragma once

#include "core/geom_types.h"

class wxFrame;
struct frame_info;
struct session_info;
struct vector;
struct view;

// The measuring engine's hook after a pan, zoom, resize or turn: moves the
// copy-mode ghost and the row preview. Does nothing unless measuring is on.
void vector__view_changed(session_info* s, frame_info* f, view* v, vector* vec);

// Marks the ruler overlay's end point as absent.
void vector_ruler__forget_end(frame_info* f);


// Moves the mouse pointer inside `window` to canvas point `p` (physical
// pixels), divided by the view's content scale.
void mouse_warp(view* v, wxFrame* window, geom_point p);
