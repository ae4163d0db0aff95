// Deducts: openings cut out of an area measurement (deduct rectangles and
// deduct polygons), drawn with the ordinary measuring machinery while
// deduct_mode is set, checked while they are drawn, and copied.
//
// A deduct always belongs to a measurement of exactly one shape: the
// target shape is split off first when its measurement holds more. The
// deduct undo entry is pushed before the store write, so that it records
// the length of the deduct list before the addition.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct measure;
struct session_info;
struct vector;
struct view;

// Starts drawing a deduct of kind 1 (rectangle) or 2 (polygon) on the
// shape of measurement n that starts at point `start` and has `count`
// entries (-1: the whole measurement). Nothing for another kind or without
// a store; trace "vector__start_deduct error" when the measurement's group
// is not found.
void vector__start_deduct(session_info* s, frame_info* f, view* w, vector* v, int kind, int n,
                          int start, int count);

// Copy mode for one deduct of measurement n (kind 0 rectangle, 1 polygon;
// `start` its first index in the deduct list); measuring is switched off
// with `keep_undo` first. False when nothing placeable was copied (copy
// mode then stays off).
bool vector_deduct__start_copy(session_info* s, frame_info* f, view* w, vector* v, int n, int kind,
                               int start, bool keep_undo);

// Makes the target shape a measurement of its own (split off when the
// measurement holds more); false when the measurement cannot be read or
// the split fails.
bool vector_deduct__prepare_target(session_info* s, vector* v);

// Writes the deduct rectangle anchor - rubber_end (an angled one as a
// five-entry deduct polygon) with its undo entry first. False when the
// target cannot be prepared or the store refuses it.
bool vector_deduct__finish_rect(session_info* s, view* w, vector* v);

// Writes the deduct polygon in deduct_points (sheet orientation, closed
// with (-1, -1) here) with its undo entry first. False for fewer than 3
// points, a full point list, a target that cannot be prepared or a store
// that refuses it.
bool vector_deduct__finish_polygon(session_info* s, view* w, vector* v);

// The check of a deduct in progress: `first` and `second` are view points
// (for a rectangle its corners; for a polygon the last placed point and
// the pointer); `closing` the snap tolerance in sheet pixels; with `whole`
// the n points of `polygon` (view orientation) are a complete deduct
// placed at once, else `polygon` is the deduct polygon in progress in
// sheet orientation. Sets warn_radius and returns false when the deduct
// is unacceptable. True while measuring is off or outside deduct mode.
bool vector_deduct__check(view* w, vector* v, const geom_point* polygon, int n, geom_point first,
                          geom_point second, double closing, bool whole);

// Whether every deduct of the measurement copy fits inside it without
// touching another deduct; true without deducts.
bool vector_deduct__fit_check(const measure* m);
