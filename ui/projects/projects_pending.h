// Stand-ins for the projects windows still to come: the phases dialog, the
// file-server options, the bulk archive, the share dialog and the closing
// of the new-project dialog. Each does the least its callers need: the
// ones whose window returns to the document center reopen it.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
struct project_record;
class KendavorFrame;
class KendavorGenericList;
class wxWindow;

// Shows DLG_Phases for the project named `project_name` (the selected one).
void m_phases_dlg(KendavorFrame* frame, const char* project_name);

// Shows DLG_FileServerOptions; its closing reopens the document center.
void m_file_server_dlg(KendavorFrame* frame);

// Archives the projects selected in `list` to archive files, verifies the
// copies and deletes the projects.
void projects_archive__do_bulk(session_info* s, frame_info* f, view* v, vector* vec,
                               KendavorGenericList* list, wxWindow* parent);

// Shows the share dialog DLG_Share for the server project `project`.
void m_share_dlg(KendavorFrame* frame, project_record* project);
