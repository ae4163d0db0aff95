// The tag value chooser (DLG_LibraryTagAdd): the values of one tag level
// that the library window's list shows. Its handlers are methods of the
// main frame.
#pragma once

class wxWindow;
struct session_info;

// End code of the chooser's next-tag button: apply, then the next level.
enum { TAG_ADD_END_NEXT = -31818 };

// Hides the details box at level 1; at levels 2 and 3 shows it, set from
// its option (on when absent).
void library__show_tag_details(session_info* s, wxWindow* chooser);

// Fills the chooser for the chooser level: its header, one row per offered
// value (the chosen ones selected) and the next-tag button.
void library__setup_tag_add(session_info* s, wxWindow* chooser);
