// Known-distance calibration on the real main frame: the scale window's
// Known Distance, two clicks on the sheet, the dialog over its line, the
// true length, and the calibrated scale in the measurement file.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "core/report_issue.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

sheet_scale* current_sheet_scale(KendavorFrame* frame)
{
    return meas_modify__sheet_scale(meas_modify__current_store(&frame->vector),
                                    frame->view.sheet_id);
}

// A 150-DPI sheet shown at 100 %, the scale window open for the Item
// Creator with 1/4 inch = 1 foot chosen.
KendavorFrame* calibrating(std::string* folder)
{
    KendavorFrame* frame = window_test_frame();
    window_test_sheet sheet;
    sheet.dpi = 150;
    EXPECT_TRUE(window_test_open_project(frame, {sheet}, folder));
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", false);
    frame->vector.unit_system = 1;
    wxCommandEvent zoom;
    frame->OnTBZoom100(zoom);
    window_test_pump(200);
    m_measure_scale_open(frame, SCALE_REQUEST_ITEM_CREATOR);
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    window_test_choose(frame->WIN_MeasureScale, "ID_imperial_list", 5);
    return frame;
}

// The line: 375 sheet pixels along a row below the middle of the sheet,
// where the dialog centred on the window leaves it in sight.
const geom_point k_start{1300, 1250};
const geom_point k_end{1675, 1250};

} // namespace

TEST(KnownDistanceWindow, ALineOfKnownLengthSetsTheScale)
{
    // Its picture is of the whole screen: no other test's window may show.
    if (kd_test_on_own_display())
        return;
    std::string folder;
    KendavorFrame* frame = calibrating(&folder);
    wxSize client = frame->frame_info.canvas->GetClientSize();
    for (geom_point p : {k_start, k_end})
        ASSERT_TRUE(wxRect(client).Contains(window_test_sheet_to_canvas(frame, p)));
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    EXPECT_FALSE(frame->WIN_MeasureScale->IsShown());
    EXPECT_EQ(1, frame->vector.known_distance);
    EXPECT_EQ(1, frame->frame_info.measuring_cursor);
    EXPECT_EQ("Select Two Points to define a Known Distance for setting the scale",
              frame->GetStatusBar()->GetStatusText(0).utf8_string());
    // The provisional scale: stored, not yet valid, and described in the
    // status bar while its two points are placed.
    EXPECT_DOUBLE_EQ(4, current_sheet_scale(frame)->factor);
    EXPECT_EQ(0, current_sheet_scale(frame)->valid);
    EXPECT_EQ("1/4 Inch = 1 Foot", frame->GetStatusBar()->GetStatusText(1).utf8_string());

    wxImage before = kd_capture_window(frame);
    bool shown = false;
    window_test_when_shown("DLG_MeasureKnown", [&](wxWindow* dialog) {
        shown = true;
        EXPECT_EQ("You just placed a line 2.50 inches long.", control_label(dialog, "ID_intro"));
        EXPECT_EQ("10", control_value(dialog, "ID_length"));
        EXPECT_EQ(" Feet long.", control_label(dialog, "ID_units"));
        kd_screenshot_screen("DLG_MeasureKnown.png", &before);
        window_test_type(dialog, "ID_length", "20");
        window_test_click(dialog, "ID_KnownContinue");
    });
    window_test_click_sheet(frame, k_start);
    EXPECT_EQ(2, frame->vector.known_distance);
    window_test_click_sheet(frame, k_end);
    ASSERT_TRUE(window_test_run_until([&] { return shown && frame->vector.known_distance == 0; }));
    EXPECT_DOUBLE_EQ(8, current_sheet_scale(frame)->factor);
    EXPECT_EQ(1, current_sheet_scale(frame)->valid);
    EXPECT_EQ("1/8 Inch = 1 Foot", frame->GetStatusBar()->GetStatusText(1).utf8_string());
    EXPECT_EQ(0, frame->frame_info.measuring_cursor);
    ASSERT_TRUE(window_test_close_when_shown("DLG_ItemCreator", "ID_close_groups"));
    window_test_close_project(frame);
    const std::string file = kd_test_run("cat '" + folder + "'/*measurements.txt");
    EXPECT_NE(std::string::npos, file.find("units=Feet\nfactor=8\n")) << file;
}

// The dialog has no default button: Enter typed in the length ends nothing
// (the keys after it still reach the field, the dialog stays open and says
// nothing); Continue then takes the length.
TEST(KnownDistanceWindow, EnterInTheLengthLeavesTheDialogOpen)
{
    KendavorFrame* frame = calibrating(nullptr);
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    bool typed = false;
    window_test_when_shown("DLG_MeasureKnown", [&](wxWindow* dialog) {
        auto* length = window_test_control<wxTextCtrl>(dialog, "ID_length");
        ASSERT_NE(nullptr, length);
        window_test_answers answers;
        // Typed over the proposed length, as a user does, then Enter and
        // one more digit.
        dialog->Raise();
        length->SetFocus();
        length->SelectAll();
        window_test_pump(100);
        wxUIActionSimulator keys;
        keys.Text("20");
        keys.Char(WXK_RETURN);
        keys.Text("0");
        window_test_run_until([&] { return length->GetValue() == "200"; }, 3000);
        // A button pressed by the Enter acts once the loop is idle, after
        // the digit: the loop runs on for a while to give it its chance.
        window_test_run_until([&] { return !window_test_is_open(dialog); }, 500);
        EXPECT_EQ("200", length->GetValue().utf8_string());
        EXPECT_TRUE(window_test_is_open(dialog));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
        EXPECT_EQ(0, current_sheet_scale(frame)->valid) << "the scale is still provisional";
        if (window_test_is_open(dialog)) {
            kd_screenshot_window(dialog, "DLG_MeasureKnown_typed.png");
            window_test_type(dialog, "ID_length", "20");
            window_test_click(dialog, "ID_KnownContinue");
        }
        typed = true;
    });
    window_test_click_sheet(frame, k_start);
    window_test_click_sheet(frame, k_end);
    ASSERT_TRUE(window_test_run_until([&] { return typed && frame->vector.known_distance == 0; }));
    EXPECT_DOUBLE_EQ(8, current_sheet_scale(frame)->factor);
    EXPECT_EQ(1, current_sheet_scale(frame)->valid);
    ASSERT_TRUE(window_test_close_when_shown("DLG_ItemCreator", "ID_close_groups"));
}

TEST(KnownDistanceWindow, RefusedLengthsCloseAndTheProposedLength)
{
    std::string folder;
    KendavorFrame* frame = calibrating(&folder);
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    // Lengths the dialog refuses keep it open; 9 characters at most.
    int ended = 0;
    window_test_when_shown("DLG_MeasureKnown", [&](wxWindow* dialog) {
        auto* length = window_test_control<wxTextCtrl>(dialog, "ID_length");
        window_test_answers answers;
        for (const char* typed : {"", "abc", "0", "-3", "inf", "nan"}) {
            window_test_type(dialog, "ID_length", typed);
            window_test_click(dialog, "ID_KnownContinue");
            EXPECT_TRUE(dialog->IsShown()) << typed;
        }
        EXPECT_EQ(6u, answers.texts.size());
        EXPECT_EQ("Please enter Calibrate Length. (Greater than zero.)", answers.texts.back());
        length->SetFocus();
        length->ChangeValue(wxString());
        for (char digit : std::string("12345678901234"))
            length->WriteText(wxString(1, digit)); // typed one key at a time
        EXPECT_EQ("123456789", length->GetValue().utf8_string());
        // The proposed length reproduces the provisional scale.
        window_test_type(dialog, "ID_length", "10");
        window_test_click(dialog, "ID_KnownContinue");
        ended++;
    });
    window_test_click_sheet(frame, k_start);
    window_test_click_sheet(frame, k_end);
    ASSERT_TRUE(window_test_run_until([&] { return ended && frame->vector.known_distance == 0; }));
    // The provisional scale becomes valid, and the action resumes.
    EXPECT_DOUBLE_EQ(4, current_sheet_scale(frame)->factor);
    EXPECT_EQ(1, current_sheet_scale(frame)->valid);
    ASSERT_TRUE(window_test_close_when_shown("DLG_ItemCreator", "ID_close_groups"));

    // Close: the line goes, the mode ends, the scale stays, nothing resumes.
    m_measure_scale_open(frame, SCALE_REQUEST_ITEM_CREATOR);
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    window_test_choose(frame->WIN_MeasureScale, "ID_imperial_list", 3);
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    window_test_when_shown("DLG_MeasureKnown", [&](wxWindow* dialog) {
        window_test_click(dialog, "ID_close_known_distance");
        ended++;
    });
    window_test_click_sheet(frame, k_start);
    window_test_click_sheet(frame, k_end);
    ASSERT_TRUE(window_test_run_until([&] { return ended == 2 && frame->vector.known_distance == 0; }));
    EXPECT_DOUBLE_EQ(8, current_sheet_scale(frame)->factor); // the provisional 1/8 inch
    EXPECT_TRUE(geom_is_no_point(frame->vector.anchor));
    window_test_pump(300);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
}

TEST(KnownDistanceWindow, KnownDistanceChecksTheEntriesFirst)
{
    KendavorFrame* frame = calibrating(nullptr);
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", true);
    m_measure_scale_open(frame, SCALE_REQUEST_ITEM_CREATOR);
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    wxWindow* window = frame->WIN_MeasureScale;
    struct row {
        const char* inches;
        const char* units;
        const char* message;
    } rows[] = {
        {"", "Feet", "Please enter Drawing Inches or Units per Inch. (Greater than zero.)"},
        {"-4", "Feet", "Please enter Drawing Inches or Units per Inch. (Greater than zero.)"},
        {".25", "", "Please enter Output Units"},
        {".25", "foot", "Are you sure you want the Scaled Output Units to be Foot?\nThe plural form "
                        "is recommended."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.inches) + "|" + r.units);
        window_test_answers answers;
        answers.answer = [](const std::string&) { return wxID_NO; };
        window_test_type(window, "ID_imperial_units", r.units);
        window_test_type(window, "ID_imperial_inches", r.inches);
        window_test_click(window, "ID_MeasureKnown");
        EXPECT_EQ(std::vector<std::string>{r.message}, answers.texts);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(0, frame->vector.known_distance);
    }
    m_measure_scale_close(frame, wxID_CANCEL);
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", false);
}

TEST(KnownDistanceWindow, NoScaleRecordEndsTheModeBeforeTheReport)
{
    KendavorFrame* frame = calibrating(nullptr);
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    int ended = 0;
    window_test_when_shown("DLG_MeasureKnown", [&](wxWindow* dialog) {
        current_sheet_scale(frame)->dpi = 0; // the record lost its resolution
        window_test_click(dialog, "ID_KnownContinue");
        ended++;
    });
    window_test_click_sheet(frame, k_start);
    window_test_click_sheet(frame, k_end);
    ASSERT_TRUE(window_test_run_until([&] { return ended == 1; }));
    window_test_pump(200);
    EXPECT_EQ(0, frame->vector.known_distance);
    std::string reported;
    EXPECT_TRUE(report__issue_reported(&reported));
    EXPECT_NE(std::string::npos, reported.find("vecter_dialog:1001"));
    EXPECT_DOUBLE_EQ(4, current_sheet_scale(frame)->factor);
    current_sheet_scale(frame)->dpi = 150;
}

TEST(KnownDistanceWindow, WithoutAScaleRecordTheLineIsNotLeftWaiting)
{
    KendavorFrame* frame = calibrating(nullptr);
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    window_test_click_sheet(frame, k_start);
    // The sheet's scale record goes before the second point.
    vector_saved* store = meas_modify__current_store(&frame->vector);
    const int scales = store->scale_count;
    store->scale_count = 0;
    window_test_click_sheet(frame, k_end);
    window_test_pump(200);
    EXPECT_FALSE(frame->DLG_MeasureKnown->IsShown());
    EXPECT_EQ(0, frame->vector.known_distance);
    EXPECT_EQ(0, frame->frame_info.measuring_cursor);
    store->scale_count = scales;
}
