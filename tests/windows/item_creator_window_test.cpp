// The Item Creator on the real main frame: opened from the toolbar and the
// key 4, filled from the store of the shown sheet, its enabled states in
// the five situations, titles by phase, its group commands (new, delete,
// Apply, the sheet issues), the summed quantities and Copy, the item
// limit, the context-menu commands and help, and locations and work types
// longer than typing allows.
#include "tests/windows/item_windows.h"

#include "tests/core/launch_recorder.h"
#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/window_helpers.h"

#include "core/wx/util_wx_clipboard.h"
#include "app/measure_windows.h"
#include "app/tool_windows.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>

namespace {

// A fresh project of two white sheets at 150 dpi whose first sheet has a
// scale of one foot per inch, and the frame's phase 0 shown.
KendavorFrame* two_sheet_project()
{
    return items_open_project(std::vector<window_test_sheet>(2));
}

// A rectangle of 12.5 square feet at one foot per inch on a 150 dpi sheet.
void add_twelve_and_a_half(KendavorFrame* frame, int n)
{
    // The rectangle is 375 by 750 pixels, which at 150 dpi is 2.5 by 5 inches. At one foot per
    // inch that makes 2.5 by 5 feet, or 12.5 square feet, the figure the quantity checks expect.
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
}

// Reads the clipboard back as UTF-8 so that a test can compare it with a plain string literal.
std::string clipboard_text()
{
    wxString text;
    util_wx_clipboard_get(text);
    return std::string(text.utf8_str());
}

} // namespace

// The group of sheet 2 is added between Drywall and Carpet so that list rows and store indexes
// differ. The store holds indexes 0 to 3, the list of the first sheet shows 0, 2 and 3, and Carpet
// is therefore row 1 but index 2. Code that took the row for the index would pick the wrong group
// here.
TEST(ItemCreatorWindow, ShowsTheSheetsGroupsAndTheCurrentGroupsQuantities)
{
    KendavorFrame* frame = two_sheet_project();
    int a = items_add_group(frame, "Drywall");
    items_add_group(frame, "Elsewhere", 2);   // a group of the other sheet between them
    int b = items_add_group(frame, "Carpet");
    add_twelve_and_a_half(frame, b);
    items_add_item(frame, b, "C-100");
    // The quantity list shows this labor unit as its reciprocal: 1 / 0.125 = 8, the value expected
    // in column 3 below.
    items_store(frame)->items[0].labor_unit = 0.125;
    items_add_group(frame, "Paint");
    frame->vector.current_group_index = b;

    // This has to be captured before the Item Creator opens, because it is passed to the
    // screenshot call below as the picture of the screen without the dialog.
    wxImage before = kd_capture_screen();
    // The callback runs while the dialog is open and has to end by closing it, which is why its
    // last step is the click on ID_close_groups.
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        auto* groups = window_test_control<wxListCtrl>(w, "measurement_groups");
        ASSERT_NE(nullptr, groups);
        ASSERT_EQ(3, groups->GetItemCount());
        EXPECT_EQ(a, (int)groups->GetItemData(0));
        EXPECT_EQ(b, (int)groups->GetItemData(1));   // the store index, not the row
        EXPECT_EQ(3, (int)groups->GetItemData(2));
        EXPECT_EQ("2", items_cell(w, "measurement_groups", 1, 1));
        EXPECT_EQ("Carpet", items_cell(w, "measurement_groups", 1, 2));
        EXPECT_EQ("1 Area, 1 Item", items_cell(w, "measurement_groups", 1, 3));
        EXPECT_EQ(wxLIST_STATE_SELECTED, groups->GetItemState(1, wxLIST_STATE_SELECTED));
        wxListItem column;
        groups->GetColumn(2, column);
        EXPECT_EQ("Work Type / Item", column.GetText());

        EXPECT_EQ("12.50 Sq. Feet", items_label(w, "txt_area"));
        EXPECT_EQ("Carpet", std::string(window_test_control<wxTextCtrl>(w, "ID_group_work_type")
                                            ->GetValue()
                                            .utf8_str()));
        EXPECT_EQ("C-100", items_cell(w, "ID_group_quantity_items", 0, 0));
        EXPECT_EQ("12.50 Sq. Feet", items_cell(w, "ID_group_quantity_items", 0, 2));
        EXPECT_EQ("8", items_cell(w, "ID_group_quantity_items", 0, 3));
        // Copy puts the bare number on the clipboard: the label reads 12.50 with its unit, the
        // copied text has no unit.
        window_test_click(w, "copy_area");
        EXPECT_EQ("12.50", clipboard_text());
        kd_screenshot_window(w, "DLG_ItemCreator.png", &before);
        window_test_click(w, "ID_close_groups");
    }));
    // Choosing another row makes its group current.
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        auto* groups = window_test_control<wxListCtrl>(w, "measurement_groups");
        // Setting the selected state from code raises the list's selection event as a click would,
        // so the current group has already changed when the next line reads it. Row 0 is Drywall,
        // which has no shapes, hence the area of 0.00.
        groups->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_EQ(a, frame->vector.current_group_index);
        EXPECT_EQ("0.00 Sq. Feet", items_label(w, "txt_area"));
        window_test_click(w, "ID_close_groups");
    }));
    window_test_close_project(frame);
}

// A group's location and work type, and the current location, may be
// longer than the 30 characters typing allows (the measurement file holds
// more): they show whole, and a change of another field of the group
// keeps them.
TEST(ItemCreatorWindow, LocationsAndWorkTypesLongerThanTypingAllowsOpenWholeAndAreKept)
{
    KendavorFrame* frame = two_sheet_project();
    // The texts come to 54, 44 and 43 characters, all past the 30 that typing allows, so a field
    // that cut its text at the typing limit would fail the comparisons below.
    const std::string work_type = "Gypsum board, " + std::string(40, 'w'),
                      location = "Second floor, " + std::string(30, 'l'),
                      current = "Third floor, " + std::string(30, 'c');
    int n = items_add_group(frame, work_type.c_str());
    // The location is written straight into the store, since going through the dialog's field
    // would be subject to the typing limit. The copy is bounded by the size of the destination
    // array.
    util_strncpy(items_store(frame)->groups[n].location, location.c_str(),
                 sizeof items_store(frame)->groups[n].location);
    int other = items_add_group(frame, "Paint");
    util_strncpy(frame->vector.current_location, current.c_str(), sizeof frame->vector.current_location);
    frame->vector.current_group_index = n;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ(work_type, control_value(w, "ID_group_work_type"));
        EXPECT_EQ(location, control_value(w, "ID_group_location"));
        EXPECT_EQ(current, control_value(w, "ID_current_location"));
        kd_screenshot_window(w, "DLG_ItemCreator_long_fields.png");
        // Changing the line width makes the dialog write to the group while the long texts are on
        // display. If that write also stored shortened copies of the other fields, the comparisons
        // after the dialog has closed would show it.
        window_test_type(w, "ID_line_width", "2");
        // Another group and back: each shows its own.
        auto* groups = window_test_control<wxListCtrl>(w, "measurement_groups");
        // Paint has no location, so the empty field checked below proves that the controls are
        // refilled from the chosen group and do not keep the text of the previous one.
        groups->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ASSERT_EQ(other, frame->vector.current_group_index);
        EXPECT_EQ("Paint", control_value(w, "ID_group_work_type"));
        EXPECT_EQ("", control_value(w, "ID_group_location"));
        groups->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_EQ(work_type, control_value(w, "ID_group_work_type"));
        EXPECT_EQ(location, control_value(w, "ID_group_location"));
        window_test_click(w, "ID_close_groups");
    }));
    const measure_group& group = items_store(frame)->groups[n];
    EXPECT_EQ(2, group.line_width);
    EXPECT_EQ(work_type, group.work_type);
    EXPECT_EQ(location, group.location);
    EXPECT_EQ(current, frame->vector.current_location);
    // The current location is kept on the frame and not in a group, so it is emptied here by hand
    // and the long text is not left behind.
    frame->vector.current_location[0] = 0;
    window_test_close_project(frame);
}

// The situations differ in three things: whether there is a current group, whether the shown phase
// can be edited, and whether temporary measuring is on. They run as A, C, E, D, B because each
// builds on the state before it: the store is emptied for C, and the phase switched to after C
// stays in force for E, D and B.
TEST(ItemCreatorWindow, EnabledStatesInTheFiveSituations)
{
    KendavorFrame* frame = two_sheet_project();
    int n = items_add_group(frame, "Drywall");
    add_twelve_and_a_half(frame, n);
    struct expected {
        bool create_area, create_area_count, location, measure, review, copy_area_count;
    };
    // Compares the buttons with one row of expectations. The location field and the delete button
    // share a flag, as they go on and off together in all five situations. ID_item_edit is
    // expected to be disabled throughout, since no group in this test has an item to edit.
    auto check = [](wxWindow* w, const expected& e) {
        EXPECT_EQ(e.create_area, items_enabled(w, "create_area"));
        EXPECT_EQ(e.create_area_count, items_enabled(w, "create_area_count"));
        EXPECT_EQ(e.location, items_enabled(w, "ID_group_location"));
        EXPECT_EQ(e.location, items_enabled(w, "ID_group_delete"));
        EXPECT_EQ(e.measure, items_enabled(w, "ID_group_measure"));
        EXPECT_EQ(e.review, items_enabled(w, "ID_review_group"));
        EXPECT_EQ(e.copy_area_count, items_enabled(w, "copy_area_count"));
        EXPECT_FALSE(items_enabled(w, "ID_item_edit"));
    };
    {
        SCOPED_TRACE("A: a group, editable");
        ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
            check(w, {true, true, true, true, true, true});
            window_test_click(w, "ID_close_groups");
        }));
    }
    {
        SCOPED_TRACE("C: no group, editable");
        items_clear_store(frame);
        ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
            check(w, {false, false, false, false, false, true});
            EXPECT_EQ("      <None>", items_cell(w, "measurement_groups", 0, 2));
            // The placeholder row carries -1 as its data, so it cannot be mistaken for the group
            // at store index 0.
            EXPECT_EQ(-1, (long)window_test_control<wxListCtrl>(w, "measurement_groups")
                              ->GetItemData(0));
            EXPECT_EQ("0", std::string(window_test_control<wxTextCtrl>(w, "ID_line_width")
                                           ->GetValue()
                                           .utf8_str()));
            window_test_click(w, "ID_close_groups");
        }));
    }
    // The other phase is shown read-only.
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 1, nullptr));
    // The three read-only situations below depend on this value. If the switch had left the frame
    // in phase 0, they would be checking an editable sheet.
    ASSERT_EQ(1, frame->vector.basic_mode);
    {
        SCOPED_TRACE("E: no group, viewing");
        ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
            check(w, {false, false, false, false, false, false});
            window_test_click(w, "ID_close_groups");
        }));
    }
    {
        SCOPED_TRACE("D: no group, viewing, temporary measuring");
        // Temporary measuring brings back the area and measure buttons although the phase is
        // read-only and no group exists. It must be switched off again before situation B, which
        // expects those two buttons to be disabled.
        frame->vector.tmp_measure_mode = 1;
        ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
            check(w, {true, false, false, true, false, false});
            EXPECT_EQ("  <Temporary>", items_cell(w, "measurement_groups", 0, 2));
            EXPECT_FALSE(items_shown(w, "sheet_issues"));
            window_test_click(w, "ID_close_groups");
        }));
        frame->vector.tmp_measure_mode = 0;
    }
    {
        SCOPED_TRACE("B: a group, viewing");
        // The store is fetched after the phase switch and filled through the fixtures directly.
        // The 1 given to both fixture calls is the group's id, which ties the rectangle to the
        // group, while g is the group's index in the store and is what current_group_index needs.
        vector_saved* other = items_store(frame);
        int g = fixture_add_group(other, 1, frame->view.sheet_id, "Feet");
        fixture_add_measure(other, 1, MEASURE_TOOL_RECTANGLE, 1.0, {{0, 0}, {150, 150}});
        frame->vector.current_group_index = g;
        ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
            check(w, {false, false, false, false, true, true});
            window_test_click(w, "ID_close_groups");
        }));
    }
    window_test_close_project(frame);
}

// The same dialog is opened twice, first in the editable phase and then in the one switched to
// with volume_sheet__set. Between the two openings the title, the caption of the edit button and
// the enabled states all have to change.
TEST(ItemCreatorWindow, TitleEditButtonAndNewGroupFollowThePhase)
{
    KendavorFrame* frame = two_sheet_project();
    util_strncpy(frame->vector.current_location, "Level 2", sizeof frame->vector.current_location);
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ("Item Creator - Editing: Base", items_label(w, "item_creator_title"));
        EXPECT_EQ("Edit", items_label(w, "ID_item_edit"));
        EXPECT_TRUE(items_enabled(w, "ID_group_new"));
        EXPECT_TRUE(items_enabled(w, "ID_mini_creator"));
        EXPECT_EQ("Level 2", std::string(window_test_control<wxTextCtrl>(w, "ID_current_location")
                                             ->GetValue()
                                             .utf8_str()));
        window_test_click(w, "ID_close_groups");
    }));
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 1, nullptr));
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ("Item Creator - Viewing: Alt 1", items_label(w, "item_creator_title"));
        EXPECT_EQ("View", items_label(w, "ID_item_edit"));
        EXPECT_FALSE(items_enabled(w, "ID_group_new"));
        EXPECT_FALSE(items_enabled(w, "ID_mini_creator"));
        EXPECT_FALSE(items_enabled(w, "ID_current_location"));
        window_test_click(w, "ID_close_groups");
    }));
    // The location set before the switch does not carry over to the other phase: it is gone from
    // the frame itself, not just disabled in the dialog.
    EXPECT_STREQ("", frame->vector.current_location);
    window_test_close_project(frame);
}

TEST(ItemCreatorWindow, NewAndDeletedGroups)
{
    KendavorFrame* frame = two_sheet_project();
    // The entry is removed first so that finding it set at the end proves that the click on
    // ID_group_new wrote it, and not an earlier run.
    kd_test_config()->DeleteEntry("/UserPreferences/First/ExplicitNewGroup");
    int three = items_add_group(frame, "Three shapes");
    items_add_rectangle(frame, three, {0, 0}, {150, 150}, 1.0);
    items_add_rectangle(frame, three, {200, 0}, {350, 150}, 1.0);
    items_add_rectangle(frame, three, {400, 0}, {550, 150}, 1.0);
    items_add_item(frame, three, "T-1");
    int one = items_add_group(frame, "One shape");
    items_add_rectangle(frame, one, {0, 200}, {150, 350}, 1.0);
    frame->vector.current_group_index = three;

    window_test_answers answers;
    // The reply depends on the question: No for the group with three measurements, Yes for
    // anything else. Both outcomes of the delete button are thus covered in one opening of the
    // dialog, and the texts are recorded in the order they were asked.
    answers.answer = [](const std::string& text) {
        return text.find("3 measurements") != std::string::npos ? wxID_NO : wxID_YES;
    };
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        window_test_click(w, "ID_group_delete");      // asked, answered No
        EXPECT_EQ(2, items_store(frame)->group_count);
        auto* groups = window_test_control<wxListCtrl>(w, "measurement_groups");
        groups->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        window_test_click(w, "ID_group_delete");      // asked, answered Yes
        EXPECT_EQ(1, items_store(frame)->group_count);
        window_test_click(w, "ID_group_new");
        EXPECT_EQ(2, items_store(frame)->group_count);
        // With the second group deleted, only index 0 is left, so the new group takes index 1 and
        // becomes the current one at once.
        EXPECT_EQ(1, frame->vector.current_group_index);
        EXPECT_EQ("New", items_cell(w, "measurement_groups", 1, 3));
        window_test_click(w, "ID_group_delete");      // new: deleted without a question
        EXPECT_EQ(1, items_store(frame)->group_count);
        window_test_click(w, "ID_close_groups");
    }));
    // Exactly two questions are expected, which also proves that deleting the new, empty group
    // asked nothing. The wording follows the counts: "1 measurement" is singular, and the part
    // about items is left out when the group has none.
    EXPECT_EQ((std::vector<std::string>{
                  "Are you sure you want to delete\n3 measurements and 1 item in this group?",
                  "Are you sure you want to delete\n1 measurement in this group?"}),
              answers.texts);
    bool explicit_new = false;
    kd_test_config()->Read("/UserPreferences/First/ExplicitNewGroup", &explicit_new, false);
    EXPECT_TRUE(explicit_new);
    window_test_close_project(frame);
}

// Both groups of the sheet start with the very location that is then applied, so the first Apply
// has nothing to change and reports 0. The second group is then given the same text with a small
// l. As the comparison respects case, the second Apply counts it as different and reports 1.
TEST(ItemCreatorWindow, ApplyComparesLocationsExactlyAndReportsZero)
{
    KendavorFrame* frame = two_sheet_project();
    for (const char* location : {"Level 1", "Level 1"}) {
        int n = items_add_group(frame, "Drywall");
        util_strncpy(items_store(frame)->groups[n].location, location,
                     sizeof items_store(frame)->groups[n].location);
    }
    int other = items_add_group(frame, "Elsewhere", 2);
    util_strncpy(items_store(frame)->groups[other].location, "Level 9",
                 sizeof items_store(frame)->groups[other].location);
    frame->vector.current_group_index = 0;
    window_test_answers answers;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        window_test_type(w, "ID_current_location", "Level 1");
        EXPECT_TRUE(items_enabled(w, "ID_location_apply"));
        window_test_click(w, "ID_location_apply");
        // The store is changed behind the open dialog, between the two clicks, so the second Apply
        // has to read the groups afresh to notice the difference.
        util_strncpy(items_store(frame)->groups[1].location, "level 1",
                     sizeof items_store(frame)->groups[1].location);
        window_test_click(w, "ID_location_apply");
        window_test_click(w, "ID_close_groups");
    }));
    // Each Apply produces two messages, four in all. The report with the count is the second of
    // each pair, hence the indexes 1 and 3.
    ASSERT_EQ(4u, answers.texts.size());
    EXPECT_EQ("Updated 0 Measurement Groups", answers.texts[1]);
    EXPECT_EQ("Updated 1 Measurement Groups", answers.texts[3]);
    EXPECT_STREQ("Level 1", items_store(frame)->groups[1].location);
    EXPECT_STREQ("Level 9", items_store(frame)->groups[other].location);  // another sheet
    window_test_close_project(frame);
}

// The four issues are one for the group without items, one for the undefined variable, and two for
// the last group, whose item reads 0 and which has no measurements. The second half checks that
// pair alone and finds 2.
TEST(ItemCreatorWindow, SheetIssuesSelectTheGroupWithTheFirstIssue)
{
    KendavorFrame* frame = two_sheet_project();
    // A group measured without items, then one whose item has an undefined
    // variable, then one with a zero item and no measurements.
    int bare = items_add_group(frame, "No items");
    add_twelve_and_a_half(frame, bare);
    int undefined = items_add_group(frame, "Undefined");
    add_twelve_and_a_half(frame, undefined);
    items_add_item(frame, undefined, "U-1");
    util_strncpy(items_store(frame)->items[0].mult_var_1, "?Wall_Height?",
                 sizeof items_store(frame)->items[0].mult_var_1);
    // Fields written straight into the store do not update the item's quantity by themselves, so
    // the group is recalculated before the dialog looks at it.
    item_calc_group_recalculate(items_store(frame), undefined);
    int zero = items_add_group(frame, "Zero");
    items_add_item(frame, zero, "Z-1");
    // Items are indexed across the whole store and not within a group: U-1 is items[0] and Z-1 is
    // items[1]. With a precision of 0 and no measurements the quantity text becomes exactly "0",
    // which is asserted below before the issues are counted.
    items_store(frame)->items[1].precision = 0;
    item_calc_group_recalculate(items_store(frame), zero);
    ASSERT_STREQ("0", items_store(frame)->items[1].quantity);
    frame->vector.current_group_index = bare;

    window_test_answers answers;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_TRUE(items_shown(w, "sheet_issues"));
        EXPECT_EQ("4 Sheet Issues", items_label(w, "sheet_issues"));
        window_test_click(w, "sheet_issues");
        // Row 0 has an issue too, but the click goes to row 1: the undefined variable is taken
        // ahead of the missing items, whatever the order of the groups in the list.
        EXPECT_EQ(undefined, frame->vector.current_group_index);
        auto* groups = window_test_control<wxListCtrl>(w, "measurement_groups");
        EXPECT_EQ(wxLIST_STATE_SELECTED, groups->GetItemState(1, wxLIST_STATE_SELECTED));
        window_test_click(w, "ID_close_groups");
    }));
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_NE(std::string::npos,
              answers.texts[0].find("This group has a Quantity Item with an undefined Variable."));

    // One group whose only item reads 0 and which has no measurements.
    items_clear_store(frame);
    int lone = items_add_group(frame, "Lone");
    items_add_item(frame, lone, "L-1");
    items_store(frame)->items[0].precision = 0;
    item_calc_group_recalculate(items_store(frame), lone);
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ("2 Sheet Issues", items_label(w, "sheet_issues"));
        window_test_click(w, "ID_close_groups");
    }));
    window_test_close_project(frame);
}

// The group is filled to exactly 100 items, F-0 to F-99. The next create click must show the
// message, leave the Item Creator open and leave the count at 100.
TEST(ItemCreatorWindow, TheHundredAndFirstItemIsRefused)
{
    KendavorFrame* frame = two_sheet_project();
    int n = items_add_group(frame, "Full");
    for (int k = 0; k < 100; k++)
        items_add_item(frame, n, ("F-" + std::to_string(k)).c_str());
    frame->vector.current_group_index = n;
    window_test_answers answers;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        window_test_click(w, "create_area");
        EXPECT_TRUE(window_test_is_open(w));
        window_test_click(w, "ID_close_groups");
    }));
    EXPECT_EQ((std::vector<std::string>{"The maximum Items already exists."}), answers.texts);
    EXPECT_EQ(100, items_store(frame)->item_count);
    window_test_close_project(frame);
}

TEST(ItemCreatorWindow, KeyFourAndTheContextCommandsReachIt)
{
    KendavorFrame* frame = two_sheet_project();
    int n = items_add_group(frame, "Drywall");
    add_twelve_and_a_half(frame, n);
    bool shown = false;
    // The hook has to be set before the key is sent, as its body runs when the dialog appears, in
    // the middle of the key's handling.
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        shown = true;
        // The context menu's Review while the Item Creator is open ends it
        // with the Review window's code.
        wxCommandEvent review(wxEVT_MENU, -31976);
        // ProcessEvent handles the command before it returns, so the next line can already expect
        // the dialog to be closed.
        frame->GetEventHandler()->ProcessEvent(review);
        EXPECT_FALSE(window_test_is_open(w));
    });
    // The shell's digit keys (the canvas hands them to m_key_shortcut).
    frame->CallAfter([frame] { m_key_shortcut('4', frame); });
    ASSERT_TRUE(window_test_run_until([&] { return shown && frame->session_info.review_mode; }));
    // review_return_to records where the review was started: 1 when it replaced the Item Creator,
    // 0 further down where the command came without it.
    EXPECT_EQ(1, frame->session_info.review_return_to);
    frame->m_modeless_close_all(false, false);

    // Without the Item Creator the commands act at once.
    frame->vector.current_group_index = -1;
    // Measurement 0 and shape 0 stand for the rectangle added above, and no group is current. The
    // command must find the group through that rectangle, make it current, and use up
    // context_measure by setting it back to -1.
    frame->vector.context_measure = 0;
    frame->vector.context_shape = 0;
    wxCommandEvent review(wxEVT_MENU, -31976);
    frame->GetEventHandler()->ProcessEvent(review);
    EXPECT_EQ(n, frame->vector.current_group_index);   // the group of the shape under the menu
    EXPECT_EQ(-1, frame->vector.context_measure);
    EXPECT_TRUE(frame->session_info.review_mode);
    EXPECT_EQ(0, frame->session_info.review_return_to);
    // The Kenda-Creator closes the tool windows, the Review window among them.
    wxCommandEvent mini(wxEVT_MENU, -31956);
    frame->GetEventHandler()->ProcessEvent(mini);
    EXPECT_FALSE(frame->session_info.review_mode);
    EXPECT_TRUE(frame->WIN_KendaCreator->IsShown());
    window_test_wait_mapped(frame->WIN_KendaCreator);
    measure_mini_dialog_close(frame);
    window_test_close_project(frame);
}

// The page address is built from the configured origin, so the test sets one of its own and
// removes it at the end. The recorder is created before the click so that the launch is captured,
// and the address is the last argument of the recorded command.
TEST(ItemCreatorWindow, HelpOpensTheOverviewPage)
{
    KendavorFrame* frame = two_sheet_project();
    kd_test_config()->Write("/Server/WebOrigin", "https://help.example.test");
    launch_recorder launches;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        window_test_click(w, "ID_item_creator_help");
        window_test_click(w, "ID_close_groups");
    }));
    ASSERT_EQ(1u, recorded_launches().size());
    EXPECT_EQ("https://help.example.test/help_topic_videos/itemcreator_overview.php",
              recorded_launches()[0].back());
    kd_test_config()->DeleteEntry("/Server/WebOrigin");
    window_test_close_project(frame);
}

// Projects opened from a link, and a sheet without a scale, as the opening
// refuses or adapts to them.
TEST(ItemCreatorWindow, LinkedProjectsAndSheetsWithoutAScale)
{
    KendavorFrame* frame = two_sheet_project();
    session_info* s = &frame->session_info;
    struct row {
        const char* name;
        bool limited, no_measure, has_scale;
        bool opens;
        const char* message;  // empty: none
        const char* window;   // a window that must have opened (and is closed); empty: none
    } rows[] = {
        {"a link project to download first", false, false, true, false,
         "To create an Estimate, you must first download the\ndocuments into a Kendavor "
         "Project.\n(or you can use Basic Mode)",
         "DLG_DownloadExport"},
        {"a limited link project that may not be measured", true, true, true, false, "", ""},
        {"a limited link project: temporary measurements", true, false, true, true, "", ""},
        {"a sheet without a scale", false, false, false, false, "", ""},
    };
    // The rows share one project, so each pass sets all the flags it depends on and undoes at its
    // end what the opening changed.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        window_test_answers answers;
        // The has_scale column serves two purposes: the three link rows all have a scale, and the
        // row without one is an ordinary project, so the same value also decides whether the
        // project counts as loaded from a link.
        s->kdv_loaded = r.has_scale ? 1 : 0;
        s->kdv_limited = r.limited;
        s->kdv_no_measure = r.no_measure;
        sheet_scale* scale = meas_modify__sheet_scale(items_store(frame), frame->view.sheet_id);
        ASSERT_NE(nullptr, scale);
        scale->valid = r.has_scale ? 1 : 0;
        if (r.opens) {
            ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
                EXPECT_EQ("  <Temporary>", items_cell(w, "measurement_groups", 0, 2));
                window_test_click(w, "ID_close_groups");
            }));
        } else {
            bool window_seen = false;
            if (r.window[0])
                window_test_when_shown(r.window, [&](wxWindow* w) {
                    window_seen = true;
                    window_test_click(w, "dl_close_download");
                });
            items_send_tool(frame, "ID_Measure");
            if (r.window[0])
                EXPECT_TRUE(window_test_run_until([&] { return window_seen; }));
            // The events are processed for a while first, so that a dialog opening late would
            // still be caught by the check below.
            window_test_pump(500);
            EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
        }
        // A row with an empty message expects no message at all, so the project that may not be
        // measured has to be refused silently.
        EXPECT_EQ(r.message[0] ? std::vector<std::string>{r.message} : std::vector<std::string>{},
                  answers.texts);
        if (!r.has_scale) {
            // The scale window takes over, to come back to the Item Creator.
            EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
            // Cancelling puts the scale window away without setting a scale, so the sheet's scale
            // is marked valid again by hand.
            m_measure_scale_close(frame, wxID_CANCEL);
            scale->valid = 1;
        }
        // The row for temporary measurements leaves this mode switched on, and it would otherwise
        // change how the next row opens.
        frame->vector.tmp_measure_mode = 0;
    }
    s->kdv_loaded = s->kdv_limited = s->kdv_no_measure = 0;
    window_test_close_project(frame);
}

// Without measurements loaded the dialog does not open unfilled; a PDF
// opened on its own says why, also in Basic Mode.
TEST(ItemCreatorWindow, NoMeasurementStoreOpensNothing)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    // The rest of the test rests on this: closing the project must have left the frame with no
    // store.
    ASSERT_EQ(nullptr, items_store(frame));
    session_info* s = &frame->session_info;
    window_test_answers answers;
    // The recorder spans both passes, and one message is expected in total: the pass with nothing
    // loaded is silent and the PDF pass gives the reason.
    for (bool lone_pdf : {false, true}) {
        SCOPED_TRACE(lone_pdf ? "a PDF on its own, Basic Mode" : "nothing loaded");
        frame->frame_info.volume_pdf = lone_pdf;
        s->project_kind = lone_pdf ? 6 : 0;
        s->basic_mode = lone_pdf;
        items_send_tool(frame, "ID_Measure");
        window_test_pump(500);
        EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
    }
    // These three fields were set by hand and belong to no project that could be closed, so they
    // are put back here.
    frame->frame_info.volume_pdf = 0;
    s->project_kind = 0;
    s->basic_mode = 0;
    EXPECT_EQ((std::vector<std::string>{
                  "To measure over a pdf, it must first be imported into a Kendavor Project."}),
              answers.texts);
}

// Damaged stores: a group whose symbol index points past the store's
// symbols, items and measurements of groups that do not exist.
TEST(ItemCreatorWindow, DamagedGroupsAndItemsOpenWithoutACrash)
{
    KendavorFrame* frame = two_sheet_project();
    int n = items_add_group(frame, "Odd symbol");
    items_store(frame)->groups[n].symbol_index = 99;
    items_store(frame)->groups[n].symbol_id = 99;
    items_add_item(frame, n, "O-1");
    vector_saved* store = items_store(frame);
    // Groups 777 and 778 do not exist, so this item and the measurement after it belong to
    // nothing. The quantity list must still show one row, O-1, and leave the orphan out.
    fixture_add_item(store, store->next_item_id, 777, "Area", 1, "orphan");
    fixture_add_measure(store, 778, MEASURE_TOOL_RECTANGLE, 1.0, {{0, 0}, {10, 10}});
    frame->vector.current_group_index = n;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ(1, window_test_control<wxListCtrl>(w, "ID_group_quantity_items")->GetItemCount());
        // With a symbol index out of range the dialog still has to show a name, and this is the
        // one it falls back to.
        EXPECT_EQ("Cross, Solid", items_label(w, "creator_symbol_name"));
        // The callback ends on this click and has no close click of its own, unlike the other
        // tests that open the dialog this way.
        window_test_click(w, "ID_group_symbol");   // the chooser cannot be given this symbol
    }));
    window_test_pump(100);
    EXPECT_FALSE(window_test_is_open(frame->DLG_SelectSymbol));
    window_test_close_project(frame);
}
