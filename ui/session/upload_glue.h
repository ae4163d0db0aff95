// The GUI thread's side of the upload queue: pausing and resuming the
// upload thread around changes to the queue, showing its status text, and
// putting a file the server already holds into the file cache.
#pragma once

// upload__show_status (the status-bar line) is declared with the shell's
// session bridges, which the worker timer calls.
#include "app/bridge_session.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class WorkerThread;
class wxWindow;

// Pauses the upload thread of `session` once its current file is done,
// keeping the GUI alive meanwhile. Returns the number of queued files (0
// without a thread).
int upload__pause(session_info* session);

// Ends one pause of the upload thread.
void upload__resume(session_info* session);

// Puts `local_path`, which the server reports holding as file `file_id`
// of sheet `sheet_id` in volume `volume_id`, into the file cache with
// `mtime`: under its cache id when the cache knows the file id, else under
// the server's address once its SHA-1 and size match the server's copy.
// Unless `keep`, the local file is deleted once cached. True when cached,
// or when the server no longer knows the file id or reports an upload
// status for it (then nothing is stored). False, with the local file left
// in place and a problem report, when the copies differ, the server gives
// no address or no longer knows the sheet; false also when the file
// cannot be read.
bool upload__move_to_cache(session_info* session, int keep, int volume_id, int sheet_id,
                           int file_id, const char* local_path, int64_t mtime, wxWindow* parent);
