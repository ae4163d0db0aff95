// The fixed row spacing dialog on the real main frame: the key F, with a
// count placed, opens it; the spacing must span 5 screen pixels; Continue
// starts the row and remembers the spacing, the close button nothing.
#include "core/wx/modal_stack.h"
#include "measure/model/vector_saved_access.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

// Counting on the sheet with one count placed.
void count_placed(measuring_sheet& sheet)
{
    KendavorFrame* frame = sheet.frame;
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
    const double last = t + 1;
    sheet.config()->Write("/Last_Values/Fixed_Row_Spacing", last);
    const wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
        EXPECT_EQ("Feet on center", control_label(dialog, "sp_units"));
        EXPECT_EQ("Minimum: " + two_decimals(t + 0.01), control_label(dialog, "sp_minimum"));
        EXPECT_FALSE(control_enabled(dialog, "sp_continue"));
        EXPECT_TRUE(window_test_find_control(dialog, "sp_use_last")->IsShown());
        EXPECT_EQ(two_decimals(last), control_label(dialog, "sp_last"));
        kd_screenshot_window(dialog, "DLG_Fixed_Space.png", &before);
        // Narrower than 5 screen pixels, not a number, negative: refused.
        for (const char* refused : {"0.001", "", ".", "-3", "4,5"}) {
            window_test_type(dialog, "spacing_txt", refused);
            EXPECT_FALSE(control_enabled(dialog, "sp_continue")) << refused;
            EXPECT_EQ(0, sheet.v()->row_spacing) << refused;
        }
        window_test_click(dialog, "sp_use_last");
        EXPECT_EQ(two_decimals(last),
                  std::string(window_test_control<wxTextCtrl>(dialog, "spacing_txt")->GetValue().utf8_str()));
        EXPECT_TRUE(control_enabled(dialog, "sp_continue"));
        window_test_type(dialog, "spacing_txt", "2");
        EXPECT_TRUE(control_enabled(dialog, "sp_continue"));
        window_test_click(dialog, "sp_continue");
    }));
    vector* v = sheet.v();
    EXPECT_TRUE(v->row_mode);
    EXPECT_TRUE(v->row_fixed);
    EXPECT_EQ(0, v->row_count);
    EXPECT_DOUBLE_EQ(2.0 / 4 * 150, v->row_spacing); // 2 feet at 4 feet per inch, 150 DPI
    EXPECT_EQ(sheet.frame->view.xform.rotation, v->row_rotation);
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
    sheet.config()->Write("/Last_Values/Fixed_Row_Spacing", t - 0.005);
    double stored = 0;
    sheet.config()->Read("/Last_Values/Fixed_Row_Spacing", &stored);
    ASSERT_TRUE(in_fixed_space(sheet, [&](wxWindow* dialog) {
        EXPECT_FALSE(window_test_find_control(dialog, "sp_use_last")->IsShown());
        EXPECT_FALSE(window_test_find_control(dialog, "sp_last")->IsShown());
        auto* field = window_test_control<wxTextCtrl>(dialog, "spacing_txt");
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
    for (const char* stored : {"abc", "0", "-2", "1e400", "nan"}) {
        SCOPED_TRACE(stored);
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
    for (double factor : {0.0, -4.0}) {
        scale->factor = factor;
        window_test_key_on_canvas(sheet.frame, 'f');
        window_test_pump(150);
        EXPECT_FALSE(sheet.v()->row_mode) << factor;
    }
    EXPECT_EQ(0, guard.shown);
    scale->factor = 4;
}
