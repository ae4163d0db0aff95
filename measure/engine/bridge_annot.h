// The annotation tools that the measuring engine hands pointer and key
// events to while an annotation is drawn, and the link hover and preview
// of the canvas. Declared here so that the engine reaches them without
// including the annotation headers above it; the annotation store
// (ui/annot/store) defines them.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// Pointer events of the annotation in progress: the release of the left
// button at sheet point `p`; a motion to `shown` (a view-oriented sheet
// point), `snap` keeping segments and stamps on an axis through the
// previous point; finishing a polygon-type shape (true when it was saved);
// taking back the last point (or cancelling the shape without a band).
void vector_annot__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_annot__mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point shown,
                              bool snap);
bool vector_annot__close_polygon(session_info* s, frame_info* f, view* w, vector* v);
void vector_annot__undo_point(session_info* s, frame_info* f, view* w, vector* v);

// A press at window point `pointer` on the text box being edited: grabs a
// handle. Returns textbox_active.
bool vector_annot__textbox_hit(view* w, vector* v, geom_point pointer);

// Keys: grows or shrinks a stamp, a label or dimension text or arrow heads
// by a tenth; flips the start (true) or end arrow of the line in progress.
void vector_annot__resize_by_key(session_info* s, frame_info* f, view* w, vector* v, bool grow);
void vector_annot__toggle_arrow(session_info* s, frame_info* f, view* w, vector* v, bool at_start);

// Frees the texts and points of the annotation in progress, keeping what
// the next shape of the same kind takes over.
void vector_annot__clear_current(const char* log_path, view* w, vector* v);

// "<length at 2 decimals> <units of the sheet's scale>" into out (cut).
void vector_annot__format_length(const vector* v, int sheet_id, double length, char* out, int size);

// The display name of annotation type `type` into `buffer` (cut, empty for
// an unknown code).
void vector_annot_aux__type_name(int type, int arrow1, int arrow2, char* buffer, int size);

// Links: the store index of the link annotation under window point
// `pointer` (-1 none); its status text and preview scheduling; following
// the link under stored sheet point `p`; removing a pending or shown
// preview.
int vector_annot_aux__hit_link(const view* w, const vector* v, geom_point pointer);
void vector_annot_aux__hover_link(session_info* s, frame_info* f, view* w, vector* v,
                                  geom_point pointer, int index);
void vector_annot_aux__follow_link(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_annot_aux__preview_close(session_info* s, frame_info* f, view* w);
