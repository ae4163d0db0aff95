// Least stand-ins for the measuring engine and annotation functions that
// the shell's handlers, timers and paint call, until those modules are on
// main. Each keeps the specified interface, records its call
// (app/pending_calls.h) and does the least its callers rely on.
#pragma once

#include "core/geom_types.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_textbox.h"

class wxDC;
class KendavorFrame;
class wxMouseEvent;
class wxSetCursorEvent;

// Draws the live overlay; a client size of -1, -1 draws without clipping.
void vector_draw__paint(frame_info* f, int sheet_id, const sheet_xform* xform, int bmp_x,
                        int bmp_y, vector* vec, int phy_w, int phy_h, double ruler_angle,
                        wxDC* dc, double content_scale);
// Ctrl pressed (`down`) or released during a measuring mode.
void vector__control_key(session_info* s, frame_info* f, view* v, vector* vec, int down);
void vector__sync_rotation(view* v, vector* vec);
void mouse__wheel_rot(session_info* s, frame_info* f, view* v, vector* vec, int peek,
                      double* wheel_correction, int rotation);
// Writes the current phase's measurement file; returns its text (heap,
// freed by measure_server_save) and its length, or null.
char* measure_write(vector* vec, int* length, int mode);
// Saves a changed library and uploads `text` for a server volume (owns and
// frees `text`). True on success.
bool measure_server_save(session_info* s, request_context* context, vector* vec, char* text,
                         int length, int skip);
