// The Sheet Options dialog on the real main frame, reached from Select
// Sheet's Options: the options kept in the session and the configuration,
// renumbering a local project's volumes, and every way out bringing Select
// Sheet back through the main timer.
#include "tests/windows/volume_projects.h"

#include "tests/support/screen_capture.h"
#include "tests/windows/window_helpers.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobox.h>

namespace {

using names = std::vector<std::string>;

// Opens Sheet Options through Select Sheet's Options button, runs `act`
// in it, and waits until Select Sheet is back (then closes it).
bool in_sheet_options(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    bool back = false;
    window_test_when_shown("DLG_SheetOptions", [&](wxWindow* d) {
        // Select Sheet comes back when the options end, on a slow machine
        // while volumes_in_select_sheet still runs the loop: its close is
        // ready before.
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* select) {
            back = true;
            window_test_click(select, "ID_close_sheets");
        });
        act(d);
        ran = true;
    });
    if (!volumes_in_select_sheet(frame, [](wxWindow* select) {
            window_test_click(select, "ID_sheet_options");
        }))
        return false;
    if (!window_test_run_until([&] { return ran; }))
        return false;
    const bool closed = window_test_run_until(
        [&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }, 11000);
    window_test_pump(100);
    return closed;
}

int chosen(wxWindow* d, const char* name)
{
    auto* box = window_test_control<wxRadioBox>(d, name);
    return box ? box->GetSelection() : -1;
}

} // namespace

TEST(SheetOptionsWindow, OptionsAreKeptAndEveryExitReturnsToSelectSheet)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({}, &folder);
    ASSERT_TRUE(frame);
    session_info* s = &frame->session_info;
    s->import_dpi = 400;
    s->import_ask_dpi = 1;
    wxImage before;
    ASSERT_TRUE(in_sheet_options(frame, [&](wxWindow* d) {
        EXPECT_FALSE(control_checked(d, "auto_number_volumes"));
        EXPECT_EQ(2, chosen(d, "import_dpi"));
        before = kd_capture_window(d);
        window_test_click(d, "auto_number_volumes");
        window_test_click(d, "auto_insert_dash");
        window_test_choose(d, "import_dpi", 1);
        window_test_choose(d, "import_dpi", 2);
        kd_screenshot_window(d, "DLG_SheetOptions.png", &before);
        window_test_click(d, "sh_opt_continue");
    }));
    EXPECT_EQ(1, s->auto_number_volumes);
    EXPECT_EQ(1, s->auto_insert_dash);
    EXPECT_EQ(400, s->import_dpi);
    EXPECT_EQ(1, s->import_ask_dpi);
    bool on = false;
    long dpi = -1;
    s->config->Read("/UserPreferences/AutoNumberVolumes", &on);
    s->config->Read("/UserPreferences/ImportDPI", &dpi);
    EXPECT_TRUE(on);
    EXPECT_EQ(2, dpi);

    // Reopened, it shows the choices; choice 2 then 0 is 300 without the flag.
    ASSERT_TRUE(in_sheet_options(frame, [&](wxWindow* d) {
        EXPECT_TRUE(control_checked(d, "auto_insert_dash"));
        EXPECT_EQ(2, chosen(d, "import_dpi"));
        window_test_choose(d, "import_dpi", 0);
        window_test_click(d, "auto_insert_dash");
        window_test_click(d, "ID_close_sheet_options");
    }));
    EXPECT_EQ(300, s->import_dpi);
    EXPECT_EQ(0, s->import_ask_dpi);
    EXPECT_EQ(0, s->auto_insert_dash);
    s->config->Read("/UserPreferences/ImportDPI", &dpi);
    EXPECT_EQ(0, dpi);
    // Later tests of this run start from the default options.
    s->auto_number_volumes = 0;
    s->config->Write("/UserPreferences/AutoNumberVolumes", false);
    s->config->Write("/UserPreferences/AutoInsertDash", false);
}

TEST(SheetOptionsWindow, UpdateNumberingRenamesTheStoredVolumes)
{
    std::string folder;
    KendavorFrame* frame =
        open_volume_project({{"07 Civil"}, {"02 - Roof"}, {"Electrical"}}, &folder);
    ASSERT_TRUE(frame);
    session_info* s = &frame->session_info;
    ASSERT_TRUE(in_sheet_options(frame, [&](wxWindow* d) {
        window_test_click(d, "auto_number_volumes");
        window_test_click(d, "update_vol_numbers");
    }));
    EXPECT_EQ((names{"01 Plans", "02 Civil", "03 Roof", "04 Electrical"}),
              stored_volume_names(folder));
    // Empty Cache leaves the project's sheets and brings Select Sheet back.
    ASSERT_TRUE(in_sheet_options(frame, [&](wxWindow* d) {
        window_test_click(d, "auto_number_volumes");
        window_test_click(d, "ID_empty_cache");
    }));
    EXPECT_GT(s->cache_cleared, 0);
    EXPECT_FALSE(kd_test_read_file(folder + "/1_plans_0001.tif").empty());
    EXPECT_EQ(0, s->auto_number_volumes);
}
