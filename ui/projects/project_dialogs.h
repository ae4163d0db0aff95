// The new and edit project dialogs: preparing DLG_NewProject and
// DLG_EditProject and checking their fields before they end. The edit
// dialog's closing (OnProject_Edit) is in project_edit.cpp.
#pragma once

class KendavorFrame;
class wxWindow;

// Prepares DLG_NewProject in `mode` (1 standard, 2 for a download, 3 for
// adding volumes) from the session's new-project request and shows it.
void m_new_project_dlg(KendavorFrame* frame, int mode);

// Runs the field checks on `dialog` (DLG_NewProject or DLG_EditProject)
// naming the date by `date_choice`; on a fault shows its message over the
// dialog, focuses the field at fault and returns false.
bool m_validate_project_fields(int date_choice, wxWindow* dialog);
