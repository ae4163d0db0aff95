// The raw quantity kinds' pop-up menu, which the item windows own (ui/items
// defines it) and Edit Multiple Entries also offers.
#pragma once

struct session_info;
class wxWindow;

// Pops up the raw quantity kinds at the mouse pointer; true with the chosen
// kind (1..5). Areas Measured and Lines Measured are offered only when the
// measurements may be changed and the account offers counts.
bool raw_select_menu(session_info* s, int* raw_kind, wxWindow* parent);
