#include "imaging/image_size.h"

#include <gtest/gtest.h>

TEST(ImageSize, ComputedIn64BitsAndRefusedBeyondTheLimit)
{
    struct {
        long long width;
        int bits;
        long long height;
        unsigned long long bytes;
    } cases[] = {
        {32, 1, 10, 40},
        {33, 1, 10, 80},
        {3, 1, 1, 4},
        {65000, 24, 65000, 12675000000ULL},  // wraps to a small number in 32 bits
        {65000, 32, 40000, 10400000000ULL},
        {65001, 24, 10, 0},
        {10, 24, 65001, 0},
        {0, 24, 10, 0},
        {10, 24, 0, 0},
        {-5, 24, 10, 0},
        {10, 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        EXPECT_EQ(c.bytes, (unsigned long long)image_buffer_bytes((long long)image_row_bytes(c.width, c.bits), c.height));
    }
}
