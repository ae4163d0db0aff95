// The Item Creator Options dialog on the real main frame, opened by the
// Item Creator's Options button: unit substitutes stored on the stand-in
// server and shown in the Item Creator at once, the scroll direction and
// the preferences, and the close button's refresh.
#include "tests/windows/item_windows.h"

#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"
#include "tools/server/kdserver.h"

#include "core/util_string.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>

namespace {

// Runs `act` in the Options dialog opened from the Item Creator's button,
// then `after` in the Item Creator once the dialog has closed, and closes
// the Item Creator.
bool in_options(KendavorFrame* frame, const std::function<void(wxWindow*)>& act,
                const std::function<void(wxWindow*)>& after)
{
    return items_in_item_creator(frame, [&](wxWindow* creator) {
        bool ran = false;
        window_test_when_shown("DLG_ItemCreatorOptions", [&](wxWindow* w) {
            act(w);
            ran = true;
        });
        window_test_click(creator, "item_creator_options");
        window_test_run_until(
            [&] { return ran && !window_test_is_open(frame->DLG_ItemCreatorOptions); });
        after(creator);
        window_test_click(creator, "ID_close_groups");
    });
}

} // namespace

TEST(ItemCreatorOptionsWindow, SubstitutesGoToTheServerAndShowAtOnce)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    session_info& s = frame->session_info;
    int n = items_add_group(frame, "Flooring");
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    items_add_item(frame, n, "09-650");
    frame->vector.current_group_index = n;
    const double wheel_before = frame->wheel_correction;
    ASSERT_TRUE(in_options(
        frame,
        [&](wxWindow* w) {
            EXPECT_EQ("Sq. Feet", control_value(w, "d_sq_feet"));
            EXPECT_TRUE(items_enabled(w, "d_sq_feet"));
            kd_screenshot_window(w, "DLG_ItemCreatorOptions.png");
            window_test_type(w, "d_sq_feet", "SF");
            window_test_click(w, "reverse_scroll");
            window_test_click(w, "flexible_units");
            window_test_click(w, "ID_item_creator_options_save");
        },
        [&](wxWindow* creator) {
            // The Item Creator shows the substitute at once.
            const std::string quantity = items_cell(creator, "ID_group_quantity_items", 0, 2);
            EXPECT_NE(std::string::npos, quantity.find("SF")) << quantity;
        }));
    EXPECT_STREQ("SF", s.custom_units[1]);
    EXPECT_STREQ("", s.custom_units[0]); // left at its default name: no substitute
    std::string stored;
    ASSERT_EQ(1, kdserver_get_value(window_test_server(), kdserver_user_scope(s.user_id), "units",
                                    &stored));
    EXPECT_NE(std::string::npos, stored.find("SF")) << stored;
    // The wheel turned at once and the preferences were written.
    EXPECT_EQ(-wheel_before, frame->wheel_correction);
    long reverse = 0, flexible = 0;
    kd_test_config()->Read("/UserPreferences/Specialty/ReverseScrollDirection", &reverse);
    kd_test_config()->Read("/UserPreferences/Specialty/FlexibleUnits", &flexible);
    EXPECT_EQ(1, reverse);
    EXPECT_EQ(1, flexible);

    // The next opening shows SF; the reverse box keeps its state, and
    // saving with it off restores the start-up direction. The close button
    // refreshes the Item Creator too.
    ASSERT_TRUE(in_options(
        frame,
        [&](wxWindow* w) {
            EXPECT_EQ("SF", control_value(w, "d_sq_feet"));
            EXPECT_TRUE(window_test_control<wxCheckBox>(w, "reverse_scroll")->GetValue());
            EXPECT_TRUE(window_test_control<wxCheckBox>(w, "flexible_units")->GetValue());
            window_test_type(w, "d_sq_feet", "Sq. Feet");
            window_test_click(w, "reverse_scroll");
            window_test_click(w, "ID_item_creator_options_save");
        },
        [&](wxWindow*) {}));
    EXPECT_STREQ("", s.custom_units[1]);
    EXPECT_EQ(wheel_before, frame->wheel_correction);
    window_test_close_project(frame);
}

TEST(ItemCreatorOptionsWindow, ViewOnlyKeepsTheAccountOptionsAndStoresRotationLocally)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    session_info& s = frame->session_info;
    int n = items_add_group(frame, "Flooring");
    items_add_item(frame, n, "09-650");
    frame->vector.current_group_index = n;
    s.hide_addend = 0;
    s.zad_rotate = 0;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* creator) {
        bool ran = false;
        window_test_when_shown("DLG_ItemCreatorOptions", [&](wxWindow* w) {
            for (const char* name :
                 {"rad_col_prod_rate", "rad_col_labor_unit", "hide_areas_measured", "hide_addend"})
                EXPECT_FALSE(items_enabled(w, name)) << name;
            window_test_click(w, "zad_rotate");
            window_test_control<wxCheckBox>(w, "hide_addend")->SetValue(true);
            window_test_click(w, "ID_item_creator_options_save");
            ran = true;
        });
        // The shown phase is read-only, as a phase other than the working
        // one is.
        frame->vector.basic_mode = 1;
        window_test_click(creator, "item_creator_options");
        window_test_run_until(
            [&] { return ran && !window_test_is_open(frame->DLG_ItemCreatorOptions); });
        frame->vector.basic_mode = 0;
        window_test_click(creator, "ID_close_groups");
    }));
    EXPECT_EQ(1, s.zad_rotate);
    EXPECT_EQ(0, s.hide_addend); // not taken while view-only
    long rotate = 0;
    kd_test_config()->Read("/UserPreferences/Basic_Mode_Zad_Rotate", &rotate);
    EXPECT_EQ(1, rotate);
    s.zad_rotate = 0;
    window_test_close_project(frame);
}
