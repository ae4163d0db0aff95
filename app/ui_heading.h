// A window's heading and its caption: where code writes the heading that
// names what a window shows, the caption says the same.
#pragma once

#include <wx/string.h>

class wxWindow;

// Writes `text` as the label of the heading control `name` inside the
// top-level `window` and makes the window's caption say what the heading
// then shows (a doubled "&&" shows one ampersand; the blanks that align a
// label are left out). A window without a caption is given none, and a
// heading left empty leaves the caption as it was, so that every window
// keeps a caption to be found by. Does nothing when the window or the
// control is missing.
void ui_set_heading(wxWindow* window, const char* name, const wxString& text);
