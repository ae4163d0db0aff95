// The bulk archive of the document center: the selected projects exported
// into .zad files in a folder the user chooses, each deleted from where it
// lived only after its own export succeeded. The run stays on the GUI
// thread and yields after every project; closing the main window during
// it offers to cancel.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorGenericList;
class wxWindow;

// Archives the projects selected in `list` (item data: indexes into the
// session's project list) and ends with one summary over `parent` (the
// main frame, whose status bar shows the progress).
void projects_archive__do_bulk(session_info* s, frame_info* f, view* v, vector* vec,
                               KendavorGenericList* list, wxWindow* parent);
