// The digit keys typed on the main canvas reach the frame's shortcut table:
// 7 opens the Measure Scale window, 1 the Measure Tool (the Item Creator
// while there is no group), 4 the Item Creator (which asks for the sheet's
// scale first), 5 the Item Summary, and 6 the mini dialog (whose stand-in
// records the call until it is built).
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <string>

TEST(DigitKeys, TypedOnTheCanvasTheyOpenTheirWindows)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(window_test_open_project(frame, 1));
    frame->session_info.organizer_mode = 0;
    // 5: the Item Summary opens window-modal; it is closed once it shows.
    bool shown = false;
    window_test_when_shown("DLG_ItemSummary", [&](wxWindow* w) {
        shown = true;
        static_cast<wxDialog*>(w)->EndModal(wxID_CANCEL);
    });
    window_test_key_on_canvas(frame, '5');
    EXPECT_TRUE(window_test_run_until([&] { return shown; }));
    window_test_pump(100);
    // 1: the Measure Tool needs a group first; it says so and the Item
    // Creator takes over, which asks for the unscaled sheet's scale.
    {
        window_test_answers answers;
        window_test_key_on_canvas(frame, '1');
        EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
        EXPECT_EQ(std::vector<std::string>{"You must start by creating a Measurement Group."},
                  answers.texts);
        m_measure_scale_close(frame, wxID_CANCEL);
    }
    // The fresh sheet has no scale: 4 asks for it first.
    window_test_key_on_canvas(frame, '4');
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
    m_measure_scale_close(frame, wxID_CANCEL);
    // 6 asks for the scale too, for the Kenda-Creator.
    window_test_key_on_canvas(frame, '6');
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_KENDA_CREATOR, frame->vector.scale_resume_action);
    EXPECT_FALSE(frame->WIN_KendaCreator->IsShown());
    m_measure_scale_close(frame, wxID_CANCEL);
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
