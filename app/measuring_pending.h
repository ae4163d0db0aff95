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

class wxDC;
class KendavorFrame;
class wxMouseEvent;
class wxSetCursorEvent;

// True while an annotation is being drawn.
bool vector_annot__in_progress(const vector* vec);
// A typed key while a text box annotation is being typed.
void vector_annot__key_char(session_info* s, frame_info* f, view* v, vector* vec, int key_code,
                            int modifiers);
void vector_annot__window_close(session_info* s, frame_info* f, view* v, vector* vec);
void vector_annot_aux__preview_timer(session_info* s, frame_info* f, view* v, vector* vec,
                                     KendavorFrame* frame);
void vector_annot__caret_blink(session_info* s, frame_info* f, view* v, vector* vec,
                               KendavorFrame* frame);
// Writes the current phase's measurement file; returns its text (heap,
// freed by measure_server_save) and its length, or null.
char* measure_write(vector* vec, int* length, int mode);
// Saves a changed library and uploads `text` for a server volume (owns and
// frees `text`). True on success.
bool measure_server_save(session_info* s, request_context* context, vector* vec, char* text,
                         int length, int skip);
