// Stepping between the sheets of the loaded volume, as the canvas's keys
// and page corner, the toolbar and the core ask for it. The volume and
// sheet windows define these; the engine calls them. GUI thread only.
#pragma once

#include "imaging/file_load_document.h"

class wxFrame;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Shows the sheet before the shown one (the first with `to_first`; with
// `marked_only` the nearest earlier one marked in the shown phase), then
// the after-sheet-set steps. Nothing while input is off, on the first
// sheet, or with no sheet shown; with several phases and a read-only phase
// shown it opens the Select Sheet dialog instead.
void m_prior_sheet(session_info* s, frame_info* f, view* w, vector* v, bool to_first,
                   bool marked_only, wxFrame* main_frame);
// The same forwards (the last sheet with `to_last`); `initial` (may be
// null) is the view the new sheet opens with.
void m_next_sheet(session_info* s, frame_info* f, view* w, vector* v, const init_view* initial,
                  bool to_last, bool marked_only, wxFrame* main_frame);
