// Toolkit file streams opened by a path's bytes. The toolkit converts a
// path from UTF-8 to its own text and back; a name in another encoding (a
// Latin-1 "caf\xe9.zad" from an older disk) comes out of that empty, and
// the file is never found. Opening the file here first keeps every name
// the file system takes.
#pragma once

#include <memory>
#include <wx/wfstream.h>

// `path` open for reading, or null (errno set) when it cannot be opened.
std::unique_ptr<wxFFileInputStream> util_wx_read_stream(const char* path);

// `path` created or emptied and open for writing, or null (errno set).
std::unique_ptr<wxFFileOutputStream> util_wx_write_stream(const char* path);
