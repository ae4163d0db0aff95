// The digit keys typed on the main canvas reach the frame's shortcut table:
// 7 opens the Measure Scale window, 1, 4, 5 and 6 the measuring windows
// (whose stand-ins record the call until those windows are built).
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/pending_calls.h"

#include <gtest/gtest.h>

#include <string>

TEST(DigitKeys, TypedOnTheCanvasTheyOpenTheirWindows)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(window_test_open_project(frame, 1));
    frame->session_info.organizer_mode = 0;
    struct row {
        int key;
        const char* last_call;
    } rows[] = {{'1', "m_run_measure_tool_dlg 1"},
                {'4', "m_run_item_creator_dlg"},
                {'5', "items__open_dlg"},
                {'6', "measure_mini_dialog_open"}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, (char)r.key));
        pending_calls().clear();
        window_test_key_on_canvas(frame, r.key);
        ASSERT_FALSE(pending_calls().empty());
        EXPECT_EQ(r.last_call, pending_calls().back());
    }
    pending_calls().clear();
    window_test_key_on_canvas(frame, '7');
    EXPECT_TRUE(frame->WIN_MeasureScale->IsShown());
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_ITEM_CREATOR, frame->vector.scale_resume_action);
    m_measure_scale_close(frame, wxID_CANCEL);
    // In the organizer edition 7 asks for the annotations' scale.
    frame->session_info.organizer_mode = 1;
    window_test_key_on_canvas(frame, '7');
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_ANNOTATION, frame->vector.scale_resume_action);
    m_measure_scale_close(frame, wxID_CANCEL);
    frame->session_info.organizer_mode = 0;
}
