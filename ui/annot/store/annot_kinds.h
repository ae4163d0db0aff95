// The classes of annotation type codes the drawing steps test, and the
// small helpers the annotation core's files share.
#pragma once

#include "core/records/geom_types.h"

struct session_info;
struct vector;
struct vector_saved;
struct view;

// 2, 6, 9, 10, 11, 13: the shape is a list of clicked points.
bool annot_kind_point_list(int type);
// 1, 4, 5, 8, 12, 15: the shape is two opposite corners.
bool annot_kind_box(int type);
// 3, 7, 14: centre and diameter.
bool annot_kind_circle(int type);
// 2, 6, 10, 13: a shape closed by a click near its first (or last) point.
bool annot_kind_polygon(int type);
// 16, 17: placed by one release where the pointer is.
bool annot_kind_stamp(int type);

// The current phase's store, or null.
vector_saved* annot_store(const vector* v);
// The trace log path of the session, or null.
const char* annot_log(const session_info* s);
// The view's quarter turns (0 without a view) and its DPI for sizing (150
// below 2).
int annot_view_rotation(const view* w);
int annot_view_dpi(const view* w);
// The window point of a stored sheet point.
geom_point annot_window_point(const view* w, geom_point stored);
