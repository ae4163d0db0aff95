// The server verbs that move files: a sheet file's download address, the
// addresses of a volume's sheets, permission to upload a file, and pulling
// and pushing a volume's measurement file of one phase. The push resumes a
// partly received upload by sending only the missing tail or numbered
// 2,048-byte chunks.
//
// They take a request context, so the upload thread and the main timer
// call them with records of their own (a `session_info*` serves too).
#pragma once

#include "core/records/session_info.h"

#include <cstdint>

class wxWindow;

// GET "read=file_url". Empties `url` and `response`. 1 with the server
// copy's SHA-1 (41 bytes; empty when the server keeps none), size and
// address; 0 with the server's reason in `response` when the reply begins
// with response; 0 with the box "Kendavor Retreive File" on a malformed
// reply; 0 without `url`.
int kds_get_file_url(const request_context* context, int volume_id, int sheet_id, char* sha1,
                     int32_t* file_size, char* url, int url_size, char* response,
                     int response_size, wxWindow* parent);

// GET "read=volume_sheet_urls", no window. The raw reply (caller frees)
// when its first element is count, else null.
char* kds_volume_sheet_urls(session_info* session, int volume_id);

// POST "write=upload_request". Sets *mtime to 0 first. The upload id (> 0)
// when the upload may go ahead; 0 when the server has the file (with its
// mtime after "done") or any other status; -1 for the upload id -1 (the
// file is being sent by another client); -3 for "file_id not found";
// -2 for no reply, any other first element or any other upload id.
int kds_upload_request(const request_context* context, int file_id, int want_secondary,
                       int expecting_done, int64_t* mtime);

// Pulls the measurement file of a volume's phase into `path` (existing_sha1
// sent, so an unchanged file is not sent again; a damaged reply never
// replaces it). With `length`: the contents (caller frees) and their
// length, or null. Without: kendavor_script_success, or null on failure.
char* kds_pull_measurements(const request_context* context, int phase, int volume_id,
                            const char* path, int* length, wxWindow* parent);

// Pushes a measurement file's `contents` (`length` bytes), which it takes
// over and frees whatever happens. 1 when the server reports success
// (after a tail or chunks when it holds part of an earlier upload), else 0.
int kds_push_measurements(const request_context* context, int phase, int volume_id,
                          char* contents, int length, wxWindow* parent);
