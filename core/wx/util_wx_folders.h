// Folders on the toolkit: emptying a folder of its files, the path
// separator, the working folder, and the share of a disk in use.
#pragma once

#include <wx/string.h>

// Deletes every plain file of `folder` (UTF-8) itself; subfolders and
// hidden files stay. 1 when the folder opened and every deletion
// succeeded; 0 at the first failed deletion (the rest are left), when the
// folder cannot be opened, or for a null or empty path (nothing deleted).
int util_wx_empty_folder(const char* folder);

// Appends the path separator unless the path is empty or ends with it.
void util_wx_add_separator(wxString& path);

// Makes `folder` the working folder when it is not empty and exists.
void util_wx_set_cwd(const wxString& folder);

// Percentage (0..100, truncated) of the disk holding `path` (UTF-8) that
// is in use, counted in whole gigabytes (10^9 bytes); 0 when the disk's
// size cannot be read or is below one gigabyte.
int util_wx_disk_used_percent(const char* path);

// The same from the disk's total and free bytes.
int util_wx_disk_used_percent_of(long long total_bytes, long long free_bytes);
