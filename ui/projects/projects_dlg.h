// The document center DLG_Projects: preparing and showing it, its labels,
// and rebuilding its project list. The handlers of its controls are
// KendavorFrame methods (projects_handlers.cpp, projects_close.cpp).
#pragma once

#include <string>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class KendavorGenericList;
class wxStaticText;
class wxWindow;

// Texts of the dialog: title, column headings, tool tips and the sort
// choices by the document and date names and the program mode.
void m_projects_labels(session_info* s, wxWindow* dialog);

// Fills the list from a fresh project list, preferring the current
// project, then sets the buttons. Returns the selected entry's index or -1.
int setup_projects_dialog(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* dialog,
                          wxWindow* parent);

// Rebuilds `list` (refetching the project list with `refetch` or when it is
// empty), selecting the preferred project (a kind outside 1..4: the
// remembered selection, else the last check-out) and writing the three
// counters. Returns the selected entry's index in the project list, or -1.
int fill_proj_list(session_info* s, frame_info* f, view* v, vector* vec, bool refetch,
                   KendavorGenericList* list, int preferred_id, const char* preferred_path,
                   int preferred_kind, wxStaticText* shown_label, wxStaticText* hidden_label,
                   wxStaticText* archived_label, wxWindow* parent);

// fill_proj_list on the document center's own list and counters.
int projects_refill(KendavorFrame* frame, bool refetch, bool prefer_current);

// The project-status-list reply the list works with: the cached one when it
// is at most 10 seconds old, else fetched again. Null without a reply.
const char* projects_status_list(session_info* s, int* length);

// Drops the cached status list.
void projects_status_list_drop(session_info* s);

// The document center's list control.
KendavorGenericList* projects_list(wxWindow* dialog);

// Index in the project list of the first selected row (-1 for none or the
// message row), and that row in *row when given.
int projects_first_selected(wxWindow* dialog, long* row = nullptr);

// The "Project"-like document name and "Bid Date"-like date name.
std::string projects_doc_name(const session_info* s);
std::string projects_date_name(const session_info* s);

// The translation of `text`, UTF-8 in and out.
std::string projects_tr(const char* text);

// The trace line of the projects windows.
void projects_trace(session_info* s, int line, const char* text);

// Whether the main frame may still be used (closing has not begun).
bool projects_frame_live(const session_info* s);
