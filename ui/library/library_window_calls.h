// The library window as the library's imports, the edit of several entries
// and the item windows reach it (defined by ui/library/wx).
#pragma once

struct session_info;
struct vector;
class wxWindow;

// Rebuilds the library window's entry list; `reselect` selects the
// remembered row again even in Select Multiple mode.
void library__fill_entries_list(session_info* session, vector* vec, bool reselect,
                                wxWindow* library_window);

// The current group's line colour or symbol on the library window's
// bmp_current_sample.
void library__show_current_sample(vector* vec, wxWindow* library_window);

// Opens the library window for the current group, window-modal over the
// main frame; 0 when there is no current group.
int library__open_dlg(wxWindow* main_frame);
