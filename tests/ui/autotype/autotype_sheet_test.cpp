// Auto-Type on real sheets: regions cut out of a loaded Group 4 sheet, the
// sheet margins under each rotation, and auto-adjust moving a region onto
// a title block that sits elsewhere on another sheet.
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "imaging/view_load.h"
#include "imaging/view_change.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "tests/support/test_env.h"
#include "ui/documents/autotype_images.h"
#include "ui/documents/autotype_margins.h"
#include "volume/volume_auto.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int W = 1600, H = 1200, DPI = 200;

// Distances of a sheet's border from its stored edges, and a filled box
// (the title block's mark) at x, y of w x h.
struct sheet_plan {
    int left, top, right, bottom;
    int box_x, box_y, box_w, box_h;
};

// Draws the sheet as a 200-DPI Group 4 TIFF with ImageMagick: a border of
// lines 4 pixels wide and the box.
std::string draw_sheet(const std::string& folder, const char* name, const sheet_plan& p)
{
    auto rect = [](int x0, int y0, int x1, int y1) {
        return " -draw 'rectangle " + std::to_string(x0) + "," + std::to_string(y0) + " " +
               std::to_string(x1) + "," + std::to_string(y1) + "'";
    };
    const int x1 = W - 1 - p.right, y1 = H - 1 - p.bottom;
    std::string path = folder + "/" + name + ".tif";
    int exit_code = -1;
    kd_test_run("convert -size " + std::to_string(W) + "x" + std::to_string(H) +
                    " xc:white +antialias -fill black" + rect(p.left, p.top, p.left + 3, y1) +
                    rect(x1 - 3, p.top, x1, y1) + rect(p.left, p.top, x1, p.top + 3) +
                    rect(p.left, y1 - 3, x1, y1) +
                    rect(p.box_x, p.box_y, p.box_x + p.box_w - 1, p.box_y + p.box_h - 1) +
                    " -monochrome -compress Group4 -units PixelsPerInch -density " +
                    std::to_string(DPI) + " '" + path + "'",
                &exit_code);
    EXPECT_EQ(0, exit_code);
    return path;
}

// Number region over x 1120..1359, y 900..959; description region over
// x 880..1359, y 984..1055.
void draw_regions(vector* vec)
{
    vec->region_count = 2;
    vec->regions[0] = region_rect{0.05, 0.15, 0.70, 0.75};
    vec->regions[1] = region_rect{0.06, 0.30, 0.55, 0.82};
}

int black_share_percent(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) == 0;
    return 100 * n / (image.GetWidth() * image.GetHeight());
}

// The four records a sheet view works on, zeroed, with a trace log of
// their own.
struct sheet_harness {
    session_info s;
    frame_info f;
    view v;
    vector vec;
    std::string log_path;

    sheet_harness()
    {
        memset(&s, 0, sizeof s);
        memset(&f, 0, sizeof f);
        memset(&v, 0, sizeof v);
        memset(&vec, 0, sizeof vec);
        log_path = kd_test_make_dir("sheet_log") + "/progress_log.txt";
        s.log_path = strdup(log_path.c_str());
        v.content_scale = 1;
        v.sheet_index = -1;
        report__set_level_quiet(REPORT_LEVEL_ALL);
    }
    ~sheet_harness()
    {
        image__free(&v.images);
        free(s.log_path);
    }
    std::string log() const { return kd_test_read_file(log_path); }
};

} // namespace

struct AutotypeSheet : testing::Test {
    sheet_harness h;
    std::string folder = kd_test_make_dir("autotype_sheet");

    void load(const std::string& path, sheet_images* images)
    {
        image__load(&h.s, images, false, VIEW_NO_ZOOM, path.c_str(), 1, -1, 0, nullptr);
        ASSERT_EQ(W, images->width);
        ASSERT_EQ(DPI, images->dpi);
    }
};

TEST_F(AutotypeSheet, MarginsFollowTheSheetsRotation)
{
    // Border 40, 60, 80 and 100 pixels in from the left, top, right and
    // bottom edges of the stored image: 0.2 to 0.5 inches at 200 DPI.
    load(draw_sheet(folder, "sheet", {40, 60, 80, 100, 0, 0, 1, 1}), &h.v.images);
    draw_regions(&h.vec);
    const struct {
        int rotation;
        double right, bottom;
    } cases[] = {{0, 0.4, 0.5}, {1, 0.3, 0.4}, {2, 0.2, 0.3}, {3, 0.5, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        double margin[2] = {-1, -1};
        ASSERT_TRUE(autotype_measure_margins(&h.s, &h.f, &h.v, &h.vec, c.rotation, &h.v.images,
                                             margin));
        EXPECT_DOUBLE_EQ(c.right, margin[0]);
        EXPECT_DOUBLE_EQ(c.bottom, margin[1]);
    }
    // Without both regions nothing is measured.
    h.vec.region_count = 1;
    double margin[2] = {-1, -1};
    EXPECT_FALSE(autotype_measure_margins(&h.s, &h.f, &h.v, &h.vec, 0, &h.v.images, margin));
    EXPECT_EQ(0, margin[0]);
    EXPECT_EQ(0, margin[1]);
}

TEST(AutotypeMarginBands, BandsLieAlongTheShownEdges)
{
    // The unturned 300-DPI sheet of 10800 x 7200: bands of 900 rows, the
    // right band starting no lower than row 7200 - 2880.
    geom_rect u = {200, 1000, 9000, 6000};
    geom_rect bands[2];
    int turns[2];
    ASSERT_TRUE(autotype_margin_bands(0, 10800, 7200, u, 900, 900, bands, turns));
    EXPECT_EQ(9900, bands[0].x);
    EXPECT_EQ(900, bands[0].width);
    EXPECT_EQ(4320, bands[0].y);
    EXPECT_EQ(6199, bands[0].y + bands[0].height - 1);
    EXPECT_EQ(3, turns[0]);
    EXPECT_EQ(6300, bands[1].y);
    EXPECT_EQ(2, turns[1]);
    // Regions near the top: the band covers exactly the rows of U.
    geom_rect top = {100, 1000, 9000, 100};
    ASSERT_TRUE(autotype_margin_bands(0, 10800, 7200, top, 900, 900, bands, turns));
    EXPECT_EQ(100, bands[0].y);
    EXPECT_EQ(100, bands[0].height);
    // A quarter turn: the top strip unturned, the right strip turned back.
    ASSERT_TRUE(autotype_margin_bands(1, 10800, 7200, u, 900, 900, bands, turns));
    EXPECT_EQ(0, bands[0].y);
    EXPECT_EQ(0, turns[0]);
    EXPECT_EQ(9900, bands[1].x);
    EXPECT_EQ(3, turns[1]);
    EXPECT_FALSE(autotype_margin_bands(4, 10800, 7200, u, 900, 900, bands, turns));
}

TEST_F(AutotypeSheet, AutoAdjustMovesTheRegionsOntoTheTitleBlock)
{
    // The reference sheet has its title block mark under the number
    // region; on the second sheet the drawing sits 40 pixels further left
    // and 20 higher, the mark with it.
    draw_regions(&h.vec);
    load(draw_sheet(folder, "reference", {60, 60, 60, 60, 1120, 900, 240, 60}), &h.v.images);
    ASSERT_TRUE(autoadjust_setup(&h.s, &h.f, &h.v, &h.vec));
    EXPECT_DOUBLE_EQ(0.3, h.s.reference_margin[0]);
    EXPECT_DOUBLE_EQ(0.3, h.s.reference_margin[1]);

    sheet_images other;
    memset(&other, 0, sizeof other);
    load(draw_sheet(folder, "other", {20, 40, 100, 80, 1080, 880, 240, 60}), &other);
    sheet_record sheets[1];
    memset(sheets, 0, sizeof sheets);
    h.f.sheets = sheets;
    h.f.sheet_ct = 1;
    autotype_result results[1];
    memset(results, 0, sizeof results);
    h.s.autotype_results = results;
    h.s.autotype_result_count = 1;
    ASSERT_TRUE(automove(&h.s, &h.f, &h.v, &h.vec, 0, 0, false, &other));
    EXPECT_NEAR(-0.2, results[0].num_offset[0], 1e-9);
    EXPECT_NEAR(-0.1, results[0].num_offset[1], 1e-9);
    EXPECT_NEAR(-0.2, results[0].desc_offset[0], 1e-9);

    // The number region moved by the offset lands on the mark.
    wxImage num, desc;
    h.s.num_scale = h.s.desc_scale = 1.0;
    get_autotype_images(&h.s, &h.f, &h.v, &other, &h.vec, results[0].num_offset,
                        results[0].desc_offset, &num, &desc);
    ASSERT_TRUE(num.IsOk());
    EXPECT_EQ(240 + 6, num.GetWidth()) << "cut at full size with its 3-pixel border";
    // The region's filled mark is light-on-dark to the engine: turned.
    EXPECT_LT(black_share_percent(num), 10);
    wxImage unmoved, unused;
    const double none[2] = {0, 0};
    get_autotype_images(&h.s, &h.f, &h.v, &other, &h.vec, none, none, &unmoved, &unused);
    EXPECT_GT(black_share_percent(unmoved), black_share_percent(num));

    // One region only: the description region when it is selected.
    memset(results, 0, sizeof results);
    h.s.autotype_desc_selected = 1;
    ASSERT_TRUE(automove(&h.s, &h.f, &h.v, &h.vec, 0, 0, true, &other));
    EXPECT_EQ(0, results[0].num_offset[0]);
    EXPECT_NEAR(-0.2, results[0].desc_offset[0], 1e-9);

    // A project link's sheets stay in its own volume list; the frame holds
    // none of them.
    memset(results, 0, sizeof results);
    h.s.autotype_desc_selected = 0;
    h.f.sheets = nullptr;
    volume_record link[2]{};
    link[1].sheets = sheets;
    link[1].sheet_count = 1;
    h.s.kdv_loaded = 1;
    h.s.kdv_volumes = link;
    h.s.kdv_volume_count = 2;
    h.f.volume_index = 1;
    ASSERT_TRUE(automove(&h.s, &h.f, &h.v, &h.vec, 0, 0, false, &other));
    EXPECT_NEAR(-0.2, results[0].num_offset[0], 1e-9);
    EXPECT_NEAR(-0.2, results[0].desc_offset[0], 1e-9);
    h.s.kdv_loaded = 0;
    h.s.kdv_volumes = nullptr;
    h.s.kdv_volume_count = 0;
    h.f.sheets = nullptr;
    h.s.autotype_results = nullptr;
    image__free(&other);
}

TEST_F(AutotypeSheet, RegionsOfASheetWithoutAnImageStaySmallAndWhite)
{
    draw_regions(&h.vec);
    wxImage num, desc;
    const double none[2] = {0, 0};
    get_autotype_images(&h.s, &h.f, &h.v, &h.v.images, &h.vec, none, none, &num, &desc);
    EXPECT_EQ(5, num.GetWidth());
    EXPECT_EQ(5, desc.GetHeight());
    EXPECT_EQ(0, black_share_percent(num));
    EXPECT_NE(std::string::npos,
              h.log().find("get_autotype_images called, error, image not loaded"));
}

TEST_F(AutotypeSheet, ReducesTheNumberRegionOnLowResolutionSheets)
{
    // Number scale 0.5 on a 200-DPI sheet: 0.5 x 1.5 = 0.75.
    load(draw_sheet(folder, "sheet", {40, 40, 40, 40, 1160, 910, 20, 20}), &h.v.images);
    draw_regions(&h.vec);
    h.s.num_scale = 0.5;
    h.s.desc_scale = 1.0;
    wxImage num, desc;
    const double none[2] = {0, 0};
    get_autotype_images(&h.s, &h.f, &h.v, &h.v.images, &h.vec, none, none, &num, &desc);
    EXPECT_EQ((int)((240 + 6) * 0.75), num.GetWidth());
    EXPECT_EQ(480 + 6, desc.GetWidth());
    EXPECT_NE(std::string::npos, h.log().find("get_autotype_images called, is_mono = 1"));
    // Narrow with the description read a quarter turned: its height shrinks.
    h.s.autotype_narrow = 1;
    h.s.desc_orientation = 1;
    get_autotype_images(&h.s, &h.f, &h.v, &h.v.images, &h.vec, none, none, &num, &desc);
    EXPECT_EQ(480 + 6, desc.GetWidth());
    EXPECT_EQ((int)((72 + 6) * 0.8), desc.GetHeight());
}

TEST_F(AutotypeSheet, FreeingResultsDeletesTheirImages)
{
    h.s.autotype_result_count = 2;
    h.s.autotype_results = static_cast<autotype_result*>(calloc(2, sizeof(autotype_result)));
    h.s.autotype_results[0].num_image = new wxImage(5, 5);
    h.s.autotype_results[1].desc_image = new wxImage(5, 5);
    volume_auto__free_results(&h.s);  // the sanitizer build finds a leak
    EXPECT_EQ(nullptr, h.s.autotype_results);
    EXPECT_EQ(0, h.s.autotype_result_count);
    EXPECT_NE(std::string::npos, h.log().find("volume_auto__free_results called"));
    volume_auto__free_results(&h.s);
}
