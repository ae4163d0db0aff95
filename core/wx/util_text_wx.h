// Text conversions on toolkit strings: the plain-text normaliser, escaping
// of the three XML special characters, and removal of the four-digit order
// prefix of a name. The C-buffer forms are in core/util_text_convert.h.
#pragma once

#include <wx/string.h>

// Replaces typographic dashes (U+2010 to U+2015) by "-", the right double
// quotation mark by a plain one and the right single quotation mark by
// "'", in place. The left double quotation mark stays.
void util_wx_plain_punctuation(wxString& text);

// The full normalisation in place: util_wx_plain_punctuation, then
// fraction glyphs (1/8, 1/4, 3/8, 1/2, 5/8, 3/4, 7/8, 1/3, 2/3), the fi
// ligature, the left single quotation mark and the grave accent ("'"),
// carriage returns removed and tabs as blanks. 1 when the text changed, 0
// when it is unchanged or empty.
int util_wx_plain_text(wxString& text);

// A new string with "&", "<" and ">" replaced by "&amp;", "&lt;", "&gt;".
wxString util_wx_xml_escape(const wxString& text);

// A new string with "&gt;", "&lt;" and then "&amp;" replaced by ">", "<"
// and "&" (undoes one level of util_wx_xml_escape).
wxString util_wx_xml_unescape(const wxString& text);

// Removes a leading order prefix, four digits and a caret ("0012^Name"
// becomes "Name"), in place; any other text is left unchanged.
void util_wx_strip_order_prefix(wxString& text);
