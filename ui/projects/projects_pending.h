// Stand-in for the projects window still to come: the bulk archive. It
// does the least its callers need.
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
