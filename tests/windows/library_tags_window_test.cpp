// The library window's tag dialogs on the real main frame, over a real item
// database loaded from library files the test writes: the tag value
// chooser reached by the Tag Selection buttons, Edit Tags for one listing
// and for copies, and the edit of one tag of several listings.
#include "tests/windows/library_windows.h"

#include "tests/support/screen_capture.h"
#include "tests/ui/library/store/library_fixture.h"

#include "app/generic_list.h"
#include "core/util_config.h"
#include "ui/library/store/item_db.h"
#include "tests/windows/window_helpers.h"

#include <gmock/gmock.h>

#include <wx/radiobox.h>
#include <wx/textctrl.h>

using testing::ElementsAre;

using namespace library_windows;

namespace {

std::vector<std::string> query(KendavorFrame* frame, const char* sql)
{
    item_db_rows rows;
    item_db__query(&frame->session_info.item_db, sql, &rows);
    return library_test_lines(&rows);
}

// The first row of the entry list showing `item_num` under tag 1 `tag_1`.
long row_of(wxWindow* lib, const std::string& tag_1, const std::string& item_num)
{
    KendavorListCtrl* list = entry_list(lib);
    for (long row = 0; list && row < list->GetItemCount(); row++)
        if (entry_cell(lib, row, 2) == tag_1 && entry_cell(lib, row, 5) == item_num)
            return row;
    ADD_FAILURE() << "no row " << tag_1 << " " << item_num;
    return -1;
}

// Only these rows selected, as the user's clicks leave them.
void select_only(wxWindow* lib, const std::vector<long>& rows)
{
    window_test_click(lib, "lib_unselect");
    for (long row : rows)
        window_test_select_row(lib, "ID_entry_list", row);
}

std::vector<long> selected(wxWindow* chooser)
{
    std::vector<long> rows;
    auto* list = window_test_control<KendavorGenericList>(chooser, "tag_select_list");
    for (long i = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1; i >= 0;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(i);
    return rows;
}

// Opens the chooser with `button` of the library window and runs `act` in
// it; `act` ends it.
void in_chooser(wxWindow* lib, const char* button, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_LibraryTagAdd", [&](wxWindow* chooser) {
        act(chooser);
        ran = true;
    });
    window_test_click(lib, button);
    EXPECT_TRUE(window_test_run_until([&] { return ran; }, 10000));
}

const std::vector<lib_entry> doors_and_more = {
    {"D-1", "Interior door", "Doors", "feet", "Length", 0, "", "", "Interior"},
    {"D-2", "Exterior door", "Doors", "feet", "Length", 0, "", "", "Exterior"},
    {"F-1", "Floor trim", "Floors"},
    {"R-1", "Roof edge", "Roofs"},
    {"W-1", "Wall base", "Walls"},
    {"N-1", "Window sill", "Windows"},
};

} // namespace

// Two of five values filter the list to them; a double click takes one
// alone; all five leave the level unfiltered. Opening the chooser empties
// the filter text first.
TEST(TagChooser, ChosenValuesFilterTheListAndAllOrNoneFilterNothing)
{
    KendavorFrame* frame = group_in_feet();
    load_entries(frame, doors_and_more);
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        window_test_type(lib, "lib_filter", "door");
        EXPECT_EQ(" Showing 2, Total 6", items_label(lib, "filter_count"));
        wxImage before = kd_capture_screen();
        in_chooser(lib, "ID_tag1_add", [&](wxWindow* chooser) {
            EXPECT_EQ("", control_value(lib, "lib_filter"));
            EXPECT_EQ("Tag #1 Values", items_label(chooser, "header_label"));
            EXPECT_EQ("Tag #2", items_label(chooser, "ID_go_next_tag"));
            EXPECT_FALSE(window_test_control<wxWindow>(chooser, "tag_show_details")->IsShown());
            auto* list = window_test_control<KendavorGenericList>(chooser, "tag_select_list");
            ASSERT_NE(nullptr, list);
            ASSERT_EQ(5, list->GetItemCount());
            EXPECT_EQ("Doors", std::string(list->GetItemText(0).utf8_str()));
            EXPECT_TRUE(selected(chooser).empty());
            window_test_select_row(chooser, "tag_select_list", 0);
            window_test_select_row(chooser, "tag_select_list", 3);
            kd_screenshot_window(chooser, "DLG_LibraryTagAdd.png", &before);
            window_test_click(chooser, "ID_tag_add_apply");
        });
        EXPECT_EQ(" Showing 3, Total 6", items_label(lib, "filter_count"));
        EXPECT_EQ("<Multiple Tags>", items_label(lib, "tag1_status"));

        // Reopened, the two chosen values show selected; a double click
        // on a third takes it alone.
        in_chooser(lib, "ID_tag1_add", [&](wxWindow* chooser) {
            EXPECT_EQ((std::vector<long>{0, 3}), selected(chooser));
            window_test_select_row(chooser, "tag_select_list", 1, true);
        });
        EXPECT_EQ(" Showing 1, Total 6", items_label(lib, "filter_count"));
        EXPECT_EQ("<Single Tag>", items_label(lib, "tag1_status"));
        EXPECT_EQ("F-1", entry_cell(lib, 0, 5));

        // Every row chosen, or Clear and none: no filter.
        for (bool all : {true, false}) {
            SCOPED_TRACE(all ? "all" : "none");
            in_chooser(lib, "ID_tag1_add", [&](wxWindow* chooser) {
                for (long row = 0; row < 5; row++)
                    window_test_select_row(chooser, "tag_select_list", row);
                if (!all)
                    window_test_click(chooser, "ID_tag_add_clear");
                window_test_click(chooser, "ID_tag_add_apply");
            });
            EXPECT_EQ(" Showing 6, Total 6", items_label(lib, "filter_count"));
            EXPECT_EQ("<All Tags>", items_label(lib, "tag1_status"));
        }
        // Closing the chooser changes nothing.
        in_chooser(lib, "ID_tag1_add", [&](wxWindow* chooser) {
            window_test_select_row(chooser, "tag_select_list", 2);
            window_test_click(chooser, "ID_close_tag_add");
        });
        EXPECT_EQ(" Showing 6, Total 6", items_label(lib, "filter_count"));
        window_test_click(lib, "ID_close_library");
    }));
}

// The next-tag button applies the level and reopens the chooser one level
// down, with the details box; at level 3 it is hidden. Changing the details
// at level 2 drops the chosen values of levels 2 and 3.
TEST(TagChooser, NextTagGoesDownALevelAndDetailsDropTheLowerChoices)
{
    KendavorFrame* frame = group_in_feet();
    load_entries(frame, doors_and_more);
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        bool level_2 = false, level_3 = false;
        in_chooser(lib, "ID_tag1_add", [&](wxWindow* chooser) {
            window_test_select_row(chooser, "tag_select_list", 0);   // Doors
            window_test_when_shown("DLG_LibraryTagAdd", [&](wxWindow* again) {
                EXPECT_EQ("Tag #2 Values", items_label(again, "header_label"));
                EXPECT_EQ("Tag #3", items_label(again, "ID_go_next_tag"));
                EXPECT_TRUE(window_test_control<wxWindow>(again, "tag_show_details")->IsShown());
                // With details, each tag-2 value under its tag 1.
                auto* list = window_test_control<KendavorGenericList>(again, "tag_select_list");
                EXPECT_EQ("Doors - Exterior", std::string(list->GetItemText(0).utf8_str()));
                window_test_select_row(again, "tag_select_list", 0);
                window_test_when_shown("DLG_LibraryTagAdd", [&](wxWindow* third) {
                    EXPECT_EQ("Tag #3 Values", items_label(third, "header_label"));
                    EXPECT_FALSE(window_test_control<wxWindow>(third, "ID_go_next_tag")->IsShown());
                    level_3 = true;
                    window_test_click(third, "ID_close_tag_add");
                });
                level_2 = true;
                window_test_click(again, "ID_go_next_tag");
            });
            window_test_click(chooser, "ID_go_next_tag");
        });
        ASSERT_TRUE(window_test_run_until([&] { return level_2 && level_3; }));
        window_test_pump(50);
        EXPECT_EQ(" Showing 1, Total 6", items_label(lib, "filter_count"));
        EXPECT_EQ("D-2", entry_cell(lib, 0, 5));
        EXPECT_EQ("<Single Tag>", items_label(lib, "tag2_status"));

        // The details option at level 2: its choice and level 3's go.
        in_chooser(lib, "ID_tag2_add", [&](wxWindow* chooser) {
            window_test_click(chooser, "tag_show_details");
            EXPECT_EQ("<All Tags>", items_label(lib, "tag2_status"));
            EXPECT_EQ("<Single Tag>", items_label(lib, "tag1_status"));
            EXPECT_TRUE(selected(chooser).empty());
            window_test_click(chooser, "ID_close_tag_add");
        });
        EXPECT_EQ(" Showing 2, Total 6", items_label(lib, "filter_count"));
        unsigned char details = 1;
        util_wx_config_read_bool(frame->session_info.config,
                                 "/UserPreferences/Library/Show_Details_2", &details, 1);
        EXPECT_EQ(0, details);
        util_wx_config_write_int(frame->session_info.config,
                                 "/UserPreferences/Library/Show_Details_2", 1);
        window_test_click(lib, "ID_show_all");
        window_test_click(lib, "ID_close_library");
    }));
}

// One listing's tags: an alias set back to its entry's own tags goes, an
// own entry takes the new tags made plain.
TEST(EditTags, OneListingTakesTheTypedTagsAndAnAliasBackToItsOwnTagsGoes)
{
    KendavorFrame* frame = group_in_feet();
    load_entries(frame, {{"D-1", "Interior door", "Doors", "feet", "Length", 0, "", "", "Interior"}},
                 {{0, 1, "Kit", "Hinged", ""}});
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        ASSERT_EQ(2, entry_list(lib)->GetItemCount());
        select_only(lib, {row_of(lib, "Kit", "D-1")});
        wxImage before = kd_capture_screen();
        window_test_when_shown("DLG_EditTags", [&](wxWindow* w) {
            EXPECT_EQ("Edit Tags (single entry)", items_label(w, "edit_tags_title"));
            EXPECT_EQ("Change Tags", items_label(w, "ID_save_tags"));
            EXPECT_EQ("Kit", control_value(w, "edit_tag_1_value"));
            EXPECT_EQ("Hinged", control_value(w, "edit_tag_2_value"));
            window_test_type(w, "edit_tag_1_value", "doors");
            window_test_type(w, "edit_tag_2_value", "INTERIOR");
            kd_screenshot_window(w, "DLG_EditTags.png", &before);
            window_test_click(w, "ID_save_tags");
        });
        window_test_click(lib, "ID_edit_tags");
        EXPECT_THAT(query(frame, "SELECT count(*) FROM aliases"), ElementsAre("0"));
        ASSERT_EQ(1, entry_list(lib)->GetItemCount());

        select_only(lib, {0});
        window_test_when_shown("DLG_EditTags", [&](wxWindow* w) {
            window_test_type(w, "edit_tag_1_value", "  Openings ");
            window_test_type(w, "edit_tag_3_value", "Wood");
            window_test_click(w, "ID_save_tags");
        });
        window_test_click(lib, "ID_edit_tags");
        EXPECT_THAT(query(frame, "SELECT tag_1, tag_2, tag_3 FROM entries"),
                    ElementsAre("Openings\tInterior\tWood"));
        EXPECT_EQ("Openings", entry_cell(lib, 0, 2));
        // Still the selected row after the refill.
        EXPECT_EQ("1 Entry Selected", items_label(lib, "selected_txt"));
        window_test_click(lib, "ID_close_library");
    }));
}

// Copy lists each selected entry again under the typed tags; copying again
// under the same tags says so once per entry.
TEST(EditTags, CopyingTwiceMakesOneAliasPerEntryThenSaysTheyAreSaved)
{
    KendavorFrame* frame = group_in_feet();
    lib_entry one{"C-1", "Prime", "Paint"}, two{"C-2", "Finish", "Paint"};
    two.mult_1 = 2;
    load_entries(frame, {one, two});
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        for (const char* tag : {"Kit", "Kit"}) {
            SCOPED_TRACE(tag);
            select_only(lib, {row_of(lib, "Paint", "C-1"), row_of(lib, "Paint", "C-2")});
            window_test_when_shown("DLG_EditTags", [&](wxWindow* w) {
                EXPECT_EQ("Enter Tags (for copies)", items_label(w, "edit_tags_title"));
                EXPECT_EQ("Copy Entries", items_label(w, "ID_save_tags"));
                EXPECT_EQ("", control_value(w, "edit_tag_1_value"));
                window_test_type(w, "edit_tag_1_value", tag);
                window_test_click(w, "ID_save_tags");
            });
            window_test_click(lib, "ID_create_aliases");
            window_test_pump(100);
        }
        EXPECT_THAT(query(frame, "SELECT entry_id, tag_1 FROM aliases ORDER BY entry_id"),
                    ElementsAre("1\tKit", "2\tKit"));
        EXPECT_EQ(4, entry_list(lib)->GetItemCount());
        window_test_click(lib, "ID_close_library");
    }));
    EXPECT_THAT(answers.texts, ElementsAre("This Kenda-Library entry is already saved.",
                                           "This Kenda-Library entry is already saved."));
}

// One tag of several listings: the common value (letter case aside) shows,
// different values show an empty field, and saving that empties the tag of
// every selected row.
TEST(EditTagMulti, ShowsTheCommonValueAndSetsTheLevelOnEveryRow)
{
    KendavorFrame* frame = group_in_feet();
    lib_entry a{"M-1", "One", "Doors"}, b{"M-2", "Two", "Doors"}, c{"M-3", "Three", "Doors"};
    a.tag_2 = "Interior";
    b.tag_2 = "interior";
    c.tag_2 = "Exterior";
    load_entries(frame, {a, b, c});
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        select_only(lib, {row_of(lib, "Doors", "M-1"), row_of(lib, "Doors", "M-2")});
        wxImage before = kd_capture_screen();
        window_test_when_shown("DLG_EditTagMulti", [&](wxWindow* w) {
            EXPECT_EQ(0, window_test_control<wxRadioBox>(w, "edit_tag_choice")->GetSelection());
            EXPECT_EQ("Doors", control_value(w, "edit_tag_value"));
            window_test_choose(w, "edit_tag_choice", 1);
            EXPECT_EQ("Interior", control_value(w, "edit_tag_value"));
            kd_screenshot_window(w, "DLG_EditTagMulti.png", &before);
            window_test_click(w, "ID_close_edit_tag_multi");
        });
        window_test_click(lib, "ID_edit_tags");

        window_test_click(lib, "lib_unselect");
        for (long row = 0; row < 3; row++)
            window_test_select_row(lib, "ID_entry_list", row);
        window_test_when_shown("DLG_EditTagMulti", [&](wxWindow* w) {
            window_test_choose(w, "edit_tag_choice", 1);
            EXPECT_EQ("", control_value(w, "edit_tag_value"));
            window_test_click(w, "ID_save_edit_tag_multi");
        });
        window_test_click(lib, "ID_edit_tags");
        EXPECT_THAT(query(frame, "SELECT ifnull(tag_2, '') FROM entries"), ElementsAre("", "", ""));
        window_test_click(lib, "ID_close_library");
    }));
}
