// Undo in the measuring engine, one point at a time: the last point of
// what is being drawn; when the measurement in progress is empty, the most
// recently finished measurement reopened (the undo list); in deduct mode
// the last deduction reopened (the deduct undo list). Both lists hold at
// most VECTOR_UNDO_MAX entries; pushes onto a full list are dropped.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;
struct view;

// Appends measurement index `n` to the undo list of `v`, allocating the list
// (VECTOR_UNDO_MAX entries) on first use. A push onto a full list, onto a
// missing state, or when the list cannot be allocated is dropped silently.
void vector_undo__push(vector* v, int n);

// Empties the undo list: count 0, array freed. A missing state is ignored.
void vector_undo__clear(vector* v);

// Appends a deduction entry for the deduction about to be added to
// measurement n: kind 0 rectangle, 1 polygon, with the measurement's
// current count of deduct points of that kind. Same rules as
// vector_undo__push.
void vector_undo__push_deduct(vector* v, int kind, int n);

// Empties the deduct undo list (count 0, array freed).
void vector_undo__clear_deducts(vector* v);

// Is there something to undo.
bool vector__can_undo(session_info* s, vector* v);

// Removes the last point of whatever is being drawn, reopening the last
// finished measurement or deduction when nothing is open. True when
// something was undone (always true for the special modes and known
// distance).
bool vector_undo__point(session_info* s, frame_info* f, view* w, vector* v);

// Removes the last point of record m (a copy of the measurement in progress
// or a temporary measurement) and sets the rubber band to what stays open;
// *totals_changed tells that a finished shape was reopened or a count
// point removed. Returns the new point count.
int vector_undo__undo_last_point(session_info* s, frame_info* f, view* w, vector* v, measure* m,
                                 bool* totals_changed);
