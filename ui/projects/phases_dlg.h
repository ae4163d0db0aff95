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
