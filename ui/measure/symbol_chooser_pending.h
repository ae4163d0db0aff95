// Stand-in for the symbol chooser until it is built: the interface it will
// have and the least behaviour.
#pragma once

#include "core/records/rgb_color.h"

class KendavorFrame;

// Opens the symbol chooser window-modal for `caller` (1 the Item Creator's
// group, 2 a group from Create Item, 3 a library entry from Create Item) in
// `color`, preselecting the symbol whose checksum is `checksum` (empty for
// none); when it closes it acts for the caller and reopens the caller's
// dialog. Stand-in: records the call with the caller code and shows
// nothing.
void m_run_select_symbol_dlg(KendavorFrame* frame, int caller, rgb_color color,
                             const char* checksum);
