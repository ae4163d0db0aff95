// Toolkit file streams opened by a path's bytes (see util_wx_file_stream.h).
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
