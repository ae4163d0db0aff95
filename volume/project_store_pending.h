// Least stand-ins of the local project store's editing functions and of the
// old-format project list, which the project list, the volume table and the
// sheet arrangement call, until their modules land. They work on the
// store's lists in session_info only (no files are touched).
#pragma once

struct session_info;

// Renames volume `volume_index` of the open local project; 0 on a bad index.
int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name);
