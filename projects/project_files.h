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
