// Showing the sheet's context menu: vector_right_up (declared for the
// engine in measure/engine/bridge_measure_dialogs.h) builds the menu with
// context_menu__build and pops it up over the main frame; the toolkit menu
// is made from the built rows here.
#pragma once

#include "ui/measure/context_menu_build.h"

class wxMenu;

// A new toolkit menu of `menu`'s rows (the caller deletes it): labels are
// shown as they stand ("&" is not a mnemonic, a tab is a blank), disabled
// rows are disabled, check rows checked as built.
wxMenu* context_menu__to_wx(const context_menu& menu);
