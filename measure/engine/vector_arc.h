// Arcs: continuing a Polygon, PolygonLine or Line with a circular arc that
// leaves the last placed point tangent to the last segment and ends at the
// pointer. The arc is recomputed on every pointer move as a chain of 3 to
// 40 window points (or a half circle when the pointer lies more than a
// right angle off the tangent) and a click adds its points to the shape.
// Bearings are radians 0..2 pi, 0 up the window, clockwise, in the view's
// orientation.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct measure;
struct session_info;
struct vector;
struct view;

// The A key: arc mode off when on; else on when allowed (measuring with
// Polygon, PolygonLine, or Line without single lengths, and an open shape
// of at least two points): zoom 1, the last point centred, the pointer
// moved half an inch on along the last segment.
void vector_arc__toggle(session_info* s, frame_info* f, view* w, vector* v);

// Frees the arc points; when arc mode is on, ends it and puts the zoom
// saved at its start back.
void vector_arc__off(session_info* s, frame_info* f, view* w, vector* v);

// Computes arc_points from anchor to rubber_end and judges them: a point
// off the sheet or a segment the open shape refuses sets warn_radius.
void vector_arc__plot_arc(view* w, vector* v);

// vector_arc__plot_arc while arc mode is on.
void vector_arc__refresh(view* w, vector* v);

// The click: adds the arc's points after its first (which is the last
// placed point already) to the shape, stopping at the first one refused.
// Nothing while arc mode is off, warn_radius is set or there are no arc
// points.
void vector_arc__commit(session_info* s, frame_info* f, view* w, vector* v);

// After a point was added or undone: with fewer than two points in the
// open shape of `m` (the measurement in progress) arc mode ends; otherwise
// arc_angle follows the last segment.
void vector_arc__update_angle(session_info* s, frame_info* f, view* w, vector* v,
                              const measure* m);

// After the view turned: arc_angle recomputed from the measurement in
// progress while arc mode is on.
void vector_arc__sync_angle(view* w, vector* v);

// The arc's number of steps for an arc of `length` sheet inches whose base
// step count is `base` (3..40): fewer, longer steps for short arcs; 0 when
// the arc is short enough to be straight (0.05 inch or less).
int vector_arc__steps(double length, int base);
