// One upload pass: moves the upload queue forward by at most one file. It
// asks the account server about the oldest waiting entry (or, with none
// left, the oldest loading one), sends the data copy when the server hands
// out an upload id, asks again, and when the server reports the file done
// puts the bytes into the file cache and removes the entry. A copy the
// server refuses because its SHA-1 or size is not what the sheet was
// registered with is never sent again: it is kept aside in the queue
// folder, reported, and its entry leaves the queue.
//
// Runs on the upload thread only, with that thread's own request record
// and easy handle; it touches no window and shows no message.
#pragma once

#include <cstdint>

struct request_context;

// What a pass did.
enum {
    UPLOAD_PASS_EMPTY = -1,    // no entry for this account: nothing to do
    UPLOAD_PASS_NO_CHANGE = 0, // the server did not answer or the file is to be sent again
    UPLOAD_PASS_MOVED = 1,     // an entry changed state or left the queue
    UPLOAD_PASS_SET_ASIDE = 2  // the server refused a copy as not the registered file: the
                               // copy was kept aside, its entry left the queue
};

// Runs one pass for `record` (server origin, handle, account, user id,
// trace log) with the program `version` over the queue in `queue_folder`
// and the file cache in `cache_folder` (both ending in a separator).
// Deletes the queue file when it holds no entry at all. Returns what it did.
int upload__process_queue(request_context* record, const char* version,
                          const char* queue_folder, const char* cache_folder);

// Finishes entry `n`, which the server reports done with `mtime`: the data
// copy goes into the file cache under its cache id or, when it matches the
// server's SHA-1 and size, under the server's address, and the entry
// leaves the queue. A copy that does not match the server's, or whose
// sheet the server no longer knows, is kept aside in the queue folder and
// reported; the result is then false.
bool upload__finish_entry(request_context* record, const char* queue_folder,
                          const char* cache_folder, int n, int64_t mtime);

// The address of the file upload for `record`'s account: origin,
// "/account/kendavor.php?write=file&user_id=..&file_id=..&upload_id=..",
// "&kd_version=" and the version, "&protocol_ver=1", cut to 999 characters.
void upload__file_url(const request_context* record, const char* version, int file_id,
                      int upload_id, char* url, int size);
