// Stand-ins for the calls the measuring lifecycle, pointer, key and undo
// handlers make into the engine's other modes (copy, deduct, edit, move,
// rectangle and regions, arcs, Draw Row, multiple selection), with the
// interfaces those modes will have and the least behaviour: a mode that is not built takes no event ("false", nothing
// changed) and switching it off clears its flag. Each goes away when its
// mode lands.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// Copy mode.
bool vector_copy__off(session_info* s, frame_info* f, view* w, vector* v);
void vector_copy__refresh_ghost(session_info* s, frame_info* f, view* w, vector* v);
bool vector_copy__has_content(const vector* v);
bool vector_copy__place(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                        geom_rect* rect);
void vector_copy__toggle(session_info* s, frame_info* f, view* w, vector* v);
void vector_copy__rotate(session_info* s, frame_info* f, view* w, vector* v, bool back);
void vector_copy__flip(session_info* s, frame_info* f, view* w, vector* v, bool horizontal);
void vector_copy__follow_pointer(session_info* s, frame_info* f, view* w, vector* v);

// Edit and move modes.
void vector_edit__stop(session_info* s, frame_info* f, view* w, vector* v);
bool vector_edit__press(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                        geom_point* handle_window);
void vector_edit__release(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_edit__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                         geom_point pointer, bool in_magnifier);
void vector_edit__double_click(session_info* s, frame_info* f, view* w, vector* v);
bool vector_edit__undo(session_info* s, frame_info* f, view* w, vector* v);
void vector_edit__cancel_drag(session_info* s, frame_info* f, view* w, vector* v);
void vector_move__stop(session_info* s, frame_info* f, view* w, vector* v);
void vector_move__release(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_move__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point p);

// Rectangle mode, regions and the multiple selection.
void vector_select__left_down(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_select__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point s_pt);
void vector_select__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
bool vector_select__undo(session_info* s, frame_info* f, view* w, vector* v);
void vector_select__clear(session_info* s, frame_info* f, view* w, vector* v);
bool vector_select__region_hit(const view* w, const vector* v, geom_point window_pt);

// Arcs.
void vector_arc__off(session_info* s, frame_info* f, view* w, vector* v);
void vector_arc__commit(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_arc__update_angle(view* w, vector* v);
void vector_arc__refresh(session_info* s, frame_info* f, view* w, vector* v);
void vector_arc__toggle(session_info* s, frame_info* f, view* w, vector* v);

// Draw Row.
void vector_row__end_if_loaded(session_info* s, frame_info* f, view* w, vector* v);
void vector_row__click(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_row__preview(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                         geom_rect* rect);
bool vector_row__undo(session_info* s, frame_info* f, view* w, vector* v);
void vector_row__start(session_info* s, frame_info* f, view* w, vector* v);
void vector_row__start_fixed(session_info* s, frame_info* f, view* w, vector* v);
void vector_row__adjust(session_info* s, frame_info* f, view* w, vector* v, bool up);
void vector_row__follow_pointer(session_info* s, frame_info* f, view* w, vector* v);
void vector_row__cancel(session_info* s, frame_info* f, view* w, vector* v);

// Deducts: the check of the deduct polygon's segment from `from` to `to`
// (view orientation; sets warn_radius), and storing a finished deduct
// rectangle or polygon on deduct_measure_index with its undo entry.
bool vector_deduct__check(view* w, vector* v, geom_point from, geom_point to);
bool vector_deduct__finish_rect(session_info* s, frame_info* f, view* w, vector* v,
                                geom_rect* rect);
bool vector_deduct__finish_polygon(session_info* s, frame_info* f, view* w, vector* v);
void vector__start_deduct(session_info* s, frame_info* f, view* w, vector* v, int n, int tool);
