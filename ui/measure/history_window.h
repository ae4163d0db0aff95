// The Sheet History tool window (WIN_History): the dated revisions of the
// annotations on the sheet on view; choosing one shows the sheet as it
// stood then. Opened and closed by a click in the sheet's history corner
// (history_window_toggle, declared for the engine in
// measure/engine/bridge_windows.h); closed by its close button, a change of
// sheet, printing and the closing of the tool windows (history_window_close,
// declared for them in app/feature_windows.h and app/tool_windows.h).
#pragma once

class KendavorFrame;

// Opens the window for the sheet on view; nothing when it is open.
void history_window_show(KendavorFrame* frame);

// Whether the window is open.
bool history_window_is_open();

// Fills the table and the list for the sheet on view and selects the
// newest entry.
void annot_history_fill_window(KendavorFrame* frame);
