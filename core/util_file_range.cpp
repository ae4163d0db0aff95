// Whole reads and writes of a byte range (util_file_range.h).
#include "core/util_file_range.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Moves `size` bytes between `buffer` and `offset` of `fd`, one pread or
// pwrite after another, until all are moved. Returns as util_read_at and
// util_write_at do.
int transfer_at(int fd, char* buffer, size_t size, long long offset, bool writing)
{
    while (size > 0) {
        const ssize_t moved = writing ? pwrite(fd, buffer, size, (off_t)offset)
                                      : pread(fd, buffer, size, (off_t)offset);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return -1;
        if (moved == 0) {
            // A read of nothing is the end of the file; a write of nothing
            // with no error would otherwise loop for ever.
            errno = writing ? ENOSPC : 0;
            return writing ? -1 : 0;
        }
        buffer += moved;
        size -= (size_t)moved;
        offset += moved;
    }
    return 1;
}

} // namespace

int util_read_at(int fd, void* buffer, size_t size, long long offset)
{
    return transfer_at(fd, static_cast<char*>(buffer), size, offset, false);
}

int util_write_at(int fd, const void* buffer, size_t size, long long offset)
{
    // pwrite only reads the buffer: the cast lets both directions share
    // one loop.
    return transfer_at(fd, const_cast<char*>(static_cast<const char*>(buffer)), size, offset, true);
}
