// Zip archives: testing whether an archive holds an entry of a given name
// and size, and extracting every entry of an archive into a folder.
//
// Declared here so that the core can call them with plain paths; they are
// built on the toolkit's zip reader (core/wx/util_zip_wx.cpp,
// core/wx/util_zip_entry_wx.cpp). They show no
// messages: callers report failures in their own words.
#pragma once

#include <string>
#include <unordered_map>

// Extraction never writes more than this many bytes in total; an archive
// that would expand beyond it stops being extracted there.
const long long UTIL_ZIP_MAX_EXTRACTED_BYTES = 16LL * 1024 * 1024 * 1024;

// 1 when the archive at `archive_path` holds an entry named exactly
// `entry_name` (case-sensitive, "/" between folder levels) whose
// uncompressed size is `expected_size`, or, for an expected size of 0 or
// below, any size above 0. 0 otherwise, and 0 when the archive cannot be
// opened or read.
int util_wx_zip_has_entry(const char* archive_path, const char* entry_name,
                          long long expected_size);

// The names (UTF-8, "/" between folder levels) and uncompressed sizes of an
// archive's entries, read once so that many entries can be tested without
// walking the archive again for each. Entries past a damaged part of the
// archive's directory are missing, as a walk never reaches them.
struct util_zip_listing {
    std::unordered_multimap<std::string, long long> entries;
};

// Fills `listing` from the archive; false (and an empty listing) when the
// archive cannot be opened or read.
bool util_wx_zip_read_listing(const char* archive_path, util_zip_listing* listing);

// The answer util_wx_zip_has_entry gives for the archive `listing` was read
// from, as it was then.
int util_zip_listing_has_entry(const util_zip_listing& listing, const char* entry_name,
                               long long expected_size);

// Writes each file entry of the archive into `folder` under its own name.
// Folder entries, files inside folders that do not exist (no folder is
// created) and unreadable archives write nothing. Entry names that are
// absolute or climb out of the folder ("..") are refused, and so are
// symbolic-link entries whose target does; a link whose target is a file
// already extracted becomes a copy of it, otherwise the link text. Stops
// once UTIL_ZIP_MAX_EXTRACTED_BYTES would be exceeded, removing the entry
// it was writing. Always returns 1: callers check the extracted files.
int util_wx_unzip(const char* archive_path, const char* folder);

// util_wx_unzip with a total of `max_bytes` in place of
// UTIL_ZIP_MAX_EXTRACTED_BYTES.
int util_wx_unzip_capped(const char* archive_path, const char* folder, long long max_bytes);

// 1 when the archive lists a symbolic-link entry (made on a Unix-like
// system with the link file type), else 0, also for an unreadable archive.
int util_zip_has_link_entries(const char* archive_path);
