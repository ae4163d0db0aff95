// Least stand-ins of the server verbs the project list, the volume table
// and the sheet arrangement send, until the verbs module lands: each sends
// its request through kendavor_script with the body its verb specifies and
// reads only the first element of the reply.
#pragma once

#include "core/records/session_info.h"

struct sheet_record;
struct view;
struct vector;
class wxWindow;

// GET "read=project_list" (12 s time-out in basic mode). The raw reply
// (caller frees) and its length, or null.
char* kds_project_list(session_info* session, int* length, wxWindow* parent);

// GET "read=project_status_list". The raw reply (caller frees), or null.
char* kds_project_status_list(session_info* session, int* length);

// GET "read=volume_list&project_id=%d" with errors handed back. The raw
// reply (caller frees), or null when none came or it was an error.
char* kds_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                      int project_id, int* length, wxWindow* parent);

// GET "read=volume_sheets&volume_id=%d". The raw reply (caller frees) or null.
char* kds_volume_sheets(session_info* session, int volume_id, int* length, wxWindow* parent);

// POST "write=move_sheets" (move) or "write=copy_sheets". 1 on success.
int kds_move_sheets(session_info* session, int count, const int* sheet_ids, int from_volume_id,
                    int to_volume_id, int sheet_id_increment, int move, wxWindow* parent);

// POST "write=sheet_sort": every sheet's id with its sort number. 1 on
// success.
int kds_sheet_sort(session_info* session, int volume_id, const sheet_record* sheets,
                   int count, wxWindow* parent);

// POST "write=new_volume". The new volume id (> 0), or 0.
int kds_new_volume(session_info* session, int project_id, const char* name,
                   const char* source_url, wxWindow* parent);

// POST "write=volume_name". 1 on success.
int kds_set_volume_name(session_info* session, int volume_id, const char* name, wxWindow* parent);

// POST "write=delete_volume". 1 on success.
int kds_delete_volume(session_info* session, int volume_id, wxWindow* parent);

// POST "write=delete_sheets": the volume id, the count, then `sheet_text`
// (the caller's list of "<sheet_id>%d</sheet_id>" lines). 1 on success.
int kds_delete_sheets(session_info* session, int volume_id, int count, const char* sheet_text,
                      wxWindow* parent);
