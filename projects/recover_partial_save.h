// Rebuilding a full archive from a partial save left by a session that
// ended without its final save.
#pragma once

struct session_info;

// Rebuilds the full archive at `path` from its partial save, A.editing and
// A.newfiles (`file_server`: the project lies on the file server). Called
// only by the open with the lock when A.editing exists. Reports nothing;
// its effect is seen in the files.
void volume_zad__recover_partial_save(session_info* session, const char* path, int file_server);
