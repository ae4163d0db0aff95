// What the import needs of the server session's upload queue and
// keep-alive, declared here because the session module sits above the
// document module; the session module defines them
// (ui/session/upload_glue.h, upload_queue.h, projects_check.h).
#pragma once

#include <cstdint>

struct session_info;
class wxWindow;

// Pauses the upload thread of `session` once its current file is done,
// keeping the GUI alive meanwhile. Returns the number of queued files (0
// without a thread).
int upload__pause(session_info* session);

// Ends one pause of the upload thread.
void upload__resume(session_info* session);

// Adds `source` (UTF-8) to the queue of `session`'s queue folder for the
// session's server and account: copies it (`copy` set) or moves it (clear)
// to the next data copy, flushed to disk, then writes the entry. Returns
// false, queuing nothing, when the source is missing, empty or 2 GiB or
// more, a stale copy cannot be removed, or a write fails (the source then
// stays where it was).
bool upload__add_file(session_info* session, int copy, const char* source, int file_id,
                      int volume_id, int sheet_id, int size);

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

// The keep-alive of long loops: sends it on the session's own connection
// when a user is logged in (result not used), then lets the GUI handle its
// pending events once.
void yielding_keepalive(session_info* s);
