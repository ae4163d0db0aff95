// Temporary files of the file cache: new empty scratch files for callers,
// and the files that hits of the memory store hand out. The latter hold
// documents of limited-mode projects, which must not outlive the project on
// disk, so each is recorded in `session_info` (mem_cache_temps) and deleted
// by volume_cache__delete_temp_files.
//
// All of them live in a private folder of the user ("kendavor-<uid>" in
// $TMPDIR, else /tmp), mode 0700, refused when it is not a real folder of
// this user.
#pragma once

struct session_info;

// A recorded temporary copy: its folder holds the file and its ".50" and
// ".25" copies and nothing else.
struct cache_temp_file {
    char path[1024];  // the full copy's path, "<private>/hit_XXXXXX/copy"
};

// Creates a new, uniquely named, empty file in the private temporary folder
// and gives its path (cut to size - 1; an empty text on failure). The file
// belongs to the caller. 1 on success, 0 on failure.
int volume_cache__temp_file_name(char* buffer, int size);

// Makes a new private folder for one memory hit and gives the path of the
// full copy inside it ("…/copy"; the file itself is not created), recorded
// in the session for deletion. 1 on success, 0 (empty path) on failure.
int file_cache_temp__new_hit_path(session_info* session, char* path, int size);

// Deletes every recorded hit copy (the file, its ".50" and ".25" copies and
// their folder) and forgets them. Call when a limited-mode project is
// unloaded and when the main frame closes.
void volume_cache__delete_temp_files(session_info* session);

// Releases what the file cache holds for the open project: every entry of
// the memory store (volume_cache__mem_clear) and every scratch copy it
// handed out (volume_cache__delete_temp_files). Call when a project is
// unloaded and when the main frame closes.
void volume_cache__release_project_files(session_info* session);
