// Least stand-ins of the upload queue's entry points that adding a
// document to a server project calls (the upload queue completes them).
#pragma once

struct session_info;
class wxWindow;

// Copies the file into the upload queue for (file, volume, sheet). 1 when
// queued.
int upload__add_file(session_info* session, int mode, const char* path, int file_id, int volume_id,
                     int sheet_id, long long size);

// After the server reports a file present: keeps the local bytes in the
// file cache as the server's copy.
void upload__move_to_cache(session_info* session, int mode, int volume_id, int sheet_id,
                           int file_id, const char* path, long long time, wxWindow* parent);
