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

TEST(ImageSize, DeclaredSizeAgainstTheDataHeldAndThePixelBudget)
{
    struct {
        long long width, height;
        unsigned long long least;  // bytes the data takes at least, 0 unknown
        long long held;            // bytes the file holds for it
        const char* reason;        // "" when read
    } cases[] = {
        {40000, 25000, 0, 0, ""},  // the budget itself
        {40000, 25001, 0, 0,
         "The image declares 40000 x 25001 pixels, more than the 1000000000 pixels the program "
         "reads in one image."},
        {21600, 28800, 0, 0, ""},  // a 36 x 48 in sheet at 600 dpi
        {300, 200, 180000, 180000, ""},
        {300, 200, 180000, 179999,
         "The image declares 300 x 200 pixels, which take at least 180000 bytes, but the file "
         "holds only 179999: it is cut short or damaged."},
        {300, 200, 180000, -2048,
         "The image declares 300 x 200 pixels, which take at least 180000 bytes, but the file "
         "holds only 0: it is cut short or damaged."},
        // What the file holds is said first: it tells a cut file from a big one.
        {20000, 20000, 1200000000ULL, 64,
         "The image declares 20000 x 20000 pixels, which take at least 1200000000 bytes, but "
         "the file holds only 64: it is cut short or damaged."},
        // Sides beyond the side limit are the side limit's to refuse.
        {65001, 65001, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.held);
        char reason[256] = "untouched";
        EXPECT_EQ(*c.reason != 0, image_declared_size_refused(c.width, c.height, c.least, c.held,
                                                              reason, sizeof reason));
        EXPECT_STREQ(*c.reason ? c.reason : "untouched", reason);
    }
    EXPECT_TRUE(image_declared_size_refused(60000, 60000, 0, 0, nullptr, 0));
}
