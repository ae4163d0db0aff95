// Typing limits of single-line text fields that limit typing only.
//
// The toolkit keeps no text longer than a field's limit: it refuses such a
// text whole, so that the field shows nothing, and a limit set below the
// text it finds cuts that text. A stored title, note or item number longer
// than its field's typing limit must still open whole and be saved back as
// it was. So a field limited here remembers its limit, and a text written
// here is shown whole: the field's limit is then that text's length until a
// text within the limit is written again.
#pragma once

#include <wx/string.h>

class wxTextCtrl;

// Limits typing into `field` to `chars` characters (0 or less: no limit)
// and remembers the limit for util_wx_text_write; the field's text stays
// whole. A multi-line field, which the toolkit cannot limit, and null are
// left as they are.
void util_wx_text_limit(wxTextCtrl* field, int chars);

// Writes `value` into `field` whatever its limit: with `typed` the way
// typing does (its text event follows), else without an event. A field
// limited by util_wx_text_limit gets back its remembered limit, or the
// length of `value` when that is longer. Null does nothing.
void util_wx_text_write(wxTextCtrl* field, const wxString& value, bool typed);
