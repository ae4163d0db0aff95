// Project statuses in the document center: filling a list from the
// account's status list, the Edit Project Status dialog for the selected
// projects, and storing the show/hide choice of DLG_ProjectHide.
#pragma once

class KendavorFrame;
class wxConfigBase;
class wxCheckListBox;
class wxListBox;

// Fills `list` with the statuses of the status-list reply; the number
// placed, or 0 (the list emptied) for a missing or malformed reply.
int fill_status_choice(const char* reply, int length, wxListBox* list);

// Prepares DLG_EditProjStatus for the rows selected in the document
// center and shows it.
void m_edit_status_dlg(KendavorFrame* frame);

// Stores the check marks of `list` (built from `reply`) under
// /Show-Hide-Status/ and flushes the configuration. An empty check list
// (its reply could not be read) stores nothing.
void m_store_hide_status(const char* reply, int length, const char* file_server_path,
                         wxConfigBase* config, wxCheckListBox* list);

// Whether the file-server folder `path` is set and exists.
bool projects_file_server_exists(const char* path);
