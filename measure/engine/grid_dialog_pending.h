// Stand-in for the grid dialog of the measurement tools UI until that
// dialog is built: the interface it will have and the least behaviour.
#pragma once

class wxFrame;

// Opens the grid dialog with the grid block's values; its close writes the
// block and the configuration. Least behaviour: counts the call (tests read
// grid_dialog_pending_opens) and changes nothing.
void m_run_grid_dlg(wxFrame* frame);

// How often m_run_grid_dlg was called; tests may reset it.
int& grid_dialog_pending_opens();
