// Switching measuring off and choosing the tool with its sizes: the two
// steps of the measuring lifecycle that the group layer needs when it
// resumes a group like an earlier measurement.
//
// These cover ending the measurement in progress and the tool settings;
// ending the other modes (annotations, edit, move, Draw Row, selection,
// arcs, copy ghost) and switching measuring on are the measuring engine's
// own and join them there.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;

// Ends measuring: unless `keep_undo` the undo list is cleared; the saved
// single-shape copy is freed. When measuring is on, the open shape's
// points are removed from the measurement in progress, which is then kept
// with its totals recomputed (its index pushed on the undo list with
// `keep_undo`) or dropped when it has no points; then measuring and deduct
// mode are off and the view is asked to regenerate. Trace lines go to the
// session's log. `keep_selection` keeps the multiple selection.
void vector__measure_off(session_info* s, frame_info* f, vector* v, bool keep_undo,
                         bool keep_selection);

// Takes the tool `tool` and the line thickness and symbol size of `m`
// (sheet pixels) divided by the sheet's `dpi` (150 when below 2), reads the
// single-lengths preference and stores thickness and size (times 1,000)
// and the tool as preferences. `resume` is for switching measuring on,
// which the measuring engine does.
void vector__set_tool(session_info* s, vector* v, const measure* m, int tool, int dpi,
                      bool resume);
