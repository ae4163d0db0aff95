// The plain form of the project archives the toolkit's zip writer makes,
// read straight from the file: the central directory read once, then the
// members' data in one pass in file order. Archives in any other form
// (zip64, encryption, extra fields, names the toolkit would rewrite) are
// left to the toolkit's reader: the functions here say "not plain" rather
// than judge them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member as the central directory lists it.
struct zip_listed_member {
    std::string name;            // as stored (plain members have plain ASCII names)
    uint16_t version_made = 0;   // the directory entry's fields
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t method = 0;         // 0 stored, 8 deflated
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint32_t crc = 0;
    uint32_t compressed = 0;
    uint32_t size = 0;
    uint32_t external = 0;       // external attributes
    uint32_t local_offset = 0;   // where its local header starts
    uint32_t data_offset = 0;    // where its data starts (set by zip_directory_read)
};

// An archive's central directory.
struct zip_directory {
    std::vector<zip_listed_member> members; // in directory order
    uint32_t directory_offset = 0;          // where the directory starts: the members end there
    uint32_t directory_size = 0;
    long long file_size = 0;
};

// What a reading of the plain form found.
enum zip_plain_result {
    ZIP_PLAIN_OK = 1,
    ZIP_PLAIN_DAMAGED = 0, // plain, and a member's data or name fails its check
    ZIP_PLAIN_OTHER = -1,  // not in the plain form (or not a zip): the toolkit's reader decides
};

// Reads the directory of the archive open on `fd`: every member with the
// toolkit writer's fields (no extra fields or comments, no zip64, no
// encryption, stored or deflated, plain printable names, each local header
// matching its directory entry, members back to back in directory order,
// the directory right after them and the end record right after it).
// ZIP_PLAIN_OK, or ZIP_PLAIN_OTHER for anything else.
int zip_directory_read(int fd, zip_directory* out);

// The first half of zip_directory_read: the end record and the directory's
// entries in the plain form, no local header read (data_offset stays 0).
// ZIP_PLAIN_OK, or ZIP_PLAIN_OTHER for anything else.
int zip_directory_read_listing(int fd, zip_directory* out);

// Parses the directory entry at *p (within `end`) into *m and moves *p
// past it; false, *p unmoved, when it is not in the plain form.
bool zip_directory_parse_entry(const unsigned char** p, const unsigned char* end, zip_listed_member* m);

// True when the local header at m->local_offset of `fd` repeats the
// directory entry's fields and name with no extra field; then sets
// m->data_offset.
bool zip_directory_local_matches(int fd, zip_listed_member* m);

// Reads `m`'s data through (inflating it) and checks its size and CRC
// against the directory; `max_bytes` caps the size a member may have.
// ZIP_PLAIN_OK, ZIP_PLAIN_DAMAGED, or ZIP_PLAIN_OTHER when the deflated
// data ends before its stated size.
int zip_directory_check_member(int fd, const zip_listed_member& m, long long max_bytes);

// zip_directory_check_member that also hands the data over: whole in
// *bytes when it returns ZIP_PLAIN_OK, *bytes empty otherwise.
int zip_directory_read_member(int fd, const zip_listed_member& m, long long max_bytes, std::string* bytes);

// True when the member is a folder (a name ending in "/" or the DOS
// folder attribute).
bool zip_listed_is_folder(const zip_listed_member& m);

// The archive at `path` read through in the plain form, every member's
// data checked, its names in *names (may be null): ZIP_PLAIN_OK when every
// member is whole, has a name `name_ok` accepts and is no directory;
// ZIP_PLAIN_DAMAGED when one is not; ZIP_PLAIN_OTHER when the archive is
// not in the plain form.
int zip_directory_check_whole(const char* path, long long max_bytes, int (*name_ok)(const char*),
                              std::vector<std::string>* names);
