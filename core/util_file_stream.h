// Reading a whole file in blocks, for digests of files of any size.
#pragma once

#include <cstddef>
#include <functional>

// Calls `consume` with consecutive blocks of the file until its end.
// Returns the number of bytes read, or -1 when the path is null or the file
// cannot be opened or read (a file that fails midway returns -1 too).
long long util_stream_file(const char* path,
                           const std::function<void(const unsigned char*, size_t)>& consume);
