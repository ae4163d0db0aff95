// The windows the measuring engine opens: the scale checks that the ruler
// makes (the Measure Scale window opens when the sheet has no scale), the
// known-distance dialog once both ends of the line are placed, and the
// frame's digit keys. The shell defines them on the main and Peek frames;
// engine tests link recording doubles.
#pragma once

class wxFrame;
struct frame_info;
struct session_info;
struct vector;
struct view;

// True when the current sheet of the main window (of the Peek window) has a
// scale; otherwise the Measure Scale window opens and remembers `request`
// (5 for the ruler), and the answer is false.
bool m_check_sheet_scale(wxFrame* main_frame, int request);
bool m_check_peek_sheet_scale(wxFrame* peek_frame, int request);

// Shows the known-distance dialog for the line just placed (known_distance
// is 3).
void m_run_measure_known_dlg(session_info* s, frame_info* f, view* w, vector* v);

// Opens the annotation History window of the main frame, or closes it
// when it is open (a click in the history corner of the sheet).
void history_window_toggle(wxFrame* main_frame);

// The frame's digit keys: '1' the Measure Tool, '4' the Item Creator, '5'
// the item list, '6' the Kenda-Creator, '7' the Measure Scale window.
void m_key_shortcut(int key, wxFrame* main_frame);
