// Stand-ins for the calls the measuring lifecycle, pointer, key and undo
// handlers make into the engine's other modes (copy, deduct, edit, move,
// rectangle and regions, arcs, Draw Row, multiple selection, alignment
// grid, ruler), with the interfaces those modes will have and the least
// behaviour: a mode that is not built takes no event ("false", nothing
// changed) and switching it off clears its flag. Each goes away when its
// mode lands.
#pragma once

#include "core/geom_types.h"
#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_move.h"
#include "measure/engine/vector_row.h"
#include "measure/engine/vector_select.h"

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

// Deducts: the check of the deduct polygon's segment from `from` to `to`
// (view orientation; sets warn_radius), and storing a finished deduct
// rectangle or polygon on deduct_measure_index with its undo entry.
bool vector_deduct__check(view* w, vector* v, geom_point from, geom_point to);
bool vector_deduct__finish_rect(session_info* s, frame_info* f, view* w, vector* v,
                                geom_rect* rect);
bool vector_deduct__finish_polygon(session_info* s, frame_info* f, view* w, vector* v);
void vector__start_deduct(session_info* s, frame_info* f, view* w, vector* v, int n, int tool);

// The alignment grid and the ruler.
void vector_grid__measure_on(session_info* s, frame_info* f, view* w, vector* v);
void vector_grid__measure_off(session_info* s, frame_info* f, view* w, vector* v);
bool vector_grid__click(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
bool vector_grid__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point p);
void vector_grid__clear(session_info* s, frame_info* f, view* w, vector* v);
bool vector_grid__handle_hit(session_info* s, frame_info* f, view* w, vector* v,
                             geom_point window_pt, bool release);
void vector_grid__drag(session_info* s, frame_info* f, view* w, vector* v, geom_point delta);
void vector_grid__fit_view(session_info* s, frame_info* f, view* w, vector* v);
void vector_ruler__toggle(session_info* s, frame_info* f, view* w, vector* v);
void vector_ruler__drag(session_info* s, frame_info* f, view* w, vector* v, bool ctrl);
