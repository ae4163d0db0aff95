// The wheel on a busy sheet in the real frame: the notches of a burst show
// quick frames, and the sharp frame comes when the wheel rests or when
// other input comes; a single notch is sharp at once. The wheel's clock is
// the test's own; the rest is the frame's wheel timer firing, sent as the
// toolkit sends it.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/measure/model/store_fixture.h"

#include "imaging/view_change.h"
#include "imaging/view_regen.h"
#include "measure/engine/mouse_dispatch.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

namespace {

long long wheel_now_ms = 0;
long long wheel_clock()
{
    return wheel_now_ms;
}

// The sample plan sheet (4,800 x 3,600) as a measuring_sheet.
window_test_sheet sample_plan()
{
    window_test_sheet plan;
    plan.file = KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif";
    return plan;
}

// The sample plan with 48 blue areas of the current group in a grid, the
// wheel on the test's clock, which starts long after any notch.
struct busy_sheet : measuring_sheet {
    busy_sheet() : measuring_sheet({sample_plan()})
    {
        if (!ready)
            return;
        measure_group& group = store()->groups[v()->current_group_index];
        group.color = rgb_color{40, 90, 230};
        for (int i = 0; i < 8; i++)
            for (int j = 0; j < 6; j++) {
                const int x = 100 + i * 580, y = 100 + j * 580;
                fixture_add_measure(store(), group.group_id, MEASURE_TOOL_POLYGON, 4,
                                    {{x, y}, {x + 400, y}, {x + 400, y + 380}, {x, y + 380}, {-1, -1}});
            }
        mouse__set_clock(wheel_clock);
        wheel_now_ms = 1000000;
        frame->view.regen_needed = 1;
        frame->frame_info.canvas->Refresh(false);
        ready = window_test_run_until([this] { return frame->view.regen_needed == 0; }, 5000);
    }
    ~busy_sheet() { mouse__set_clock(nullptr); }

    // One notch over sheet point `p` (in; out with `out`), `gap_ms` after
    // the last on the wheel's clock, and the paint that follows it. The
    // rest is left to the test: the wheel timer is stopped once the notch
    // has armed it. Whether the notch armed it for the rest.
    bool notch(geom_point p, int gap_ms, bool out = false)
    {
        wheel_now_ms += gap_ms;
        wxWindow* canvas = frame->frame_info.canvas;
        const wxPoint at = window_test_sheet_to_canvas(frame, p);
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(canvas);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_wheelRotation = out ? -120 : 120;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        canvas->GetEventHandler()->ProcessEvent(event);
        wxTimer* wheel = frame->frame_info.timer_wheel;
        const bool armed = wheel->IsRunning() && wheel->GetInterval() == MOUSE_WHEEL_REST_MS;
        wheel->Stop();
        EXPECT_TRUE(window_test_run_until([this] { return frame->view.regen_needed == 0; }, 5000));
        return armed;
    }

    // The wheel timer fires: the wheel has rested.
    void rest()
    {
        wxTimerEvent fired(*frame->frame_info.timer_wheel);
        frame->GetEventHandler()->ProcessEvent(fired);
    }

    wxImage shown() const { return frame->view.client_bmp->ConvertToImage(); }

    // A sharp regeneration of the view as it is, from nothing kept.
    wxImage sharp_now()
    {
        image_clear_shortcuts(nullptr, &frame->view);
        image_regen(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector);
        return shown();
    }

    std::string log() { return kd_test_read_file(frame->session_info.log_path); }
};

const geom_point k_pointer{2400, 1800};

} // namespace

TEST(WheelBurstWindow, QuickFramesWhileTheWheelTurnsThenTheSharpFrameWhenItRests)
{
    busy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const wxImage before = kd_capture_window(frame);
    EXPECT_FALSE(sheet.notch(k_pointer, 5000)); // the first notch is sharp
    EXPECT_EQ(0, frame->frame_info.sharp_owed);
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(sheet.notch(k_pointer, 60));
        EXPECT_EQ(1, frame->frame_info.sharp_owed) << i;
    }
    const double zoom = frame->view.xform.zoom;
    const wxImage quick = sheet.shown();
    kd_screenshot_window(frame, "wheel_burst_quick_frame.png", &before);
    sheet.rest();
    EXPECT_EQ(0, frame->frame_info.sharp_owed);
    EXPECT_EQ(zoom, frame->view.xform.zoom);
    const wxImage rested = sheet.shown();
    kd_screenshot_window(frame, "wheel_burst_at_rest.png", &before);
    EXPECT_FALSE(kd_pictures_equal(quick, rested));
    EXPECT_TRUE(kd_pictures_equal(rested, sheet.sharp_now()));

    // Out again: where the last sharp frame does not reach, the quick frame
    // shows the sheet alone.
    EXPECT_FALSE(sheet.notch(k_pointer, 5000, true));
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(sheet.notch(k_pointer, 60, true));
    kd_screenshot_window(frame, "wheel_burst_quick_frame_out.png", &before);
    sheet.rest();
    EXPECT_TRUE(kd_pictures_equal(sheet.shown(), sheet.sharp_now()));
}

TEST(WheelBurstWindow, ASingleNotchIsSharpAtOnce)
{
    busy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    EXPECT_FALSE(sheet.notch(k_pointer, 5000));
    EXPECT_EQ(0, frame->frame_info.sharp_owed);
    const wxImage shown = sheet.shown();
    EXPECT_TRUE(kd_pictures_equal(shown, sheet.sharp_now()));
    // The next notch after the wheel rested starts a new burst sharp again.
    EXPECT_FALSE(sheet.notch(k_pointer, MOUSE_WHEEL_REST_MS));
    EXPECT_EQ(0, frame->frame_info.sharp_owed);
}

TEST(WheelBurstWindow, AClickDuringABurstDrawsTheSharpFrameBeforeItActs)
{
    busy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    sheet.notch(k_pointer, 5000);
    ASSERT_TRUE(sheet.notch(k_pointer, 60));
    ASSERT_EQ(1, frame->frame_info.sharp_owed);
    const size_t start = sheet.log().size();
    window_test_click_canvas(frame, window_test_sheet_to_canvas(frame, {2330, 1740}));
    EXPECT_EQ(0, frame->frame_info.sharp_owed);
    const std::string log = sheet.log().substr(start);
    const size_t drawn = log.find("drawing the owed sharp frame");
    const size_t regenerated = log.find("image_regen top", drawn);
    const size_t pressed = log.find("mouse: left down");
    ASSERT_NE(std::string::npos, drawn);
    ASSERT_NE(std::string::npos, pressed);
    EXPECT_LT(drawn, regenerated);
    EXPECT_LT(regenerated, pressed);
    window_test_pump(50);
    const wxImage shown = sheet.shown();
    EXPECT_TRUE(kd_pictures_equal(shown, sheet.sharp_now()));
}
