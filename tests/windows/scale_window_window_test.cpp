// The Measure Scale window on the real main frame: opened by the key 7 for
// the shown sheet, filled from its scale, Set storing the scale in the
// measurement file and starting the action that asked, the metric system,
// the entries Set refuses, the close button, a window manager's close, the
// checks that open it, and the Peek window's copy.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/peek_frame_header.h"
#include "core/platform_launch.h"
#include "core/util_config.h"
#include "measure/engine/bridge_windows.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <clocale>
#include <unistd.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace {

wxWindow* scale_window(KendavorFrame* frame)
{
    return frame->WIN_MeasureScale;
}

const sheet_scale* sheet_scale_of(KendavorFrame* frame)
{
    return meas_modify__sheet_scale(meas_modify__current_store(&frame->vector),
                                    frame->view.sheet_id);
}

// A project of one 3000 x 2000 sheet at 150 DPI, shown; the scale window
// closed; the flexible units off.
KendavorFrame* open_sheet(std::string* folder = nullptr, int dpi = 150)
{
    KendavorFrame* frame = window_test_frame();
    window_test_sheet sheet;
    sheet.dpi = dpi;
    EXPECT_TRUE(window_test_open_project(frame, {sheet}, folder));
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", false);
    frame->session_info.config->DeleteEntry("/UserPreferences/ScaleWindow/Left");
    frame->session_info.config->DeleteEntry("/UserPreferences/ScaleWindow/Top");
    frame->vector.unit_system = 1;
    return frame;
}

// Opens the window for `request` and waits until it is on the screen.
void open_window(KendavorFrame* frame, int request)
{
    m_measure_scale_open(frame, request);
    EXPECT_TRUE(window_test_wait_mapped(scale_window(frame)));
}

// The text of the project's measurement files.
std::string measurement_files(const std::string& folder)
{
    return kd_test_run("cat '" + folder + "'/*measurements.txt 2>/dev/null");
}

// Counts the text events of the window's text fields while it lives.
struct text_events {
    wxWindow* window;
    int count = 0;
    explicit text_events(wxWindow* w) : window(w)
    {
        window->Bind(wxEVT_TEXT, &text_events::seen, this);
    }
    ~text_events() { window->Unbind(wxEVT_TEXT, &text_events::seen, this); }
    void seen(wxCommandEvent& event)
    {
        count++;
        event.Skip();
    }
};

} // namespace

TEST(ScaleWindow, TheKey7OpensItAndSetStoresTheScale)
{
    std::string folder;
    KendavorFrame* frame = open_sheet(&folder);
    wxWindow* window = scale_window(frame);
    ASSERT_NE(nullptr, window);
    ASSERT_FALSE(window->IsShown());
    // The sheet shows without a scale: the status bar says so, where it
    // will later show the scale set.
    EXPECT_EQ("Scale Not Set", frame->GetStatusBar()->GetStatusText(1).utf8_string());
    kd_screenshot_window(frame->GetStatusBar(), "status_bar_scale_not_set.png");
    wxImage before = kd_capture_screen();
    window_test_key_on_canvas(frame, '7');
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    ASSERT_TRUE(window_test_wait_mapped(window));
    EXPECT_EQ(1, frame->vector.scale_resume_action);
    // The sheet's first scale: 12 inches to the foot, not confirmed yet.
    const sheet_scale* scale = sheet_scale_of(frame);
    ASSERT_NE(nullptr, scale);
    EXPECT_EQ(0, scale->valid);
    wxListBox* list = window_test_control<wxListBox>(window, "ID_imperial_list");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(13, list->GetSelection());
    EXPECT_EQ("12", control_value(window, "ID_imperial_inches"));
    EXPECT_EQ("1:1", control_label(window, "ID_imperial_ratio"));
    EXPECT_FALSE(window_test_find_control(window, "ID_imperial_inches")->IsEnabled());
    EXPECT_TRUE(control_shown(window, "ID_imperial_list"));
    EXPECT_FALSE(control_shown(window, "ID_metric_ratio"));
    EXPECT_FALSE(control_shown(window, "ID_dpi_notice"));

    // 1/4 inch = 1 foot from the list, then Set.
    text_events events(window);
    window_test_choose(window, "ID_imperial_list", 5);
    EXPECT_EQ(".25", control_value(window, "ID_imperial_inches"));
    EXPECT_EQ("4", control_value(window, "ID_imperial_factor"));
    EXPECT_EQ("Feet", control_value(window, "ID_imperial_units2"));
    EXPECT_EQ("1:48", control_label(window, "ID_imperial_ratio"));
    EXPECT_EQ(0, events.count); // fields filled by the program raise no text event
    kd_screenshot_window(window, "WIN_MeasureScale.png", &before);
    window_test_click(window, "ID_MeasureSet");
    EXPECT_FALSE(window->IsShown());
    scale = sheet_scale_of(frame);
    EXPECT_EQ(1, scale->valid);
    EXPECT_DOUBLE_EQ(4, scale->factor);
    EXPECT_STREQ("Feet", scale->units);
    EXPECT_EQ("1/4 Inch = 1 Foot", frame->GetStatusBar()->GetStatusText(1).utf8_string());
    EXPECT_EQ("Imperial",
              frame->session_info.config->Read("/UserPreferences/System_of_Measure").utf8_string());
    // Its place is remembered.
    EXPECT_NE(-1, frame->session_info.config->ReadLong("/UserPreferences/ScaleWindow/Left", -1));
    // The Item Creator, which asked, starts again once the handler is done.
    ASSERT_TRUE(window_test_close_when_shown("DLG_ItemCreator", "ID_close_groups"));
    window_test_close_project(frame);
    const std::string file = measurement_files(folder);
    EXPECT_NE(std::string::npos, file.find("units=Feet\nfactor=4\n")) << file;
}

TEST(ScaleWindow, MetricShowsItsOwnControls)
{
    KendavorFrame* frame = open_sheet();
    wxWindow* window = scale_window(frame);
    ASSERT_TRUE(meas_modify__set_scale(&frame->vector, frame->view.sheet_id, 4, "Feet", 3000, 2000,
                                       true));
    open_window(frame, SCALE_REQUEST_NONE);
    wxImage before = kd_capture_window(window);
    window_test_choose(window, "ID_system_of_measure", 1);
    // 1/4 inch = 1 foot in metric terms: 1:48 in feet.
    EXPECT_EQ("48", control_value(window, "ID_metric_ratio"));
    EXPECT_EQ(3, window_test_control<wxRadioBox>(window, "ID_metric_units")->GetSelection());
    EXPECT_EQ(3, frame->metric_unit_index);
    EXPECT_TRUE(control_shown(window, "ID_metric_ratio"));
    EXPECT_TRUE(control_shown(window, "ID_metric_list"));
    EXPECT_FALSE(control_shown(window, "ID_imperial_inches"));
    EXPECT_FALSE(control_shown(window, "ID_metric_pixels"));
    window_test_pump(200);
    kd_screenshot_window(window, "WIN_MeasureScale_metric.png", &before);
    // 1:100 in meters, from the list; Set stores 2.54 meters per inch.
    window_test_choose(window, "ID_metric_units", 1);
    window_test_choose(window, "ID_metric_list", 10, true);
    EXPECT_FALSE(window->IsShown());
    EXPECT_DOUBLE_EQ(2.54, sheet_scale_of(frame)->factor);
    EXPECT_STREQ("Meters", sheet_scale_of(frame)->units);
    EXPECT_EQ(2, frame->vector.unit_system);
    EXPECT_EQ("Metric",
              frame->session_info.config->Read("/UserPreferences/System_of_Measure").utf8_string());
    // Back to imperial without flexible units: 1:100 is .12 inches per foot.
    open_window(frame, SCALE_REQUEST_NONE);
    window_test_choose(window, "ID_system_of_measure", 0);
    EXPECT_EQ(".12", control_value(window, "ID_imperial_inches"));
    EXPECT_EQ("8.333333", control_value(window, "ID_imperial_factor"));
    EXPECT_EQ("1:100", control_label(window, "ID_imperial_ratio"));
    m_measure_scale_close(frame, wxID_CANCEL);
    frame->vector.unit_system = 1;
}

TEST(ScaleWindow, SetRefusesBadEntriesAndKeepsTheWindowOpen)
{
    KendavorFrame* frame = open_sheet();
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", true);
    wxWindow* window = scale_window(frame);
    open_window(frame, SCALE_REQUEST_ITEM_CREATOR);
    EXPECT_TRUE(window_test_find_control(window, "ID_imperial_inches")->IsEnabled());
    const std::string drawing_inches =
        "Please enter Drawing Inches or Units per Inch. (Greater than zero.)";
    struct row {
        const char* inches;
        const char* units;
        const char* message;   // null: accepted
        const char* mirrored;  // what the factor field shows
    } rows[] = {
        {"", "Feet", drawing_inches.c_str(), ""},
        {"abc", "Feet", drawing_inches.c_str(), ""},
        {"-4", "Feet", drawing_inches.c_str(), ""},
        {"0", "Feet", drawing_inches.c_str(), ""},
        {"1e999", "Feet", drawing_inches.c_str(), ""},
        {"nan", "Feet", drawing_inches.c_str(), ""},
        {"0,25", "Feet", drawing_inches.c_str(), ""},
        {".5", "", "Please enter Output Units", "2"},
        // A mirror longer than the 9 characters typing allows shows whole.
        {".003", "", "Please enter Output Units", "333.333333"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.inches) + "|" + r.units);
        window_test_answers answers;
        text_events events(window);
        window_test_type(window, "ID_imperial_units", r.units);
        window_test_type(window, "ID_imperial_inches", r.inches);
        EXPECT_EQ(r.mirrored, control_value(window, "ID_imperial_factor"));
        EXPECT_EQ(r.units, control_value(window, "ID_imperial_units2"));
        // Only the typing raised text events, never the mirrors.
        EXPECT_LE(events.count, 2);
        window_test_click(window, "ID_MeasureSet");
        EXPECT_EQ(std::vector<std::string>{r.message}, answers.texts);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(0, sheet_scale_of(frame)->valid);
    }
    // "inches" asks; No keeps the window, Yes stores.
    {
        window_test_answers answers;
        answers.answer = [](const std::string&) { return wxID_NO; };
        window_test_type(window, "ID_imperial_units", "inches");
        window_test_type(window, "ID_imperial_inches", "2");
        window_test_click(window, "ID_MeasureSet");
        EXPECT_EQ(std::vector<std::string>{"Are you sure you want the Scaled Output Units to be "
                                           "Inches?"},
                  answers.texts);
        EXPECT_TRUE(window->IsShown());
        answers.answer = nullptr;
        window_test_click(window, "ID_MeasureSet");
        EXPECT_FALSE(window->IsShown());
        EXPECT_STREQ("inches", sheet_scale_of(frame)->units);
        EXPECT_DOUBLE_EQ(0.5, sheet_scale_of(frame)->factor);
    }
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", false);
}

TEST(ScaleWindow, TheCloseButtonChangesNothing)
{
    KendavorFrame* frame = open_sheet();
    wxWindow* window = scale_window(frame);
    open_window(frame, SCALE_REQUEST_ITEM_CREATOR);
    window_test_choose(window, "ID_imperial_list", 5);
    window_test_choose(window, "ID_system_of_measure", 1);
    window_test_click(window, "ID_close_scale");
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(0, sheet_scale_of(frame)->valid);
    EXPECT_NEAR(0.083333, sheet_scale_of(frame)->factor, 1e-6);
    EXPECT_EQ(1, frame->vector.unit_system);
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
}

TEST(ScaleWindow, AWindowManagersCloseHidesItAndTheKeyOpensItAgain)
{
    KendavorFrame* frame = open_sheet();
    wxWindow* window = scale_window(frame);
    window_test_key_on_canvas(frame, '7');
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    ASSERT_TRUE(window_test_wait_mapped(window));
    const std::string command = std::string(KD_X_CLOSE_WINDOW) + " 'Measure Scale' " +
                                std::to_string(getpid());
    ASSERT_EQ(0, system(command.c_str()) >> 8);
    ASSERT_TRUE(window_test_run_until([&] { return !window->IsShown(); }, 5000));
    // Still the frame's window: hidden, not destroyed.
    EXPECT_EQ(window, scale_window(frame));
    EXPECT_EQ(window, window_test_window("WIN_MeasureScale"));
    window_test_key_on_canvas(frame, '7');
    EXPECT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    EXPECT_TRUE(window_test_wait_mapped(window));
    m_measure_scale_close(frame, wxID_CANCEL);
}

TEST(ScaleWindow, ChecksAnswerWithoutTheWindowWhenTheyCan)
{
    KendavorFrame* frame = open_sheet();
    wxWindow* window = scale_window(frame);
    // No scale yet: the window opens for the asking action.
    EXPECT_FALSE(m_check_sheet_scale(frame, SCALE_REQUEST_MEASURE_TOOL));
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(window_test_wait_mapped(window));
    EXPECT_EQ(SCALE_REQUEST_MEASURE_TOOL, frame->vector.scale_resume_action);
    // Opening again replaces the request.
    EXPECT_FALSE(m_check_sheet_scale(frame, SCALE_REQUEST_KENDA_CREATOR));
    EXPECT_EQ(SCALE_REQUEST_KENDA_CREATOR, frame->vector.scale_resume_action);
    m_measure_scale_close(frame, wxID_CANCEL);
    // Unchanged entries on a scale not valid yet: Set stores it valid.
    open_window(frame, SCALE_REQUEST_NONE);
    window_test_click(window, "ID_MeasureSet");
    EXPECT_EQ(1, sheet_scale_of(frame)->valid);
    EXPECT_NEAR(0.083333, sheet_scale_of(frame)->factor, 1e-6);
    EXPECT_TRUE(m_check_sheet_scale(frame, SCALE_REQUEST_MEASURE_TOOL));
    EXPECT_FALSE(window->IsShown());
    window_test_close_project(frame);

    // Annotations on an image without a real resolution take the stored
    // scale as it is; with a factor of 0 they are not started.
    frame = open_sheet(nullptr, 1);
    EXPECT_EQ(0, sheet_scale_of(frame)->valid);
    EXPECT_TRUE(m_check_sheet_scale(frame, SCALE_REQUEST_ANNOTATION));
    EXPECT_EQ(1, sheet_scale_of(frame)->valid);
    EXPECT_FALSE(window->IsShown());
    const_cast<sheet_scale*>(sheet_scale_of(frame))->valid = 0;
    const_cast<sheet_scale*>(sheet_scale_of(frame))->factor = 0;
    EXPECT_FALSE(m_check_sheet_scale(frame, SCALE_REQUEST_ANNOTATION));
    EXPECT_FALSE(m_check_sheet_scale(frame, SCALE_REQUEST_ITEM_CREATOR));
    EXPECT_FALSE(window->IsShown()); // no factor: the window does not open
}

TEST(ScaleWindow, ThePeekCopyWorksOnThePeekWindowsRecords)
{
    KendavorFrame* frame = open_sheet();
    PeekFrame* peek = frame->peek_frame;
    ASSERT_NE(nullptr, peek);
    // The Peek window shows the same sheet of the same store.
    peek->vector.current_phase = frame->vector.current_phase;
    peek->vector.phase_stores = frame->vector.phase_stores;
    peek->vector.unit_system = 1;
    peek->view.sheet_id = frame->view.sheet_id;
    peek->view.xform = frame->view.xform;
    peek->frame_info.volume_id = frame->frame_info.volume_id;
    frame->session_info.config->DeleteEntry("/UserPreferences/ScalePeekWindow/Left");

    EXPECT_FALSE(m_check_peek_sheet_scale(peek, SCALE_REQUEST_RULER));
    wxWindow* window = peek->modeless;
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(window_test_wait_mapped(window));
    EXPECT_EQ(nullptr, window_test_find_control(window, "ID_MeasureKnown"));
    EXPECT_FALSE(scale_window(frame)->IsShown());
    window_test_choose(window, "ID_imperial_list", 3);
    window_test_click(window, "ID_MeasureSet");
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(1, sheet_scale_of(frame)->valid);
    EXPECT_DOUBLE_EQ(8, sheet_scale_of(frame)->factor);
    EXPECT_NE(-1, frame->session_info.config->ReadLong("/UserPreferences/ScalePeekWindow/Left", -1));
    // The ruler that asked is switched on in the Peek window.
    EXPECT_TRUE(window_test_run_until([&] { return peek->frame_info.ruler_shown != 0; }, 5000));
    EXPECT_EQ(0, frame->frame_info.ruler_shown);
    peek->frame_info.ruler_shown = 0;
    peek->vector.phase_stores = nullptr;
    peek->vector.current_phase = -1;
    peek->frame_info.volume_id = -1;
}

TEST(ScaleWindow, ADecimalCommaUserReadsAndTypesCommas)
{
    KendavorFrame* frame = open_sheet();
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", true);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    wxWindow* window = scale_window(frame);
    open_window(frame, SCALE_REQUEST_NONE);
    window_test_choose(window, "ID_imperial_list", 5);
    EXPECT_EQ(",25", control_value(window, "ID_imperial_inches"));
    EXPECT_EQ("4", control_value(window, "ID_imperial_factor"));
    // Typed with the comma, mirrored with the comma, read with the comma.
    window_test_type(window, "ID_imperial_inches", "0,5");
    EXPECT_EQ("2", control_value(window, "ID_imperial_factor"));
    window_test_type(window, "ID_imperial_factor", "8");
    EXPECT_EQ(",125", control_value(window, "ID_imperial_inches"));
    EXPECT_EQ(3, window_test_control<wxListBox>(window, "ID_imperial_list")->GetSelection());
    window_test_type(window, "ID_imperial_inches", "0,7");
    EXPECT_EQ("1:17,14", control_label(window, "ID_imperial_ratio"));
    window_test_click(window, "ID_MeasureSet");
    setlocale(LC_NUMERIC, "C");
    EXPECT_FALSE(window->IsShown());
    EXPECT_NEAR(1 / 0.7, sheet_scale_of(frame)->factor, 1e-9);
    frame->session_info.config->Write("/UserPreferences/Specialty/FlexibleUnits", false);
}

namespace {
std::vector<std::string> scale_launched;
int record_scale_launch(const char* const* argv)
{
    scale_launched.push_back(std::string(argv[0]) + " " + (argv[1] ? argv[1] : ""));
    return 1;
}
} // namespace

TEST(ScaleWindow, HelpOpensItsPageUnderTheWebOrigin)
{
    KendavorFrame* frame = open_sheet();
    wxConfigBase* config = frame->session_info.config;
    config->Write("/Server/WebOrigin", "https://help.example.test");
    platform_set_launcher(record_scale_launch);
    scale_launched.clear();
    open_window(frame, SCALE_REQUEST_NONE);
    window_test_click(scale_window(frame), "ID_measure_scale_help");
    // Without a web origin there is no page to open.
    config->DeleteEntry("/Server/WebOrigin");
    window_test_click(scale_window(frame), "ID_measure_scale_help");
    platform_set_launcher(nullptr);
    EXPECT_EQ(std::vector<std::string>{"xdg-open https://help.example.test/help_topics/measurescale.php"},
              scale_launched);
    m_measure_scale_close(frame, wxID_CANCEL);
}
