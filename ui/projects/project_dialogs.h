// The new and edit project dialogs: preparing DLG_NewProject and
// DLG_EditProject and checking their fields before they end. The edit
// dialog's closing (OnProject_Edit) is in project_edit.cpp.
#pragma once

struct session_info;
class KendavorFrame;
class wxWindow;

// Empties the six texts of the session's new-project request (title, bid
// date, time and zone, publisher address and id), so that the next New
// Project starts from nothing a download left behind.
void new_project_request_clear(session_info* s);

// Prepares DLG_NewProject in `mode` (1 standard, 2 for a download, 3 for
// adding volumes) from the session's new-project request and shows it.
void m_new_project_dlg(KendavorFrame* frame, int mode);

// Runs the field checks on `dialog` (DLG_NewProject or DLG_EditProject)
// naming the date by `date_choice`; on a fault shows its message over the
// dialog, focuses the field at fault and returns false.
bool m_validate_project_fields(int date_choice, wxWindow* dialog);
