// The Measure Tool dialog and its tool options. m_run_measure_tool_dlg
// (declared for the shell in app/feature_windows.h) opens the dialog; its
// handlers are methods of the main frame.
#pragma once

class wxWindow;

// End codes of the dialog that are also commands of the context menu.
enum {
    MEASURE_TOOL_END_STOP = -31950,  // Stop: measuring off
    MEASURE_TOOL_END_SCALE = -31955  // Scale: the Measure Scale window
};

// The tool code of the checked tool radio button of `dialog`, testing the
// tools 1 to 6 in order; 0 when none is checked.
int measure_tool_selected_tool(wxWindow* dialog);
