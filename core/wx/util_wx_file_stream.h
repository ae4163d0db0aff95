// Paths by their bytes at the toolkit's boundary. The toolkit converts a
// path from UTF-8 to its own text and back; a name in another encoding (a
// Latin-1 "caf\xe9.zad" from an older disk) comes out of that empty, and
// the file is never found. Streams opened here from the path's bytes, and
// the bytes of a path the toolkit hands over (a file dialog's), keep every
// name the file system takes.
#pragma once

#include <memory>
#include <string>
#include <wx/string.h>
#include <wx/wfstream.h>

// The file system's bytes of `path`, a path the toolkit made from a file
// name (a file dialog's choice): UTF-8 for a name in UTF-8, the name's own
// bytes for any other.
std::string util_wx_path_bytes(const wxString& path);

// `path` open for reading, or null (errno set) when it cannot be opened.
std::unique_ptr<wxFFileInputStream> util_wx_read_stream(const char* path);

// `path` created or emptied and open for writing, or null (errno set).
std::unique_ptr<wxFFileOutputStream> util_wx_write_stream(const char* path);
