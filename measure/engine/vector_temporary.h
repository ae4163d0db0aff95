// Temporary measurements (shapes drawn without touching the phase store,
// whose results show only as temporary item quantities) and the reference
// shapes kept from them as a drawing aid.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;
struct view;

// The last temporary measurement; null when there is none.
measure* vector_tmp__last(vector* v);

// Appends a temporary record with the scale and tool (no points); its index,
// or -1 when memory ran out.
int vector_tmp__append(vector* v, double scale, int tool);

// Appends q (sheet orientation) to the last temporary measurement's points.
// False without one or when memory ran out.
bool vector_tmp__add_point(vector* v, geom_point q);

// Turns the temporary measurements with points into reference shapes
// (colour 180, 180, 255) and stays in temporary mode.
void vector__keep_temporary_shapes(session_info* s, frame_info* f, view* w, vector* v);
// In temporary mode: ends measuring and frees the temporary measurements.
void vector__discard_temporary(session_info* s, frame_info* f, view* w, vector* v);
// Leaves temporary mode, dropping temporary measurements, reference shapes
// and temporary items. Nothing outside temporary mode.
void vector__end_temporary(session_info* s, frame_info* f, view* w, vector* v);
// Drops temporary measurements and reference shapes, staying in temporary
// mode. Nothing outside temporary mode.
void vector__reset_temporary(session_info* s, frame_info* f, view* w, vector* v);
// The common step of the two above.
void vector__clear_temporary(session_info* s, frame_info* f, view* w, vector* v);
// Frees the temporary measurements and their point arrays; count and
// capacity become 0.
void vector__free_temporary(vector* v);
