// Small helpers the measuring windows share for their controls: finding a
// control by its XRC name, enabling, showing and labelling it, the texts of
// text fields cut as the windows read them, and the program's message box
// with a translated caption.
#pragma once

#include "app/ui_find.h"

#include <string>
#include <wx/window.h>

class wxTextCtrl;

void measure_control_enable(wxWindow* window, const char* name, bool on);
void measure_control_show(wxWindow* window, const char* name, bool on);
void measure_control_label(wxWindow* window, const char* name, const wxString& label);

// The UTF-8 text of text field `name`, cut to at most `max_bytes` bytes
// without splitting a character; "" when there is no such field.
std::string measure_field_text(wxWindow* window, const char* name, int max_bytes);

// Sets text field `name` without a text event; a text longer than the
// field's typing limit (util_wx_text_limit) is shown whole.
void measure_field_change(wxWindow* window, const char* name, const char* utf8);

// MessageBox_replace with the caption passed through the translation
// look-up; the answer (MB_OK, MB_YES, MB_NO).
int measure_message(const char* text, const char* caption, int style, wxWindow* parent);
