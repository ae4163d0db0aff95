// Words for a measurement tool code: the word old measurement files carry,
// the display name and the short name of the GUI.
#pragma once

#include <wx/string.h>

// The file word of `code` ("Rectangle", "Polygon", ...; never translated,
// it is written into files), or empty for an unknown code.
void measure_type_name_legacy(int code, wxString* out);

// Empties both outputs, then sets the translated display name and, when
// `short_name` is given, the short name of `code`; code 6 with `symbol`
// is "Count" followed by " Symbol" for both.
void measure_type_display_name(int code, bool symbol, wxString* name, wxString* short_name);
