// Small helpers the projects windows use on their controls, found by XRC
// name inside a loaded dialog; each does nothing when the dialog or the
// control is missing.
#pragma once

#include "app/ui_find.h"

#include <string>

#include <wx/string.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

void proj_enable(wxWindow* dialog, const char* name, bool enabled);
void proj_show(wxWindow* dialog, const char* name, bool shown);
void proj_set_label(wxWindow* dialog, const char* name, const wxString& label);
void proj_set_tip(wxWindow* dialog, const char* name, const wxString& tip);

// Gives a text field its input limit (characters) and `value`: with
// `typed` the way typing does (its text event follows), else without an
// event. The limit only stops typing: a longer value is shown whole, the
// limit then being its length (util_wx_text_limit), and a later value
// written with util_wx_text_write meets the limit given here.
void proj_set_limited_text(wxWindow* dialog, const char* name, int limit, const wxString& value,
                           bool typed);

// The text of a text field, as UTF-8.
std::string proj_text(wxWindow* dialog, const char* name);
