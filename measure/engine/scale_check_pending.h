// Stand-ins for the scale checks of the measurement tools UI until the
// Measure Scale window is built: the interfaces they will have and the
// least behaviour.
#pragma once

class wxFrame;

// True when the current sheet of the main window (or of the Peek window)
// has a scale; otherwise the scale window takes over, remembering the
// caller code (5 for the ruler), and the result is false. Least
// behaviour: the answer tests set with scale_check_pending_answer (true by
// default); each call is counted.
bool m_check_sheet_scale(wxFrame* frame, int caller);
bool m_check_peek_sheet_scale(wxFrame* peek_frame, int caller);

// What the stand-ins answer, and how often they were asked.
bool& scale_check_pending_answer();
int& scale_check_pending_calls();
