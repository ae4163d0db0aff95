// Reading the members of a project archive on the toolkit's zip streams:
// opening a reader, finding a member in archive order, reading one whole
// (size-capped, its CRC checked), copying one raw into another archive, and
// checking a whole archive.
#pragma once

#include <string>
#include <vector>

class wxZipEntry;
class wxZipInputStream;
class wxZipOutputStream;

// A member is read whole into memory only up to this size; a larger one
// (or one whose data runs past its stated size) is refused.
const long long PROJECT_MEMBER_MAX_BYTES = 1LL << 30;
// "project.xml" is refused above this size.
const long long PROJECT_XML_MAX_BYTES = 64LL << 20;

// A reader on the archive at `path`, positioned before its first member,
// or null when the file cannot be opened. The caller deletes it. The
// toolkit's own log messages are silenced while the archive is read.
wxZipInputStream* zip_open_reader(const char* path);

// Reads on from the reader's position to the member named exactly `name`;
// at the end of the archive the reader is deleted, a new one opened on
// `path` (stored in *zip, possibly null) and searched once more from the
// start. Returns the member (the caller deletes it), positioned for
// reading, or null when the archive has none.
wxZipEntry* volume_zad__find_zip_entry(wxZipInputStream** zip, const char* path, const char* name);

// Copies the member `name` from the archive at `path` (read through *zip as
// volume_zad__find_zip_entry does) into `out` without recompressing it:
// name, time and compressed data unchanged. Returns the copy's success, or
// `missing_result` when the archive has no such member.
int volume_zad__copy_zip_entry(wxZipInputStream** zip, const char* path, wxZipOutputStream* out,
                               const char* name, int missing_result);

// Adds the file at `path` (at most PROJECT_MEMBER_MAX_BYTES) as the member
// `name`, stamped `time`, or with the file's own time when `time` is -1.
// 1 when every byte went in and the member was closed.
int zip_add_file_member(wxZipOutputStream* zip, const char* path, const char* name, long long time);

// Reads the data of the member just found (`entry`) whole into *bytes,
// refusing a member above `max_bytes`. 1 when every byte was read and the
// CRC matched, else 0 (*bytes then empty).
int zip_read_entry_data(wxZipInputStream* zip, const wxZipEntry* entry, long long max_bytes,
                        std::string* bytes);

// Reads the member `name` of the archive at `path` whole (as
// zip_read_entry_data) with its time in *time (seconds since 1970, -1 when
// none; may be null). 1 on success, 0 when the archive or member cannot be
// read, and -1 when the archive was read and holds no such member.
int zip_read_member(const char* path, const char* name, long long max_bytes, std::string* bytes,
                    long long* time);

// Reads every member of the archive through, so the CRC of each is
// checked, and lists their names in *names (may be null). 1 when the
// archive is whole: it opens, every member name is plain, no member exceeds
// PROJECT_MEMBER_MAX_BYTES and every CRC matches. Else 0.
int zip_archive_is_whole(const char* path, std::vector<std::string>* names);

// The member's time in seconds since 1970, or -1 when the archive holds no
// valid time.
long long zip_entry_time(const wxZipEntry* entry);
