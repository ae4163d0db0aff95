// Create Item on the real main frame: its modes as the Item Creator and the
// Kenda-Library open it, the group attributes it brings along, the reading
// and checking of its formula fields, "Square", the labour rows kept across
// the symbol chooser, storing or deleting an edited item, and stored
// texts longer than their fields' typing limits.
#include "tests/windows/create_item_sub_windows.h"

#include "tests/support/screen_capture.h"

#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "tools/server/kdserver.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/library/store/library_db.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// Only one default sheet is opened, with no group and no current group index, so a test must call
// measured_group before it opens Create Item.
KendavorFrame* fresh_project()
{
    return items_open_project(std::vector<window_test_sheet>(1));
}

// A group of one 12.5 square-foot rectangle, made current; its index.
int measured_group(KendavorFrame* frame, const char* work_type = "Carpet")
{
    // The corners lie 375 by 750 apart. At 150 to the foot, the scale that makes
    // project_with_group's 1500 by 1800 rectangle 10 by 12 feet, that is 2.5 by 5 feet, or 12.5
    // square feet. The expected quantities in the tests below rest on this number, so changing a
    // corner changes them all.
    int n = items_add_group(frame, work_type);
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    frame->vector.current_group_index = n;
    return n;
}

// Whether a static box of `window` carries `label`.
bool has_box_labelled(wxWindow* window, const char* label)
{
    // The search goes depth first through the whole tree below the window, because a box may sit
    // inside a nested panel. The label must match exactly, and a control of another class with the
    // same text does not count.
    for (wxWindow* child : window->GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child) && child->GetLabel() == label)
            return true;
        if (has_box_labelled(child, label))
            return true;
    }
    return false;
}

// Opens Create Item from the Item Creator's button `button` (a Create
// Item button, or Edit with the first item row selected), runs `act` in
// it, and once `act` has ended it closes the Item Creator that opens again.
bool in_create_item(KendavorFrame* frame, const char* button,
                    std::function<void(wxWindow*)> act)
{
    // Both flags and `act` are captured by reference in the nested callbacks, which run while
    // window_test_run_until below is waiting. They must therefore stay alive until that wait has
    // returned.
    bool ran = false, closed = false;
    window_test_when_shown("DLG_ItemCreator", [&, button](wxWindow* creator) {
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* dialog) {
            // Unlike in_new_item, nothing here closes the dialog after `act`. Each `act` has to
            // end with a click that does so, such as create, close or delete, or the Item Creator
            // never comes back and the wait fails.
            act(dialog);
            // Set once `act` returns, even if an ASSERT inside it left early, since such an ASSERT
            // only ends the callback. Its failure is still recorded by the test.
            ran = true;
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                window_test_click(again, "ID_close_groups");
                closed = true;
            });
        });
        // Edit works on the selected row, so the first one is selected before the click. The tests
        // that edit rely on this row being items[0] of the store.
        if (strcmp(button, "ID_item_edit") == 0)
            window_test_control<wxListCtrl>(creator, "ID_group_quantity_items")
                ->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The click comes last in this callback, so the hook for Create Item is in place before
        // the dialog can show.
        window_test_click(creator, button);
    });
    // Sending the tool command starts the chain: it opens the Item Creator, whose callback was
    // registered above.
    items_send_tool(frame, "ID_Measure");
    // All three conditions are needed: `act` has run, the reopened Item Creator was told to close,
    // and the windows are really gone. Otherwise a test could read the store or close the project
    // with a dialog still up.
    bool done = window_test_run_until([&] { return ran && closed && items_windows_closed(frame); });
    window_test_pump(50);
    return done;
}

// Opens Create Item as the Kenda-Library's close does, on the working item
// as `prepare` leaves it, in `mode`; runs `act` in it.
bool in_library_entry(KendavorFrame* frame, int mode, std::function<void(session_info*)> prepare,
                      std::function<void(wxWindow*)> act)
{
    session_info* s = &frame->session_info;
    // Clearing the working item first keeps fields of an earlier opening from leaking into this
    // one. Whatever `prepare` does not set stays zero or empty, unlike in_entry, which fills in an
    // area entry in feet beforehand.
    memset(&s->create_item, 0, sizeof s->create_item);
    s->create_entry_source_id = s->create_entry_id = s->create_entry_alias_rowid = -1;
    // Runs after the ids are set to -1, so `prepare` may replace them with those of a real entry,
    // and before the dialog opens, so Create Item sees the finished working item.
    prepare(s);
    return in_prepared_entry(frame, mode, act);
}

} // namespace

// Follows a new item from the fields the group's area fills in, through a changed factor, to the
// stored row. The dialog's checks run inside the callback, and the store is read only after every
// item window has closed.
TEST(CreateItemWindow, NewItemOfTheGroupsArea)
{
    KendavorFrame* frame = fresh_project();
    int n = measured_group(frame);
    wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_create_item(frame, "create_area", [&](wxWindow* w) {
        EXPECT_EQ("Create Item", items_label(w, "create_item_title"));
        EXPECT_EQ("Create Item", items_label(w, "ID_create_item"));
        EXPECT_FALSE(items_shown(w, "ID_item_del"));
        EXPECT_FALSE(items_shown(w, "ID_save_labor"));
        EXPECT_FALSE(items_shown(w, "hide_entry"));
        EXPECT_EQ("Area", items_label(w, "raw_description"));
        EXPECT_EQ("12.500 Sq. feet", items_label(w, "raw_value_and_units"));
        // With both multipliers and both divisors at 1 and the addend 0, the result equals the raw
        // area of 12.5. The result label shows three decimals, the item quantity two.
        EXPECT_EQ("12.500", items_label(w, "result_value"));
        EXPECT_EQ("12.50", items_label(w, "item_quantity"));
        EXPECT_EQ("Sq. Feet", control_value(w, "item_units"));
        EXPECT_EQ("1", control_value(w, "multiplier_1"));
        EXPECT_EQ("0", control_value(w, "addend"));
        // A blue group with the built-in cross sends neither to the library.
        EXPECT_FALSE(control_checked(w, "color_to_lib"));
        EXPECT_FALSE(control_checked(w, "symbol_to_lib"));
        EXPECT_FALSE(items_enabled(w, "line_width_to_lib"));
        EXPECT_TRUE(has_box_labelled(w, "Measurement Group Attributes"));
        window_test_type(w, "item_num", "C-100");
        window_test_type(w, "item_description", "Carpet tile");
        window_test_type(w, "multiplier_2", "1.1");
        // The labels follow the typing without a click: 12.5 times 1 times 1.1 is 13.75.
        EXPECT_EQ("13.750", items_label(w, "result_value"));
        EXPECT_EQ("13.75", items_label(w, "item_quantity"));
        kd_screenshot_window(w, "DLG_CreateItem_mode1.png", &before);
        window_test_click(w, "ID_create_item");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_STREQ("C-100", store->items[0].item_num);
    EXPECT_STREQ("Carpet tile", store->items[0].description);
    // The quantity is stored as text, with the two decimals of the quantity label and not the
    // three of the result.
    EXPECT_STREQ("13.75", store->items[0].quantity);
    // The item is tied to its group by the group's id, not by its index in the groups array.
    EXPECT_EQ(store->groups[n].group_id, store->items[0].group_id);
    window_test_close_project(frame);
}

// The counterpart of the test above: once the group has its own colour, symbol and line-width
// variable, the three boxes that send them to the library start out checked.
TEST(CreateItemWindow, AColouredGroupWithItsOwnSymbolSendsThemToTheLibrary)
{
    KendavorFrame* frame = fresh_project();
    int n = measured_group(frame);
    symbol_def check;
    ASSERT_EQ(1, meas_modify__symbol_check(&check));
    // The symbol has to be in the project before the group can refer to it; the id returned here
    // is what the group stores, and a valid one is above 0.
    int id = meas_modify__add_symbol(&frame->vector, &check);
    ASSERT_GT(id, 0);
    measure_group& g = items_store(frame)->groups[n];
    g.color = rgb_color{200, 30, 30};
    g.symbol_id = id;
    // The group holds both the symbol's id and its position in the store. The position is looked
    // up from the id so that the two agree.
    g.symbol_index = vector_saved__symbol_index(items_store(frame), id);
    g.line_width = 0;
    util_strncpy(g.line_width_var, "?Wall_Height?", sizeof g.line_width_var);
    ASSERT_TRUE(in_create_item(frame, "create_area", [&](wxWindow* w) {
        EXPECT_TRUE(control_checked(w, "color_to_lib"));
        EXPECT_TRUE(control_checked(w, "symbol_to_lib"));
        EXPECT_EQ(" Check", items_label(w, "symbol_name"));
        // A line-width variable counts even with the width 0, whose label
        // then shows the units alone.
        EXPECT_TRUE(control_checked(w, "line_width_to_lib"));
        EXPECT_TRUE(items_enabled(w, "line_width_to_lib"));
        EXPECT_EQ("Feet", items_label(w, "line_width_raw_units"));
        window_test_click(w, "ID_close_createitem");
    }));
    EXPECT_EQ(0, items_store(frame)->item_count);   // closing stores nothing
    window_test_close_project(frame);
}

// Three clicks on create are refused, each for another reason, and the fourth makes the item. One
// dialog stays open throughout, so each refusal must leave the typed values in place for the next
// step.
TEST(CreateItemWindow, FactorsAreReadAndCheckedBeforeTheItemIsMade)
{
    KendavorFrame* frame = fresh_project();
    measured_group(frame);
    // Collects the texts of the message boxes, and has to exist before the first refused click.
    window_test_answers answers;
    ASSERT_TRUE(in_create_item(frame, "create_area", [&](wxWindow* w) {
        window_test_type(w, "item_num", "W-1");
        window_test_type(w, "addend", "");
        window_test_click(w, "ID_create_item");                   // refused
        window_test_type(w, "addend", "0");
        window_test_type(w, "multiplier_1", "+2");
        // The live result is more lenient than the check on create: "+2" counts as 2 here, so 12.5
        // becomes 25.000, yet the same text is refused by the next click.
        EXPECT_EQ("25.000", items_label(w, "result_value"));    // reads 2 while typing
        window_test_click(w, "ID_create_item");                   // refused
        window_test_type(w, "multiplier_1", "-1");
        window_test_type(w, "multiplier_2", "2*?Wall_Height?");   // a variable the group lacks
        // The variable has no value in this group, so the result is the bare text "-1" and not a
        // product. The -1 typed as multiplier would by itself give -12.500, with three decimals.
        EXPECT_EQ("-1", items_label(w, "result_value"));
        // The label beside the field, which would show the variable's value, stays empty for the
        // same reason.
        EXPECT_EQ("", items_label(w, "mult2_var_val"));
        window_test_type(w, "item_units", "");
        // Only the units are complained about, so a multiplier of -1 and a variable without a
        // value both pass the check of the formula fields.
        window_test_click(w, "ID_create_item");                   // refused: no units
        window_test_type(w, "item_units", "Sq. Feet");
        EXPECT_TRUE(window_test_is_open(w));
        window_test_click(w, "ID_create_item");                   // made
    }));
    // One text for each refused click, in click order. The brackets hold what the field contained:
    // nothing for the empty addend, then "+2". The fourth click adds no text.
    EXPECT_EQ((std::vector<std::string>{"Variable not well formed: ?Wall_Height?, ()",
                                        "Variable not well formed: ?Wall_Height?, (+2)",
                                        "An Output Units label is required"}),
              answers.texts);
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_EQ(-1, store->items[0].mult_1);
    // The whole expression is stored, with its leading factor, so the item keeps the variable even
    // though it had no value at the time.
    EXPECT_STREQ("2*?Wall_Height?", store->items[0].mult_var_2);
    EXPECT_STREQ("-1", store->items[0].quantity);
    window_test_close_project(frame);
}

// Starts from a length item, whose units are plain "Feet"; an area item already opens with "Sq.
// Feet", which would leave nothing to prefix.
TEST(CreateItemWindow, SquarePrefixesTheUnitsOnce)
{
    KendavorFrame* frame = fresh_project();
    measured_group(frame);
    ASSERT_TRUE(in_create_item(frame, "create_length", [&](wxWindow* w) {
        EXPECT_EQ("Feet", control_value(w, "item_units"));
        EXPECT_TRUE(items_enabled(w, "ID_sq_units"));
        window_test_click(w, "ID_sq_units");
        EXPECT_EQ("Sq. Feet", control_value(w, "item_units"));
        // The button goes disabled once the units carry the prefix, which is what prevents "Sq.
        // Sq. Feet".
        EXPECT_FALSE(items_enabled(w, "ID_sq_units"));
        window_test_type(w, "item_units", "each");
        // Replacing the prefixed text does not by itself enable the button again: with "each" as
        // units it stays off.
        EXPECT_FALSE(items_enabled(w, "ID_sq_units"));
        window_test_click(w, "ID_close_createitem");
    }));
    window_test_close_project(frame);
}

// Reopened after the symbol chooser (mode 0), the dialog keeps what the
// user typed; the labour rows, set back to hours, show the labour again in
// hours instead of keeping minutes that would be read as hours.
TEST(CreateItemWindow, ReopeningAfterTheSymbolChooserKeepsTypingAndLabour)
{
    // This test chains its own callbacks instead of using in_create_item, because Create Item
    // shows twice here, with the symbol chooser in between.
    KendavorFrame* frame = fresh_project();
    measured_group(frame);
    bool chooser_shown = false;
    bool reopened = false;
    // When the chooser closes, Create Item opens again with what was typed.
    auto on_reopen = [&](wxWindow* w) {
        EXPECT_EQ("X-1", control_value(w, "item_num"));
        EXPECT_TRUE(window_test_control<wxRadioButton>(w, "rad_hours")->GetValue());
        EXPECT_EQ(" Hours (per Unit)", items_label(w, "labor_bot_label2"));
        // The 30 minutes typed per unit come back as 30 / 60 = 0.5 hours per unit, and the top
        // field as the reciprocal, 1 / 0.5 = 2 units per hour. Had the row kept 30, it would now
        // read as 30 hours.
        EXPECT_EQ("0.5", control_value(w, "labor_unit_bot"));
        EXPECT_EQ("2", control_value(w, "labor_unit_top"));
        reopened = true;
        // Registered before the click on create, since that click closes the dialog and brings the
        // Item Creator back.
        window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
            window_test_click(again, "ID_close_groups");
        });
        window_test_click(w, "ID_create_item");
    };
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* w) {
            window_test_type(w, "item_num", "X-1");
            window_test_click(w, "rad_minutes");
            window_test_type(w, "labor_unit_bot", "30");           // 30 minutes per unit
            // The two labour fields are reciprocals, and typing in one updates the other: 1 / 30
            // shows as 0.0333333.
            EXPECT_EQ("0.0333333", control_value(w, "labor_unit_top"));    // units per minute
            window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
                chooser_shown = true;
                // The hook for the second showing is set only now, before the chooser closes, so
                // on_reopen meets the reopened dialog and not the first one.
                window_test_when_shown("DLG_CreateItem", on_reopen);
                window_test_click(chooser, "ID_close_symbol");
            });
            window_test_click(w, "ID_up_group_symbol");
        });
        window_test_click(creator, "create_area");
    });
    items_send_tool(frame, "ID_Measure");
    // `reopened` is set before the dialog is closed, so the wait also asks for all item windows to
    // be gone before the store is read.
    ASSERT_TRUE(window_test_run_until([&] { return reopened && items_windows_closed(frame); }));
    EXPECT_TRUE(chooser_shown);
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_STREQ("X-1", store->items[0].item_num);
    // Labour is stored in hours per unit, whichever radio button was used for typing.
    EXPECT_DOUBLE_EQ(0.5, store->items[0].labor_unit);
    window_test_close_project(frame);
}

// Edits the first of two items and then deletes it. The second item shows that saving adds no row
// and that deleting removes only the selected one.
TEST(CreateItemWindow, AnEditedItemIsStoredOrDeleted)
{
    KendavorFrame* frame = fresh_project();
    int n = measured_group(frame);
    items_add_item(frame, n, "E-1");
    items_add_item(frame, n, "E-2");
    ASSERT_TRUE(in_create_item(frame, "ID_item_edit", [&](wxWindow* w) {
        EXPECT_EQ("Edit Item", items_label(w, "create_item_title"));
        EXPECT_EQ("Save Changes", items_label(w, "ID_create_item"));
        EXPECT_TRUE(items_shown(w, "ID_item_del"));
        EXPECT_EQ("E-1", control_value(w, "item_num"));
        window_test_type(w, "item_description", "Edited");
        window_test_type(w, "divisor_1", "2");
        window_test_click(w, "ID_create_item");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(2, store->item_count);
    EXPECT_STREQ("Edited", store->items[0].description);
    // The new divisor recalculates the quantity from the group's area: 12.5 / 2 = 6.25.
    EXPECT_STREQ("6.25", store->items[0].quantity);

    // Created after the first edit, so the list below holds the question of the deletion alone.
    window_test_answers answers;
    ASSERT_TRUE(in_create_item(frame, "ID_item_edit", [&](wxWindow* w) {
        // No close click follows: the confirmed deletion ends the dialog itself, and
        // in_create_item then waits for the Item Creator.
        window_test_click(w, "ID_item_del");
    }));
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete this item?"}),
              answers.texts);
    ASSERT_EQ(1, store->item_count);
    // The remaining item has moved up to index 0.
    EXPECT_STREQ("E-2", store->items[0].item_num);
    window_test_close_project(frame);
}

// A factor of 1/3 and a labour unit of 1/12 show rounded; an edit of
// another field stores them as they were.
TEST(CreateItemWindow, AnEditKeepsTheNumbersItsFieldsShowRounded)
{
    KendavorFrame* frame = fresh_project();
    int n = measured_group(frame);
    items_add_item(frame, n, "R-1");
    // Both values are written straight into the store, because typed digits could not give exactly
    // 1/3 or 1/12.
    items_store(frame)->items[0].mult_2 = 1.0 / 3;
    items_store(frame)->items[0].labor_unit = 1.0 / 12;
    // Puts labour per unit in the top field. In the other order, as in the symbol chooser test,
    // the top field would show the reciprocal, 12.
    frame->session_info.labor_unit_first = 1;
    ASSERT_TRUE(in_create_item(frame, "ID_item_edit", [&](wxWindow* w) {
        EXPECT_EQ("0.333333", control_value(w, "multiplier_2"));
        EXPECT_EQ("0.0833333", control_value(w, "labor_unit_top"));
        window_test_type(w, "item_description", "Edited");
        window_test_click(w, "ID_create_item");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_STREQ("Edited", store->items[0].description);
    // The comparison is exact on purpose. Reading the number back from the field would give
    // 0.333333, about 3e-7 too small, and each save would wear the value down.
    EXPECT_EQ(1.0 / 3, store->items[0].mult_2);
    EXPECT_EQ(1.0 / 12, store->items[0].labor_unit);
    window_test_close_project(frame);
}

// A stored item number, units or tag may be longer than the 16, 20 and 50
// characters typing allows (the measurement file holds numbers of 60, the
// library more of each): Create Item shows them whole. The long number is
// refused until it is shortened.
TEST(CreateItemWindow, NumbersUnitsAndTagsLongerThanTypingAllowsOpenWhole)
{
    KendavorFrame* frame = fresh_project();
    int n = measured_group(frame);
    // Each text is just past its typing limit: the number has 18 characters against 16, the units
    // 22 against 20, and the tag 19 + 40 = 59 against 50.
    const std::string number = "WALL-BOARD-0000001", units = "Sq. Feet of Wall Board",
                      tag = "Interior finishes, " + std::string(40, 't');
    items_add_item(frame, n, number.c_str());
    vector_saved* store = items_store(frame);
    window_test_answers answers;
    ASSERT_TRUE(in_create_item(frame, "ID_item_edit", [&](wxWindow* w) {
        EXPECT_EQ(number, control_value(w, "item_num"));
        // Clicked with the number untouched: the length is checked on create even when the user
        // did not type the text. The dialog stays open, so the number can be shortened in place.
        window_test_click(w, "ID_create_item");
        EXPECT_EQ((std::vector<std::string>{"Item Number is too long."}), answers.texts);
        ASSERT_TRUE(window_test_is_open(w));
        window_test_type(w, "item_num", "WB-1");
        window_test_click(w, "ID_create_item");
    }));
    ASSERT_EQ(1, store->item_count);
    EXPECT_STREQ("WB-1", store->items[0].item_num);
    // An own library entry, opened twice: whole both times.
    for (int opening = 1; opening <= 2; opening++) {
        // Names the opening in failure messages, since both passes run the same checks.
        SCOPED_TRACE(opening);
        ASSERT_TRUE(in_entry(
            frame, CREATE_MODE_OWN_ENTRY,
            [&](measure_item* item) {
                util_strncpy(item->item_num, number.c_str(), sizeof item->item_num);
                // Replaces the "Sq. Feet" that in_entry has put there, which works because
                // in_entry calls this after setting its defaults.
                util_strncpy(item->units, units.c_str(), sizeof item->units);
                util_strncpy(item->tag_1, tag.c_str(), sizeof item->tag_1);
            },
            [&](wxWindow* w) {
                EXPECT_EQ(number, control_value(w, "item_num"));
                EXPECT_EQ(units, control_value(w, "item_units"));
                EXPECT_EQ(tag, control_value(w, "library_tag1"));
                // The callback may end with the dialog open, as in_prepared_entry then closes it
                // and the library behind it.
                kd_screenshot_window(w, "DLG_CreateItem_long_fields.png");
            }));
    }
    window_test_close_project(frame);
}

// Opens Create Item three times: for new own entries, for a shared entry with a company rate, and
// for one without. All three share one session, so each opening depends on in_library_entry
// resetting the working item.
TEST(CreateItemWindow, LibraryEntryModes)
{
    KendavorFrame* frame = fresh_project();
    measured_group(frame);
    session_info* s = &frame->session_info;
    {
        SCOPED_TRACE("new own entries");
        ASSERT_TRUE(in_library_entry(
            frame, 3, [](session_info* s) { util_strncpy(s->create_item.raw_units, "feet", 52); },
            [&](wxWindow* w) {
                EXPECT_EQ("Create Library Entries", items_label(w, "create_item_title"));
                // With only the raw units set there is no summed quantity yet. Until one is
                // picked, the item number, the factors and the create button are disabled, and the
                // picker is enabled.
                EXPECT_FALSE(items_enabled(w, "ID_create_item"));
                EXPECT_FALSE(items_shown(w, "ID_item_del"));
                EXPECT_FALSE(items_enabled(w, "item_num"));
                EXPECT_FALSE(items_enabled(w, "multiplier_1"));
                EXPECT_FALSE(items_enabled(w, "color_to_lib"));
                EXPECT_TRUE(items_enabled(w, "ID_raw_select_pd"));
                EXPECT_EQ("Select Summed Qty. ->", items_label(w, "raw_description"));
                EXPECT_EQ("Color Attached", items_label(w, "color_to_lib"));
                // No measured group stands behind a library entry, so the quantity is empty
                // although the project has a measured group.
                EXPECT_EQ("", items_label(w, "item_quantity"));
                window_test_click(w, "ID_close_createitem");
            }));
    }
    // A shared global entry: its labour follows the company's rate for its
    // item number, which the stand-in server holds. Nothing is hidden yet.
    account_without_hides(s);
    // The rate is filed under the user's id and the item number, so it applies only to an entry
    // numbered A-100, as prepared below.
    ASSERT_EQ(1, kdserver_put_file(window_test_server(),
                                   "labor_unit/" + std::to_string(s->user_id) + "/A-100", "0.25"));
    // Gives source 7 a name in the item database; the entry below carries the same source id, and
    // its source label shows this name.
    library_db__insert_shared_name(&s->item_db, 7, "Acme Floors");
    wxImage before = kd_capture_screen();
    {
        SCOPED_TRACE("shared global entry");
        ASSERT_TRUE(in_library_entry(
            frame, 4,
            [](session_info* s) {
                measure_item& item = s->create_item;
                util_strncpy(item.item_num, "A-100", sizeof item.item_num);
                util_strncpy(item.description, "Shared carpet", sizeof item.description);
                util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
                util_strncpy(item.raw_units, "feet", sizeof item.raw_units);
                util_strncpy(item.units, "Sq. Feet", sizeof item.units);
                item.raw_kind = 1;
                item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
                // Differs from the company's 0.25, so the fields show which of the two was used.
                item.labor_unit = 0.5;
                item.global = 1;
                item.source_id = 7;
                s->create_entry_source_id = 7;
                s->create_entry_id = 40;
            },
            [&](wxWindow* w) {
                EXPECT_EQ("View Shared Library Entry", items_label(w, "create_item_title"));
                EXPECT_FALSE(items_enabled(w, "ID_create_item"));
                EXPECT_TRUE(items_shown(w, "ID_save_labor"));
                EXPECT_FALSE(items_enabled(w, "ID_save_labor"));
                EXPECT_TRUE(items_shown(w, "hide_entry"));
                EXPECT_FALSE(items_enabled(w, "show_hidden"));   // nothing hidden yet
                EXPECT_EQ("Shared Entry: Acme Floors", items_label(w, "entry_source"));
                EXPECT_TRUE(has_box_labelled(w, "Attached Measurement Attributes"));
                // The company rate wins over the entry's own: 0.25 hours per unit at the bottom,
                // and 1 / 0.25 = 4 units per hour on top. The entry's 0.5 would have shown 2 here.
                EXPECT_EQ("4", control_value(w, "labor_unit_top"));      // the company's rate
                EXPECT_EQ("0.25", control_value(w, "labor_unit_bot"));
                EXPECT_EQ("Company Labor", items_label(w, "labor_preview"));
                EXPECT_EQ("", items_label(w, "item_quantity"));
                kd_screenshot_window(w, "DLG_CreateItem_mode4.png", &before);
                window_test_click(w, "ID_close_createitem");
            }));
    }
    // Both rates stay in the session side by side, so showing the company's does not lose the
    // entry's own.
    EXPECT_DOUBLE_EQ(0.5, s->library_labor);
    EXPECT_DOUBLE_EQ(0.25, s->company_labor);
    // Without a rate for the number (the request reports the server's
    // answer itself) the entry keeps its own labour.
    window_test_answers answers;
    ASSERT_TRUE(in_library_entry(
        frame, 4,
        [](session_info* s) {
            util_strncpy(s->create_item.item_num, "NO-RATE", sizeof s->create_item.item_num);
            util_strncpy(s->create_item.raw_what, "Area", sizeof s->create_item.raw_what);
            s->create_item.labor_unit = 0.5;
            s->create_item.global = 1;
            s->create_item.source_id = 7;
        },
        [&](wxWindow* w) {
            EXPECT_EQ("0.5", control_value(w, "labor_unit_bot"));
            EXPECT_EQ("Library Labor", items_label(w, "labor_preview"));
            window_test_click(w, "ID_close_createitem");
        }));
    // Back to 0 from the 0.25 of the previous opening. A rate left over from another item number
    // would be wrong for this entry.
    EXPECT_DOUBLE_EQ(0, s->company_labor);
    // Exactly one message comes from the failed request; its wording is the server's, so only the
    // count is checked.
    EXPECT_EQ(1u, answers.texts.size());
    window_test_close_project(frame);
}
