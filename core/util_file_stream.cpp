// Reading a whole file in blocks.
#include "core/util_file_stream.h"

#include <cstdio>
#include <vector>

// Feeds a file to the callback through one buffer of 1 MiB that each read overwrites, so a block
// must be used or copied before the callback returns. An empty file gives 0 without a call.
long long util_stream_file(const char* path,
                           const std::function<void(const unsigned char*, size_t)>& consume)
{
    if (!path || !*path)
        return -1;
    FILE* file = fopen(path, "rb");
    if (!file)
        return -1;
    std::vector<unsigned char> block(1 << 20);
    long long total = 0;
    size_t n;
    while ((n = fread(block.data(), 1, block.size(), file)) > 0) {
        consume(block.data(), n);
        total += (long long)n;
    }
    // fread returns 0 both at the end and at an error; only ferror, asked before the close, tells
    // them apart.
    bool failed = ferror(file) != 0;
    fclose(file);
    return failed ? -1 : total;
}
