// Proves the GUI test set-up: a real frame under the X server, drawing read
// back from a bitmap, and the run's private configuration file.
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>

TEST(GuiFixture, FrameShowsUnderTheDisplay)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Kendavor test", wxDefaultPosition,
                                 wxSize(400, 300));
    frame->Show();
    // Showing a window only queues its events; yielding handles them here, as no main loop is
    // running in the test.
    wxTheApp->Yield(true);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_GT(frame->GetClientSize().x, 0);
    // A frame is deleted later, not at once, by the toolkit, so the second yield gives it the
    // chance to go before the next test.
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(GuiFixture, BitmapDrawingReadsBack)
{
    // The inner scope ends the device context, which releases the bitmap before it is converted.
    wxBitmap bitmap(40, 30, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(200, 10, 20)));
        dc.DrawRectangle(10, 5, 10, 10);
    }
    wxImage image = bitmap.ConvertToImage();
    // The rectangle covers x 10 to 19 and y 5 to 14, so (15, 10) lies inside, while (2, 2) and
    // (25, 20) show the white background.
    EXPECT_EQ(200, image.GetRed(15, 10));
    EXPECT_EQ(10, image.GetGreen(15, 10));
    EXPECT_EQ(20, image.GetBlue(15, 10));
    EXPECT_EQ(255, image.GetRed(2, 2));
    EXPECT_EQ(255, image.GetBlue(25, 20));
}

TEST(GuiFixture, ConfigurationAndFoldersArePrivateToTheRun)
{
    ASSERT_NE(nullptr, kd_test_config());
    EXPECT_EQ(wxConfigBase::Get(false), kd_test_config());
    kd_test_config()->Write("/Status/State", "Running");
    // Written values stay in memory until flushed; the file is read directly next.
    kd_test_config()->Flush();
    EXPECT_NE(std::string::npos, kd_test_read_file(kd_test_config_path()).find("State=Running"));
    EXPECT_EQ(0u, kd_test_config_path().find(kd_test_home()));
    EXPECT_EQ(0, std::string(getenv("XDG_DATA_HOME")).find(kd_test_home()));
}
