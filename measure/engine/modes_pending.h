// Stand-ins for the calls the measuring lifecycle, pointer, key and undo
// handlers make into the engine's other modes (move,
// rectangle and regions, arcs, Draw Row, multiple selection, alignment
// grid, ruler), with the interfaces those modes will have and the least
// behaviour: a mode that is not built takes no event ("false", nothing
// changed) and switching it off clears its flag. Each goes away when its
// mode lands.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// Move mode.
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
