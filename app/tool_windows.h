// The close and follow operations of the tool windows, which their modules
// define; the closers of the dialog module call them in a fixed order.
// (m_find_close and group_review__close_if_open are also declared in
// feature_windows.h.)
#pragma once

#include "app/measure_windows.h"

class KendavorFrame;

// Closes the Find window.
void m_find_close(KendavorFrame* frame);
// Closes the Review window when review mode is on.
void group_review__close_if_open(KendavorFrame* frame);
// Closes the annotation History window (ui/measure, history_window.cpp).
void history_window_close(KendavorFrame* frame);
// Hides the Kenda-Creator window.
void measure_mini_dialog_close(KendavorFrame* frame);
// Closes the Zizar Avir window, saving the name typed (ui/sheets).
void m_close_turbo_edit(KendavorFrame* frame);
// Closes the annotation window.
void annot_close(KendavorFrame* frame);
// The tool windows that follow a sheet change.
void m_turbo_edit_sheet_changed(KendavorFrame* frame);
void measure_mini_sheet_change(KendavorFrame* frame);
void annot_sheet_changed(KendavorFrame* frame);
