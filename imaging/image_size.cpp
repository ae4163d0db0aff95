// Checked image buffer sizes: every reader asks here before it allocates.
#include "imaging/image_size.h"

#include "imaging/image_kind.h"

#include <cstdint>
#include <cstdio>

size_t image_row_bytes(long long width, int bits)
{
    // The bounds also keep width * bits small, so the arithmetic below cannot overflow.
    if (width <= 0 || width > IMAGE_MAX_SIDE || bits <= 0 || bits > 64)
        return 0;
    // 32 pixels take 4 bytes and 33 take 8.
    if (bits == 1)
        return (size_t)((width + 31) / 32 * 4);
    // Rounds up to whole bytes: 3 pixels of 4 bits are 12 bits, so 2 bytes.
    return (size_t)((width * bits + 7) / 8);
}

size_t image_buffer_bytes(long long row_bytes, long long height)
{
    if (row_bytes <= 0 || height <= 0 || height > IMAGE_MAX_SIDE)
        return 0;
    // Both factors are below 2^32 / 8 here, so the product fits 64 bits.
    unsigned long long total = (unsigned long long)row_bytes * (unsigned long long)height;
    // Stopping at half the range of size_t means an accepted total also fits a signed type of that
    // width.
    if (total > (unsigned long long)(SIZE_MAX / 2))
        return 0;
    return (size_t)total;
}

bool image_declared_size_refused(long long width, long long height,
                                 unsigned long long least_bytes, long long held_bytes,
                                 char* reason, int reason_size)
{
    // A negative count is treated as nothing held, which keeps the cast below from turning it into
    // a huge number.
    const long long held = held_bytes < 0 ? 0 : held_bytes;
    // Holding exactly `least_bytes` is enough, and a `least_bytes` of 0 can never count as short.
    const bool short_of_data = least_bytes > (unsigned long long)held;
    // Sides within the side limit keep the product within 64 bits.
    const bool over_budget = width > 0 && height > 0 && width <= IMAGE_MAX_SIDE &&
                             height <= IMAGE_MAX_SIDE && width * height > IMAGE_PIXEL_BUDGET;
    // The budget itself is allowed: 40000 x 25000 passes, 40000 x 25001 is refused. Sides outside
    // the side limit do not count as over budget here; the two size functions above return 0 for
    // them.
    if (!short_of_data && !over_budget)
        return false;
    if (reason && reason_size > 0) {
        // When both reasons apply, the missing data is the one reported.
        if (short_of_data)
            std::snprintf(reason, (size_t)reason_size,
                          "The image declares %lld x %lld pixels, which take at least %llu "
                          "bytes, but the file holds only %lld: it is cut short or damaged.",
                          width, height, least_bytes, held);
        else
            std::snprintf(reason, (size_t)reason_size,
                          "The image declares %lld x %lld pixels, more than the %lld pixels "
                          "the program reads in one image.",
                          width, height, (long long)IMAGE_PIXEL_BUDGET);
    }
    return true;
}
