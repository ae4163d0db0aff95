// The Variables dialog on the real main frame: reached from the Item
// Creator's Vars button, its rows filled from the group's items and the
// remembered values, values that read back exactly, Use Last for All,
// Value for All, a line-width variable, the refusal of a zero, the tab
// order and the description shown for the focused row.
#include "tests/windows/item_windows.h"

#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"

#include "app/feature_windows.h"
#include "core/util_string.h"
#include "measure/model/vector_saved_access.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/textctrl.h>

namespace {

// An item of group n that names `variable` in its first multiplier and
// carries `values`; its description may name variables too.
void add_variable_item(KendavorFrame* frame, int n, const char* item_num, const char* variable,
                       const char* values, const char* description = "",
                       const char* var_desc = "")
{
    vector_saved* store = items_store(frame);
    measure_item& item = fixture_add_item(store, store->next_item_id, store->groups[n].group_id,
                                          "Area", 1, item_num);
    util_strncpy(item.units, "Sq. Feet", sizeof item.units);
    util_strncpy(item.mult_var_1, variable, sizeof item.mult_var_1);
    util_strncpy(item.values, values, sizeof item.values);
    util_strncpy(item.description, description, sizeof item.description);
    util_strncpy(item.var_desc, var_desc, sizeof item.var_desc);
    item_calc_group_recalculate(store, n);
}

// A project with one group on its first sheet whose three items use
// Wall_Height (stored as 1/3), Coats (1234567) and Openings (unset).
int three_variable_group(KendavorFrame* frame)
{
    int n = items_add_group(frame, "Drywall");
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    add_variable_item(frame, n, "09-100", "?Wall_Height?", "Wall_Height:0.33333333");
    add_variable_item(frame, n, "09-200", "?Coats?", "Coats:1234567");
    add_variable_item(frame, n, "09-300", "?Openings?", "");
    return n;
}

std::string values_of(KendavorFrame* frame, int item)
{
    measure_item copy;
    if (!vector_saved__get_item(items_store(frame), item, &copy))
        return "<no item>";
    return copy.values;
}

// Closes the Item Creator that closing the dialog reopens (its modal loop
// runs inside the loop that ends the dialog) and sets *done.
void close_reopened_item_creator(bool* done)
{
    window_test_when_shown("DLG_ItemCreator", [done](wxWindow* creator) {
        *done = true;
        window_test_click(creator, "ID_close_groups");
    });
}

// Opens the Variables dialog of group n (as the Item Creator's close
// handler does), runs `act`, which ends it, and closes the Item Creator
// that closing reopens.
bool in_vars(KendavorFrame* frame, int n, const std::function<void(wxWindow*)>& act)
{
    bool ran = false, reopened = false;
    window_test_when_shown("DLG_Vars", [&](wxWindow* w) {
        close_reopened_item_creator(&reopened);
        act(w);
        ran = true;
    });
    frame->vector.current_group_index = n;
    frame->CallAfter([frame] { group_vars__open_dlg(frame); });
    return window_test_run_until([&] { return ran && reopened && items_windows_closed(frame); });
}

void forget_last_values()
{
    kd_test_config()->DeleteGroup("/Group_Variables");
}

} // namespace

TEST(VarsWindow, TheItemCreatorsVarsButtonOpensTheGroupsRows)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = three_variable_group(frame);
    forget_last_values();
    kd_test_config()->Write("/Group_Variables/Last_Value/Coats", "2.5");
    bool checked = false, reopened = false;
    window_test_when_shown("DLG_Vars", [&](wxWindow* w) {
        EXPECT_EQ("Wall Height", items_label(w, "var_1_name"));
        EXPECT_EQ("0.33333333", control_value(w, "var_1_value"));
        EXPECT_EQ("1234567", control_value(w, "var_2_value")); // never 1.23457e+06
        EXPECT_EQ("", control_value(w, "var_3_value"));
        EXPECT_TRUE(items_shown(w, "var_3_value"));
        EXPECT_FALSE(items_shown(w, "var_4_value"));
        EXPECT_FALSE(items_shown(w, "last_1_use"));
        EXPECT_TRUE(items_shown(w, "last_2_use"));
        EXPECT_EQ("Last: 2.5", items_label(w, "last_2_label"));
        EXPECT_FALSE(items_shown(w, "last_all_use")); // one row has a last value
        EXPECT_TRUE(items_shown(w, "ID_all_value"));
        EXPECT_FALSE(items_enabled(w, "ID_all_use"));
        // The value fields follow one another in the tab order.
        auto* first = window_test_find_control(w, "var_1_value");
        EXPECT_EQ(window_test_find_control(w, "var_2_value"), first->GetNextSibling());
        kd_screenshot_window(w, "DLG_Vars.png");
        close_reopened_item_creator(&reopened);
        window_test_click(w, "ID_close_var");
        checked = true;
    });
    ASSERT_TRUE(items_in_item_creator(frame, [](wxWindow* w) { window_test_click(w, "ID_vars"); }));
    // Closing stores nothing and reopens the Item Creator.
    ASSERT_TRUE(window_test_run_until([&] { return checked && reopened && items_windows_closed(frame); }));
    EXPECT_EQ("Coats:1234567", values_of(frame, 1));
    EXPECT_EQ(n, frame->vector.current_group_index);
    window_test_close_project(frame);
}

TEST(VarsWindow, APlainSaveKeepsEveryValueAndTheTypedOneReprices)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = three_variable_group(frame);
    forget_last_values();
    ASSERT_TRUE(in_vars(frame, n, [&](wxWindow* w) {
        window_test_type(w, "var_3_value", "2");
        window_test_click(w, "ID_var_save");
    }));
    // The stored 1/3 and 1234567 were shown so that they read back exactly.
    EXPECT_EQ("Wall_Height:0.33333333", values_of(frame, 0));
    EXPECT_EQ("Coats:1234567", values_of(frame, 1));
    EXPECT_EQ("Openings:2", values_of(frame, 2));
    wxString last;
    EXPECT_TRUE(kd_test_config()->Read("/Group_Variables/Last_Value/Coats", &last));
    EXPECT_EQ("1234567", last);
    measure_item third;
    ASSERT_EQ(1, vector_saved__get_item(items_store(frame), 2, &third));
    EXPECT_NE("-1", std::string(third.quantity)); // the unset multiplier counted as 0 before
    window_test_close_project(frame);
}

TEST(VarsWindow, UseLastForAllValueForAllAndALineWidthVariable)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = three_variable_group(frame);
    util_strncpy(items_store(frame)->groups[n].line_width_var, "?Openings?",
                 sizeof items_store(frame)->groups[n].line_width_var);
    forget_last_values();
    kd_test_config()->Write("/Group_Variables/Last_Value/Wall_Height", "8");
    kd_test_config()->Write("/Group_Variables/Last_Value/Openings", "0.5");
    ASSERT_TRUE(in_vars(frame, n, [&](wxWindow* w) {
        ASSERT_TRUE(items_shown(w, "last_all_use"));
        window_test_click(w, "last_all_use");
        EXPECT_EQ("8", control_value(w, "var_1_value"));
        EXPECT_EQ("1234567", control_value(w, "var_2_value")); // no last value: kept
        EXPECT_EQ("0.5", control_value(w, "var_3_value"));
        window_test_type(w, "ID_all_value", "0");
        EXPECT_FALSE(items_enabled(w, "ID_all_use"));
        window_test_type(w, "ID_all_value", "wall");
        EXPECT_FALSE(items_enabled(w, "ID_all_use"));
        window_test_type(w, "ID_all_value", "4");
        EXPECT_TRUE(items_enabled(w, "ID_all_use"));
        window_test_click(w, "ID_all_use");
        EXPECT_EQ("4", control_value(w, "var_2_value"));
        window_test_type(w, "var_3_value", "2.5");
        window_test_click(w, "ID_var_save");
    }));
    EXPECT_EQ("Wall_Height:4", values_of(frame, 0));
    measure_group group;
    ASSERT_EQ(1, vector_saved__get_group(items_store(frame), n, &group));
    EXPECT_STREQ("Openings:2.5", group.values);
    EXPECT_DOUBLE_EQ(2.5, group.line_width);
    window_test_close_project(frame);
}

TEST(VarsWindow, AZeroIsRefusedAndTheFocusedRowShowsItsDescription)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = items_add_group(frame, "Paint");
    for (int k = 1; k <= 8; k++) {
        const std::string name = "V" + std::to_string(k);
        const std::string variable = "?" + name + "?";
        add_variable_item(frame, n, ("P-" + name).c_str(), "", "", variable.c_str(),
                          ("help " + std::to_string(k) + " <br> second line").c_str());
    }
    forget_last_values();
    window_test_answers answers;
    ASSERT_TRUE(in_vars(frame, n, [&](wxWindow* w) {
        EXPECT_TRUE(items_shown(w, "var_8_value"));
        EXPECT_FALSE(items_shown(w, "var_9_value"));
        auto focus = [&](const char* name) {
            wxWindow* value = window_test_find_control(w, name);
            wxFocusEvent event(wxEVT_SET_FOCUS, value->GetId());
            event.SetEventObject(value);
            value->GetEventHandler()->ProcessEvent(event);
        };
        EXPECT_EQ("", items_label(w, "var_desc_list"));
        focus("var_7_value");
        EXPECT_EQ("help 7\nsecond line", items_label(w, "var_desc_list"));
        focus("var_2_value");
        EXPECT_EQ("help 2\nsecond line", items_label(w, "var_desc_list"));
        window_test_type(w, "var_1_value", "3");
        window_test_type(w, "var_3_value", "0");
        window_test_click(w, "ID_var_save");
        EXPECT_TRUE(window_test_is_open(w)); // stays open, nothing stored
        window_test_type(w, "var_3_value", "abc");
        window_test_click(w, "ID_var_save");
        EXPECT_TRUE(window_test_is_open(w));
        window_test_click(w, "ID_close_var");
    }));
    EXPECT_EQ((std::vector<std::string>{"Non-Zero Value needed for variable 3",
                                        "Non-Zero Value needed for variable 3"}),
              answers.texts);
    EXPECT_EQ("", values_of(frame, 0));
    window_test_close_project(frame);
}

TEST(VarsWindow, AGroupWithoutVariablesShowsNoRowsAndNoPhaseShowsNothing)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = items_add_group(frame, "Plain");
    items_add_item(frame, n, "01-100");
    ASSERT_TRUE(in_vars(frame, n, [&](wxWindow* w) {
        EXPECT_FALSE(items_shown(w, "var_1_value"));
        EXPECT_FALSE(items_shown(w, "ID_all_value"));
        EXPECT_FALSE(items_shown(w, "last_all_use"));
        window_test_click(w, "ID_var_save");
    }));
    EXPECT_EQ("", values_of(frame, 0));

    // Without a phase (or a readable group) the dialog does not open.
    const int phase = frame->vector.current_phase;
    frame->vector.current_phase = -1;
    group_vars__open_dlg(frame);
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_Vars));
    frame->vector.current_phase = phase;
    frame->vector.current_group_index = 99;
    group_vars__open_dlg(frame);
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_Vars));
    window_test_close_project(frame);
}
