// Stand-ins for the calls the measuring lifecycle, pointer, key and undo
// handlers make into the engine's other modes (move,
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
