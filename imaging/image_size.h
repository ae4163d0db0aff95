// Buffer sizes from image headers, worked out in 64 bits so that a lying or
// huge header can never wrap a 32-bit product into a small allocation.
#pragma once

#include <cstddef>

// Bytes in one row of `width` pixels of `bits` bits each: 1-bit rows are
// padded to whole 32-bit words, others are width * bits / 8 rounded up.
// Returns 0 when width or bits is not positive or the side exceeds
// IMAGE_MAX_SIDE.
size_t image_row_bytes(long long width, int bits);

// Bytes for `height` rows of `row_bytes` each; 0 (refuse) when either is
// not positive, the height exceeds IMAGE_MAX_SIDE or the product does not
// fit the address space.
size_t image_buffer_bytes(long long row_bytes, long long height);

// Whether an image file whose header declares `width` x `height` pixels is
// refused before any raster is sized from it. Refused when its data takes
// at least `least_bytes` bytes (0: not known, as for compressed data) and
// the file holds only `held_bytes` for them (a file cut short or a lying
// header), else when it declares more than IMAGE_PIXEL_BUDGET pixels. On a
// refusal the reason, one line for the user, goes to `reason` (may be
// null) of `reason_size` bytes. True when refused.
bool image_declared_size_refused(long long width, long long height,
                                 unsigned long long least_bytes, long long held_bytes,
                                 char* reason, int reason_size);
