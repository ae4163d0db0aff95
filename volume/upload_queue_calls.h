// The upload queue's look-up that the volume layer calls (the queue lives
// with the server session's background work, above this layer, and every
// program links its libraries as one group).
#pragma once

struct session_info;

// Copies into `destination` the path of the queued (not yet uploaded) copy
// of server file `file_id`; true when the queue holds one.
bool upload__find_pending_path(session_info* session, int file_id, char* destination, int size);
