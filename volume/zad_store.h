// The project store's functions that the volume layer's callers name
// (projects/ defines them), declared here so that code below projects/ can
// call them without including a header above it.
#pragma once

struct changed_meas_file;
struct new_document_entry;
struct frame_info;
struct project_record;
struct session_info;
struct volume_record;
class wxWindow;

// Writes "project.xml" (full form, every volume) into the project folder,
// replacing an existing one whole. 1 when the new file is in place.
int volume_zad__write_project_xml(const char* folder, const project_record* project,
                                  int volume_count, volume_record* volumes);

// Writes the archive `target` anew: `full` with every member (documents
// from A.editing, else the archive at `project_path`, and from A.newfiles),
// else the partial form (the changed measurement files and a partial
// "project.xml"). The new archive is written beside the target, verified
// and renamed over it, so the target is the old archive or the whole new
// one. `progress` (may be null) shows progress in its status bar. 1 when
// the new archive is in place.
int volume_zad__save_to_zip(session_info* session, const char* target, const char* project_path,
                            int full, const project_record* project, long long backup_time,
                            int volume_count, volume_record* volumes, int changed_count,
                            const changed_meas_file* changed, wxWindow* progress);

// The measurement file of (volume, phase) of the project at `project_path`
// (see projects/project_members.h). A new path the caller frees, or null.
char* volume_zad__get_meas_file(const char* project_path, int archive, const char* folder,
                                const char* word, int volume_id, int phase, const char* file_base);

// Opens a local project's volume list (see projects/project_open.h).
int volume_zad__open_project(session_info* session, int* volume_count, int* volume_capacity,
                             volume_record** volumes, int with_lock, const char* path,
                             int archive, int kind);

// Writes the file-server update copy of the open project; reports nothing.
void volume_zad__write_update_file(session_info* session);

// Appends the local and file-server projects to the session's project list
// (see projects/project_list_local.h). 1, or 0 when the list could not grow.
int volume_zad__get_projects(session_info* session, int* capacity, int count_volumes,
                             wxWindow* parent);

// Frees the store's volumes (with their sheets) and `changed_meas`.
void volume_aux__free_local_volumes(session_info* session);

// 1 while a local project's volumes are loaded (see
// projects/project_housekeeping.h).
int volume_zad__volumes_loaded(const session_info* session);

// Records that the measurement file of (`phase`, `volume_id`) changed since
// the last save (see projects/local_store.h). 1, or 0 when it could not be
// recorded.
int volume_aux__mark_meas_changed(session_info* session, int phase, int volume_id);

// Editing the open local project's volume list (see projects/local_volumes.h):
// 1 on success, 0 with the store unchanged.
int volume_aux__new_local_volume(session_info* session, int* index, const char* name);
int volume_aux__move_local_sheets(session_info* session, frame_info* frame, int last, int first,
                                  int target, int id_offset);
int volume_aux__delete_local_sheets(session_info* session, int volume_index, int first, int last);
int volume_aux__delete_local_volumes(session_info* session, const int* ids, int count);
int volume_aux__move_local_volumes(session_info* session, int up, int distance, int first, int last);
int volume_aux__sort_local_sheets(session_info* session, int volume_index, int up, int distance,
                                  int first, int last);

// Deletes the reduced sheet copies of a local or file-server project folder
// older than `cutoff` (see projects/project_housekeeping.h).
void volume_zad__delete_old_reduced(const project_record* project, long long cutoff);

// Appends the old-format local projects to the session's project list (see
// projects/legacy_project.h).
void klocal_get_projects(session_info* session, int* capacity);

// The measurement file of (phase, volume) of the open local project (see
// projects/local_store.h). A new path the caller frees, or null.
char* volume_aux__meas_path(session_info* session, int phase, int volume_id);
// 1 for a project folder; for an archive with a path, the session's
// editing copy is made when missing (see projects/local_store.h); else 0.
int volume_aux__ensure_editing_copy(session_info* session);
// Saves the open local project (see projects/local_store.h). 1 or 0.
int volume_aux__write_local_project(session_info* session, int final, wxWindow* progress);

// Adds documents to the open local project (see projects/add_documents.h):
// `volume_index` -1 makes each entry a new specification volume, another
// index appends them as sheets of that plan volume. 1 when all were added;
// on failure none of the call's entries stays in the store and the user
// has been told once.
int volume_zad__add_files(session_info* session, int volume_index,
                          const new_document_entry* entries, int count);
