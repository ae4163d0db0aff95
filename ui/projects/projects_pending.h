// Stand-ins for the projects windows still to come: the bulk archive and
// the share dialog. Each does the least its callers need: the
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

// Archives the projects selected in `list` to archive files, verifies the
// copies and deletes the projects.
void projects_archive__do_bulk(session_info* s, frame_info* f, view* v, vector* vec,
                               KendavorGenericList* list, wxWindow* parent);

// Shows the share dialog DLG_Share for the server project `project`.
void m_share_dlg(KendavorFrame* frame, project_record* project);
