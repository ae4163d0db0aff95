// The program-wide message box for toolkit code, and the one program-wide
// flag it shares with the windows: whether the display is large.
#pragma once

#include <cstdint>
#include <wx/string.h>

class wxWindow;

// Set once by start-up: 1 when the main window's display has a client area
// at least 3000 pixels wide. Message boxes then use a larger font.
extern uint8_t large_display;

// Shows `message` with `caption` (both shown unchanged: callers translate)
// in the toolkit's generic message dialog, modal over
// message_box_parent(parent), with the buttons of `style`, after writing
// the message to the trace log (what the program could not do is on record
// even when the user closes the box unread). A style without an icon bit gets the question icon when it has
// wxYES, else the information icon. Returns wxOK, wxYES, wxNO, wxHELP or
// wxCANCEL (any other dialog result is reported and counts as wxCANCEL).
int MessageBox_replace(const wxString& message, const wxString& caption, int style,
                       wxWindow* parent);

// The window a message box is shown over, so that it is never hidden behind
// another of the program's windows (a maximised main window, a modal
// dialog): the innermost modal dialog when one is shown; else the
// top-level window of `requested` when it is shown; else the application's
// top window when it is shown; else null (the toolkit then picks the active
// window).
wxWindow* message_box_parent(wxWindow* requested);

// The trace log each message box writes its text to before it is shown
// (copied; null or empty: none). The main frame sets its session's log.
void message_box_set_log_path(const char* log_path);

// The style MessageBox_replace shows for `style`: the icon rule above.
int message_box_style(int style);

// The answer MessageBox_replace returns for the dialog's result `id`.
int message_box_answer(int id);

// A notice for code holding multibyte texts: wxOK with the information icon.
void message_box_info(const char* message, const char* caption, wxWindow* parent);

// A yes/no question with the question icon; true when the answer is wxYES.
bool message_box_ask(const char* question, const char* caption, wxWindow* parent);
