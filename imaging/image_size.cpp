// Checked image buffer sizes: every reader asks here before it allocates.
#include "imaging/image_size.h"

#include "imaging/image_kind.h"

#include <cstdint>

size_t image_row_bytes(long long width, int bits)
{
    if (width <= 0 || width > IMAGE_MAX_SIDE || bits <= 0 || bits > 64)
        return 0;
    if (bits == 1)
        return (size_t)((width + 31) / 32 * 4);
    return (size_t)((width * bits + 7) / 8);
}

size_t image_buffer_bytes(long long row_bytes, long long height)
{
    if (row_bytes <= 0 || height <= 0 || height > IMAGE_MAX_SIDE)
        return 0;
    // Both factors are below 2^32 / 8 here, so the product fits 64 bits.
    unsigned long long total = (unsigned long long)row_bytes * (unsigned long long)height;
    if (total > (unsigned long long)(SIZE_MAX / 2))
        return 0;
    return (size_t)total;
}
