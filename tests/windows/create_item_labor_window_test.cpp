// Create Item's labour rows and library-entry fields on the real main frame:
// the two rows kept in step, hours and minutes, the labour preview, Save
// Labor Unit against the stand-in server with the offer to like items, the
// group's colour and line width, the boxes that send attributes to the
// library, a symbol picked for an entry, the tag pull-downs, Save to
// Library and the help page.
#include "tests/windows/create_item_sub_windows.h"
#include "tests/windows/on_menu_open.h"

#include "tests/support/screen_capture.h"

#include "core/platform_launch.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "tools/server/kdserver.h"
#include "ui/items/group_item.h"
#include "ui/library/wx/library_tag_menu.h"
#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_saved.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/config.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

// A shared global entry "L-100" of library 7 with its own labour unit; the
// company has no rate for its number until a test saves one.
void shared_global_entry(measure_item* item)
{
    util_strncpy(item->item_num, "L-100", sizeof item->item_num);
    util_strncpy(item->description, "Shared carpet", sizeof item->description);
    item->labor_unit = 0.5;
    item->global = 1;
    item->source_id = 7;
}

// A click with the real pointer on the middle of `control`.
void pointer_click(wxWindow* control)
{
    ASSERT_TRUE(control);
    const wxRect rect = control->GetScreenRect();
    const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2);
    wxUIActionSimulator pointer;
    pointer.MouseMove(at);
    window_test_run_until([&] { return wxGetMousePosition() == at; }, 2000);
    window_test_pump(50);
    pointer.MouseDown();
    window_test_pump(30);
    pointer.MouseUp();
    window_test_pump(150);
}

} // namespace

// The account's option puts the production rate on top: the labour unit
// is the bottom row, and typing in either row writes the other.
TEST(CreateItemLabor, EachRowMirrorsTheOtherAndThePreviewFollows)
{
    KendavorFrame* frame = project_with_group();
    struct typed_case {
        const char* row;
        const char* text;
        const char* other;     // the other row afterwards
        const char* preview;   // the labour preview of the 120 sq. ft item
    };
    const typed_case cases[] = {
        {"labor_unit_bot", "0.125", "8", "Item Labor: 15.0 hours"},
        {"labor_unit_top", "8", "0.125", "Item Labor: 15.0 hours"},
        {"labor_unit_bot", "0.333333", "3", "Item Labor: 40.0 hours"},
        {"labor_unit_bot", "0.3", "3.33333", "Item Labor: 36.0 hours"},
        {"labor_unit_top", "40", "0.025", "Item Labor: 3.0 hours"},
        {"labor_unit_top", "", "", ""},
        {"labor_unit_bot", "0", "", ""},
        {"labor_unit_top", "fast", "", ""},
    };
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        EXPECT_EQ(" Units (per Hour)", items_label(w, "labor_top_label2"));
        EXPECT_EQ(" Hours (per Unit)", items_label(w, "labor_bot_label2"));
        for (const typed_case& c : cases) {
            SCOPED_TRACE(std::string(c.row) + " <- \"" + c.text + "\"");
            window_test_type(w, c.row, c.text);
            const char* other =
                strcmp(c.row, "labor_unit_top") == 0 ? "labor_unit_bot" : "labor_unit_top";
            EXPECT_EQ(c.other, control_value(w, other));
            EXPECT_EQ(c.preview, items_label(w, "labor_preview"));
        }
        // A multiplier that is a variable the group lacks makes the
        // quantity 0: the labour still previews, as 0.0 hours.
        window_test_type(w, "labor_unit_bot", "0.5");
        window_test_type(w, "multiplier_2", "?Wall_Height?");
        EXPECT_EQ("Item Labor: 0.0 hours", items_label(w, "labor_preview"));
    }));
    window_test_close_project(frame);
}

TEST(CreateItemLabor, MinutesShowTheSameLabourAndTheItemKeepsHours)
{
    KendavorFrame* frame = project_with_group();
    wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        window_test_type(w, "item_num", "M-1");
        window_test_type(w, "labor_unit_bot", "0.5");
        window_test_click(w, "rad_minutes");
        EXPECT_EQ("30", control_value(w, "labor_unit_bot"));
        EXPECT_EQ("0.0333333", control_value(w, "labor_unit_top"));
        EXPECT_EQ(" Units (per Minute)", items_label(w, "labor_top_label2"));
        EXPECT_EQ(" Minutes (per Unit)", items_label(w, "labor_bot_label2"));
        EXPECT_EQ("Item Labor: 60.0 hours", items_label(w, "labor_preview"));
        kd_screenshot_window(w, "DLG_CreateItem_minutes.png", &before);
        window_test_click(w, "rad_hours");
        EXPECT_EQ("0.5", control_value(w, "labor_unit_bot"));
        EXPECT_EQ("2", control_value(w, "labor_unit_top"));
        window_test_click(w, "rad_minutes");
        window_test_click(w, "ID_create_item");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_DOUBLE_EQ(0.5, store->items[0].labor_unit);
    window_test_close_project(frame);
}

// Save Labor Unit of a shared global entry: the company rate goes to the
// server, is read back, and the store's items of that number without
// labour may take it.
TEST(CreateItemLabor, SaveLaborUnitStoresTheCompanyRateAndOffersItToLikeItems)
{
    int n = 0;
    KendavorFrame* frame = project_with_group(&n);
    session_info* s = &frame->session_info;
    for (const char* number : {"l-100", "L-100", "l-100", "L-100", "B-7"})
        items_add_item(frame, n, number);
    vector_saved* store = items_store(frame);
    store->items[3].labor_unit = 2;   // keeps its own
    window_test_answers answers;
    ASSERT_TRUE(in_entry(frame, 4, shared_global_entry, [&](wxWindow* w) {
        EXPECT_EQ("0.5", control_value(w, "labor_unit_bot"));
        EXPECT_EQ("Library Labor", items_label(w, "labor_preview"));
        EXPECT_FALSE(items_enabled(w, "ID_save_labor"));
        window_test_type(w, "labor_unit_top", "5");       // 0.2 hours per unit
        EXPECT_TRUE(items_enabled(w, "ID_save_labor"));
        EXPECT_EQ("New Labor", items_label(w, "labor_preview"));
        window_test_type(w, "labor_unit_top", "2");       // back to the library's
        EXPECT_EQ("Library Labor", items_label(w, "labor_preview"));
        window_test_type(w, "labor_unit_top", "5");
        window_test_click(w, "ID_save_labor");
        EXPECT_FALSE(items_enabled(w, "ID_save_labor"));
        EXPECT_EQ("Company Labor", items_label(w, "labor_preview"));
        EXPECT_EQ("5", control_value(w, "labor_unit_top"));
    }));
    std::string stored;
    ASSERT_EQ(1, kdserver_get_file(window_test_server(),
                                   "labor_unit/" + std::to_string(s->user_id) + "/L-100", &stored));
    EXPECT_DOUBLE_EQ(0.2, atof(stored.c_str()));
    EXPECT_DOUBLE_EQ(0.2, s->company_labor);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("Would you like to save the Production Rate to 3 Items with the same Item #",
              answers.texts.back());
    for (int i : {0, 1, 2})
        EXPECT_DOUBLE_EQ(0.2, store->items[i].labor_unit) << "item " << i;
    EXPECT_DOUBLE_EQ(2, store->items[3].labor_unit);
    EXPECT_DOUBLE_EQ(0, store->items[4].labor_unit);
    window_test_close_project(frame);
}

TEST(CreateItemLabor, SaveLaborUnitWithoutAnItemNumberSendsNothing)
{
    KendavorFrame* frame = project_with_group();
    window_test_answers answers;
    ASSERT_TRUE(in_entry(frame, 4, shared_global_entry, [&](wxWindow* w) {
        window_test_type(w, "item_num", "");
        window_test_type(w, "labor_unit_top", "5");
        EXPECT_TRUE(items_enabled(w, "ID_save_labor"));
        kdserver_clear_requests(window_test_server());
        window_test_click(w, "ID_save_labor");
    }));
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("Production Rates/Labor Units on external library entries\nare saved for your "
              "company by Item #. Item # is blank.",
              answers.texts.back());
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        EXPECT_NE("labor_unit", r.param("write"));
    window_test_close_project(frame);
}

TEST(CreateItemLibraryFields, TheGroupTakesColourAndLineWidthAtOnce)
{
    int n = 0;
    KendavorFrame* frame = project_with_group(&n);
    window_test_answers answers;
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        pick_colour(w, "group_line_color", wxColour(10, 200, 30));
        window_test_type(w, "ID_line_width_item", "-2");
        EXPECT_EQ("-2", control_value(w, "ID_line_width_item"));
        EXPECT_FALSE(control_checked(w, "line_width_to_lib"));
        EXPECT_FALSE(items_enabled(w, "line_width_to_lib"));
        EXPECT_EQ(0, items_store(frame)->groups[n].line_width);
        // A variable counts as a width even while its value is 0.
        window_test_type(w, "ID_line_width_item", "?Wall_Height?");
        EXPECT_TRUE(control_checked(w, "line_width_to_lib"));
        EXPECT_TRUE(items_enabled(w, "line_width_to_lib"));
    }));
    EXPECT_EQ(std::vector<std::string>{"Line-Width must be zero or greater"}, answers.texts);
    const measure_group& g = items_store(frame)->groups[n];
    EXPECT_EQ(10, g.color.r);
    EXPECT_EQ(200, g.color.g);
    EXPECT_EQ(30, g.color.b);
    EXPECT_STREQ("?Wall_Height?", g.line_width_var);
    window_test_close_project(frame);
}

TEST(CreateItemLibraryFields, AnEntrysBoxesEnableItsAttributesOnlyWhenItHasThem)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    ASSERT_TRUE(in_entry(
        frame, 3, [](measure_item*) {},
        [&](wxWindow* w) {
            window_test_click(w, "color_to_lib");   // no colour: nothing to disable
            EXPECT_TRUE(items_enabled(w, "group_line_color"));
            pick_colour(w, "group_line_color", wxColour(1, 2, 3));
            EXPECT_TRUE(control_checked(w, "color_to_lib"));
            window_test_click(w, "color_to_lib");
            EXPECT_FALSE(items_enabled(w, "group_line_color"));
            window_test_click(w, "color_to_lib");
            EXPECT_TRUE(items_enabled(w, "group_line_color"));
            window_test_type(w, "ID_line_width_item", "2.5");
            EXPECT_TRUE(control_checked(w, "line_width_to_lib"));
            window_test_click(w, "line_width_to_lib");
            EXPECT_FALSE(items_enabled(w, "ID_line_width_item"));
        }));
    EXPECT_EQ(1, s->create_item.has_color);
    EXPECT_EQ(3, s->create_item.b);
    EXPECT_DOUBLE_EQ(2.5, s->create_item.line_width);
    window_test_close_project(frame);
}

// An own entry whose line width is a variable: unchecking "Line-Width
// Attached" and saving stores the entry with no line width at all.
TEST(CreateItemLibraryFields, AnEntrySavedWithoutItsLineWidthLosesItsVariableToo)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    measure_item entry = library_test_item(0, 970, "Walls", "LW-1", "Wall base");
    util_strncpy(entry.raw_what, "Area", sizeof entry.raw_what);
    util_strncpy(entry.units, "Sq. Feet", sizeof entry.units);
    util_strncpy(entry.line_width_var, "?Wall_Height?", sizeof entry.line_width_var);
    ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &entry));
    ASSERT_TRUE(in_entry(
        frame, 3,
        [&](measure_item* item) {
            *item = entry;
            item->raw_kind = 1;
            s->create_entry_source_id = 0;
            s->create_entry_id = 970;
        },
        [&](wxWindow* w) {
            EXPECT_EQ("?Wall_Height?", control_value(w, "ID_line_width_item"));
            EXPECT_TRUE(control_checked(w, "line_width_to_lib"));
            window_test_click(w, "line_width_to_lib");
            EXPECT_FALSE(control_checked(w, "line_width_to_lib"));
            window_test_click(w, "ID_create_item");
        }));
    measure_item stored;
    ASSERT_EQ(1, library_db__get_entry(&s->item_db, 0, 970, &stored));
    EXPECT_STREQ("", stored.line_width_var);
    EXPECT_EQ(0, stored.line_width);
    EXPECT_STREQ("Wall base", stored.description);
    window_test_close_project(frame);
}

// A symbol picked in the chooser for a library entry comes back with the
// entry: Create Item opens again showing it, with its box to attach it to
// the library ticked, and the entry carries its own library's copy of it.
// The chooser's symbols are the own library's also for a shared entry,
// whose library has a symbol of the same id: shown, saved to the library
// and saved through an own copy of the entry, the entry has the one picked.
TEST(CreateItemLibraryFields, ASymbolPickedForTheEntryComesBackWithIt)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    struct pick_case {
        const char* name;
        int mode;
        bool shared;       // an entry of library 7, which has a symbol 1 "Shared star"
        bool through_copy; // opened through an own copy of it
        const char* save;  // the button pressed after the pick; null: close
        const char* shot;
    } cases[] = {
        {"a new own entry", 3, false, false, nullptr, "DLG_CreateItem_entry_symbol.png"},
        {"a shared entry saved to the library", 4, true, false, "ID_create_entry",
         "DLG_CreateItem_shared_entry_symbol.png"},
        {"an own copy of a shared entry saved", 3, true, true, "ID_create_item", nullptr},
    };
    for (const pick_case& c : cases) {
        SCOPED_TRACE(c.name);
        item_db__exec(&s->item_db, "DELETE FROM entries WHERE source_id IN ( 0, 7 )");
        item_db__exec(&s->item_db, "DELETE FROM aliases");
        frame->vector.library->symbol_count = 0;
        measure_item shared = library_test_item(7, 5, "Signs", "S-1", "Stop sign");
        util_strncpy(shared.raw_what, "Area", sizeof shared.raw_what);
        util_strncpy(shared.units, "Sq. Feet", sizeof shared.units);
        int copy_row = 0;
        if (c.shared) {
            symbol_def star = {};
            util_strncpy(star.name, "Shared star", sizeof star.name);
            util_strncpy(star.checksum, "5a", sizeof star.checksum);
            ASSERT_EQ(1, library__add_symbol(&frame->vector, &star));
            frame->vector.library->symbols[0].source = 7;
            ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &shared));
            ASSERT_EQ(1, library_db__insert_alias(&s->item_db, 0, 7, 5, "Mine", "", ""));
            copy_row = library_db__find_alias(&s->item_db, 7, 5, "Mine", "", "");
        }
        window_test_answers answers;
        bool picked = false, reopened = false;
        std::string shown_name;
        bool attached = false;
        ASSERT_TRUE(in_entry(
            frame, c.mode,
            [&](measure_item* item) {
                if (!c.shared)
                    return;
                *item = shared;
                item->raw_kind = 1;
                if (c.through_copy)
                    util_strncpy(item->tag_1, "Mine", sizeof item->tag_1);
                s->create_entry_source_id = 7;
                s->create_entry_id = 5;
                s->create_entry_alias_rowid = c.through_copy ? copy_row : -1;
            },
            [&](wxWindow* w) {
                window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
                    window_test_when_shown("DLG_CreateItem", [&](wxWindow* again) {
                        window_test_pump(200);
                        shown_name = items_label(again, "symbol_name");
                        attached = control_checked(again, "symbol_to_lib");
                        if (c.shot)
                            kd_screenshot_window(again, c.shot);
                        reopened = true;
                        if (c.save)
                            window_test_click(again, c.save);
                        if (window_test_is_open(again))
                            window_test_click(again, "ID_close_createitem");
                    });
                    ASSERT_TRUE(window_test_wait_mapped(chooser));
                    window_test_pump(200);
                    auto* list = window_test_control<wxListCtrl>(chooser, "symbol_list");
                    ASSERT_TRUE(list);
                    const long row = list->FindItem(-1, "Paid");
                    ASSERT_GE(row, 0);
                    window_test_mouse_click_row(list, row);
                    pointer_click(window_test_find_control(chooser, "ID_select_symbol"));
                    picked = true;
                });
                ASSERT_TRUE(window_test_wait_mapped(w));
                window_test_pump(200);
                pointer_click(window_test_find_control(w, "ID_up_group_symbol"));
            }));
        EXPECT_TRUE(picked);
        ASSERT_TRUE(window_test_run_until([&] { return reopened; }));
        EXPECT_EQ(" Paid", shown_name);
        EXPECT_TRUE(attached);
        const int index = library__symbol_index(&frame->vector, s->create_item.symbol_id, 0);
        ASSERT_GE(index, 0);
        EXPECT_STREQ("Paid", frame->vector.library->symbols[index].name);
        if (!c.save)
            continue;
        EXPECT_EQ(std::vector<std::string>{"Done."}, answers.texts);
        item_db_rows rows;
        ASSERT_EQ(1, item_db__query(&s->item_db,
                                    "SELECT symbol_id FROM entries WHERE source_id = 0", &rows));
        symbol_def stored;
        EXPECT_TRUE(library__get_symbol_by_id(&frame->vector, atoi(rows.rows[0]), 0, &stored));
        EXPECT_STREQ("Paid", stored.name);
        item_db__free_rows(&rows);
        EXPECT_EQ(2, library__symbol_count(&frame->vector)); // nothing copied in
    }
    window_test_close_project(frame);
}

// The tag pull-downs offer the library's values under the tags typed above
// them: a chosen value fills its field, a level without values pops nothing
// up and leaves the field as typed.
TEST(CreateItemLibraryFields, TagPullDownsOfferTheValuesUnderTheTagsTyped)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    struct tagged {
        const char *tag_1, *tag_2, *tag_3;
    };
    const tagged entries[] = {{"Floors", "Carpet", "Loop"},
                              {"Floors", "Tile", "Ceramic"},
                              {"Walls", "Paint", "Flat"},
                              {"--- sep ---", "Carpet", "Cut"}};
    int id = 900;
    for (const tagged& e : entries) {
        measure_item item = library_test_item(0, ++id, e.tag_1, "T-1", "tagged");
        util_strncpy(item.tag_2, e.tag_2, sizeof item.tag_2);
        util_strncpy(item.tag_3, e.tag_3, sizeof item.tag_3);
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &item));
    }
    using values = std::vector<std::string>;
    EXPECT_EQ((values{"Carpet", "Tile"}), library__tag_value_choices(s, "Floors", "", 2));
    EXPECT_EQ((values{"Loop"}), library__tag_value_choices(s, "Floors", "Carpet", 3));
    EXPECT_EQ((values{}), library__tag_value_choices(s, "Floors", "Wood", 3));
    const values level_1 = library__tag_value_choices(s, "", "", 1);
    EXPECT_NE(level_1.end(), std::find(level_1.begin(), level_1.end(), "Walls"));
    EXPECT_EQ(level_1.end(), std::find(level_1.begin(), level_1.end(), "--- sep ---"));

    ASSERT_TRUE(in_entry(
        frame, 3, [](measure_item*) {},
        [&](wxWindow* w) {
            window_test_type(w, "library_tag1", "Floors");
            window_test_type(w, "library_tag2", "Wood");
            window_test_click(w, "ID_library_tag3_pd");   // no values: no menu
            EXPECT_EQ("Floors", control_value(w, "library_tag1"));
            EXPECT_EQ("", control_value(w, "library_tag3"));
            // The second value under Floors, chosen from the menu by keys.
            on_menu_open choosing(w, [] {
                wxUIActionSimulator sim;
                sim.Char(WXK_DOWN);
                sim.Char(WXK_DOWN);
                sim.Char(WXK_RETURN);
            });
            window_test_click(w, "ID_library_tag2_pd");
            EXPECT_EQ("Tile", control_value(w, "library_tag2"));
        }));
    window_test_close_project(frame);
}

// Save to Library from an item of a group: the entry is stored with its
// tags, and the store's generic description of the number goes to a
// library that has none, never over the library's own.
TEST(CreateItemLibraryFields, SaveToLibraryBringsTheGenericDescriptionToALibraryWithout)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    ASSERT_EQ(1, meas_modify__set_generic(&frame->vector, "G-1", "Store wording"));
    ASSERT_EQ(1, meas_modify__set_generic(&frame->vector, "G-2", "Store wording 2"));
    ASSERT_EQ(1, library__set_generic_desc(&frame->vector, "G-2", "Library wording"));
    int own_before = 0, shared = 0;
    library_db__count_entries(&s->item_db, &own_before, &shared);
    window_test_answers answers;
    for (const char* number : {"G-1", "G-2"}) {
        ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
            window_test_type(w, "item_num", number);
            window_test_type(w, "item_description", std::string("Entry ") + number);
            window_test_type(w, "library_tag1", "Floors");
            window_test_click(w, "ID_create_entry");
            EXPECT_EQ("Create Item", items_label(w, "create_item_title"));   // an item still
        }));
    }
    char text[300] = "";
    ASSERT_EQ(1, library__get_generic_desc(&frame->vector, "g-1", text, sizeof text, nullptr));
    EXPECT_STREQ("Store wording", text);
    ASSERT_EQ(1, library__get_generic_desc(&frame->vector, "G-2", text, sizeof text, nullptr));
    EXPECT_STREQ("Library wording", text);
    int own_after = 0;
    library_db__count_entries(&s->item_db, &own_after, &shared);
    EXPECT_EQ(own_before + 2, own_after);
    window_test_close_project(frame);
}

TEST(CreateItemLibraryFields, SaveToLibraryOfAnEntryGoesOnMakingEntries)
{
    KendavorFrame* frame = project_with_group();
    window_test_answers answers;
    ASSERT_TRUE(in_entry(frame, 4, shared_global_entry, [&](wxWindow* w) {
        window_test_click(w, "ID_create_entry");
        EXPECT_EQ("Create Library Entries", items_label(w, "create_item_title"));
        EXPECT_FALSE(items_enabled(w, "ID_create_item"));
        EXPECT_FALSE(items_enabled(w, "ID_item_del"));
    }));
    window_test_close_project(frame);
}

namespace {
std::vector<std::string> labor_launched;
int record_labor_launch(const char* const* argv)
{
    labor_launched.push_back(argv[1] ? argv[1] : "");
    return 1;
}
} // namespace

TEST(CreateItemLibraryFields, HelpOpensItsPageWithBasicModeMarked)
{
    KendavorFrame* frame = project_with_group();
    frame->session_info.config->Write("/Server/WebOrigin", "https://help.example.test");
    platform_set_launcher(record_labor_launch);
    labor_launched.clear();
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        window_test_click(w, "ID_create_item_help");
        frame->vector.basic_mode = 1;
        window_test_click(w, "ID_create_item_help");
        frame->vector.basic_mode = 0;
    }));
    platform_set_launcher(nullptr);
    frame->session_info.config->DeleteEntry("/Server/WebOrigin");
    EXPECT_EQ((std::vector<std::string>{
                  "https://help.example.test/help_topics/createitem.php",
                  "https://help.example.test/help_topics/createitem.php?mode=basic"}),
              labor_launched);
    window_test_close_project(frame);
}
