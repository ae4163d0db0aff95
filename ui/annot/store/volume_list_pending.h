// Stand-ins for the volume layer's volume and sheet lists, which the link
// titles and the link preview read: the interfaces the volume layer will
// have and the least behaviour (the frame's table stays as it is; only
// the loaded volume's own sheets are listed). They go away when the volume
// lists land.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
struct volume_record;
struct sheet_record;
class wxWindow;

// Fills the frame's tmp_volumes by the current project's kind. 1 or 0.
int volume_aux__load_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                                 wxWindow* parent);
// Builds the sheet list of tmp_volumes[volume_index] into *table / *count
// (freed first). 1 or 0.
int volume_aux__load_sheets_for_kd_volume(session_info* session, frame_info* frame,
                                          int volume_index, sheet_record** table, int* count,
                                          int fetch, wxWindow* parent);
// Frees a sheet list; both become zero.
void volume_aux__free_sheet_list(int* count, sheet_record** table);
