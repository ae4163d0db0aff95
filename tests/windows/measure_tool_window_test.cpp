// The Measure Tool dialog and its tool options on the real main frame: the
// key 1 opens it, its buttons end it with their codes, and what its close
// stores is read back from the measuring state and the configuration file.
#include "app/measure_windows.h"
#include "core/wx/modal_stack.h"
#include "app/feature_windows.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/store_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The order carries meaning: a radio's place plus one is its tool number, so "tool_rect" is 1 and
// "tool_sym" is 6. The digit strings below follow this order too; moving an entry breaks the
// expected strings.
const char* const k_radios[6] = {"tool_rect", "tool_poly", "tool_rect_line", "tool_poly_line",
                                 "tool_line", "tool_sym"};

// Which radio is radios_checked ("000010" for Line) and which are enabled.
std::string radios_checked(wxWindow* dialog)
{
    // One digit per radio in the order of k_radios, '1' for checked. A failed comparison then
    // shows the whole row, including two radios checked at once or none.
    std::string text;
    for (const char* name : k_radios)
        text += window_test_control<wxRadioButton>(dialog, name)->GetValue() ? '1' : '0';
    return text;
}

// Reads the same row of radios as radios_checked, with '1' for a radio that can be chosen:
// "001110" means tools 3, 4 and 5 are offered.
std::string radios_enabled(wxWindow* dialog)
{
    std::string text;
    for (const char* name : k_radios)
        text += window_test_control<wxRadioButton>(dialog, name)->IsEnabled() ? '1' : '0';
    return text;
}

// The control must exist in the dialog: the result of the search is used without a check for null.
bool is_enabled(wxWindow* dialog, const char* name)
{
    return window_test_find_control(dialog, name)->IsEnabled();
}

// Ties in_dialog to the Measure Tool dialog. `open` is what brings the dialog up and `act` works
// on it while it is shown, so `act` has to end the dialog itself, by one of its buttons.
bool in_measure_tool(const std::function<void()>& open, const std::function<void(wxWindow*)>& act)
{
    return in_dialog("DLG_MeasureTool", open, act);
}

} // namespace

// Stores four settings, opens the dialog with the key and compares its controls with them. It then
// changes the tool and closes, to show that Close drops the change while the values read at the
// opening stay in the measuring state.
TEST(MeasureToolWindow, TheKeyOneOpensItAndCloseKeepsTheConfiguration)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // These entries are written before the key is sent, because the opening reads them. Tool 5 is
    // the fifth radio, hence "000010" below.
    sheet.config()->Write("/UserPreferences/Tool", 5);
    sheet.config()->Write("/UserPreferences/Line_Thickness", 30);
    sheet.config()->Write("/UserPreferences/Symbol_Size", 500);
    sheet.config()->Write("/UserPreferences/Single_Lengths", 1);
    // Taken while the dialog is not yet open; it is handed to the screenshot of the dialog further
    // down.
    const wxImage before = kd_capture_screen();
    // Opened by the key here, where the other tests mostly call m_run_measure_tool_dlg directly,
    // so the key's path to the dialog is covered as well.
    ASSERT_TRUE(in_measure_tool([&] { window_test_key_on_canvas(frame, '1'); },
                                [&](wxWindow* dialog) {
                                    // A new group: the stored tool, every tool offered.
                                    EXPECT_EQ("000010", radios_checked(dialog));
                                    EXPECT_EQ("111111", radios_enabled(dialog));
                                    EXPECT_EQ(30, window_test_control<wxSlider>(dialog, "ID_line_thickness")->GetValue());
                                    EXPECT_EQ(500, window_test_control<wxSlider>(dialog, "ID_symbol_size")->GetValue());
                                    EXPECT_TRUE(window_test_control<wxCheckBox>(dialog, "ID_single_lengths")->GetValue());
                                    // Nothing is being measured yet, so there is nothing to
                                    // continue or to stop.
                                    EXPECT_FALSE(is_enabled(dialog, "ID_MeasureContinue"));
                                    EXPECT_FALSE(is_enabled(dialog, "ID_MeasureStop"));
                                    kd_screenshot_window(dialog, "DLG_MeasureTool.png", &before);
                                    // Checks tool 6 just before closing. Had Close kept the
                                    // choice, the checks after the dialog would find 6 and not 5.
                                    window_test_click(dialog, "tool_sym");
                                    window_test_click(dialog, "ID_close_tool");
                                }));
    // What the opening read stays in the measuring state; nothing is stored.
    EXPECT_EQ(5, sheet.v()->tool);
    // The sliders and the configuration count in thousandths of the measuring state's value: 30
    // becomes 0.03, and 500 becomes 0.5 for the symbol size.
    EXPECT_EQ(0.03, sheet.v()->line_thickness);
    EXPECT_EQ(0.5, sheet.v()->symbol_size);
    EXPECT_FALSE(sheet.v()->measuring);
    EXPECT_EQ(5, sheet.read_int("/UserPreferences/Tool", 0));
}

// Runs a table of cases on one sheet. The stored tool is checked if the group allows it; otherwise
// the tool of the group's first measurement is, or Polygon Area when there is none. A stored 1 in
// a line group of tool 4 gives "000100", as 1 is not among the offered 3, 4 and 5.
TEST(MeasureToolWindow, TheGroupsFirstMeasurementDecidesTheTools)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    const int group_id = sheet.store()->groups[sheet.v()->current_group_index].group_id;
    // The order of the cases matters: the measurement added for the first case with a first_tool
    // stays in the store for the cases after it. A case with first_tool 0 therefore belongs before
    // them, or its group would not be empty.
    struct Case {
        const char* name;
        int first_tool; // 0: the group has no measurement
        bool mixed;
        // Text and not a number, so that "abc" can be stored too; nullptr means the entry is
        // deleted.
        const char* stored; // /UserPreferences/Tool as text
        const char* checked;
        const char* enabled;
    } cases[] = {
        {"new group, nothing stored: Polygon Area", 0, false, nullptr, "010000", "111111"},
        {"stored Count", 0, false, "6", "000001", "111111"},
        {"a stored tool outside 1..6", 0, false, "9", "010000", "111111"},
        {"a stored text that is no number", 0, false, "abc", "010000", "111111"},
        {"a polygon group, mixed off", 2, false, "5", "010000", "110000"},
        {"a polygon group, mixed on", 2, true, "5", "000010", "111111"},
        {"a line group", 4, false, "1", "000100", "001110"},
    };
    // Everything a case depends on is set again on each pass: the stored tool, the mixed setting,
    // the first measurement's tool and the group's is_new.
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the checks sit on the same lines for
        // every case.
        SCOPED_TRACE(c.name);
        if (c.stored)
            sheet.config()->Write("/UserPreferences/Tool", c.stored);
        else
            sheet.config()->DeleteEntry("/UserPreferences/Tool");
        // With mixed measurements off, a polygon group offers tools 1 and 2 and a stored 5 gives
        // way to 2; with them on, the same group offers all six and 5 is kept.
        sheet.frame->session_info.mixed_measurements = c.mixed;
        if (c.first_tool && sheet.store()->measure_count == 0)
            fixture_add_measure(sheet.store(), group_id, c.first_tool, 4,
                                {{100, 100}, {300, 100}, {300, 300}, {-1, -1}});
        // The measurement is added once and then only changes its tool: the line case turns the
        // polygon of the earlier cases into tool 4.
        if (c.first_tool)
            sheet.store()->measurements[0].tool = c.first_tool;
        // A group that holds measurements has been kept (it is no longer new).
        sheet.store()->groups[sheet.v()->current_group_index].is_new = c.first_tool ? 0 : 1;
        // The inner checks do not end the test when they fail, so the closing click still runs and
        // the dialog is not left open for the next case.
        ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                    [&](wxWindow* dialog) {
                                        EXPECT_EQ(c.checked, radios_checked(dialog));
                                        EXPECT_EQ(c.enabled, radios_enabled(dialog));
                                        window_test_click(dialog, "ID_close_tool");
                                    }));
    }
    sheet.frame->session_info.mixed_measurements = 0;
}

// Stores one size above its slider's range and one below it. The sliders show the nearest end, 60
// and 25, and the measuring state gets those held values, not the stored 500 and -7.
TEST(MeasureToolWindow, StoredSizesOutsideTheSlidersAreHeldInside)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    sheet.config()->Write("/UserPreferences/Line_Thickness", 500);
    sheet.config()->Write("/UserPreferences/Symbol_Size", -7);
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) {
                                    EXPECT_EQ(60, window_test_control<wxSlider>(dialog, "ID_line_thickness")->GetValue());
                                    EXPECT_EQ(25, window_test_control<wxSlider>(dialog, "ID_symbol_size")->GetValue());
                                    window_test_click(dialog, "ID_close_tool");
                                }));
    // 60 and 25 thousandths: the state follows the held values even though the dialog was just
    // closed.
    EXPECT_EQ(0.06, sheet.v()->line_thickness);
    EXPECT_EQ(0.025, sheet.v()->symbol_size);
}

// Two openings of the dialog in a row. The first changes the settings and starts measuring, which
// stores them; the second, with a point placed, changes the line thickness and stops, which must
// leave the stored value alone.
TEST(MeasureToolWindow, StartMeasuresWithTheCheckedToolAndStoresTheSettings)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    // Deleted so that the 1 read back after Start can only have been written by this run.
    sheet.config()->DeleteEntry("/UserPreferences/First/Measurement");
    // All three grid flags start on; otherwise finding them off after Start would prove nothing.
    sheet.v()->grid_shown = 1;
    sheet.v()->grid_counting = 1;
    sheet.v()->grid_first_corner = 1;
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) {
                                    EXPECT_TRUE(window_test_control<wxCheckBox>(dialog, "ID_design_grid")->GetValue());
                                    window_test_click(dialog, "tool_rect");
                                    window_test_control<wxSlider>(dialog, "ID_line_thickness")->SetValue(12);
                                    window_test_control<wxSlider>(dialog, "ID_symbol_size")->SetValue(750);
                                    window_test_click(dialog, "ID_single_lengths");
                                    // The box was checked because the grid is shown, so one click
                                    // unchecks it.
                                    window_test_click(dialog, "ID_design_grid");
                                    window_test_click(dialog, "ID_MeasureStart");
                                }));
    vector* v = sheet.v();
    EXPECT_TRUE(v->measuring);
    EXPECT_EQ(1, v->tool);
    EXPECT_EQ(0.012, v->line_thickness);
    EXPECT_EQ(0.75, v->symbol_size);
    // The design grid unchecked turns the grid and its counting off.
    EXPECT_FALSE(v->grid_shown);
    EXPECT_FALSE(v->grid_counting);
    EXPECT_FALSE(v->grid_first_corner);
    EXPECT_EQ(1, sheet.read_int("/UserPreferences/Tool", 0));
    EXPECT_EQ(12, sheet.read_int("/UserPreferences/Line_Thickness", 0));
    EXPECT_EQ(750, sheet.read_int("/UserPreferences/Symbol_Size", 0));
    EXPECT_EQ(1, sheet.read_int("/UserPreferences/First/Measurement", 0));

    // Measuring, a point placed: Apply + Continue is offered for the same
    // tool only; Stop ends measuring and stores nothing.
    window_test_click_sheet(sheet.frame, {500, 500});
    // Opened again while measuring is on, the state in which Continue and Stop are offered.
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) {
                                    EXPECT_TRUE(is_enabled(dialog, "ID_MeasureContinue"));
                                    EXPECT_TRUE(is_enabled(dialog, "ID_MeasureStop"));
                                    // Continue goes off as soon as another tool is checked and
                                    // comes back with the tool being measured, so it follows the
                                    // radios while the dialog is open.
                                    window_test_click(dialog, "tool_poly");
                                    EXPECT_FALSE(is_enabled(dialog, "ID_MeasureContinue"));
                                    window_test_click(dialog, "tool_rect");
                                    EXPECT_TRUE(is_enabled(dialog, "ID_MeasureContinue"));
                                    // Differs from the stored 12 on purpose: if Stop stored the
                                    // settings, the last check would read 40.
                                    window_test_control<wxSlider>(dialog, "ID_line_thickness")->SetValue(40);
                                    window_test_click(dialog, "ID_MeasureStop");
                                }));
    EXPECT_FALSE(v->measuring);
    EXPECT_EQ(12, sheet.read_int("/UserPreferences/Line_Thickness", 0));
}

// The group's units are set against the sheet's 'Feet'. Start with 'Meters' must give one message,
// leave the dialog open and not begin measuring; 'feet' must pass, so the comparison ignores case.
TEST(MeasureToolWindow, StartRefusesUnitsOtherThanTheSheetsAndStaysOpen)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    vector_saved* store = sheet.store();
    util_strncpy(store->groups[sheet.v()->current_group_index].units, "Meters",
                 sizeof store->groups[0].units);
    // Answers the message boxes and collects their texts, so the refusal does not wait for a user.
    window_test_answers answers;
    bool still_open = false;
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) {
                                    window_test_click(dialog, "ID_MeasureStart");
                                    // Read right after the refused Start and before the closing
                                    // click, the one moment that tells a refusal from a dialog
                                    // that has ended.
                                    still_open = dialog->IsShown();
                                    window_test_click(dialog, "ID_close_tool");
                                }));
    EXPECT_TRUE(still_open);
    // Must stop the test when it fails, because the next check reads texts[0].
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_EQ("You can not add to the current measurement because\nthe current units do not "
              "match the existing measurement.\n\n  The units for the current measurement are "
              "'Meters'\n  The current units for the sheet are 'Feet'\n\nYou change the sheet "
              "units to match or you may\ncreate a new measurement.",
              answers.texts[0]);
    EXPECT_FALSE(sheet.v()->measuring);
    // The same units in another case are accepted.
    util_strncpy(store->groups[sheet.v()->current_group_index].units, "feet",
                 sizeof store->groups[0].units);
    // No closing click this time: the accepted Start ends the dialog itself.
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) { window_test_click(dialog, "ID_MeasureStart"); }));
    EXPECT_TRUE(sheet.v()->measuring);
}

// The Scale button ends the Measure Tool dialog, stores its settings and leads to another window,
// which is why that window is looked for after in_measure_tool has returned.
TEST(MeasureToolWindow, ScaleStoresAndOpensTheScaleWindowAfterTheLoop)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) {
                                    // Checks tool 4 so that the stored value read at the end shows
                                    // that the Scale button kept the choice.
                                    window_test_click(dialog, "tool_poly_line");
                                    window_test_click(dialog, "ID_MeasureScale");
                                }));
    // The window comes up only once events are handled again, so the test waits up to three
    // seconds for it.
    EXPECT_TRUE(window_test_wait_mapped(sheet.frame->WIN_MeasureScale, 3000));
    EXPECT_EQ(SCALE_REQUEST_ITEM_CREATOR, sheet.v()->scale_resume_action);
    m_measure_scale_close(sheet.frame, wxID_CANCEL);
    EXPECT_EQ(4, sheet.read_int("/UserPreferences/Tool", 0));
    EXPECT_FALSE(sheet.v()->measuring);
}

// With no current group the key must give a message and the Item Creator in place of the Measure
// Tool dialog.
TEST(MeasureToolWindow, WithoutAGroupTheItemCreatorOpensInstead)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    window_test_answers answers;
    sheet.v()->current_group_index = -1;
    // Watches for the dialog that must not come; its count is compared with 0 at the end.
    dialog_guard guard("DLG_MeasureTool");
    bool creator_shown = false;
    // Set up before the key is sent, since the handler has to be there when the Item Creator
    // appears; it also closes it, so the Item Creator's loop can end.
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        creator_shown = true;
        window_test_click(w, "ID_close_groups");
    });
    window_test_key_on_canvas(sheet.frame, '1');
    EXPECT_TRUE(window_test_run_until([&] { return creator_shown; }));
    // Keeps handling events a little longer, so that a Measure Tool dialog opened late would still
    // be counted.
    window_test_pump(200);
    EXPECT_EQ(0, guard.shown);
    EXPECT_EQ((std::vector<std::string>{"You must start by creating a Measurement Group."}),
              answers.texts);
}

// Builds a group whose item uses a variable with the value 0 and raises flag2. The first opening
// must lead to the Variables dialog and the Item Creator; it also clears the flag, so the second
// opening shows the Measure Tool dialog.
TEST(MeasureToolWindow, AGroupWithVariablesToAskOpensTheVariablesDialogOnce)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    vector* v = sheet.v();
    measure_group& group = sheet.store()->groups[v->current_group_index];
    util_strncpy(group.values, "Wall_Height:0", sizeof group.values);
    measure_item& item = fixture_add_item(sheet.store(), 1, group.group_id, "Length", 2, "09-100");
    // The name between the question marks matches the one in the group's values, which ties the
    // item to the variable.
    util_strncpy(item.mult_var_1, "?Wall_Height?", sizeof item.mult_var_1);
    group.flag2 = 1;
    // The Variables dialog asks for the value; closing it reopens the Item
    // Creator (whose loop runs inside the one that ends the dialog).
    bool vars_shown = false, creator_shown = false;
    window_test_when_shown("DLG_Vars", [&](wxWindow* vars) {
        vars_shown = true;
        // Set up inside the first handler and before the click, because closing the Variables
        // dialog is what brings the Item Creator up.
        window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
            creator_shown = true;
            window_test_click(creator, "ID_close_groups");
        });
        window_test_click(vars, "ID_close_var");
    });
    {
        // Kept to this block: the opening at the end of the test is meant to show the dialog,
        // while this one must not.
        dialog_guard guard("DLG_MeasureTool");
        m_run_measure_tool_dlg(sheet.frame, 0);
        EXPECT_EQ(0, guard.shown);
    }
    EXPECT_TRUE(window_test_run_until([&] { return vars_shown && creator_shown; }));
    EXPECT_FALSE(sheet.store()->groups[v->current_group_index].flag2);
    // The flag was cleared: the next opening shows the dialog.
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(sheet.frame, 0); },
                                [&](wxWindow* dialog) { window_test_click(dialog, "ID_close_tool"); }));
}

// Saves Off in the tool options and answers No. The options must come back, but only after their
// first showing has returned, so that loops do not pile up; the test follows this through the
// count of showings and the depth of the modal stack.
TEST(ToolOptionsWindow, OffAsksFirstAndNoReopensWithoutANestedLoop)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // This 7 is a stored action, not a place in the radio box. The box's item 7 is Off, which is
    // stored as 9; an action without an item shows as item 0.
    frame->vector.place_pt_zoom_action = 7; // no radio item of its own
    frame->session_info.magnify_count = 0;
    window_test_answers answers;
    answers.answer = [](const std::string&) { return wxID_NO; };
    int shown = 0, depth_at_reopen = 0, selection_at_reopen = -1;
    bool magnify_at_reopen = false;
    // A std::function and not auto, because the handler names itself when it sets itself up for
    // the second showing.
    std::function<void(wxWindow*)> in_options = [&](wxWindow* options) {
        auto* method = window_test_control<wxRadioBox>(options, "place_pt_option");
        auto* magnify = window_test_control<wxCheckBox>(options, "magnify_count");
        if (++shown == 1) {
            EXPECT_EQ(0, method->GetSelection()); // Small Magnifier
            kd_screenshot_window(options, "DLG_MeasureOptions.png");
            method->SetSelection(7);              // Off - Not Recommended
            // Flipped together with the method, so the test can tell whether a refused save stores
            // the rest of the dialog.
            magnify->SetValue(!magnify->GetValue());
            // Set again before the save is clicked, so the handler is ready when the options come
            // back.
            window_test_when_shown("DLG_MeasureOptions", in_options);
            window_test_click(options, "tool_options_save");
        } else {
            depth_at_reopen = modal_stack__depth();
            selection_at_reopen = method->GetSelection();
            magnify_at_reopen = magnify->GetValue();
            window_test_click(options, "ID_close_tooloptions");
        }
    };
    bool closed = false;
    int shown_when_first_returned = 0;
    // Read beforehand with -1 as the default, so that a missing entry also compares equal if
    // nothing is written.
    const long stored_method = sheet.read_int("/UserPreferences/Place_Pt_Zoom_Action", -1);
    ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(frame, 0); },
                                [&](wxWindow* dialog) {
                                    window_test_when_shown("DLG_MeasureOptions", in_options);
                                    window_test_click(dialog, "ID_tool_options");
                                    // Taken the moment the click returns. A reopening from inside
                                    // the first showing would already have made this 2.
                                    shown_when_first_returned = shown;
                                    window_test_run_until([&] { return shown == 2; });
                                    // Waits until just the Measure Tool's own loop is left before
                                    // closing it, so the dialogs end from the inside out.
                                    window_test_run_until([&] { return modal_stack__depth() == 1; });
                                    closed = true;
                                    window_test_click(dialog, "ID_close_tool");
                                }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(2, shown);
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_NE(std::string::npos, answers.texts[0].find("Are you sure you want to disable place point?"));
    // Shown again after the first showing had returned, not from inside
    // it: the Measure Tool and the options, two loops.
    EXPECT_EQ(1, shown_when_first_returned);
    // The Measure Tool is one loop and the options the other; a reopening nested in the first
    // showing would give 3.
    EXPECT_EQ(2, depth_at_reopen);
    EXPECT_EQ(0, selection_at_reopen);
    // Nothing stored: neither the method nor the magnifier.
    EXPECT_EQ(7, frame->vector.place_pt_zoom_action);
    EXPECT_EQ(stored_method, sheet.read_int("/UserPreferences/Place_Pt_Zoom_Action", -1));
    EXPECT_FALSE(frame->session_info.magnify_count);
    EXPECT_TRUE(magnify_at_reopen); // the box keeps the user's change, unstored
}

// The counterpart with Yes, in two visits: the first saves Off and the magnifier, the second looks
// at what the options show afterwards and closes them.
TEST(ToolOptionsWindow, YesStoresOffAndTheMagnifierGoesToTheServer)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    frame->vector.place_pt_zoom_action = 0;
    frame->session_info.magnify_count = 0;
    window_test_answers answers; // Yes to the question
    // Forgets earlier requests, so that the one searched for at the end must come from this test.
    kdserver_clear_requests(window_test_server());
    auto set_off = [&](wxWindow* options) {
        // Setting a radio box or check box from code sends no event in wxWidgets, so the save has
        // to read the controls itself.
        window_test_control<wxRadioBox>(options, "place_pt_option")->SetSelection(7);
        window_test_control<wxCheckBox>(options, "magnify_count")->SetValue(true);
        window_test_click(options, "tool_options_save");
    };
    int selection_next_time = -1;
    for (int visit = 0; visit < 2; visit++)
        ASSERT_TRUE(in_measure_tool([&] { m_run_measure_tool_dlg(frame, 0); },
                                    [&](wxWindow* dialog) {
                                        bool done = false;
                                        // Set up before the click that opens the options, and
                                        // again on each visit.
                                        window_test_when_shown("DLG_MeasureOptions", [&](wxWindow* options) {
                                            if (visit == 0) {
                                                set_off(options);
                                            } else {
                                                selection_next_time = window_test_control<wxRadioBox>(options, "place_pt_option")->GetSelection();
                                                window_test_click(options, "ID_close_tooloptions");
                                            }
                                            done = true;
                                        });
                                        window_test_click(dialog, "ID_tool_options");
                                        // Waits for the handler and for the options' loop to end,
                                        // so the Measure Tool is the innermost dialog when it is
                                        // closed.
                                        window_test_run_until([&] { return done && modal_stack__depth() == 1; });
                                        window_test_click(dialog, "ID_close_tool");
                                    }));
    // One question for both visits: closing the options on the second one asks nothing, although
    // Off is in force.
    EXPECT_EQ(1u, answers.texts.size());
    // Item 7 of the radio box is stored as action 9, and on the second visit 9 selects item 7
    // again.
    EXPECT_EQ(9, frame->vector.place_pt_zoom_action);
    EXPECT_EQ(9, sheet.read_int("/UserPreferences/Place_Pt_Zoom_Action", 0));
    EXPECT_EQ(7, selection_next_time);
    EXPECT_TRUE(frame->session_info.magnify_count);
    // One request carrying the pair write=specialty_options is enough; its place among the others
    // does not matter.
    bool sent = false;
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        for (const auto& p : r.params)
            sent = sent || (p.first == "write" && p.second == "specialty_options");
    EXPECT_TRUE(sent);
}
