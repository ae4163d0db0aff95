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

// The text of a text field, as UTF-8.
std::string proj_text(wxWindow* dialog, const char* name);
