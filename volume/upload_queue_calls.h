// The upload queue's look-up that the volume layer calls (the queue lives
// with the server session's background work, above this layer, and every
// program links its libraries as one group).
#pragma once

struct session_info;

// Copies into `destination` the path of the queued (not yet uploaded) copy
// of server file `file_id`; true when the queue holds one. The copy is the
// caller's: it releases it when done (below).
bool upload__find_pending_path(session_info* session, int file_id, char* destination, int size);

// Deletes the copy at `path` that upload__find_pending_path made, with the
// reduced copies a sheet load wrote beside it, for a caller done with it.
// Any other path (a cached file, a project's own file, null) is left alone.
void upload__release_pending_path(const char* path);

// Deletes every such copy not yet released: for the closing of the project
// whose sheets and volumes were shown from them.
void upload__release_pending_paths();

// Releases the copy whose path is in the buffer `path` when the scope ends,
// for callers that use a fetched file only within it.
struct pending_copy_release {
    const char* path;
    ~pending_copy_release() { upload__release_pending_path(path); }
};
