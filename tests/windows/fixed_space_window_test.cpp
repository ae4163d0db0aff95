// The fixed row spacing dialog on the real main frame: the key F, with a
// count placed, opens it; the spacing must span 5 screen pixels; Continue
// starts the row and remembers the spacing, the close button nothing; on a
// sheet without a resolution the spacing is in its units per pixel.
#include "core/wx/modal_stack.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/sheet_pointer.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

// Counting on the sheet with one count placed.
void count_placed(measuring_sheet& sheet)
{
    KendavorFrame* frame = sheet.frame;
    // The tool is chosen before measuring is switched on, and the click then places the count that
    // the key F needs.
    sheet.v()->tool = MEASURE_TOOL_COUNT;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
    window_test_click_sheet(frame, {600, 600});
}

// The key F as the user presses it, with `act` run in the dialog.
bool in_fixed_space(measuring_sheet& sheet, const std::function<void(wxWindow*)>& act)
{
    return in_dialog("DLG_Fixed_Space", [&] { window_test_key_on_canvas(sheet.frame, 'f'); }, act,
                     5000);
}

// 5 screen pixels in sheet units at the view's zoom, plus 0.01.
double threshold(measuring_sheet& sheet)
{
    // 5 / zoom turns screen pixels into sheet pixels, / 150 into inches and * 4 into feet, so this
    // holds only for a sheet of 150 DPI at 4 feet per inch. At zoom 0.5: 10 pixels, 0.267 feet,
    // 0.277 with the 0.01.
    return 5 / sheet.frame->view.xform.zoom / 150 * 4 + 0.01;
}

std::string two_decimals(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.02f", value);
    return text;
}

} // namespace

TEST(FixedSpaceWindow, TheKeyFOpensItAndContinueStartsTheRow)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    count_placed(sheet);
    const double t = threshold(sheet);
    // One foot above the threshold, so the remembered value is large enough to be offered.
    const double last = t + 1;
    sheet.config()->Write("/Last_Values/Fixed_Row_Spacing", last);
    const wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
        EXPECT_EQ("Feet on center", control_label(dialog, "sp_units"));
        // The label lies another 0.01 above the threshold. Rounding to two decimals lowers it by
        // 0.005 at most, so the printed minimum is never below the threshold itself: 0.277 gives
        // "0.29".
        EXPECT_EQ("Minimum: " + two_decimals(t + 0.01), control_label(dialog, "sp_minimum"));
        EXPECT_FALSE(control_enabled(dialog, "sp_continue"));
        EXPECT_TRUE(window_test_find_control(dialog, "sp_use_last")->IsShown());
        EXPECT_EQ(two_decimals(last), control_label(dialog, "sp_last"));
        kd_screenshot_window(dialog, "DLG_Fixed_Space.png", &before);
        // Narrower than 5 screen pixels, not a number, negative: refused.
        for (const char* refused : {"0.001", "", ".", "-3", "4,5"}) {
            window_test_type(dialog, "spacing_txt", refused);
            EXPECT_FALSE(control_enabled(dialog, "sp_continue")) << refused;
            // Refused text must not reach the measuring state either.
            EXPECT_EQ(0, sheet.v()->row_spacing) << refused;
        }
        window_test_click(dialog, "sp_use_last");
        EXPECT_EQ(two_decimals(last),
                  std::string(window_test_control<wxTextCtrl>(dialog, "spacing_txt")->GetValue().utf8_str()));
        EXPECT_TRUE(control_enabled(dialog, "sp_continue"));
        // Replaces the offered value, so that what is stored later can only come from the typed
        // text. 2 feet exceeds the threshold at any zoom above about 0.07.
        window_test_type(dialog, "spacing_txt", "2");
        EXPECT_TRUE(control_enabled(dialog, "sp_continue"));
        window_test_click(dialog, "sp_continue");
    }));
    vector* v = sheet.v();
    EXPECT_TRUE(v->row_mode);
    EXPECT_TRUE(v->row_fixed);
    // The row is started but has no counts of its own yet.
    EXPECT_EQ(0, v->row_count);
    EXPECT_DOUBLE_EQ(2.0 / 4 * 150, v->row_spacing); // 2 feet at 4 feet per inch, 150 DPI
    EXPECT_EQ(sheet.frame->view.xform.rotation, v->row_rotation);
    // Starts at 0, so a key that cannot be read fails the check.
    double remembered = 0;
    sheet.config()->Read("/Last_Values/Fixed_Row_Spacing", &remembered);
    EXPECT_EQ(2, remembered);
}

TEST(FixedSpaceWindow, CloseStartsNoRowAndASmallLastValueIsNotOffered)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    count_placed(sheet);
    const double t = threshold(sheet);
    // Half a hundredth under the threshold: just too small to be offered.
    sheet.config()->Write("/Last_Values/Fixed_Row_Spacing", t - 0.005);
    double stored = 0;
    // Read back because the configuration may not return the very double that was written; the
    // exact comparison at the end needs the value it really holds.
    sheet.config()->Read("/Last_Values/Fixed_Row_Spacing", &stored);
    ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
        EXPECT_FALSE(window_test_find_control(dialog, "sp_use_last")->IsShown());
        EXPECT_FALSE(window_test_find_control(dialog, "sp_last")->IsShown());
        auto* field = window_test_control<wxTextCtrl>(dialog, "spacing_txt");
        // Eleven digits, one more than the field may hold.
        window_test_type(dialog, "spacing_txt", "12345678901");
        EXPECT_LE(field->GetValue().length(), 10u);
        window_test_click(dialog, "ID_close_spacing");
    }));
    EXPECT_FALSE(sheet.v()->row_mode);
    double remembered = 0;
    sheet.config()->Read("/Last_Values/Fixed_Row_Spacing", &remembered);
    EXPECT_EQ(stored, remembered);
}

TEST(FixedSpaceWindow, ARememberedValueThatIsNoSpacingIsNotOffered)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    count_placed(sheet);
    // Besides plain text, zero and a negative: 1e400 is beyond the range of a double, and nan
    // compares false with everything, so a mere "less than the minimum" test would let it through.
    for (const char* stored : {"abc", "0", "-2", "1e400", "nan"}) {
        SCOPED_TRACE(stored);
        // Written as text, so that the key can hold what is no number.
        sheet.config()->Write("/Last_Values/Fixed_Row_Spacing", stored);
        ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
            EXPECT_FALSE(window_test_find_control(dialog, "sp_use_last")->IsShown());
            window_test_click(dialog, "ID_close_spacing");
        }));
    }
}

TEST(FixedSpaceWindow, AScaleWithoutAPositiveFactorOpensNothing)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    count_placed(sheet);
    sheet_scale* scale = meas_modify__sheet_scale(sheet.store(), sheet.frame->view.sheet_id);
    ASSERT_NE(nullptr, scale);
    dialog_guard guard("DLG_Fixed_Space");
    // The spacing in pixels is feet / factor * DPI: 0 would divide by zero, and -4 would turn 2
    // feet into -75 pixels.
    for (double factor : {0.0, -4.0}) {
        scale->factor = factor;
        window_test_key_on_canvas(sheet.frame, 'f');
        // There is no event to wait for when nothing should open, so the dialog gets a fixed time
        // to appear.
        window_test_pump(150);
        EXPECT_FALSE(sheet.v()->row_mode) << factor;
    }
    EXPECT_EQ(0, guard.shown);
    scale->factor = 4;
}

TEST(FixedSpaceWindow, ASheetWithoutAResolutionSpacesInItsUnitsPerPixel)
{
    // The row is drawn with the real pointer, so the test is skipped where it cannot be moved.
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    window_test_sheet bare;
    bare.dpi = 0; // an image that tells no resolution
    measuring_sheet sheet({bare});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int id = frame->view.sheet_id;
    // With a DPI of 1 the same formula works per pixel: 2 / 0.02 * 1 = 100.
    ASSERT_EQ(1, meas_modify__sheet_scale(sheet.store(), id)->dpi);
    // 0.02 feet per pixel: 2 feet are 100 pixels.
    ASSERT_TRUE(meas_modify__set_scale(sheet.v(), id, 0.02, "Feet", frame->view.xform.image_w,
                                       frame->view.xform.image_h, true));
    const int place_point = sheet.v()->place_pt_zoom_action;
    sheet.v()->place_pt_zoom_action = 9;
    // Pointer events go to the window under the pointer, so the frame has to be on top.
    frame->Raise();
    count_placed(sheet);
    // threshold() assumes 150 DPI and 4 feet per inch; here a pixel is 0.02 feet. At zoom 0.5: 10
    // * 0.02 + 0.01 = 0.21.
    const double t = 5 / frame->view.xform.zoom * 0.02 + 0.01;
    ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
        EXPECT_EQ("Minimum: " + two_decimals(t + 0.01), control_label(dialog, "sp_minimum"));
        window_test_type(dialog, "spacing_txt", "2");
        window_test_click(dialog, "sp_continue");
    }));
    vector* v = sheet.v();
    ASSERT_TRUE(v->row_mode);
    EXPECT_DOUBLE_EQ(100, v->row_spacing);
    // The row follows the mouse: four more counts a hundred pixels apart.
    const int n = sheet.store()->in_progress;
    const geom_point first = sheet.store()->measurements[n].points[0];
    // 430 pixels hold four whole steps of 100; the spare 30 keep rounding from losing the fourth
    // or adding a fifth.
    ASSERT_TRUE(sheet_pointer_move(frame, {first.x + 430, first.y}));
    EXPECT_TRUE(window_test_run_until([&] { return v->row_position_count == 4; }, 3000))
        << v->row_position_count;
    EXPECT_EQ("Draw Row, Fixed Spacing (2): Click to finish (count 5)",
              std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()));
    kd_screenshot_window(frame, "fixed_row_without_resolution.png");
    sheet_pointer_click();
    EXPECT_FALSE(v->row_mode);
    const saved_measure& counts = sheet.store()->measurements[n];
    // Fatal on a mismatch, because the loop below reads points 1 to 4.
    ASSERT_EQ(5, counts.point_count);
    for (int k = 1; k < 5; k++) {
        EXPECT_NEAR(first.x + 100 * k, counts.points[k].x, 1) << k;
        EXPECT_NEAR(first.y, counts.points[k].y, 1) << k;
    }
    sheet.v()->place_pt_zoom_action = place_point;
}
