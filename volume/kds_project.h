// The server verbs of whole projects: listing, creating, changing and
// deleting them, the account's project statuses, who sent a project, and
// the report of an opened project link. Each sends one request through
// kendavor_script with the session's account; the parent window (last
// argument) receives the message boxes.
#pragma once

struct session_info;
class wxWindow;

// GET "read=project_list" (12 s time-out in basic mode). The raw reply
// (caller frees) with its length, or null.
char* kds_project_list(session_info* session, int* length, wxWindow* parent);

// POST "write=new_project": the project body, then publisher_url and
// publisher_id (each cut to 1000 bytes and escaped; empty when null). The
// new project id (> 0), or 0 (with "Error parsing server reply", caption
// "Kendavor New Document", when the reply holds no positive project_id).
int kds_new_project(session_info* session, const char* bid_date, const char* bid_time,
                    const char* bid_zone, const char* title, const char* note, int status_id,
                    const char* publisher_url, const char* publisher_id, wxWindow* parent);

// POST "write=project_info" with the project body; 1 when the reply's first
// element is success.
int kds_set_project_info(session_info* session, int project_id, const char* bid_date,
                         const char* bid_time, const char* bid_zone, const char* title,
                         const char* note, int status_id, wxWindow* parent);

// POST "write=delete_project"; 1 when the first element is success.
int kds_delete_project(session_info* session, int project_id, wxWindow* parent);

// GET "read=project_status_list", no window. The raw reply or null.
char* kds_project_status_list(session_info* session, int* length);

// GET "read=project_sender" (nothing in basic mode: 0). The project_sender
// value into `text` (of `size` bytes); 1 when it is not empty.
int kds_get_project_sender(session_info* session, int project_id, char* text, int size);

// GET "write=kdv_success" with the link address percent-encoded, no window;
// the reply is ignored. Nothing is sent when the address cannot be encoded.
void kds_kdv_success(session_info* session, const char* url);
