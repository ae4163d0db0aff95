// The local project store's functions that check-out, the keep-alive,
// check-in and the login call. The store (projects/) is built on the
// session, so the session names them here instead of including its headers; projects/
// defines them and every program links its libraries as one group.
#pragma once

struct project_record;
struct session_info;
struct frame_info;
struct volume_record;
class wxWindow;

// The lock file's path of the project at `path` (`archive`: a ".zad"
// file) into `lock_path` (`size` bytes); 1 when it fitted.
int volume_zad__lock_path(const char* path, int archive, char* lock_path, int size);

// 1 when the project's lock file exists and was modified at most 180 s ago.
int volume_zad__lock_is_live(const char* path, int archive);

// 1 when the project's lock file exists but is not live: left by a session
// that never closed the project.
int volume_zad__lock_left_behind(const char* path, int archive);

// Refreshes the times of the open project's lock file; 0 when it is gone.
int volume_zad__touch_lock(session_info* session);

// Reads the description of the archive or folder at `path` into `record`
// (kind 3, or 4 with `file_server`; project id -1); `parent` (may be null)
// is told what went wrong. 1 on success.
int volume_zad__read_project_xml(session_info* session, int organizer_mode, const char* path,
                                 int archive, int file_server, project_record* record,
                                 long long* backup_time, int count_volumes, wxWindow* parent);

// Opens a local project's volume list into the three outputs, with
// `with_lock` taking the project's lock (refused while it is live). 1 on
// success.
int volume_zad__open_project(session_info* session, int* volume_count, int* volume_capacity,
                             volume_record** volumes, int with_lock, const char* path,
                             int archive, int kind);

// volume_zad__open_project, and on failure *why (may be null) names the
// reason in a sentence for the user (untranslated); a lock the open took is
// given back when it fails.
int volume_zad__open_project_why(session_info* session, int* volume_count, int* volume_capacity,
                                 volume_record** volumes, int with_lock, const char* path,
                                 int archive, int kind, const char** why);

// Frees the store's volumes (with their sheets) and its changed-file list.
void volume_aux__free_local_volumes(session_info* session);

// Clears the store's save state of the current project.
void volume_zad__reset_save_flags(session_info* session);

// In a project folder deletes the reduced sheet copies modified before
// `cutoff`.
void volume_zad__delete_old_reduced(const project_record* project, long long cutoff);

// Once a day: deletes old project information cache files and old
// backups of local and file-server projects (a second call that day does
// nothing).
void volume_zad__daily_clean(session_info* session);

// Saves the current local or file-server project; `final` (closing) also
// deletes its lock. 0 on failure or without a project path.
int volume_aux__save_local_project(session_info* session, int final, wxWindow* progress);

// Sets each local volume's has-measurements mark from its measurement
// files (every volume with `force`, else those without a mark).
void volume_aux__refresh_has_meas(session_info* session, int force);

// Unpacks a zipped local project (kind 3) into a new folder, keeps the
// archive as its ".backup" and makes the record a folder project; an
// archive this user may not write stays as it is. 0 when unpacking failed
// (the user was told), else 1.
int volume_aux__unzip_unless_read_only(session_info* session, project_record* project,
                                       wxWindow* parent);

// Writes an old-format local project (kind 2) as a new project folder;
// its path goes to `out` (`size` bytes). 1 on success.
int write_old_local_to_unzipped(session_info* session, frame_info* frame, project_record* old,
                                char* out, int size);
