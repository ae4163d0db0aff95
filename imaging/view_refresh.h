// Asking the sheet canvas to repaint, with the status-bar zoom and the
// repaint-timer throttle. Defined on the toolkit side (imaging/wx).
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct view;

// Writes the zoom into status-bar field 3 when it changed, then repaints
// the rectangle (x, y, width, height in physical pixels; null = the whole
// canvas) at once when more than a second passed since the last
// regeneration, else through the one-shot repaint timer; with the session's
// skip_repaint_timer it invalidates and repaints now only when `immediate`.
void image__refresh(session_info* s, frame_info* f, view* v, const int* rect, bool immediate);

// image__refresh of the whole canvas.
void image__refresh_all(session_info* s, frame_info* f, view* v, bool immediate);

// image__refresh of `rect` (height, width, x, y) or, null, the whole canvas.
void image__refresh_rect(session_info* s, frame_info* f, view* v, const geom_rect* rect,
                         bool immediate);

// Invalidates the whole canvas and repaints it at once.
void image_canvas_update(frame_info* f);
