// The open local project's store (the volume layer's local project storage,
// kept beside the archive writer it drives): the editing copy of an archive, writing
// the project (partial while it is open, full when it is closed), backups,
// measurement file paths and marking them changed, volume ids.
//
// Archive side files keep their roles: A.editing is the archive as it was
// before the session's first change, A.newfiles the documents added since,
// A.backup the day's backup. Every archive write goes through the project
// store's writer, which replaces A only with a complete, verified archive.
#pragma once

struct session_info;
class wxWindow;

// Before the session's first change of an archive project: sets the
// store's `backup_time`, then (once per session) keeps the archive as
// A.editing and writes a partial save to A, setting `editing_copy` and
// `last_save_partial`. 1 when done; 0 when the archive is missing or the
// copy or the partial save fails.
int volume_aux__open_editing_copy(session_info* session);

// 1 for a project folder; for an archive with a path
// volume_aux__open_editing_copy; 0 otherwise.
int volume_aux__ensure_editing_copy(session_info* session);

// Saves the open local project: an archive gets a partial save when
// changed (`final` clear) or its full save when closing with an editing
// copy; a folder gets its project.xml when changed. Closing also clears the
// new-file marks, deletes the lock and retires A.editing (backup or
// deleted) and A.newfiles. 1 on success; 0 when a step fails, with
// `changed` kept and every earlier copy in place.
int volume_aux__write_local_project(session_info* session, int final, wxWindow* progress);

// volume_aux__write_local_project when the project has a path, else 0.
int volume_aux__save_local_project(session_info* session, int final, wxWindow* progress);

// After a measurement file of the open project was written: a folder
// project is marked changed; an archive project makes its editing copy and
// records (volume id, phase) in `changed_meas` once. 0 in basic mode or
// when the editing copy cannot be made.
int volume_aux__mark_meas_changed(session_info* session, int phase, int volume_id);

// As volume_aux__mark_meas_changed for a measurement file moved away on
// purpose (a phase change): while its working copy stays missing, the full
// save writes no member for the pair instead of keeping the archive's.
int volume_aux__mark_meas_removed(session_info* session, int phase, int volume_id);

// A new path of the measurement file of (volume id, phase) of the open
// project (the caller frees it), or null when the volume is not in the
// store: the folder's file, or the working copy of an archive's member
// (extracted from A.editing while the editing copy exists, else from A,
// unless the pair is already changed).
char* volume_aux__meas_path(session_info* session, int phase, int volume_id);

// The day's backup time of the project at `path`: when its backup (`path`
// with the extension ".backup") is missing or older than today's local
// midnight, *time := now; otherwise *time is left. 1 done; 0 for a path
// that already ends in ".backup".
int volume_aux__backup_time(const char* path, long long* time);

// *time := 0, then for a path ending in "zad" volume_aux__backup_time. 1
// for any other path; 0 only when the backup's name cannot be built.
int volume_aux__zad_backup_time(const char* path, long long* time);

// Puts `file` in place as the backup of the project at `project_path`
// (renamed over an older backup) and dates it `time`. 1 on success.
int volume_aux__make_backup(const char* project_path, const char* file, long long time);

// With a non-zero `time` volume_aux__make_backup; with 0 deletes `file`.
// 1 on success.
int volume_aux__backup_or_delete(const char* archive, const char* file, long long time);

// Frees the store's volumes (with their sheets) and `changed_meas`.
void volume_aux__free_local_volumes(session_info* session);

// One more than the larger of the highest volume id of the array and the
// store's `max_volume_id`; stored in `max_volume_id`.
int volume_aux__next_volume_id(session_info* session, int volume_count,
                               const struct volume_record* volumes);
