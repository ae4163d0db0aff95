/*
 * Checks how a print is laid out on the page: which region of the sheet is printed, how finely it
 * is rendered and how large the image lands on the paper. The inputs start from one builder that
 * describes a whole sheet, and some tests then change single fields. print_layout_page fills the
 * layout, and print_layout_destination needs the same input, that layout and the size of the
 * rendered image. Regions are in sheet pixels, device sizes in printer dots.
 */
#include "ui/print/print_layout.h"

#include <gtest/gtest.h>

namespace {

struct layout_case {
    const char* what;
    print_layout_input in;
    // Sheet pixels to one printed inch, a whole number: 7200 / 10.5 = 685.7 is expected as 685.
    int32_t per_inch;
    // Rendered pixels to one sheet pixel; 4800 x 400 / 685 = 2802.9 gives a view_w of 2802.
    double reduction;
    int32_t left, top, right, bottom;
    int32_t view_w, view_h;
    int32_t dest_w, dest_h;  // for a rendered image of view_w x view_h
};

// Describes a whole sheet with the centre in its middle. Fields not set here, include_view among
// them, stay 0, so a test that needs them sets them afterwards.
print_layout_input input(int32_t w, int32_t h, double dpi, int32_t choice, double scale,
                         int32_t rotated, int32_t device_w, int32_t device_h, double dpi_x,
                         double dpi_y)
{
    print_layout_input in{};
    in.image_w = in.extent_w = w;
    in.image_h = in.extent_h = h;
    in.centre_x = w / 2;
    in.centre_y = h / 2;
    in.sheet_dpi = dpi;
    in.scale_choice = choice;
    in.scale = scale;
    in.rotated = rotated;
    in.device_w = device_w;
    in.device_h = device_h;
    in.dpi_x = dpi_x;
    in.dpi_y = dpi_y;
    return in;
}

}  // namespace

TEST(PrintLayout, PagesOfTheKnownCases)
{
    // The page is device dots over dpi, 8 x 10.5 inches in these cases. Fitting takes the larger
    // of width / 8 and height / 10.5, so the turned 4800 x 7200 gives 685, not 600. On the 600 dpi
    // printer rendering stops at 400 pixels per inch, and a sheet at 200 keeps its own pixels. In
    // the first case 4204 rows x 600 / 400 would be 6306 dots, so the image shrinks to 6300 and
    // its width to 4199.
    const layout_case cases[] = {
        {"7200 x 4800 at 200 DPI fitted, turned, on 4800 x 6300 at 600 dpi",
         input(7200, 4800, 200, 0, 0, 1, 4800, 6300, 600, 600), 685, 400.0 / 685, 0, 0, 4800, 7200,
         2802, 4204, 4199, 6300},
        {"Full Scale of 200 DPI on 600 dpi: the page in sheet pixels, centred",
         input(7200, 4800, 200, 1, 1.0, 0, 4800, 6300, 600, 600), 200, 1.0, 2800, 1350, 4400, 3450,
         1600, 2100, 4800, 6300},
        {"0.25 of a 300 DPI sheet on 600 dpi: N 1200, u 1/3, factor 1.5",
         input(12000, 9000, 300, 3, 0.25, 0, 4800, 6300, 600, 600), 1200, 1.0 / 3, 1200, 0,
         10800, 9000, 3200, 3000, 4800, 4500},
        {"a 300 dpi printer renders no finer than itself",
         input(7200, 4800, 200, 0, 0, 0, 2400, 3150, 300, 300), 900, 300.0 / 900, 0, 0, 7200, 4800,
         2400, 1600, 2400, 1600},
        {"600 x 300 dpi: the height over the vertical resolution",
         input(1600, 2100, 200, 1, 1.0, 0, 4800, 3150, 600, 300), 200, 1.0, 0, 0, 1600, 2100, 1600,
         2100, 4800, 3150},
    };
    for (const layout_case& c : cases) {
        print_layout out{};
        ASSERT_TRUE(print_layout_page(c.in, &out)) << c.what;
        EXPECT_EQ(c.per_inch, out.per_inch) << c.what;
        EXPECT_NEAR(c.reduction, out.reduction, 1e-12) << c.what;
        EXPECT_EQ(c.left, out.left) << c.what;
        EXPECT_EQ(c.top, out.top) << c.what;
        EXPECT_EQ(c.right, out.right) << c.what;
        EXPECT_EQ(c.bottom, out.bottom) << c.what;
        EXPECT_EQ(c.view_w, out.view_w) << c.what;
        EXPECT_EQ(c.view_h, out.view_h) << c.what;
        int32_t dw = 0, dh = 0;
        print_layout_destination(c.in, out, out.view_w, out.view_h, &dw, &dh);
        EXPECT_EQ(c.dest_w, dw) << c.what;
        EXPECT_EQ(c.dest_h, dh) << c.what;
    }
}

TEST(PrintLayout, RegionsNearAnEdgeMoveInsideAndWideOnesAreCut)
{
    // Full Scale wants 1600 x 2100 sheet pixels; centred near the bottom
    // right corner the region is moved back inside, not cut.
    print_layout_input in = input(7200, 4800, 200, 1, 1.0, 0, 4800, 6300, 600, 600);
    // Centred here the region would span 6300 to 7900 and 3650 to 5750, so it shifts back by 700
    // and 950. Pan is its place within the free room: 5600 / (7200 - 1600) = 1.
    in.centre_x = 7100;
    in.centre_y = 4700;
    print_layout out{};
    ASSERT_TRUE(print_layout_page(in, &out));
    EXPECT_EQ(5600, out.left);
    EXPECT_EQ(7200, out.right);
    EXPECT_EQ(2700, out.top);
    EXPECT_EQ(4800, out.bottom);
    EXPECT_DOUBLE_EQ(1.0, out.pan_x);
    EXPECT_DOUBLE_EQ(1.0, out.pan_y);

    // Near the top left the same.
    in.centre_x = 10;
    in.centre_y = 10;
    ASSERT_TRUE(print_layout_page(in, &out));
    EXPECT_EQ(0, out.left);
    EXPECT_EQ(1600, out.right);
    EXPECT_DOUBLE_EQ(0.0, out.pan_x);

    // Half scale on a small sheet: the page is wider and taller than the
    // sheet, so the region is the whole sheet, centred in the pan.
    print_layout_input small = input(1000, 800, 200, 2, 0.5, 0, 4800, 6300, 600, 600);
    ASSERT_TRUE(print_layout_page(small, &out));
    EXPECT_EQ(0, out.left);
    EXPECT_EQ(1000, out.right);
    EXPECT_EQ(800, out.bottom);
    EXPECT_DOUBLE_EQ(0.5, out.pan_x);
    EXPECT_DOUBLE_EQ(0.5, out.pan_y);
}

TEST(PrintLayout, CurrentViewTakesThePageProportions)
{
    print_layout_input in = input(7200, 4800, 200, 0, 0, 0, 4800, 6300, 600, 600);
    // The extent is now the part in view, smaller than the image, and the fit works on it instead
    // of the whole sheet.
    in.include_view = 1;
    in.extent_w = 2000;
    in.extent_h = 1000;
    in.centre_x = 3600;
    in.centre_y = 2400;
    print_layout out{};
    ASSERT_TRUE(print_layout_page(in, &out));
    // 2000 / 1000 is wider than 8 / 10.5: the height grows to 10.5 / 8 x 2000.
    EXPECT_EQ(2000, out.right - out.left);
    EXPECT_EQ(2625, out.bottom - out.top);
}

TEST(PrintLayout, NothingToLayOut)
{
    print_layout out{};
    // no DPI for scale printing, no page, no sheet
    EXPECT_FALSE(print_layout_page(input(7200, 4800, 0, 1, 1.0, 0, 4800, 6300, 600, 600), &out));
    // One zero side is enough to leave no page.
    EXPECT_FALSE(print_layout_page(input(7200, 4800, 200, 0, 0, 0, 0, 6300, 600, 600), &out));
    EXPECT_FALSE(print_layout_page(input(7200, 4800, 200, 0, 0, 0, 4800, 6300, 0, 0), &out));
    EXPECT_FALSE(print_layout_page(input(0, 0, 200, 0, 0, 0, 4800, 6300, 600, 600), &out));
}
