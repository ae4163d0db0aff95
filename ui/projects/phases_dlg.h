// DLG_Phases and DLG_PhaseEdit: a project's phases beside the account's
// standard and custom phase lists. Opening takes the project (server
// check-out, or the local project under its lock); the closing stores the
// changes, gives the project back and continues where the dialog was
// opened from.
#pragma once

class KendavorFrame;

// Shows DLG_Phases for the session's selected project, headed with
// `project_title`. Nothing in basic mode, under another user's lock, or
// when the project cannot be opened or checked out (a project opened
// before the failure is closed and its lock given back): false then.
bool m_phases_dlg(KendavorFrame* frame, const char* project_title);

// Refills the three lists of DLG_Phases from the lists being edited and
// sets its buttons (m_phases_enable: up, down, edit, save).
void m_phases_fill(KendavorFrame* frame);
void m_phases_enable(KendavorFrame* frame);

// Shows DLG_PhaseEdit for entry `index` of list `list` (1 project,
// 2 standard, 3 custom), or for a new phase with (-1, -1); and sets its
// buttons for the name typed so far.
void m_phase_edit_dlg(KendavorFrame* frame, int list, int index);
void m_phase_edit_enable(KendavorFrame* frame);
