// Least stand-in of the upload queue's look-up, until the server session
// module lands.
#pragma once

struct session_info;

// The local copy of file `file_id` still waiting in the upload queue into
// `out` (of `size` bytes); empty when there is none (always, here).
void upload__find_pending_path(session_info* session, int file_id, char* out, int size);
