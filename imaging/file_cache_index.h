// One day's index file of the dated disk cache, in the toolkit's
// configuration-file text format: "Next_Index=<n>" at the root and one group
// "[Entry/<n>]" per entry holding URL, mtime and mtime_checked. Values use
// that format's quoting and backslash escapes, so any key (line breaks
// included) round-trips and cannot forge other lines.
//
// The file is read whole into a `file_cache_index` and written back whole;
// a write replaces the file in one rename, so readers see the old index or
// the new one, never a mix.
#pragma once

#include <string>
#include <vector>

// One entry of a day's index.
struct file_cache_index_entry {
    int number;              // n of the group "Entry/n" and of the data file "_n.data"; >= 1
    std::string url;         // the key, exact bytes; empty when the file had none
    long long mtime;         // server modification time, seconds since 1970; -1 unknown
    long long mtime_checked; // when stored or last confirmed; -1 unknown
};

// A day's index as read from its file.
struct file_cache_index {
    int next_index;  // "/Next_Index": number of the next entry; 1 when absent or unreadable
    std::vector<file_cache_index_entry> entries;  // in ascending number
};

// The path of the index file of `day` (a day stamp) in `folder` (ending in
// "/"): "<folder><day>_index.txt".
std::string file_cache_index__path(const char* folder, const char* day);

// Parses index text (`length` bytes, need not be terminated) into `index`,
// which is emptied first. Lines that are not understood are skipped; a
// missing or unparsable number reads as its default (Next_Index 1, times
// -1); entries numbered below 1 are dropped.
void file_cache_index__parse(const char* text, int length, file_cache_index* index);

// Reads the index file at `path`. 1 when read; -1 when there is no such
// file; 0 when it exists but cannot be read. The index is empty (Next_Index
// 1) whenever the result is not 1.
int file_cache_index__read(const char* path, file_cache_index* index);

// The whole file text of `index`.
std::string file_cache_index__format(const file_cache_index* index);

// Writes `index` to `path`, replacing the file in one rename (a failure
// leaves the old file as it was). 1 on success, 0 on failure.
int file_cache_index__write(const char* path, const file_cache_index* index);

// The entry whose url equals `key` byte for byte, looked for among entries
// 1 .. Next_Index - 1 in ascending order; null when none.
file_cache_index_entry* file_cache_index__find(file_cache_index* index, const char* key);

// The entry numbered `number`, or null.
file_cache_index_entry* file_cache_index__entry(file_cache_index* index, int number);

// Adds an entry for `key` and raises Next_Index. Its number is Next_Index,
// raised past any entry the file already holds so that two entries never
// share a data file. Returns the new entry, or null when the numbers are
// exhausted.
file_cache_index_entry* file_cache_index__add(file_cache_index* index, const char* key,
                                              long long mtime, long long mtime_checked);

// Removes the entry numbered `number` (its group with all its keys). 1 when
// it was there, else 0.
int file_cache_index__remove(file_cache_index* index, int number);
