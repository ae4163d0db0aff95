// Stand-ins for the annotation calls of the measuring engine, with the
// interfaces the annotation tools will have and the least behaviour (no
// annotation is drawn, hit or followed). They go away when the annotation
// tools land.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

void vector_annot__clear_current(const char* log_path, view* w, vector* v);
bool vector_annot__close_polygon(session_info* s, frame_info* f, view* w, vector* v);
void vector_annot__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_annot__mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                              bool ctrl);
void vector_annot__undo_point(session_info* s, frame_info* f, view* w, vector* v);
void vector_annot__resize_by_key(session_info* s, frame_info* f, view* w, vector* v, bool up);
void vector_annot__toggle_arrow(session_info* s, frame_info* f, view* w, vector* v, bool at_start);
bool vector_annot__textbox_hit(view* w, vector* v, geom_point window_pt);
void vector_annot_aux__follow_link(session_info* s, frame_info* f, view* w, vector* v,
                                   geom_point p);
int vector_annot_aux__hit_link(const view* w, const vector* v, geom_point window_pt);
void vector_annot_aux__hover_link(session_info* s, frame_info* f, view* w, vector* v,
                                  geom_point window_pt, int link);
void vector_annot_aux__preview_close(session_info* s, frame_info* f, view* w);
