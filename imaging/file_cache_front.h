// The file cache front: where every file fetched by address (sheet images
// and their ".50" and ".25" copies, documents, tip images, archive members,
// copies of uploads) is looked up and stored. It answers whether a copy of a
// key is cached, where it is as a local file, and whether it should be
// confirmed with the server first; it stores new copies, records
// confirmations and empties the cache.
//
// Two stores stand behind it, chosen anew on every call: while an internet
// project opened in limited mode is loaded (`kdv_limited`), copies live only
// in the memory store (file_cache_memory.h) and each hit is handed out as a
// new temporary file (file_cache_temp.h); otherwise they live in the dated
// disk cache (file_cache_disk.h) in the session's `cache_path`.
//
// GUI thread only. Now is the caches' clock (file_cache_clock.h).
#pragma once

struct session_info;
class wxWindow;

enum {
    FILE_CACHE_FRESH_SECONDS = 600,        // a copy confirmed this recently needs no check
    FILE_CACHE_UNKNOWN_TIME_SECONDS = 86400  // how long a copy without server time is served
};

// Looks `key` up. Returns 0 when no usable copy is cached (and `path` is
// empty), otherwise the copy's stored server time (-1 when unknown) with its
// local file in `path` (cut to size - 1). A stored time of 0 returns 0 with
// the path kept. `*needs_check` (required) becomes 1 when the copy should be
// confirmed with the server (then call volume_cache__mark_checked), else 0.
// `must_exist`: a copy counts only when its full file exists; when clear, a
// ".50" or ".25" copy alone is enough and `path` names the (possibly
// missing) full file, to which the caller appends the suffix it wants.
// In limited mode a hit writes new temporary files that the session
// records and volume_cache__delete_temp_files removes.
long long volume_cache__check_cache(session_info* session, const char* key, char* path, int size,
                                    unsigned char* needs_check, int must_exist);

// Stores `size` bytes of `data` (owned by the cache from now on, in every
// case) as the copy of `key` with `suffix` (null or "" for the full file,
// ".50", ".25") and the server time `mtime`. `parent`: window for messages
// about failed disk writes, or null for none. 1 when stored, 0 on failure.
int volume_cache__store_in_cache(session_info* session, const char* key, const char* suffix,
                                 unsigned char* data, int size, long long mtime,
                                 wxWindow* parent);

// As volume_cache__store_in_cache with the file at `source_path`: in
// limited mode its first `size` bytes are read and the file stays;
// otherwise the whole file moves into the disk cache. 0 without effect for
// a negative size or a file shorter than size.
int volume_cache__store_file_in_cache(session_info* session, const char* key, const char* suffix,
                                      const char* source_path, int size, long long mtime,
                                      wxWindow* parent);

// Records that the copy of `key` was confirmed current now. On disk the
// entry may move: `path` (in/out, `size` bytes) then holds its new data
// path, or is emptied when the copy is gone. In limited mode `path` is left
// as it is.
void volume_cache__mark_checked(session_info* session, const char* key, char* path, int size);

// Empties both stores and records the time in `cache_cleared` and under
// "/UserPreferences/Cache_Cleared". Does nothing at all while `cache_path`
// is empty.
void volume_cache__clear_disk(session_info* session);
