// Paths by their bytes at the toolkit's boundary (see util_wx_file_stream.h).
#include "core/wx/util_wx_file_stream.h"

#include <cstdio>

std::unique_ptr<wxFFileInputStream> util_wx_read_stream(const char* path)
{
    FILE* file = path && path[0] ? fopen(path, "rbe") : nullptr;
    if (!file)
        return nullptr;
    // The stream owns the file and closes it.
    return std::make_unique<wxFFileInputStream>(file);
}

std::unique_ptr<wxFFileOutputStream> util_wx_write_stream(const char* path)
{
    FILE* file = path && path[0] ? fopen(path, "wbe") : nullptr;
    if (!file)
        return nullptr;
    return std::make_unique<wxFFileOutputStream>(file);
}

std::string util_wx_path_bytes(const wxString& path)
{
    // The toolkit made the text with its file name conversion, which keeps
    // bytes that are no UTF-8; the same conversion gives them back.
    wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string(path.utf8_str());
}
