// The project information cache: one small text file per project archive,
// holding what the project list shows of it, so that listing many archives
// need not open each one. Kept in "zad_info_cache" in the session's
// `server_cache_path`, named by the SHA-1 of the archive's path.
#pragma once

struct project_record;
struct session_info;

// Writes the cache file's path for the archive `path` into `out` (`size`
// bytes). 1 when it fitted; 0 without a session or server-cache folder.
int volume_aux__info_cache_path(const session_info* session, const char* path, char* out, int size);

// Empties `record`, then fills it from the archive's cache file when that
// exists and was written more than 124 seconds after `reference_time`
// (when 0 or less: after the archive was last modified) and holds every
// key in its place. Sets `kind` 3 (4 with `file_server`), `zipped` 1,
// `project_id` and `user_id` -1 and `path`. 1 when filled; 0 otherwise
// (no session, stale or missing cache, keys out of order, a path that does
// not fit the record).
int volume_aux__read_project_info(session_info* session, const char* path, int file_server,
                                  long long reference_time, project_record* record);

// Writes the archive's cache file from `record` (the folder is made when
// missing), replacing an older one whole. Nothing without a session, when
// a text holds a line feed, or when the file cannot be written.
void volume_aux__write_project_info(session_info* session, const char* path,
                                    const project_record* record);
