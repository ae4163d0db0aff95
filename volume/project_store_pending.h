// Least stand-ins of the local project store's editing functions and of the
// old-format project list, which the project list, the volume table and the
// sheet arrangement call, until their modules land. They work on the
// store's lists in session_info only (no files are touched).
#pragma once

#include <cstdint>

struct session_info;
struct frame_info;
class wxWindow;

// Appends a record (kind 2) for every old-format local project (none here).
void klocal_get_projects(session_info* session, int* capacity);

// Appends a plan volume named `name` to `local_volumes` with the next id
// (one more than every id in use and max_volume_id). Its id, *out_index its
// position; 0 with *out_index -1 on failure.
int volume_aux__new_local_volume(session_info* session, int* out_index, const char* name);

// Sets the name of local volume `volume_index`. 1, or 0 for a bad index.
int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name);

// Appends copies of pending_sheets[first..last] to local volume
// `target_index`, each sheet id raised by `offset`. 1, or 0.
int volume_aux__move_local_sheets(session_info* session, frame_info* frame, int last, int first,
                                  int target_index, int offset);

// Removes sheets first..last of local volume `volume_index`. 1, or 0.
int volume_aux__delete_local_sheets(session_info* session, int volume_index, int first, int last);

// Removes the local volumes with the given ids (max_volume_id raised to each). 1, or 0.
int volume_aux__delete_local_volumes(session_info* session, const int* volume_ids, int count);

// Moves sheets first..last of local volume `volume_index` `distance` places
// up (toward the start) or down. 1, or 0.
int volume_aux__sort_local_sheets(session_info* session, int volume_index, int up, int distance,
                                  int first, int last);
