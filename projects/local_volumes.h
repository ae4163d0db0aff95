// Editing the volume list of the open local project: new volumes, moving,
// copying, deleting and reordering sheets and volumes, and renumbering
// sheet files. Every edit checks its indexes first, then (for an archive)
// makes the editing copy, and ends by marking the project changed; a
// folder project is written at once. 1 on success, 0 on failure with the
// store unchanged unless said otherwise.
#pragma once

struct frame_info;
struct session_info;
struct volume_record;

// Appends a plan volume named `name` (at most 399 characters) with a new id
// (one above every id in the store and `max_volume_id`, which it becomes)
// and the file base "<id>_<name as a plain file name>", at most 30 bytes so
// that its sheets' member names keep within 40. The new id, with *index
// its position; 0 and *index -1 on failure.
int volume_aux__new_local_volume(session_info* session, int* index, const char* name);

// The volumes and the sheets of the plan volumes in the table, together:
// each is one element of project.xml.
long long volume_aux__document_count(int volume_count, const volume_record* volumes);

// 1 when the open local project can take `adding` more volumes or sheets
// (PROJECT_MAX_DOCUMENTS in all, so that its project.xml reads again);
// else tells the user that nothing was added and returns 0.
int volume_aux__room_for_documents(session_info* session, int adding);

// True when `name` is a specification volume's file base or a sheet's file
// name in the table (exact comparison).
bool volume_aux__file_name_used(int volume_count, const volume_record* volumes, const char* name);

// Appends copies of the frame's pending sheets first..last to the plan
// volume at `target`, named "<file base>_<position>.<extension>" (a name
// past 40 bytes fails the call), sheet ids raised by `id_offset`. An
// archive keeps each image's stored name (and added-file mark) for the
// next full save; a folder copies the files. Removing the sources after a
// move is the caller's.
int volume_aux__move_local_sheets(session_info* session, frame_info* frame, int last, int first,
                                  int target, int id_offset);

// Deletes sheets first..last of the volume at `volume_index` (their files
// too in a folder) and renumbers the rest.
int volume_aux__delete_local_sheets(session_info* session, int volume_index, int first, int last);

// Names the sheets of the volume "<file base>_0001.<extension>" onward in
// list order. An archive remembers each image's stored name; a folder
// renames its files (through aside names, so two may swap) and deletes old
// reduced copies.
int volume_aux__renumber_sheet_files(session_info* session, int volume_index);

// Deletes the volumes with the given ids (every id must be in the store):
// their ids are never handed out again this session; an archive forgets
// their changed measurement files; a folder deletes their documents and
// measurement files once project.xml no longer lists them.
int volume_aux__delete_local_volumes(session_info* session, const int* ids, int count);

// Moves the block first..last of volumes `distance` places toward the
// start (`up`) or the end; the entries passed move behind it.
int volume_aux__move_local_volumes(session_info* session, int up, int distance, int first, int last);

// The same for sheets inside the volume at `volume_index`, then renumbers.
int volume_aux__sort_local_sheets(session_info* session, int volume_index, int up, int distance,
                                  int first, int last);

// The shared start and end of every edit: for an archive the editing copy
// (the project needs a path), 1 for a folder; and marking the project
// changed with a folder's project.xml written at once (1 when written).
int volume_aux__edit_begin(session_info* session);
int volume_aux__edit_end(session_info* session);
