// Byte ranges copied whole between open files.
#include "projects/file_range.h"

#include "core/util_file_range.h"
#include "core/util_work_pool.h"

#include <cerrno>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

// Through a buffer.
bool copy_through_buffer(int from, long long from_offset, int to, long long to_offset, long long size)
{
    enum { CHUNK = 1 << 20 };
    std::string buffer((size_t)(size < CHUNK ? size : CHUNK), 0);
    while (size > 0) {
        const size_t take = (size_t)(size < CHUNK ? size : CHUNK);
        if (util_read_at(from, &buffer[0], take, from_offset) != 1)
            return false;
        if (util_write_at(to, buffer.data(), take, to_offset) != 1)
            return false;
        from_offset += (long long)take;
        to_offset += (long long)take;
        size -= (long long)take;
    }
    return true;
}

// Copies `size` bytes inside the kernel, through a buffer where the
// files do not allow it.
bool copy_in_kernel(int from, long long from_offset, int to, long long to_offset, long long size)
{
    while (size > 0) {
        loff_t in = from_offset, out = to_offset;
        ssize_t copied = copy_file_range(from, &in, to, &out, (size_t)size, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return copy_through_buffer(from, from_offset, to, to_offset, size);
        if (copied <= 0)
            return false;
        from_offset += copied;
        to_offset += copied;
        size -= copied;
    }
    return true;
}

// Carries the CRC-32 of `size` bytes at `offset` of `fd` on in *crc.
bool crc32_of_range(int fd, long long offset, long long size, unsigned long* crc)
{
    if (size <= 0)
        return true;
    enum { PIECE = 1 << 20 };
    std::string buffer((size_t)(size < PIECE ? size : PIECE), 0);
    for (long long left = size; left > 0;) {
        const size_t take = (size_t)(left < PIECE ? left : PIECE);
        if (util_read_at(fd, &buffer[0], take, offset) != 1)
            return false;
        *crc = crc32(*crc, reinterpret_cast<const Bytef*>(buffer.data()), (uInt)take);
        offset += (long long)take;
        left -= (long long)take;
    }
    return true;
}

// A range checksummed on one thread while another copies it.
struct checked_copy {
    int from;
    long long from_offset;
    int to;
    long long to_offset;
    long long size;
    unsigned long* crc;
    bool summed;
    bool copied;
};

void sum_or_copy(void* context, int part, int)
{
    checked_copy* c = static_cast<checked_copy*>(context);
    if (part == 0)
        c->summed = crc32_of_range(c->from, c->from_offset, c->size, c->crc);
    else
        c->copied = copy_in_kernel(c->from, c->from_offset, c->to, c->to_offset, c->size);
}

} // namespace

bool file_copy_range(int from, long long from_offset, int to, long long to_offset, long long size,
                     unsigned long* crc)
{
    if (!crc)
        return copy_in_kernel(from, from_offset, to, to_offset, size);
    // The CRC is read from the source (its pages are in the cache for the
    // copy anyway) while the bytes are copied in the kernel, each on its
    // own thread where the pool has one free: a writer through a buffer is
    // throttled far below the kernel's copy, and the sum alone takes about
    // as long as the copy.
    checked_copy job = {from, from_offset, to, to_offset, size, crc, false, false};
    util_work_pool_run(2, 2, sum_or_copy, &job);
    return job.summed && job.copied;
}
