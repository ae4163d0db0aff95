// Our printer settings dialog: the ten saved fields of the chosen printer,
// edited in place of a driver's own dialog.
#pragma once

#include "core/records/print_info.h"

class wxWindow;

// Shows the dialog modal over `parent` for `info->devmode`. True when the
// user pressed OK (the fields then hold the values typed); false leaves
// them unchanged.
bool print_setup_dialog(print_info* info, wxWindow* parent);
