// The open dispatcher: whatever the user hands the program outside a
// project (a file on the command line or from the project list, a "kdv:"
// address) is classified and opened as a link project (kind 5), a single
// PDF or image (kind 6) or, for a project archive, checked out. Declared
// for the shell in app/document_calls.h; these are its parts that tests
// and the other document modules reach.
#pragma once

#include <string>

struct session_info;

// A new private scratch file for a fetched link or document in the
// session's scratch folder, with the extension `extension` (with its
// point); its path, or "" when it cannot be made. The file exists, empty.
std::string file_open_scratch_copy(const session_info* session, const std::string& extension);

// The version gate of a link project: true (after showing the upgrade
// notice) when the link asks for a newer program than `own_version`;
// kdv_min_version is emptied either way.
bool file_open_version_refused(session_info* session, const char* own_version);
