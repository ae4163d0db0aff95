// The arithmetic rules of the start-up pass, as tables.
#include "app/dialog_load.h"
#include "app/dialog_setup.h"
#include "core/records/geom_types.h"

#include <gtest/gtest.h>

TEST(UiRules, DialogFontChangeByFontSizingAndDisplay)
{
    // Sizing -1 lets the display decide: width and height are divided by the scale, then the
    // smaller result of the two limits holds. 2560x900 would give 4 by its width, but 900 is below
    // 1000, so 2. In the rows with sizing 0 to 3 the change is -2, 0, 2 and 4 without regard to
    // the display, and 4 and 99 fall back to 0.
    struct {
        int sizing, width, height;
        double scale;
        int change;
    } cases[] = {
        {-1, 1024, 768, 1, -2},  // narrower than 1100
        {-1, 1366, 768, 1, 0},   // narrower than 1480
        {-1, 1920, 1080, 1, 2},  // narrower than 2200
        {-1, 2560, 1440, 1, 4},
        {-1, 2560, 900, 1, 2},   // lower than 1000
        {-1, 1280, 674, 1, -2},  // lower than 675
        {-1, 3840, 2160, 2, 2},  // the scale halves the size first
        {0, 3840, 2160, 1, -2},
        {1, 1024, 768, 1, 0},
        {2, 1024, 768, 1, 2},
        {3, 1024, 768, 1, 4},
        {4, 1024, 768, 1, 0},
        {99, 3840, 2160, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change, dialog_load__font_change(c.sizing, c.width, c.height, c.scale))
            << c.sizing << " " << c.width << "x" << c.height << " @" << c.scale;
}

TEST(UiRules, StatusBarFontAndFieldScale)
{
    // Below 2560 the pixel height is 0 and the display scale passes through unchanged. From 2560
    // on the scale follows from the height, so the 2.0 of the last row has no part in it.
    struct {
        int display_width;
        double display_scale;
        int pixel_height;
        double scale;
    } cases[] = {
        {2559, 1.25, 0, 1.25},
        {2560, 1.0, 25, 25 / 23.0 + 0.15},
        {3839, 1.0, 25, 25 / 23.0 + 0.15},
        {3840, 2.0, 26, 26 / 23.0 + 0.15},
    };
    for (const auto& c : cases) {
        int height = dialog_load__status_pixel_height(c.display_width);
        EXPECT_EQ(c.pixel_height, height) << c.display_width;
        EXPECT_DOUBLE_EQ(c.scale, dialog_load__status_scale(c.display_width, height, c.display_scale))
            << c.display_width;
    }
    // The field widths are truncated: 280 x (25/23 + 0.15) = 346.3...
    double f = dialog_load__status_scale(2560, 25, 1);
    EXPECT_EQ(346, (int)(280 * f));
    // 260 x 1.23696 = 321.6, which rounding would turn into 322.
    EXPECT_EQ(321, (int)(260 * f));
    EXPECT_EQ(105, (int)(85 * f));
}

TEST(UiRules, ColumnWidthsAreTruncated)
{
    EXPECT_EQ(179, dialog_load__column_width(400, 0.4487));
    EXPECT_EQ(0, dialog_load__column_width(0, 0.5));
    // 99.9 becomes 99, not 100.
    EXPECT_EQ(99, dialog_load__column_width(100, 0.999));
}

TEST(UiRules, HostBitmapsAndTheSquareCanvas)
{
    EXPECT_EQ(80, dialog_load__host_bitmap_side(true));
    EXPECT_EQ(50, dialog_load__host_bitmap_side(false));
    // Both sides take the smaller of the two given lengths.
    geom_point square = dialog_setup__square(300, 260);
    EXPECT_EQ(260, square.x);
    EXPECT_EQ(260, square.y);
    square = dialog_setup__square(200, 707);
    EXPECT_EQ(200, square.x);
    EXPECT_EQ(200, square.y);
}
