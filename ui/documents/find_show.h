// Bringing the current text-search hit into view.
#pragma once

#include "core/records/geom_types.h"

struct find_hit;
struct frame_info;
struct session_info;
struct vector;
struct view;

// The sheet area kept in view around `hit`: its word boxes widened a
// little and joined, grown by `dpi` / 3 on every side (a third of an inch,
// so that the words around the hit show too). `dpi` as the sheet gives it
// (geom_sheet_dpi's rule for a missing one).
geom_rect find_hit_view_rect(const find_hit& hit, unsigned int dpi);

// How far the visible area must move for `wanted` to show, per axis in
// sheet pixels: positive to move left (up), negative to move right (down),
// 0 when that side already shows. An area larger than the visible one
// lines up at its left (top) edge.
geom_point find_pan_distance(const geom_rect& wanted, const geom_rect& visible);

// Pans the view so that the current hit of vec's find_hits shows.
void find_show_hit(session_info* session, frame_info* frame, view* v, vector* vec);
