// The main frame as the window tests find it: a local project opened into
// the real frame shows its first sheet, keys and clicks reach the canvas,
// message boxes are answered, and the handlers bound to single controls
// pass the frame's event log.
#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"

#include "app/dialog_load.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The handlers bound to single controls when their windows are made (the
// symbol designer's canvas, the variables' value fields, Auto-Type's row
// previews and texts) run through the application's event dispatch as the
// tables' entries do, so the frame logs them and counts their presses as
// input: a night spent drawing a symbol is not idle.
TEST(MainFrameWindow, HandlersBoundToSingleControlsPassTheEventDispatch)
{
    KendavorFrame* frame = window_test_frame();
    std::vector<wxEventType> dispatched;
    // Recorded, not run: none of these windows is open.
    kd_test_set_event_hook([&](wxEvtHandler* handler, wxEventFunction, wxEvent& event) {
        if (handler != frame)
            return false;
        dispatched.push_back(event.GetEventType());
        return true;
    });
    const struct {
        const char* window;
        const char* control;
        wxEventType type;
    } rows[] = {
        {"DLG_SymbolDesign", "canvas", wxEVT_LEFT_DOWN},
        {"DLG_SymbolDesign", "canvas", wxEVT_LEFT_DCLICK},
        {"DLG_SymbolDesign", "canvas", wxEVT_MOTION},
        {"DLG_Vars", "var_1_value", wxEVT_SET_FOCUS},
        {"DLG_Vars", "var_12_value", wxEVT_SET_FOCUS},
        {"DLG_AutoType", "at_num_1", wxEVT_LEFT_DOWN},
        {"DLG_AutoType", "at_num_8", wxEVT_MOTION},
        {"DLG_AutoType", "at_desc_1", wxEVT_LEFT_UP},
        {"DLG_AutoType", "at_desc_8", wxEVT_LEFT_DOWN},
        {"DLG_AutoType", "at_text_1", wxEVT_SET_FOCUS},
        {"DLG_AutoType", "at_text_8", wxEVT_SET_FOCUS},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.window) + " " + r.control);
        wxWindow* control = window_test_find_control(dialog_load__member(frame, r.window), r.control);
        ASSERT_NE(nullptr, control);
        std::unique_ptr<wxEvent> event;
        if (r.type == wxEVT_SET_FOCUS)
            event.reset(new wxFocusEvent(r.type, control->GetId()));
        else
            event.reset(new wxMouseEvent(r.type));
        event->SetId(control->GetId());
        event->SetEventObject(control);
        dispatched.clear();
        control->GetEventHandler()->ProcessEvent(*event);
        EXPECT_EQ(std::vector<wxEventType>{r.type}, dispatched);
    }
    kd_test_set_event_hook(nullptr);
}
