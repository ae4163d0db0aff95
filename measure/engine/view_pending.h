// Stand-ins for the sheet view's geometry, zoom and repaint calls that the
// measuring engine makes, with the interface the sheet view will have.
// They hold the least working behaviour (the coordinate maps are the real
// ones; the place-point zoom only saves and restores the zoom and pan;
// repaints, wheel zooms and the magnifier do nothing) and go away
// when the sheet view lands.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct session_info;
struct sheet_xform;
struct vector;
struct view;

// Canvas point of a view-oriented sheet point: trunc(p * zoom - range *
// fraction) + margin, per axis.
void image_sheet_to_screen(const sheet_xform* xform, geom_point margin, geom_point sheet,
                           geom_point* out);

// The view-oriented sheet point under window point `point`, clamped into
// the turned image (0 .. width - 1, 0 .. height - 1). False (out unchanged)
// without a view or at zoom 0.
bool image_screen_to_sheet_clamped(const view* w, geom_point point, geom_point* out);

// The view's canvas offset of the sheet (its margins).
geom_point image_offset(const view* w);

// Repaints the whole view, or one rectangle of it (window pixels; null for
// the whole view), at once or through the repaint timer.
void image__refresh_all(session_info* s, frame_info* f, view* w, bool immediate);
void image__refresh_rect(session_info* s, frame_info* f, view* w, const geom_rect* rect,
                         bool immediate);

// Pans by (dx, dy) window pixels; the hook is vector__view_changed unless
// `skip_hook`.
void image__pan(session_info* s, frame_info* f, view* w, vector* v, bool skip_hook, int dx, int dy,
                bool immediate);

// One zoom step of `wheel` around window point `center`.
void image_zoom(session_info* s, frame_info* f, view* w, vector* v, bool skip_hook, int wheel,
                geom_point center);

// The place-point zoom at view-oriented sheet point p; and its undoing, true
// when a zoom was restored or the magnifier closed.
void image_zoom_for_point(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                          bool ctrl, bool no_warp);
bool image_unzoom_for_point(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                            bool magnifier, bool no_warp);

// Closes the magnifier; nothing when it is off.
void image_magnifier_off(session_info* s, frame_info* f, view* w, vector* v, bool flag);
