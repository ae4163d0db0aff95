// The feature windows and sheet actions that the toolbar, key and canvas
// handlers open, as the shell calls them; each is defined by its window's
// module.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/bridge_sheet_steps.h"

class KendavorFrame;
class wxWindow;

// The frame's modeless_close_to_print (defined with the print windows).
void modeless_close_to_print(KendavorFrame* frame);
// The download and export dialog (built in ui/print, download_dialog.cpp);
// `mode` 1 when the select-sheet dialog opens it.
void m_download_dlg(KendavorFrame* frame, int mode);
// The Item Creator for the current sheet (built in ui/items, group_open.cpp).
void m_run_item_creator_dlg(KendavorFrame* frame);
void items__open_dlg(KendavorFrame* frame);
void m_close_turbo_edit(KendavorFrame* frame);
void group_review__close_if_open(KendavorFrame* frame);
void history_window_close(session_info* s, frame_info* f, view* v, vector* vec);
// The Find window (ui/documents, find_window.cpp): closing it, and opening
// it for the shown PDF sheet with `search_term` (null: the last search text).
void m_find_close(KendavorFrame* frame);
void annot_close(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* annotation);
void m_open_find_window(KendavorFrame* frame, const char* search_term = nullptr);
void debug_offer_do_dlg(KendavorFrame* frame);
// The Measure Tool dialog; `mode` 1 when the key 1 asks for it (defined by
// the measurement tools UI).
void m_run_measure_tool_dlg(KendavorFrame* frame, int mode);
// The item status dialog for the context menu's measurements.
void item_status__open_dlg(KendavorFrame* frame);
// The group variables dialog of the current group.
void group_vars__open_dlg(KendavorFrame* frame);
// The annotation window: a new annotation while the context menu's
// annotation is -1, else that annotation.
void annot_open(KendavorFrame* frame);
// Offers to repeat the annotation just drawn on the volume's other sheets
// (the annotation window's, after a link dialog ends).
void autorepeat(KendavorFrame* frame);
// The Zizar Avir window.
void m_open_turbo_edit(KendavorFrame* frame);
// The Sheet History window (ui/measure, history_window.cpp): opening it
// for the sheet on view, and whether it is open.
void history_window_show(KendavorFrame* frame);
bool history_window_is_open();
// The compare sheet selection (ui/measure, compare_dialog.cpp).
void __overlay_select(KendavorFrame* frame);
void measure_mini_dialog_open(KendavorFrame* frame);
// Shows Create Item again after the symbol chooser closed (mode 0).
void group_item__open_dlg(session_info* s, vector* vec, wxWindow* create_item, int mode,
                          KendavorFrame* frame);
// Edit Multiple Entries for the library list's selected rows (built in
// ui/library/wx, library_multi_dlg.cpp); `flag` 1 after the symbol chooser
// only refreshes the symbol and shows the dialog again.
void library_multi__open_dlg(KendavorFrame* frame, int flag);
void setup_tool_state(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* creator);
