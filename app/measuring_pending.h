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

// Writes the current phase's measurement file; returns its text (heap,
// freed by measure_server_save) and its length, or null.
char* measure_write(vector* vec, int* length, int mode);
// Saves a changed library and uploads `text` for a server volume (owns and
// frees `text`). True on success.
bool measure_server_save(session_info* s, request_context* context, vector* vec, char* text,
                         int length, int skip);
