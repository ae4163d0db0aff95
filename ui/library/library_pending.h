// Least stand-ins of the library windows, which the library's imports and
// the edit of several entries call when they are done. The library window
// module replaces them.
#pragma once

struct session_info;
struct vector;
class wxWindow;

// Rebuilds the library window's entry list; `reselect` selects the
// remembered row again. Stand-in: counts the call.
void library__fill_entries_list(session_info* session, vector* vec, bool reselect,
                                wxWindow* library_window);

// Opens the library window for the current group; 0 when there is none.
// Stand-in: counts the call and shows nothing (0).
int library__open_dlg(wxWindow* main_frame);

// How often the stand-ins were called; tests reset it.
struct library_pending_record {
    int fills;
    int opens;
};
library_pending_record& library_pending_calls();
