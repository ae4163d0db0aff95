/*
 * Checks how a sheet is laid on a printer's printable area: the scale, the quarter turn, the size
 * and verdict texts, the region printed for Current View and the zoom of a print view. Sheets and
 * printers are plain records filled in memory, so no device or window is needed. print_scale_text
 * leaves the scale in print_info and refresh calls it before print_fit_text, while print_fit_sheet
 * sets scale and turn for a sheet of a run without any texts. Most expected numbers follow from
 * pixels divided by DPI set against the paper's inches.
 */
#include "ui/print/print_fit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The size in inches is pixels over DPI, so the 7200 x 4800 sheet at 200 that many tests use is 36
// x 24 inches.
std::unique_ptr<view> sheet(int32_t width, int32_t height, uint32_t dpi)
{
    auto made = std::make_unique<view>();
    made->xform.image_w = width;
    made->xform.image_h = height;
    made->xform.dpi = dpi;
    return made;
}

// The printer needs a name, because an empty one stands for no printer. The 8.0 x 10.5 inches used
// by most tests is smaller than a Letter sheet by a quarter inch on each side.
print_info page(double width_in, double height_in, double dpi)
{
    print_info info{};
    std::strcpy(info.printer_name, "Office");
    info.paper_width_in = width_in;
    info.paper_height_in = height_in;
    info.printer_dpi = dpi;
    return info;
}

struct texts {
    std::string scale, size, verdict;
};

// The dialog's refresh: the scale text, then the size and the verdict.
texts refresh(print_info* info, const view* v)
{
    // The buffers start unset, so both calls must write at least an empty string even when there
    // is nothing to say; otherwise the copies into texts would read garbage.
    char scale[100], size[100], verdict[100];
    print_scale_text(info, v, scale, sizeof scale);
    print_fit_text(info, v, size, sizeof size, verdict, sizeof verdict);
    return {scale, size, verdict};
}

// One sheet on one paper with the expected texts. The choice is 0 for fit, 1 for full scale, 2 for
// half and 3 for custom, and custom is a fraction that matters for choice 3 only, so 9 means 900%.
struct fit_case {
    const char* what;
    int32_t width, height;
    uint32_t dpi;
    double paper_w, paper_h;
    int32_t choice;
    double custom;
    const char* scale_text;
    const char* size_text;
    const char* verdict;
    int rotated;
};

}  // namespace

TEST(PrintFit, Cases)
{
    // The trimmed share is the larger of the two directions: 24 x 36 inches on 8 x 10.5 loses 1 -
    // 10.5 / 36 = 70.8% of the length and 66.7% of the width. The unused inches are the smaller
    // spare: 4 x 6 leaves 4.0 and 4.5, so 4.0 is reported. A fit is held at 800%: half an inch on
    // 8 inches would allow 16 times, but it prints at 8 and measures 4.0.
    const fit_case cases[] = {
        {"36 x 24 at full scale", 7200, 4800, 200, 8.0, 10.5, 1, 0, "100.0",
         "Scaled Sheet: 24.0 x 36.0 inches", "Paper is not big enough: 70.8% trimmed off.", 1},
        {"36 x 24 fitted", 7200, 4800, 200, 8.0, 10.5, 0, 0, "29.2",
         "Scaled Sheet: 7.0 x 10.5 inches", "Perfect (scale arbitrary)", 1},
        {"half scale", 7200, 4800, 200, 8.0, 10.5, 2, 0, "50.0",
         "Scaled Sheet: 12.0 x 18.0 inches", "Paper is not big enough: 41.7% trimmed off.", 1},
        {"exactly the page", 1600, 2100, 200, 8.0, 10.5, 1, 0, "100.0",
         "Scaled Sheet: 8.0 x 10.5 inches", "Almost perfect. Paper size is set just right.", 0},
        {"11 x 8.5 turned", 2200, 1700, 200, 8.0, 10.5, 1, 0, "100.0",
         "Scaled Sheet: 8.5 x 11.0 inches", "Image is a bit larger than paper: 6% trimmed off.", 1},
        {"6 x 4 turned", 1200, 800, 200, 8.0, 10.5, 1, 0, "100.0",
         "Scaled Sheet: 4.0 x 6.0 inches", "Paper is bigger than needed. 4.0 inches unused.", 1},
        // A 10000 x 1 inch sheet on 1 inch high paper: f = (10000 - width) / 10000.
        {"f 0.0199", 20000, 2, 2, 9801, 1, 1, 0, "100.0", "Scaled Sheet: 10000.0 x 1.0 inches",
         "Almost perfect. Paper size is set just right.", 0},
        {"f 0.02", 20000, 2, 2, 9800, 1, 1, 0, "100.0", "Scaled Sheet: 10000.0 x 1.0 inches",
         "Image is a bit larger than paper: 2% trimmed off.", 0},
        {"f 0.0799", 20000, 2, 2, 9201, 1, 1, 0, "100.0", "Scaled Sheet: 10000.0 x 1.0 inches",
         "Paper is not big enough: 8.0% trimmed off.", 0},
        // An 8 x 10.5 sheet with a spare across the width.
        {"spare 0.99", 800, 1050, 100, 8.99, 12.5, 1, 0, "100.0", "Scaled Sheet: 8.0 x 10.5 inches",
         "Almost perfect. Paper size is set just right.", 0},
        {"spare 1", 800, 1050, 100, 9, 12.5, 1, 0, "100.0", "Scaled Sheet: 8.0 x 10.5 inches",
         "Paper is bigger than needed. 1.0 inches unused.", 0},
        {"spare 5", 800, 1050, 100, 13, 16.5, 1, 0, "100.0", "Scaled Sheet: 8.0 x 10.5 inches",
         "Paper is way too big. 5.0 inches wasted.", 0},
        {"fit tie prints upright", 1000, 1000, 100, 10, 10, 0, 0, "100.0",
         "Scaled Sheet: 10.0 x 10.0 inches", "Perfect (scale arbitrary)", 0},
        {"overflow tie prints upright", 1200, 1200, 100, 10, 10, 1, 0, "100.0",
         "Scaled Sheet: 12.0 x 12.0 inches", "Paper is not big enough: 16.7% trimmed off.", 0},
        {"custom 0", 7200, 4800, 200, 8.0, 10.5, 3, 0, "", "Scaled Sheet: 0.0 x 0.0 inches",
         "Scale out of range: minimum is 1%", 7},
        {"custom above 8", 200, 100, 200, 8.0, 10.5, 3, 9, "900.0", "Scaled Sheet: 4.5 x 9.0 inches",
         "Scale out of range: maximum is 800%", 7},
        {"fit held at 8", 50, 50, 100, 8.0, 10.5, 0, 0, "800.0", "Scaled Sheet: 4.0 x 4.0 inches",
         "Perfect (scale arbitrary)", 0},
        {"no DPI", 7200, 4800, 1, 8.0, 10.5, 0, 0, "",
         "Size unknown. Image file contains no DPI (dots per inch)",
         "No size information, Fit to page is only option", 1},
        {"printer without a resolution", 7200, 4800, 200, 8.0, 10.5, 0, 0, "", "", "", 7},
        {"printer without a page", 7200, 4800, 200, 0, 10.5, 1, 0, "", "", "", 7},
        {"empty sheet", 0, 4800, 200, 8.0, 10.5, 0, 0, "", "", "", 7},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = sheet(c.width, c.height, c.dpi);
        // The resolution is no column of the table. One case is picked out by its description, so
        // renaming it there alone would give it 600 dpi and break its expectations.
        print_info info = page(c.paper_w, c.paper_h,
                               std::strcmp(c.what, "printer without a resolution") ? 600 : 0);
        info.scale_choice = c.choice;
        info.custom_scale = c.custom;
        // 7 in the table: left as it was (1, so the size text lies turned).
        info.rotated = c.rotated == 7 ? 1 : 1 - c.rotated;
        texts got = refresh(&info, v.get());
        EXPECT_EQ(got.scale, c.scale_text);
        EXPECT_EQ(got.size, c.size_text);
        EXPECT_EQ(got.verdict, c.verdict);
        // Where a turn is expected, rotated began at the opposite value, so a match proves it was
        // written and not just left alone.
        EXPECT_EQ(info.rotated, c.rotated == 7 ? 1 : c.rotated);
    }
}

TEST(PrintFit, FitScaleIsTheLargerRatioOfDotsToPixels)
{
    // The paper is 4800 x 6300 dots. Turned, the sheet is limited to 6300 / 7200 = 0.875 dots a
    // pixel; upright it gets only 4800 / 7200 = 0.667. The larger, times 200 / 600 for the two
    // resolutions, is 7 / 24.
    auto v = sheet(7200, 4800, 200);
    print_info info = page(8.0, 10.5, 600);
    char text[100];
    print_scale_text(&info, v.get(), text, sizeof text);
    EXPECT_DOUBLE_EQ(info.scale, 7.0 / 24.0);
}

TEST(PrintFit, NoPrinterLeavesEverythingEmptyAndUnchanged)
{
    auto v = sheet(7200, 4800, 200);
    print_info info = page(8.0, 10.5, 600);
    info.printer_name[0] = '\0';
    // A fit would give 7 / 24, about 0.29, so finding 0.25 afterwards shows that the scale was not
    // touched.
    info.scale = 0.25;
    texts got = refresh(&info, v.get());
    EXPECT_EQ(got.scale + got.size + got.verdict, "");
    EXPECT_EQ(info.scale, 0.25);
}

namespace {

// print_get_extent of Current View on a 7200 x 4800 sheet at zoom 0.5 in a
// 1000 x 800 window turned `rotation` quarters, panned to (pan_x, pan_y).
void current_view_extent(int rotation, double pan_x, double pan_y, int32_t* w, int32_t* h, int32_t* cx,
                         int32_t* cy)
{
    auto v = sheet(7200, 4800, 200);
    // An odd number of quarter turns shows the sheet with its width and height exchanged, which
    // the pan ranges below must follow.
    const bool turned = rotation % 2 == 1;
    v->xform.rotation = rotation;
    v->xform.zoom = 0.5;
    v->shown_w = 1000;
    v->shown_h = 800;
    v->xform.pan_x = pan_x;
    v->xform.pan_y = pan_y;
    // The range is the part of the zoomed sheet that the window cannot show, and a pan is a
    // fraction of it: 0.25 of 2600 scrolls by 650 pixels.
    v->xform.pan_range_x = (turned ? 4800 : 7200) * 0.5 - 1000;
    v->xform.pan_range_y = (turned ? 7200 : 4800) * 0.5 - 800;
    print_info info = page(8.0, 10.5, 600);
    // Selects Current View. Without it print_get_extent returns the whole sheet, as the end of the
    // next test relies on.
    info.include_view = 1;
    print_get_extent(&info, v.get(), w, h, cx, cy);
}

}  // namespace

TEST(PrintFit, CurrentViewIsExchangedForQuarterTurns)
{
    for (int rotation : {0, 1, 3}) {
        SCOPED_TRACE(rotation);
        const bool turned = rotation % 2 == 1;
        int32_t w = 0, h = 0, cx = 0, cy = 0;
        current_view_extent(rotation, 0.5, 0.5, &w, &h, &cx, &cy);
        // At zoom 0.5 the 1000 x 800 window covers 2000 x 1600 sheet pixels. The result is in the
        // stored orientation, so odd turns swap the two.
        EXPECT_EQ(w, turned ? 1600 : 2000);
        EXPECT_EQ(h, turned ? 2000 : 1600);
        // The middle of the window is the middle of the sheet in any turn.
        EXPECT_EQ(cx, 3600);
        EXPECT_EQ(cy, 2400);
    }
    // Odd sizes show that the centre is rounded down: 7201 / 2 gives 3600 and 4801 / 2 gives 2400.
    auto v = sheet(7201, 4801, 200);
    print_info info = page(8.0, 10.5, 600);
    int32_t w = 0, h = 0, cx = -5, cy = -5;
    print_get_extent(&info, v.get(), &w, &h, &cx, nullptr);
    EXPECT_EQ(w, 7201);
    EXPECT_EQ(cx, -5);  // filled only when both are given
    print_get_extent(&info, v.get(), &w, &h, &cx, &cy);
    EXPECT_EQ(cx, 3600);
    EXPECT_EQ(cy, 2400);
}

// The centre of Current View is the sheet point under the middle of the
// shown area, off-centre pans included, turned back into the stored
// orientation. A 7200 x 4800 sheet at zoom 0.5 in a 1000 x 800 window,
// panned a quarter across and three quarters down.
TEST(PrintFit, CurrentViewCentreFollowsOffCentrePansInEveryTurn)
{
    // A shown point (x, y) turns back into (x, y) for rotation 0, (y, 4800 - x) for 1, (7200 - x,
    // 4800 - y) for 2 and (7200 - y, x) for 3. With centred pans all four give the same point, so
    // only uneven pans can tell them apart.
    const struct {
        int rotation;
        int32_t centre_x, centre_y;
    } cases[] = {
        // Shown (0 and 2: 3600 x 2400, pan ranges 2600 and 1600): the middle
        // is ((500 + 650) / 0.5, (400 + 1200) / 0.5) = (2300, 3200).
        {0, 2300, 3200},
        {2, 7200 - 2300, 4800 - 3200},
        // Shown (1 and 3: 2400 x 3600, pan ranges 1400 and 2800): the middle
        // is ((500 + 350) / 0.5, (400 + 2100) / 0.5) = (1700, 5000).
        {1, 5000, 4800 - 1700},
        {3, 7200 - 5000, 1700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        int32_t w = 0, h = 0, cx = 0, cy = 0;
        current_view_extent(c.rotation, 0.25, 0.75, &w, &h, &cx, &cy);
        EXPECT_EQ(cx, c.centre_x);
        EXPECT_EQ(cy, c.centre_y);
    }
}

TEST(PrintFit, SheetOfARunKeepsASetScaleOrFits)
{
    // An 11 x 8.5 inch sheet. Its scale is already set and must stay; only the turn is worked out,
    // since lying turned loses 6% and upright 27%.
    auto v = sheet(2200, 1700, 200);
    print_info info = page(8.0, 10.5, 600);
    info.scale_choice = 1;
    info.scale = 1.0;
    print_fit_sheet(&info, v.get());
    EXPECT_EQ(info.rotated, 1);
    EXPECT_EQ(info.scale_choice, 1);
    EXPECT_EQ(info.scale, 1.0);

    // Without a DPI a set scale has no meaning, so the choice falls back to fit and the scale to
    // 0. This is written into the same print_info, which goes on to the next sheet.
    auto no_dpi = sheet(2200, 1700, 0);
    print_fit_sheet(&info, no_dpi.get());
    EXPECT_EQ(info.scale_choice, 0);
    EXPECT_EQ(info.scale, 0);

    auto big = sheet(7200, 4800, 200);
    info.scale_choice = 0;
    print_fit_sheet(&info, big.get());
    EXPECT_DOUBLE_EQ(info.scale, 7.0 / 24.0);
    EXPECT_EQ(info.rotated, 1);
}

TEST(PrintFit, PrintViewFitsTheRegionCentred)
{
    // The zoom is the smaller of the two ratios of region to shown sheet. Turned once, the sheet
    // shows as 4800 x 7200, and 1000 / 4800 is less than 2000 / 7200. The last region would allow
    // 20000 / 7200 = 2.78, but the zoom is held at 1.
    struct {
        int32_t width, height, rotation;
        double zoom;
    } cases[] = {{1000, 2000, 1, 1000.0 / 4800}, {1000, 2000, 0, 1000.0 / 7200},
                 {20000, 20000, 3, 1.0}};
    for (const auto& c : cases) {
        auto v = sheet(7200, 4800, 200);
        // Set to something other than 1 so that the check below proves print_view_fit resets it.
        v->content_scale = 2.0;
        print_view_fit(v.get(), c.width, c.height, c.rotation);
        EXPECT_DOUBLE_EQ(v->xform.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(v->fit_zoom, c.zoom);
        EXPECT_EQ(v->phy_client_w, c.width);
        EXPECT_EQ(v->client_h, c.height);
        EXPECT_EQ(v->content_scale, 1.0);
        EXPECT_EQ(v->xform.rotation, c.rotation);
        EXPECT_EQ(v->xform.pan_x, 0.5);
        EXPECT_EQ(v->xform.pan_y, 0.5);
    }
}
