// An archive assembled from the members of other archives in the plain form
// (zip_directory.h) without recompressing them: each member's local header
// and data are copied by range, its directory entry with its new offset.
// The result is byte for byte what the toolkit's writer makes when it
// copies the same members raw, one after the other.
#pragma once

#include "projects/zip_directory.h"

#include <string>
#include <unordered_map>
#include <vector>

// An archive in the plain form open for copying members out of.
struct zip_splice_source {
    int fd = -1;
    zip_directory directory;
    std::vector<std::string> entries;              // each member's raw directory entry
    std::unordered_map<std::string, size_t> index; // member name -> position
};

// Opens the archive at `path` (for reading, or also for writing when
// `writable`) when it is in the plain form. ZIP_PLAIN_OK, or
// ZIP_PLAIN_OTHER (not readable, or another form: nothing held open).
int zip_splice_open(const char* path, zip_splice_source* source, bool writable = false);
void zip_splice_close(zip_splice_source* source);

// The position of the member `name` in `source`, or -1.
long long zip_splice_find(const zip_splice_source& source, const std::string& name);

// The archive being assembled on an open file, from offset 0.
struct zip_splice_writer {
    int fd = -1;
    long long at = 0;           // where the next member goes
    std::string directory;      // the entries so far
    size_t count = 0;
    std::vector<std::string> names;
    long long written_back = 0; // writeback started for the bytes before this
};

// The end record of a directory of `count` entries, `size` bytes at
// `offset`, with no comment.
std::string zip_end_record(size_t count, size_t size, long long offset);

// Sets the local-header offset field of the raw directory entry `entry`.
void zip_entry_set_local_offset(std::string* entry, uint32_t offset);

// Appends member `position` of `source`. Its data is checked against its
// size and CRC on the way (at most `max_bytes`); false when it does not
// match or a read or write fails, or the archive would outgrow the plain
// form.
bool zip_splice_member(zip_splice_writer* writer, const zip_splice_source& source, size_t position,
                       long long max_bytes);

// Writes the directory and end record after the members. False when a
// write fails.
bool zip_splice_finish(zip_splice_writer* writer);
