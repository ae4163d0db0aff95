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
// in the toolkit's generic message dialog, modal, with the buttons of
// `style`. A style without an icon bit gets the question icon when it has
// wxYES, else the information icon. Returns wxOK, wxYES, wxNO, wxHELP or
// wxCANCEL (any other dialog result is reported and counts as wxCANCEL).
int MessageBox_replace(const wxString& message, const wxString& caption, int style,
                       wxWindow* parent);

// The style MessageBox_replace shows for `style`: the icon rule above.
int message_box_style(int style);

// The answer MessageBox_replace returns for the dialog's result `id`.
int message_box_answer(int id);

// A notice for code holding multibyte texts: wxOK with the information icon.
void message_box_info(const char* message, const char* caption, wxWindow* parent);

// A yes/no question with the question icon; true when the answer is wxYES.
bool message_box_ask(const char* question, const char* caption, wxWindow* parent);
