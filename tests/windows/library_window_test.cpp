// The library window on the real main frame, over a real item database
// loaded from a library file the test writes: reached from the Item
// Creator, filled for the group's units, narrowed by the filter text, and
// turning the selected entries into items of the group; its selection
// status, Select All's limit, the line-width check and the group's sample
// after items were made.
#include "tests/windows/library_windows.h"

#include "tests/support/list_row_click.h"
#include "tests/support/screen_capture.h"

#include "app/kendavor_list_ctrl.h"
#include "core/records/session_info.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/wx/library_window.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <fstream>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stdpaths.h>


using namespace library_windows;

TEST(LibraryWindow, FromTheItemCreatorTwoFilteredEntriesBecomeItemsOfTheGroup)
{
    KendavorFrame* frame = group_in_feet();
    load_entries(frame, {{"W-1", "Paint walls", "Walls"},
                         {"W-2", "Tape walls", "Walls"},
                         {"F-1", "Floor trim", "Floors"},
                         {"A-1", "Area in meters", "Walls", "meters", "Area"}});
    wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        EXPECT_EQ(" Showing 3, Total 3", items_label(lib, "filter_count"));
        EXPECT_EQ("Feet", items_label(lib, "display_units"));
        EXPECT_EQ("0 Items in Existing Group", items_label(lib, "lib_group_status"));
        EXPECT_EQ("0 Entries Selected", items_label(lib, "selected_txt"));
        EXPECT_FALSE(items_enabled(lib, "ID_create_items"));
        EXPECT_FALSE(items_enabled(lib, "ID_show_all"));

        window_test_type(lib, "lib_filter", "walls");
        EXPECT_EQ(" Showing 2, Total 3", items_label(lib, "filter_count"));
        EXPECT_TRUE(items_enabled(lib, "ID_show_all"));
        EXPECT_EQ("W-1", entry_cell(lib, 0, 5));
        EXPECT_EQ("Tape walls", entry_cell(lib, 1, 6));
        EXPECT_EQ("Length = LF", entry_cell(lib, 0, 8));
        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_select_row(lib, "ID_entry_list", 1);
        EXPECT_EQ("2 Entries Selected", items_label(lib, "selected_txt"));
        EXPECT_EQ("Add Items to Group", items_label(lib, "ID_create_items"));
        EXPECT_EQ("Edit Entries", items_label(lib, "ID_edit_entry"));
        EXPECT_FALSE(items_enabled(lib, "ID_create_items_new"));   // the group has no items
        kd_screenshot_window(lib, "DLG_KendaLibrary.png", &before);
        set_check(lib, "lib_auto_close", true);
        window_test_click(lib, "ID_create_items");
    }, [&](wxWindow* w) {
        // The reopened Item Creator lists both items with their quantities.
        EXPECT_EQ("W-1", items_cell(w, "ID_group_quantity_items", 0, 0));
        EXPECT_EQ("Tape walls", items_cell(w, "ID_group_quantity_items", 1, 1));
        EXPECT_EQ("15.00", items_cell(w, "ID_group_quantity_items", 1, 2).substr(0, 5));
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(2, store->item_count);
    EXPECT_STREQ("W-1", store->items[0].item_num);
    EXPECT_STREQ("W-2", store->items[1].item_num);
    EXPECT_STREQ("15.00", store->items[0].quantity);
    EXPECT_EQ(store->groups[frame->vector.current_group_index].group_id, store->items[1].group_id);

}

TEST(LibraryWindow, SelectAllServesAtMostSixtyRows)
{
    KendavorFrame* frame = group_in_feet();
    for (int rows : {60, 61}) {
        SCOPED_TRACE(rows);
        std::vector<lib_entry> entries;
        for (int i = 0; i < rows; i++)
            entries.push_back({"N-" + std::to_string(100 + i), "Entry", "Tag"});
        load_entries(frame, entries);
        ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
            EXPECT_EQ(rows <= 60, items_enabled(lib, "ID_lib_select_all"));
            if (rows == 60) {
                window_test_click(lib, "ID_lib_select_all");
                EXPECT_EQ("60 Entries Selected", items_label(lib, "selected_txt"));
            }
            window_test_click(lib, "ID_close_library");
        }));
    }
}

namespace {

// A left click on a row of the entry list through the list's own mouse
// handling, with Shift held when `shift`.
void click_entry_row(wxWindow* lib, long row, bool shift)
{
    KendavorListCtrl* list = entry_list(lib);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(list_row_click(list, row, shift));
    window_test_pump(20);
}

// The library holds 100 entries, N-100 to N-199, in that order.
void load_hundred_entries(KendavorFrame* frame)
{
    std::vector<lib_entry> entries;
    for (int i = 0; i < 100; i++)
        entries.push_back({"N-" + std::to_string(100 + i), "Entry", "Tag"});
    load_entries(frame, entries);
}

} // namespace

// A Shift-click over most of the list (which the list keeps as the rows
// left out) and clicks beyond and inside the range: the window's selected
// rows are every selected row, in order, however the list keeps them.
TEST(LibraryWindow, AShiftClickedRangeAndRowsBeyondItAreTheSelection)
{
    KendavorFrame* frame = group_in_feet();
    load_hundred_entries(frame);
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "lib_multi", true); // a plain click adds a row
        click_entry_row(lib, 5, false);
        click_entry_row(lib, 80, true);
        click_entry_row(lib, 90, false);
        click_entry_row(lib, 40, false); // out of the range again
        std::vector<long> expected;
        for (long row = 5; row <= 80; row++)
            if (row != 40)
                expected.push_back(row);
        expected.push_back(90);
        EXPECT_EQ(expected, library__selected_rows(lib));
        library__update_selection(&frame->session_info, &frame->vector, lib);
        EXPECT_EQ("76 Entries Selected", items_label(lib, "selected_txt"));
        kd_screenshot_window(lib, "DLG_KendaLibrary_shift_selection.png");
        window_test_click(lib, "ID_close_library");
    }));
}

TEST(LibraryWindow, SelectMultipleOffRestoresTheRememberedRowAndScrollsTenBelow)
{
    KendavorFrame* frame = group_in_feet();
    load_hundred_entries(frame);
    // Row 95 chosen with Select Multiple off, then the window closed.
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "lib_multi", false);
        window_test_select_row(lib, "ID_entry_list", 95);
        window_test_click(lib, "ID_close_library");
    }));
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        KendavorListCtrl* list = entry_list(lib);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(95, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
        EXPECT_EQ("1 Entry Selected", items_label(lib, "selected_txt"));
        EXPECT_GE(list->GetTopItem() + list->GetCountPerPage(), 99);
        set_check(lib, "lib_multi", true);
        window_test_click(lib, "ID_close_library");
    }));
}

// The window's own ways of clearing its selection leave the status saying
// so: nothing selected, and no button that works on a selection enabled.
TEST(LibraryWindow, ClearingTheSelectionRefreshesItsStatus)
{
    KendavorFrame* frame = group_in_feet();
    load_entries(frame, {{"U-1", "First", "Walls"}, {"U-2", "Second", "Walls"}});
    const struct {
        const char* road;
        const char* screenshot;
        std::function<void(wxWindow*)> clear;
    } roads[] = {
        {"Add Items to Group with Auto. Close off", "DLG_KendaLibrary_added_unselected.png",
         [](wxWindow* lib) {
             set_check(lib, "lib_auto_close", false);
             window_test_click(lib, "ID_create_items");
         }},
        {"Select Multiple unticked", "DLG_KendaLibrary_single_unselected.png",
         [](wxWindow* lib) { set_check(lib, "lib_multi", false); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
            set_check(lib, "lib_multi", true);
            window_test_select_row(lib, "ID_entry_list", 0);
            window_test_select_row(lib, "ID_entry_list", 1);
            ASSERT_EQ("2 Entries Selected", items_label(lib, "selected_txt"));
            const wxImage before = kd_capture_window(lib);
            road.clear(lib);
            EXPECT_TRUE(library__selected_rows(lib).empty());
            EXPECT_EQ("0 Entries Selected", items_label(lib, "selected_txt"));
            for (const char* button : {"ID_create_items", "ID_create_items_new",
                                       "ID_create_separate", "ID_edit_entry", "ID_edit_tags",
                                       "ID_create_aliases"})
                EXPECT_FALSE(items_enabled(lib, button)) << button;
            EXPECT_EQ("Edit Entry", items_label(lib, "ID_edit_entry"));
            kd_screenshot_window(lib, road.screenshot, &before);
            set_check(lib, "lib_multi", true);
            window_test_click(lib, "ID_close_library");
        }));
    }
}

TEST(LibraryWindow, LineWidthsMustAgreeUnlessEntriesGoToGroupsOfTheirOwn)
{
    KendavorFrame* frame = group_in_feet();
    lib_entry two{"L-1", "Two", "T"}, none{"L-2", "None", "T"}, two_again{"L-3", "Two again", "T"},
        variable{"L-4", "Variable", "T"};
    two.line_width = 2;
    two_again.line_width = 2;
    variable.line_width_var = "?width?";
    load_entries(frame, {two, none, two_again, variable});
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "lib_auto_close", false);
        // 2, 0 and 2: accepted, the group takes width 2.
        for (long r : {0L, 1L, 2L})
            window_test_select_row(lib, "ID_entry_list", r);
        window_test_click(lib, "ID_create_items");
        EXPECT_TRUE(answers.texts.empty());
        EXPECT_EQ("3 Items in Existing Group", items_label(lib, "lib_group_status"));
        // A width against a variable: refused with the message.
        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_select_row(lib, "ID_entry_list", 3);
        window_test_click(lib, "ID_create_items");
        ASSERT_EQ(1u, answers.texts.size());
        EXPECT_EQ("Two selected entries have different Line-Widths.", answers.texts[0]);
        window_test_click(lib, "ID_close_library");
    }));
    vector_saved* store = items_store(frame);
    EXPECT_EQ(3, store->item_count);
    EXPECT_EQ(2.0, store->groups[frame->vector.current_group_index].line_width);
}

// Create Single Items with an empty current group: the first entry's item
// goes into that group and keeps the totals the Item Creator holds for it;
// only the group made for the second entry starts at 0.
TEST(LibraryWindow, SingleItemsStartAtZeroOnlyInTheGroupsTheyMade)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(2));
    const int n = items_add_group(frame, "Empty");
    frame->vector.current_group_index = n;
    load_entries(frame, {{"S-1", "First", "Single"}, {"S-2", "Second", "Single"}});
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "lib_auto_close", true);
        // What the Item Creator holds for the group: 15 feet (as its
        // temporary measurements would give).
        frame->session_info.raw_totals.length = 15;
        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_select_row(lib, "ID_entry_list", 1);
        window_test_click(lib, "ID_create_separate");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(2, store->item_count);
    EXPECT_EQ(store->groups[n].group_id, store->items[0].group_id);
    EXPECT_NE(store->groups[n].group_id, store->items[1].group_id);
    EXPECT_EQ(15, store->items[0].raw_quantity);
    EXPECT_EQ(0, store->items[1].raw_quantity);
    EXPECT_EQ(n, frame->vector.current_group_index);
}

TEST(LibraryWindow, PickOneAsksForTheColourOfEntriesThatDisagree)
{
    KendavorFrame* frame = group_in_feet();
    lib_entry red{"C-1", "Red", "Paint"}, green{"C-2", "Green", "Paint"};
    red.color = "255,0,0";
    green.color = "0,128,0";
    load_entries(frame, {red, green});
    bool asked = false;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "library_apply_color", true);
        set_check(lib, "lib_auto_close", true);
        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_select_row(lib, "ID_entry_list", 1);
        window_test_when_shown("DLG_PickOne", [&](wxWindow* pick) {
            EXPECT_EQ("Please select a Color:", items_label(pick, "color_label"));
            EXPECT_EQ("No symbol specified", items_label(pick, "symbol_label"));
            auto* colors = window_test_control<wxListCtrl>(pick, "pick_color");
            ASSERT_NE(nullptr, colors);
            EXPECT_EQ(2, colors->GetItemCount());
            EXPECT_FALSE(items_enabled(pick, "ID_pickone_go"));
            window_test_select_row(pick, "pick_color", 1);
            EXPECT_TRUE(items_enabled(pick, "ID_pickone_go"));
            kd_screenshot_window(pick, "DLG_PickOne.png");
            asked = true;
            window_test_click(pick, "ID_pickone_go");
        });
        window_test_click(lib, "ID_create_items");
        // The window stays until the main timer ends it after Pick One.
        EXPECT_TRUE(window_test_is_open(lib));
    }));
    EXPECT_TRUE(asked);
    vector_saved* store = items_store(frame);
    EXPECT_EQ(2, store->item_count);
    const rgb_color c = store->groups[frame->vector.current_group_index].color;
    EXPECT_EQ(0, c.r);
    EXPECT_EQ(128, c.g);
    EXPECT_EQ(0, c.b);
}

namespace {

rgb_color centre_of(const wxImage& picture)
{
    if (!picture.IsOk())
        return rgb_color{-1, -1, -1};
    const int x = picture.GetWidth() / 2, y = picture.GetHeight() / 2;
    return rgb_color{picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)};
}

// The centre of the current group's sample as the window holds it.
rgb_color sample_color(wxWindow* lib)
{
    auto* sample = window_test_control<wxStaticBitmap>(lib, "bmp_current_sample");
    return sample ? centre_of(sample->GetBitmap().ConvertToImage()) : rgb_color{-1, -1, -1};
}

bool same_color(rgb_color a, rgb_color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

// With Auto Close off the window stays, and its sample shows the colour the
// new items gave the group: straight from one entry, or chosen in Pick One.
TEST(LibraryWindow, TheSampleShowsTheColourTheNewItemsGaveTheGroup)
{
    KendavorFrame* frame = group_in_feet();
    lib_entry red{"C-1", "Red", "Paint"}, green{"C-2", "Green", "Paint"};
    red.color = "255,0,0";
    green.color = "0,128,0";
    load_entries(frame, {red, green});
    const rgb_color blue{0, 0, 255}, red_color{255, 0, 0}, green_color{0, 128, 0};
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        set_check(lib, "library_apply_color", true);
        set_check(lib, "lib_auto_close", false);
        EXPECT_TRUE(same_color(blue, sample_color(lib)));

        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_click(lib, "ID_create_items");
        EXPECT_TRUE(same_color(red_color, sample_color(lib)));

        window_test_when_shown("DLG_PickOne", [&](wxWindow* pick) {
            window_test_select_row(pick, "pick_color", 1);
            window_test_click(pick, "ID_pickone_go");
        });
        window_test_select_row(lib, "ID_entry_list", 0);
        window_test_select_row(lib, "ID_entry_list", 1);
        const wxImage before = kd_capture_window(lib);
        window_test_click(lib, "ID_create_items");
        EXPECT_TRUE(window_test_run_until([&] { return items_store(frame)->item_count == 3; },
                                          5000));
        EXPECT_EQ("3 Items in Existing Group", items_label(lib, "lib_group_status"));
        EXPECT_TRUE(same_color(green_color, sample_color(lib)));
        kd_screenshot_window(lib, "DLG_KendaLibrary_sample.png", &before);
        wxWindow* sample = window_test_control<wxWindow>(lib, "bmp_current_sample");
        EXPECT_NE(nullptr, sample);
        if (sample)
            EXPECT_TRUE(same_color(green_color, centre_of(kd_capture_window(sample))));
        window_test_click(lib, "ID_close_library");
    }));
    EXPECT_EQ(3, items_store(frame)->item_count);
}

TEST(LibraryWindow, AReloadWhoseUploadFailsKeepsTheLocalChanges)
{
    KendavorFrame* frame = group_in_feet();
    session_info* s = &frame->session_info;
    load_entries(frame, {{"K-1", "Kept", "Mine"}, {"K-2", "Kept too", "Mine"}});
    ASSERT_NE(nullptr, frame->vector.library_path);
    library__set_changed(&frame->vector);
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    fault.count = 0;
    kdserver_set_fault(window_test_server(), "user_gz_library", fault);
    window_test_answers answers;
    EXPECT_EQ(0, library__reload(s, &frame->vector, frame, library_window(frame), frame));
    kdserver_set_fault(window_test_server(), "user_gz_library", kdserver_fault());
    int own = 0;
    library_db__count_entries(&s->item_db, &own, nullptr);
    EXPECT_EQ(2, own);
    EXPECT_EQ(1, library__is_changed(&frame->vector));
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_NE(std::string::npos, answers.texts.back().find("not reloaded"));
}
