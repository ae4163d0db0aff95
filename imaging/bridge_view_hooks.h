// What the sheet view calls in the layers above it: the measuring engine
// and the annotations after the view changed, the pointer warp of the
// canvas, and the volume layer's fetch of a linked sheet's full file.
// Declared here so that the view reaches them without including their
// headers; those layers define them.
#pragma once

#include "core/records/geom_types.h"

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

// Removes a pending or shown preview of a link annotation's sheet.
void vector_annot_aux__preview_close(session_info* s, frame_info* f, view* w);

// Moves the mouse pointer inside `window` to canvas point `p` (physical
// pixels), divided by the view's content scale.
void mouse_warp(view* v, wxFrame* window, geom_point p);

// Makes the view's current internet sheet local at full resolution into
// the view's `full_path`. 1 when a path came back, else 0 (the view is
// unchanged).
int volume_get__internet_sheet(session_info* session, frame_info* frame, view* v);
