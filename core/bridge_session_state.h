// The toolbar and the window title follow the session's state (logged in or
// not, basic mode, the open project, the sheet and its zoom). The core and
// the shell ask for a refresh after every change that matters to them;
// declared here so that those layers need not see the session module,
// which defines both (ui/session/session_state.cpp). Tests of the lower
// layers link recording doubles.
#pragma once

struct frame_info;
struct session_info;
struct view;

// Enables and disables the tools of the window whose records are given
// (the Peek window's with `peek`) and sets the Login and Measure tips.
// Nothing while the frame has no toolbar or its toolbar_hold is set.
void update_toolbar(session_info* session, frame_info* frame, view* v, int peek);

// Makes the title of the window whose records are given: the sheet name,
// the program's title and, for the main window, the user or basic mode.
void update_window_title(session_info* session, frame_info* frame, view* v, int peek);
