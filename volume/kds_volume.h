// The server verbs of a project's volumes and sheets: creating, renaming,
// deleting, moving and sorting volumes; listing, registering, replacing,
// rotating, renaming, deleting, moving, copying and sorting sheets.
#pragma once

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
struct volume_record;
struct sheet_record;
class wxWindow;

// One sheet to register with kds_new_sheets; the reply completes it.
struct new_sheet_entry {
    char description[201];    // sheet name, at most 200 characters
    char source_url[2048];    // where the sheet came from
    char mime_type[31];       // the file's type
    char file_sha[41];        // SHA-1 of the sheet's file, 40 lower-case hex digits
    int32_t file_size;        // bytes
    int32_t rotation;         // as the server stores it
    int32_t page_count;       // pages of the file
    int32_t sheet_id;         // sent, then the server's sheet id
    int32_t file_id;          // from the reply; kept when the reply names none
    int64_t mtime;            // the server's time stamp of the file (0 when empty)
    char upload_status[11];   // the server's upload status, at most 10 characters
};

// POST "write=new_volume". The new volume id (> 0), or 0 (box "Kendavor
// New Document" when a reply came without a positive volume_id).
int kds_new_volume(session_info* session, int project_id, const char* name,
                   const char* source_url, wxWindow* parent);

// POST "write=volume_name"; 1 on success.
int kds_set_volume_name(session_info* session, int volume_id, const char* name, wxWindow* parent);

// POST "write=delete_volume"; 1 on success.
int kds_delete_volume(session_info* session, int volume_id, wxWindow* parent);

// POST "write=move_volume" to another project; 1 on success.
int kds_move_volume(session_info* session, int volume_id, int project_id, wxWindow* parent);

// GET "read=volume_list&project_id=%d" with errors handed back. The raw
// reply (caller frees), or null: when none came, or on an error reply; the
// error "Project not checked out" first ends the check-out
// (project_checkout_lost).
char* kds_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                      int project_id, int* length, wxWindow* parent);

// POST "write=volume_sort": each volume's id with its `sort`; 1 on success.
int kds_volume_sort(session_info* session, int project_id, const volume_record* volumes,
                    int count, wxWindow* parent);

// GET "read=volume_sheets&volume_id=%d". The raw reply or null.
char* kds_volume_sheets(session_info* session, int volume_id, int* length, wxWindow* parent);

// POST "write=volume_sheets": registers `count` entries as plan sheets
// (plans flag set) or specification pages. 1 when the reply's sheet_count
// equals the count and every entry got its file_id, sheet_id,
// upload_status and mtime; else 0 with the box "Kendavor New Document"
// (entries completed before the fault keep their new values).
int kds_new_sheets(session_info* session, int volume_id, int plans, int count,
                   new_sheet_entry* entries, wxWindow* parent);

// POST "write=replace_sheet". 1 when the reply holds a file id (new, or the
// one given when the reply names none; 0 fails), then upload_status and
// mtime; else 0 with the box "Kendavor New Document".
int kds_replace_sheet(session_info* session, int volume_id, int sheet_id, const char* file_sha,
                      int file_size, const char* mime_type, char* upload_status,
                      int upload_status_size, int* file_id, int64_t* mtime, wxWindow* parent);

// POST "write=rotate_sheet" (mode 0), "write=rotate_alt_sheets" (mode 2) or
// "write=rotate_rest_sheets" (other modes); 1 on success.
int kds_rotate_sheets(session_info* session, int volume_id, int sheet_id, int rotation, int mode,
                      wxWindow* parent);

// POST "write=sheet_description"; 1 on success.
int kds_set_sheet_description(session_info* session, int volume_id, int sheet_id,
                              const char* description, wxWindow* parent);

// POST "write=delete_sheets": volume_id, delete_count, then the caller's
// sheet elements unchanged; 1 on success.
int kds_delete_sheets(session_info* session, int volume_id, int count, const char* sheets,
                      wxWindow* parent);

// POST "write=move_sheets" (move set) or "write=copy_sheets" with the ids
// and the sheet id increment; 1 on success.
int kds_move_sheets(session_info* session, int count, const int* sheet_ids, int from_volume_id,
                    int to_volume_id, int sheet_id_increment, int move, wxWindow* parent);

// POST "write=sheet_sort": each sheet's id with its `sort`; 1 on success.
int kds_sheet_sort(session_info* session, int volume_id, const sheet_record* sheets, int count,
                   wxWindow* parent);
