// Upgrading an old local project folder into a current project folder.
#pragma once

struct frame_info;
struct project_record;
struct session_info;

// Makes a new project folder in the local projects folder (named from the
// old project's name and note), copies every document and each plan
// volume's phase 0 measurement file of the old project `old` (kind 2, its
// `path` the old folder) into it, writes "project.xml" and checks every
// copy by size. 1 with the new folder's path in `out` (`size` bytes); 0 on
// any failure, the new folder then removed and the old project untouched.
int write_old_local_to_unzipped(session_info* session, frame_info* frame, project_record* old,
                                char* out, int size);
