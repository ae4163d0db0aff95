// The Zizar Avir window (WIN_TurboEdit) and what it hands over to.
// m_open_turbo_edit and m_close_turbo_edit are declared for the shell in
// app/feature_windows.h, m_turbo_edit_sheet_changed in
// app/tool_windows.h and m_turbo_save_position in
// app/window_position_savers.h; the handlers are KendavorFrame methods.
#pragma once

class KendavorFrame;

// Fills the window for the shown sheet.
void setup_turbo_dlg(KendavorFrame* frame);

// Saves the typed name and shows the next sheet.
void m_turbo_save_next(KendavorFrame* frame);

// The window's settings.
extern const char* const TURBO_LEFT_KEY;   // "/UserPreferences/TurboWindow/Left"
extern const char* const TURBO_TOP_KEY;    // "/UserPreferences/TurboWindow/Top"

// Turbo Review over the main frame (turbo_review_dlg.cpp).
void m_open_turbo_review(KendavorFrame* frame);

// Starts Auto-Type anew, or with `resume` with the regions drawn.
void m_start_autotype(KendavorFrame* frame, bool resume);
