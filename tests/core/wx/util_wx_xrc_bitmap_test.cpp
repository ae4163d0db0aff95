// Button and picture bitmaps fitted to their controls, on real controls of
// the test display.
#include "core/wx/util_wx_xrc_bitmap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

namespace {

// A black-and-white test picture: the left half black, the right white.
wxBitmap two_tone(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Integer division gives an odd width its extra column in white: at width 5, columns 0
            // and 1 are black and 2 to 4 white.
            unsigned char v = x < width / 2 ? 0 : 255;
            image.SetRGB(x, y, v, v, v);
        }
    return wxBitmap(image);
}

// Each test gets a frame and panel of its own. Controls are made as children of the panel under an
// XRC id, because the functions under test are given only a name and the panel. A running wxApp is
// needed before any test here starts.
class XrcBitmaps : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bitmaps", wxDefaultPosition, wxSize(400, 300));
        panel = new wxPanel(frame);
        // The expected margins are fractions of the font height, so the font is asked for in
        // pixels. The tests still read the real height back, as the toolkit may settle on another.
        panel->SetFont(wxFont(wxFontInfo(wxSize(0, 16))));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy() only queues a top-level window for deletion, so events are run here before the
        // next test builds its own frame. The argument true keeps a nested yield from being
        // reported as an error.
        wxTheApp->Yield(true);
    }
    // The panel owns the returned button and deletes it with itself. Tests set the size again
    // after creation and read it back, since the toolkit need not grant the size asked for here.
    wxBitmapButton* button(const char* name, int width, int height, const wxBitmap& bitmap)
    {
        return new wxBitmapButton(panel, XRCID(name), bitmap, wxPoint(0, 0),
                                  wxSize(width, height), wxBU_EXACTFIT);
    }
    wxFrame* frame;
    wxPanel* panel;
};

TEST_F(XrcBitmaps, ButtonBitmapFitsTheButtonAndGetsALighterDisabledLook)
{
    wxBitmapButton* close = button("ID_test_close", 60, 50, two_tone(100, 100));
    close->SetSize(60, 50);
    wxSize size = close->GetSize();
    int font_height = panel->GetFont().GetPixelSize().GetHeight();
    ASSERT_GT(font_height, 0);
    util_wx_fit_xrc_bitmap(1, "ID_test_close", panel);

    // A square picture fills the smaller side less the margin.
    double margin = font_height * 0.25;
    // With a font height of 16 the margin is 4, so a 60 by 50 button gives min(56, 46) and the 100
    // by 100 picture shrinks to 46 by 46.
    long expected = std::lround(std::min(size.x - margin, size.y - margin));
    wxImage fitted = close->GetBitmap().ConvertToImage();
    EXPECT_EQ(expected, fitted.GetWidth());
    EXPECT_EQ(expected, fitted.GetHeight());

    wxImage disabled = close->GetBitmapDisabled().ConvertToImage();
    ASSERT_TRUE(disabled.IsOk());
    // One sample from each half, a pixel in from the edge: black 0 is expected to become 199 and
    // white 255 to become 254, so the disabled look is squeezed towards white.
    EXPECT_EQ(199, disabled.GetRed(1, 1));
    EXPECT_EQ(254, disabled.GetRed(disabled.GetWidth() - 2, 1));
}

TEST_F(XrcBitmaps, BitmapWithinAPixelIsKeptButStillGetsTheDisabledLook)
{
    wxBitmapButton* nav = button("ID_test_nav", 60, 50, two_tone(10, 10));
    nav->SetSize(60, 50);
    wxSize size = nav->GetSize();
    int font_height = panel->GetFont().GetPixelSize().GetHeight();
    // The size the fit would choose, worked out beforehand so that the bitmap set next needs no
    // scaling. At font height 16 the margin is 2.24, and a 60 by 50 button gives 47.76, rounded to
    // 48.
    long fitted = std::lround(std::min(size.x - font_height * 0.14, size.y - font_height * 0.14));
    nav->SetBitmap(two_tone((int)fitted, (int)fitted));
    // The first argument picks the margin: 0 goes with 0.14 of the font height here, 1 with 0.25
    // in the test above.
    util_wx_fit_xrc_bitmap(0, "ID_test_nav", panel);
    EXPECT_EQ(fitted, nav->GetBitmap().GetWidth());
    EXPECT_TRUE(nav->GetBitmapDisabled().IsOk());
}

TEST_F(XrcBitmaps, ButtonSizedByItsBitmapKeepsItsSizeWhenFittedAgain)
{
    // As a window lays it out from its manifest: no size of its own, the
    // toolkit's padding around the bitmap, fitted each time the window opens.
    wxBitmapButton* next = new wxBitmapButton(panel, XRCID("ID_test_next"), two_tone(26, 18));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(next);
    panel->SetSizer(row);
    panel->Layout();
    using size = std::pair<int, int>;
    // Taken after the first layout and before any fitting, as the size that every later opening
    // must return to.
    const size laid_out(next->GetSize().x, next->GetSize().y);
    std::vector<size> buttons, bitmaps;
    for (int opening = 0; opening < 3; opening++) {
        util_wx_fit_xrc_bitmap(1, "ID_test_next", panel);
        // Laying out again after each fit is what would expose growth: if the larger bitmap raised
        // the button's best size, the sizer would widen the button and the next fit would enlarge
        // the bitmap further.
        panel->Layout();
        buttons.emplace_back(next->GetSize().x, next->GetSize().y);
        bitmaps.emplace_back(next->GetBitmap().GetWidth(), next->GetBitmap().GetHeight());
    }
    EXPECT_EQ(std::vector<size>(3, laid_out), buttons);
    // Compared with the first fitted size and not with 26 by 18, because the first fit is allowed
    // to scale; only the later ones must change nothing.
    EXPECT_EQ(std::vector<size>(3, bitmaps[0]), bitmaps);
    EXPECT_GT(bitmaps[0].first, 26);  // fitted to the button all the same
}

TEST_F(XrcBitmaps, ButtonBitmapScaledOnlyOutsideTheMarginBand)
{
    wxBitmapButton* help = button("ID_test_help", 60, 40, two_tone(8, 8));
    help->SetSize(60, 40);
    wxSize size = help->GetSize();
    // Side margin (w - 24) / 2 within 6..12 only when the button is 36..48 wide.
    util_wx_set_xrc_button_bitmap("ID_test_help", panel, two_tone(24, 24));
    // At a width of 60 the side margin is 18, outside the band, so the bitmap is expected to be
    // scaled to 60 - 8 = 52.
    int side = (size.x - 24) / 2;
    if (side >= 6 && side <= 12)
        EXPECT_EQ(24, help->GetBitmap().GetWidth());
    else
        EXPECT_EQ(size.x - 8, help->GetBitmap().GetWidth());
    // This bitmap leaves a side margin of exactly 10, inside the band, so it must be kept whatever
    // width the toolkit gave the button.
    util_wx_set_xrc_button_bitmap("ID_test_help", panel, two_tone(size.x - 20, 10));
    EXPECT_EQ(size.x - 20, help->GetBitmap().GetWidth());
}

TEST_F(XrcBitmaps, StaticPictureRescaledOnlyBeyondItsTolerance)
{
    wxStaticBitmap* picture = new wxStaticBitmap(panel, XRCID("ID_test_picture"), two_tone(50, 20),
                                                 wxPoint(0, 100), wxSize(50, 20));
    // The tolerance is uneven around the control's width of 50: one pixel too wide or three too
    // narrow is kept, two too wide or four too narrow is rescaled.
    struct {
        int bitmap_width;
        bool rescaled;
    } cases[] = {{52, true}, {51, false}, {47, false}, {46, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitmap_width);
        picture->SetBitmap(two_tone(c.bitmap_width, 20));
        // Setting a bitmap may resize the control to fit it, so the size is restored before the
        // refit compares the two.
        picture->SetSize(50, 20);
        util_wx_refit_xrc_static_bitmap("ID_test_picture", panel);
        EXPECT_EQ(c.rescaled ? picture->GetSize().x : c.bitmap_width, picture->GetBitmap().GetWidth());
    }
    // The square picture must come out at exactly 60 by 40, so its proportions are not preserved.
    util_wx_set_xrc_static_bitmap("ID_test_picture", panel, two_tone(30, 30), 60, 40);
    EXPECT_EQ(60, picture->GetBitmap().GetWidth());
    EXPECT_EQ(40, picture->GetBitmap().GetHeight());
    // Two pixels short of the 60 asked for is within tolerance, so the bitmap stays 58 wide
    // although its height is 10 short.
    util_wx_set_xrc_static_bitmap("ID_test_picture", panel, two_tone(58, 30), 60, 40);
    EXPECT_EQ(58, picture->GetBitmap().GetWidth());
    // An unknown name and a null name must simply be ignored; returning from both calls is the
    // whole check.
    util_wx_set_xrc_static_bitmap("ID_no_such_control_here", panel, two_tone(5, 5), 60, 40);
    util_wx_refit_xrc_static_bitmap(nullptr, panel);
}

} // namespace
