// Storing the sheet names typed into the fast-naming windows (Zizar Avir,
// Turbo Review, Auto-Type): cleaning a typed name, storing it for any
// sheet of the loaded volume, and storing the Zizar Avir field for the
// shown sheet. Names are UTF-8 both ways, at most 200 bytes stored.
#pragma once

#include <string>

#include <wx/string.h>

struct frame_info;
struct session_info;
struct view;
class wxWindow;

// Cleans `name` in place (line ends and tabs removed, trimmed; `old_name`
// when nothing is left). Always true.
bool turbo_clean_name(session_info* s, wxString& name, const wxString& old_name,
                      wxWindow* parent);

// The stored name of sheet `index` of the loaded volume: the local
// project's volume table for local-folder and file-server projects, the
// loaded sheet list otherwise. False (and "") when that list or the sheet
// does not exist.
bool turbo_stored_name(const session_info* s, const frame_info* f, int index, std::string* name);

// Stores `name` for sheet `index` of the loaded volume; on success `name`
// becomes the stored form and, for the shown sheet, the view's name too.
// True when stored or unchanged; false when the list does not exist, the
// name is empty or the server or the store refused it (the old name then
// stays everywhere).
bool turbo_save_sheet(session_info* s, frame_info* f, view* v, int index, wxString& name,
                      wxWindow* parent);

// Stores the Zizar Avir field as the shown sheet's name; on success the
// view and the field show the stored form. A refused name shows "Error
// Saving Sheet Name" over `window`. True when stored, unchanged or no
// sheet is shown.
bool turbo_save(session_info* s, frame_info* f, view* v, wxWindow* window);

// Tells the user over `parent` that a name could not be stored (caption
// `caption`).
void turbo_report_save_failure(wxWindow* parent, const char* caption);
