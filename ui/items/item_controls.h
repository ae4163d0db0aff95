// Small helpers the item windows use on their controls, found by XRC name
// inside a loaded dialog. Every helper does nothing (or gives an empty
// value) when the dialog or the control is missing, so a window without one
// of its controls never crashes the program.
#pragma once

#include "app/ui_find.h"

#include <string>

#include <wx/string.h>

class wxImage;
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

void item_enable(wxWindow* dialog, const char* name, bool enabled);
void item_show(wxWindow* dialog, const char* name, bool shown);
void item_set_label(wxWindow* dialog, const char* name, const wxString& label);

// Writes a text field without raising its text-changed event; a text
// longer than the field's typing limit is shown whole.
void item_set_text_quiet(wxWindow* dialog, const char* name, const wxString& text);

// Writes a text field as the user would: its text-changed event follows.
// A text longer than the field's typing limit is shown whole.
void item_set_text(wxWindow* dialog, const char* name, const wxString& text);

// The text of a text field, as UTF-8.
std::string item_text(wxWindow* dialog, const char* name);

// Limits a single-line text field to `characters` characters of typing
// (the toolkit cannot limit a multi-line one); its text, and any text the
// setters above write later, is shown whole (util_wx_text_limit).
void item_set_max_length(wxWindow* dialog, const char* name, int characters);

// Cuts a (multi-line) field's text to `characters` characters without a
// change event; true when it was longer.
bool item_keep_max_length(wxWindow* dialog, const char* name, int characters);

// Puts `image` (which it deletes) on the bitmap button `name`, left of any
// label, scaled to the button. False when there was no image.
bool item_set_button_image(wxWindow* dialog, const char* name, wxImage* image);

// The translation of `text`, UTF-8 in and out.
std::string item_tr(const char* text);
