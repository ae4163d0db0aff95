// What the shell needs of the server session: the main timer's keep-alive
// tick, checking the open project in, and the upload thread's line in the
// status bar. Declared here so the shell never includes the session
// module's headers; the session module defines them.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class WorkerThread;
class wxWindow;

// One tick: sends the keep-alive (idle time, project, kind), saves a local
// or file-server project and touches its lock, counts unanswered requests
// (showing the network error in the status bar) and closes the project as
// lost when the server refuses, after five misses or after the idle limit.
// Nothing without the local projects folder; stops the main timer when no
// project is open; nothing for an internet project.
void projects_check__keepalive(session_info* s, frame_info* f, view* v, vector* vec);

// Closes the current project: ends measuring, closes its stores (saving
// the loaded phase unless `lost`), saves a local project, tells the server
// unless `lost` or in basic mode, and unloads it. `parent` (may be null)
// receives the failure message of a local save.
void project_checkin(session_info* s, frame_info* f, view* v, vector* vec, int lost,
                     wxWindow* parent);

// What a check-in closes first among the windows that keep typed work
// (Zizar Avir saves the name it shows): the GUI registers it when such a
// window opens; null registers nothing.
typedef void (*checkin_window_closer)(frame_info* f);
void project_checkin_set_window_closer(checkin_window_closer closer);

// Shows the upload thread's status text in field 2 of the main frame's
// status bar and returns true; with no text puts the sheet information
// back and returns false. False without a thread or a main frame. Copies
// the server refused since the last call (kept aside by the thread) are
// told to the user first, in one message.
bool upload__show_status(WorkerThread* worker, frame_info* frame, view* v, vector* vec);
