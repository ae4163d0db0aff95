// The local projects of the project list: project folders and archives of
// the local projects folder, and archives of the file-server folder.
#pragma once

struct session_info;
class wxWindow;

// Appends to the session's `project_list` (`project_count` used of
// *capacity) every readable project folder ("proj_", "PROJ_" or "Proj_")
// and ".zad"/".ZAD" archive of `local_projects_path`, then, outside basic
// mode, the archives of an existing `file_server_path` (kind 4). Each entry
// gets the list's sort mode. `count_volumes`: fill `volume_count`. With a
// `parent`, damaged projects are reported (once each). 1, or 0 when the
// list could not grow.
int volume_zad__get_projects(session_info* session, int* capacity, int count_volumes,
                             wxWindow* parent);

// Appends every readable archive of `folder` (ending in a separator), kind
// 4 with `file_server`, else 3. 1, or 0 when the list could not grow.
int get_zipped_projects_dir(session_info* session, const char* folder, int* capacity,
                            int count_volumes, int file_server, wxWindow* parent);
