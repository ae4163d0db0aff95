// The main frame as the window tests find it: a local project opened into
// the real frame shows its first sheet, keys and clicks reach the canvas,
// and message boxes are answered.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"

#include <gtest/gtest.h>

TEST(MainFrameWindow, AnOpenedProjectShowsItsFirstSheetOnTheCanvas)
{
    KendavorFrame* frame = window_test_frame();
    wxImage before = kd_capture_window(frame);
    std::string folder;
    window_test_sheet sheet;
    sheet.width = 3000;
    sheet.height = 2000;
    sheet.dpi = 150;
    ASSERT_TRUE(window_test_open_project(frame, {sheet, sheet}, &folder));
    EXPECT_EQ(1, frame->frame_info.volume_id);
    EXPECT_EQ(2, frame->frame_info.sheet_ct);
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(3000, frame->view.xform.image_w);
    EXPECT_EQ(2000, frame->view.xform.image_h);
    EXPECT_STREQ("A-101", frame->frame_info.sheets[0].description);

    // The sheet's corners map inside the canvas at the fitted zoom.
    wxSize client = frame->frame_info.canvas->GetClientSize();
    for (geom_point corner : {geom_point{0, 0}, geom_point{2999, 1999}}) {
        wxPoint at = window_test_sheet_to_canvas(frame, corner);
        EXPECT_TRUE(wxRect(client).Contains(at)) << at.x << "," << at.y;
    }
    kd_screenshot_window(frame, "main_frame_project.png", &before);
    window_test_close_project(frame);
    EXPECT_EQ(-1, frame->frame_info.volume_id);
}

TEST(MainFrameWindow, MessageBoxesAreAnsweredAndRecorded)
{
    KendavorFrame* frame = window_test_frame();
    window_test_answers answers;
    answers.answer = [](const std::string& text) {
        return text == "Delete it?" ? wxID_NO : wxID_OK;
    };
    int first = -1, second = -1;
    frame->CallAfter([&] {
        first = MessageBox_replace("Delete it?", "Kendavor", MB_YES_NO, frame);
        second = MessageBox_replace("Done.", "Kendavor", MB_OK, frame);
    });
    ASSERT_TRUE(window_test_run_until([&] { return second != -1; }));
    EXPECT_EQ(MB_NO, first);
    EXPECT_EQ(MB_OK, second);
    EXPECT_EQ((std::vector<std::string>{"Delete it?", "Done."}), answers.texts);
}
