// Least stand-in of the volume numbering of a project that numbers its
// volumes. It records its call (app/pending_calls.h) and leaves the name as
// it is; the module that builds the numbering replaces it.
#pragma once

struct session_info;

// When the project numbers its volumes, puts "%02d " (`volume_count` + 1)
// before the new volume's `name` (a buffer of `size` bytes).
void volume_number_name(session_info* session, int volume_count, char* name, int size, int flag);
