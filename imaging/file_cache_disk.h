// The dated disk cache: a folder of data files named after the local day on
// which each was last stored or confirmed, and one index file per day
// ("<YYYY_MM_DD>_index.txt") that maps each key (as a rule a file's URL) to
// its numbered data file ("<YYYY_MM_DD>_<n>.data", with ".50" and ".25"
// copies beside it), the file's time on the server and when the copy was
// last confirmed. A key is found in the index of today or of the 27 days
// before; storing or confirming it moves it to today's index; a clean-up
// deletes what was not written for 14 days.
//
// The folder text ends with "/" and every file name is appended to it. Each
// operation holds the folder's lock for its whole run, so the GUI thread and
// the upload thread may use the same folder. A stored data file is written
// under a temporary name and renamed into place before the index names it,
// so an index never leads to a partly written file.
//
// Times are seconds since 1970 from the caches' clock (file_cache_clock.h).
#pragma once

struct session_info;
class wxWindow;

enum {
    FILE_CACHE_DAY_STAMP_SIZE = 16,  // buffer size for a day stamp "YYYY_MM_DD"
    FILE_CACHE_DAYS_KEPT = 28,       // days of indexes a lookup reads, today included
    FILE_CACHE_CLEAN_DAYS = 14       // files last written before this many days are deleted
};

// Looks `key` up in the indexes of today and the 27 days before, newest
// first. 1 when found: `day_stamp` (FILE_CACHE_DAY_STAMP_SIZE bytes) gets the
// entry's day, *number its number, *mtime and *mtime_checked its times (-1
// when unknown) and `data_path` (cut to size - 1) the path of its full data
// file. 0 when not found or an argument is missing; outputs untouched.
int volume_cache__find_entry(const char* folder, const char* key, char* day_stamp, int* number,
                             long long* mtime, long long* mtime_checked, char* data_path,
                             int size);

// Adds an entry for `key` with `mtime` (confirmed now) to today's index and
// gives its number and the path of its data file (`data_path`, 1024 bytes);
// no data file is written. 1 on success, 0 when the index could not be
// written or the path does not fit.
int volume_cache__add_entry(const char* folder, const char* key, long long mtime, int* number,
                            char* data_path);

// Records that the entry found at `day_stamp` / `number` / `data_path` was
// confirmed now with `mtime`. An entry of today is updated in place; an
// older one moves to a new entry of today's index, its data file and its
// ".25" and ".50" copies are renamed to the new names and its old group is
// removed. The three in/out arguments then describe today's entry. 1 on
// success, 0 when an index could not be written (the entry stays where it
// was).
int volume_cache__redate_entry(const char* folder, const char* key, long long mtime,
                               char* day_stamp, int* number, char* data_path, int size);

// Confirms `key` as current now, keeping its stored mtime, when it has a
// full data file or a ".50" or ".25" copy; `data_path` then holds its
// (possibly new) data path. Otherwise, or when it is not cached, empties
// `data_path`.
void volume_cache__mark_checked_on_disk(const char* folder, const char* key, char* data_path,
                                        int size);

// Stores a copy of `key` in the folder. `clean_first`: run the clean-up
// first. Content, one of: `data` (`size` bytes, owned: freed before return
// in every case), else `source_path` (copied in, then deleted), else none
// (the entry is only recorded or confirmed). The copy goes to the entry's
// data path followed by `suffix` when that is not empty; storing a full
// file over an existing one deletes the entry's ".25" and ".50" copies.
// `mtime` replaces the stored one. With `parent`, failures to write are
// shown in a message box. `session` is for the trace log only (may be
// null). 1 when stored; 0 on failure, and then no index names a partial
// file: a new key stays uncached and an existing entry keeps its earlier
// copy.
int volume_cache__store_in_file_cache(session_info* session, const char* folder, int clean_first,
                                      const char* key, const char* suffix, unsigned char* data,
                                      const char* source_path, int size, long long mtime,
                                      wxWindow* parent);

// Opens a batch of work in the folder (file_cache_batch.h): until the
// matching volume_cache__end_batch, index changes stay in memory and new
// files are flushed to disk together, before the indexes that name them
// are written. Batches nest. End returns 1 when everything was written.
void volume_cache__begin_batch(const char* folder);
int volume_cache__end_batch(const char* folder);

// Writes a small file of the cache folder that no index names and whose
// reader can do without it (a cache id file), as util_write_file: whole or
// not at all. Inside a batch it is not flushed to disk, so a power cut may
// lose it. Returns the bytes written, 0 on failure.
int volume_cache__write_folder_file(const char* folder, const char* path, int length,
                                    const void* data);

// Deletes every file of the folder, hidden ones included, last modified
// before local midnight 14 days before today, or whose time cannot be read.
// An open batch is flushed first.
void volume_cache__clean_up(const char* folder);

// Deletes every file of the folder, hidden ones included, whatever its age.
// An open batch is flushed first.
void volume_cache__delete_all(const char* folder);
