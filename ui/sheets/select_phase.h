// The Select Phase dialog over the Select Sheet dialog: choosing the
// session's editing phase.
#pragma once

struct session_info;
class KendavorFrame;

// Fills the phase list (the editing phase highlighted) and shows the
// dialog window-modal.
void m_select_phase_dlg(KendavorFrame* frame);

// The editing phase after the dialog closed with list row `row` highlighted
// (`applied`: by Select or a double click): that row when it names a phase
// of the project, else the phase kept (also after the close button).
int select_phase__chosen(const session_info* s, int row, bool applied);
