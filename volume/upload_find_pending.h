// Least stand-in of the upload queue's look-up, until the upload queue
// lands.
#pragma once

struct session_info;

// Copies the local data copy of file `file_id` still waiting in the upload
// queue to a temporary file whose path goes to `destination` (of `size`
// bytes). True when the destination holds a readable copy (never, here).
bool upload__find_pending_path(session_info* session, int file_id, char* destination, int size);
