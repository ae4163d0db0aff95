// Old local projects: plain folders in the local projects folder, named by
// their project number and described by "project_information.txt" and one
// sheet list ("<file base>_info.txt") per plan volume, in the toolkit's
// configuration-file format. Listed as project kind 2 and read for their
// conversion into a current project folder. Every file name they give
// must be a plain name: a name that would reach outside the folder makes
// its entry unusable.
#pragma once

#include <wx/string.h>

struct project_record;
struct session_info;
struct sheet_record;
struct volume_record;

// Appends every old local project of the local projects folder to the
// session's project list (its count and array; `capacity` is the array's),
// keeping one free record beyond the count. Stops when the list cannot grow.
void klocal_get_projects(session_info* session, int* capacity);

// Fills `record` from the old project folder `name` in `base` (a path that
// ends with a separator): true when the folder is an old local project (a
// name of 3 to 50 characters, not starting with "_", starting with a
// number of 1 or more within 32 bits; a description within its limits; a
// path that fits the record whole). Writes the folder's "created" marker,
// dated to its oldest file, when it has none.
bool legacy__read_project_info(const wxString& base, const wxString& name,
                               project_record* record);

// Reads the volume list of the old project in `folder` (ending with a
// separator) into a new zeroed array (*volumes, which the caller frees with
// its sheet arrays) of *count entries. An entry whose file name is too long
// or not a plain name gets volume id 0 and no name. False, nothing touched,
// for an absent or empty folder or one without "project_information.txt";
// false for a count over 100,000 or memory run out. `session` is not used.
bool legacy__read_volume_list(session_info* session, int* count, volume_record** volumes,
                              const char* folder);

// Reads the sheet list of the plan volume `file_base` in `folder` into a
// new zeroed array (*sheets) of *count entries; *highest_id (when given)
// gets the largest sheet id read. A sheet without an id is given its
// position, which is saved into the file. The first sheet without a file
// name ends the list (the count stays as read); a sheet whose name or
// address is over its limit, or whose name is not plain, keeps id 0. False
// for a count over 50,000, a file base that is not a plain name, or memory
// run out. A missing file is a count of 0.
bool legacy__read_sheet_list(const char* folder, const char* file_base, int* highest_id,
                             sheet_record** sheets, int* count);

// The measurement file path of the volume `file_base` in `folder` for
// `phase` ("<base>_%02d_measurements.txt"), new for the caller to free. For
// phase 0 an old "<base>_measurements.txt" (and its ".back") is first
// renamed to that name. Null for an empty folder or file base (with a trace
// line), a file base that is not a plain name, or a rename that failed.
char* get_local_measurments_path(session_info* session, const char* folder, int phase,
                                 const char* file_base);
