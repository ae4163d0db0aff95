// The symbol chooser `DLG_SelectSymbol` and the symbol designer
// `DLG_SymbolDesign` on the main frame. Six windows open the chooser (the
// Item Creator's group symbol, Create Item for a group or a library entry,
// Edit Multiple Entries, the annotation window, the designer's import);
// when it closes the choice is made available where that caller needs it
// and the caller's window opens again. The designer opens with the key X
// (m_run_symbol_design_dlg, declared with the shell's windows).
#pragma once

#include "core/records/rgb_color.h"

class KendavorFrame;
class wxListCtrl;
struct session_info;
struct vector;

// Opens the chooser for `caller` (symbol_select_caller) with pictures in
// `color`, preselecting the symbol whose checksum text is `checksum` (empty
// or null: none, and Select stays disabled until a symbol is chosen).
void m_run_select_symbol_dlg(KendavorFrame* frame, int caller, rgb_color color,
                             const char* checksum);

// Fills `list` from symbol_choices_build with 60-pixel pictures in `color`
// and selects the entry with `checksum`. Without a current store, or when a
// symbol cannot be read, the list is left empty. False then.
bool symbol_select_fill_list(session_info* s, vector* vec, rgb_color color, const char* checksum,
                             wxListCtrl* list);
