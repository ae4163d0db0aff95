// Whole local projects on disk: choosing a free project path, unpacking an
// archive project into a folder, checking that a project's documents are
// all there, and deleting a project's files.
#pragma once

struct project_record;
struct session_info;
class wxWindow;

// Writes a free project path into `out` (`size` bytes) and returns 1. The
// base is the first word of the note for a file-server project with the
// use-note option on (when not empty), else the name ("proj_" first for a
// local project that is not name-only), made a plain file name (letters lowered,
// digits kept, other runs one "_", 50 characters) with "_1", "_2", ... from
// the second try. Name-only: that name (".zad" with `archive`). Otherwise
// the file-server or local projects folder, the name and ".zad" with
// `archive`; a candidate that exists and is not `accept` (compared without
// case) is passed over. 0 only for a missing session or output.
int volume_aux__find_project_path(session_info* session, const char* accept, int name_only,
                                  char* out, int size, int archive, int file_server,
                                  const char* name, const char* note);

// volume_aux__find_project_path when a name and a note are given; else 0,
// `out` untouched.
int volume_aux__new_project_path(session_info* session, const char* accept, int name_only,
                                 char* out, int size, int archive, int file_server,
                                 const char* name, const char* note);

// 1 when folder/name exists with a size above 0 and, when `expected` is
// above 0, exactly that size.
int volume_aux__member_size_ok(const char* folder, const char* name, long long expected);

// 1 when every document the project's description lists is present: each
// specification PDF and each sheet image as an archive member or a
// non-empty file of the folder, and no plan volume is empty.
int volume_aux__verify_project_files(session_info* session, const char* path, int archive,
                                     int with_lock);

// Deletes the archive (`is_file`), or every file of the folder and then the
// folder. 1 when done.
int volume_aux__remove_path(const char* path, int is_file);

// volume_aux__remove_path for the project's `path` by its `zipped` flag.
int volume_aux__delete_project_files(const project_record* project);

// Unpacks the zipped local project into a new folder (no entry may land
// outside it), checks the folder holds the whole project, and only then
// keeps the archive as its ".backup" and makes the record a folder project.
// A failure removes the new folder, keeps the archive and tells the user.
// 1 on success.
int volume_aux__unzip_local_project(session_info* session, project_record* project,
                                    wxWindow* parent);

// Before a zipped local project (kind 3) is opened or changed: unpacks it
// with volume_aux__unzip_local_project, except an archive this user may not
// write, which stays as it is (unpacked, the user's file would be put aside
// as the folder's backup, which the daily clean deletes); the open or the
// change that follows then refuses to write it. 1 to go on (also for any
// other project), 0 when the unpacking failed and the user was told.
int volume_aux__unzip_unless_read_only(session_info* session, project_record* project,
                                       wxWindow* parent);

// Puts back an archive project that volume_aux__unzip_local_project made
// into the folder `folder`: its ".backup" becomes `archive` again (never
// over a file there), stamped `archive_time` (its time before the unpacking;
// 0 leaves the backup's), and only then is the folder removed. 1 when the
// archive is back; on 0 the folder is kept, as it is the project then.
int volume_aux__undo_unzip(const char* archive, const char* folder, long long archive_time,
                           const char* log_path);

// Removes the ".backup" that volume_aux__unzip_local_project left beside
// `archive` once the project has a checked copy elsewhere. 1 when no backup
// is left.
int volume_aux__drop_unzip_backup(const char* archive, const char* log_path);
