// What opening an archive needs of the project store and of the session's
// check-out. Both are built above this module, so it names them here
// instead of including their headers; projects/ and ui/session/ define
// them and every program links its libraries as one group.
#pragma once

struct project_record;
struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

int volume_zad__read_project_xml(session_info* session, int organizer_mode, const char* path,
                                 int archive, int file_server, project_record* record,
                                 long long* backup_time, int count_volumes, wxWindow* parent);

bool volume_zad_copy__import_project(session_info* session, frame_info* frame, const char* path,
                                     wxWindow* parent);

bool project_checkout(session_info* s, frame_info* f, view* v, vector* vec,
                      project_record* project, wxWindow* parent);
