// The Auto-Type regions in pixels and held inside the sheet.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "volume/volume_auto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <wx/frame.h>
#include <wx/statusbr.h>

TEST(OcrRegions, RegionsInPixelsAndHeldInsideTheSheet)
{
    vector v;
    memset(&v, 0, sizeof v);
    v.region_count = 2;
    v.regions[0] = region_rect{0.1, 0.2, 0.7, 0.8};  // height, width, x, y
    v.regions[1] = region_rect{0.0, 0.2, 0.1, 0.1};  // no height
    const double shift[2] = {5, -3};
    geom_rect r;
    ASSERT_TRUE(volume_auto__region_rect(&v, 1000, 500, shift, 1, &r));
    EXPECT_EQ(50, r.height);
    EXPECT_EQ(200, r.width);
    EXPECT_EQ(705, r.x);
    EXPECT_EQ(397, r.y);
    EXPECT_FALSE(volume_auto__region_rect(&v, 1000, 500, shift, 2, &r));
    EXPECT_EQ(1, r.width);
    EXPECT_EQ(1, r.height);
    EXPECT_FALSE(volume_auto__region_rect(&v, 1000, 500, shift, 3, &r));

    // Region 1 spans x 700..899 of 1000: an offset of 300 pixels (150 at
    // scale 2) would pass the right edge and is pulled back to 100.
    double offsets[4] = {150, 0, 7, 7};
    volume_auto__region_rects(&v, 1000, 500, offsets, 2.0);
    EXPECT_DOUBLE_EQ(50, offsets[0]);
    EXPECT_DOUBLE_EQ(0, offsets[1]);
    EXPECT_DOUBLE_EQ(7, offsets[2]) << "a region of no size keeps its offset";
    // Past the left edge: pushed back in.
    offsets[0] = -400;
    volume_auto__region_rects(&v, 1000, 500, offsets, 2.0);
    EXPECT_DOUBLE_EQ(-350, offsets[0]);
    // A scale of 0 changes nothing.
    offsets[0] = -400;
    volume_auto__region_rects(&v, 1000, 500, offsets, 0.0);
    EXPECT_DOUBLE_EQ(-400, offsets[0]);
}

// Ending the region drawing: the state returns to idle, the regions go, and
// the status bar loses only the drawing's own prompt.
TEST(OcrRegions, ClearingEndsTheDrawingAndKeepsOtherStatusText)
{
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "t");
    window->CreateStatusBar(4);
    session_info s;
    memset(&s, 0, sizeof s);
    frame_info f;
    memset(&f, 0, sizeof f);
    f.window = window;
    vector v;
    memset(&v, 0, sizeof v);

    struct row {
        int stage;
        int regions;
        bool cleared;
        const char* status_after;
    } rows[] = {
        {2, 1, true, ""},                 // drawing in progress: its prompt goes
        {0, 2, true, "someone else's"},   // idle: the status text is not ours
        {0, 0, false, "someone else's"},  // nothing to drop
    };
    for (const row& r : rows) {
        window->SetStatusText("someone else's");
        s.autotype_stage = r.stage;
        s.autotype_orientation_chosen = s.autotype_redetect = 1;
        s.autotype_num_carry[0] = s.autotype_desc_carry[1] = 0.5;
        v.region_count = r.regions;
        v.region_edit = 1;
        EXPECT_EQ(r.cleared, volume_auto__clear_rects(&s, &f, &v)) << r.stage;
        EXPECT_EQ(0, s.autotype_stage);
        EXPECT_EQ(0, s.autotype_orientation_chosen + s.autotype_redetect);
        EXPECT_EQ(0.0, s.autotype_num_carry[0] + s.autotype_desc_carry[1]);
        EXPECT_EQ(0, v.region_count);
        EXPECT_EQ(0, v.region_edit);
        EXPECT_EQ(std::string(r.status_after), window->GetStatusBar()->GetStatusText().ToStdString())
            << r.stage;
    }
    window->Destroy();
}
