// Copying a whole server project into local storage: a ".zad" archive the
// user names (or, archiving several projects, one named in a folder the
// caller gives), a new archive in the file-server folder, or a new local
// project folder. Every document, every phase's measurement file and
// "project.xml" are written, checked against the server and only then put
// in place under their final name; until then the copy lives under a name
// the project list ignores, and a failed copy leaves nothing behind (an
// older file of the chosen name stays as it was).
#pragma once

struct frame_info;
struct project_record;
struct session_info;
struct vector;
struct view;
class wxFrame;

// Copies the server project `project` (its id, name, note and bid fields).
// Modes: `to_archive` (with `bulk_folder` null: the save dialog names the
// file; with a folder: "<name>.zad" there, " (1)".." (999)" when taken),
// else `to_local_folder` (a new project folder), else the file server.
// `project_number` of `project_count` shows in the archive progress texts.
// True when the copy was written, verified and put in place. The project
// is checked out for the copy and always checked in again; the session's
// current project is left empty; input (interactive modes) and keep-alives
// come back whatever happens.
bool volume_zad_copy__server_to_zad(session_info* session, frame_info* frame, view* v,
                                    vector* vec, const project_record* project,
                                    bool to_local_folder, bool to_archive,
                                    const char* bulk_folder, int project_number,
                                    int project_count, wxFrame* parent);
