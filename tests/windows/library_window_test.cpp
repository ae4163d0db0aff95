// The library window on the real main frame, over a real item database
// loaded from a library file the test writes: reached from the Item
// Creator, filled for the group's units, narrowed by the filter text, and
// turning the selected entries into items of the group; its selection
// status, Select All's limit and the line-width check.
#include "tests/windows/item_windows.h"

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
#include <wx/stdpaths.h>

namespace {

// One entry of the test's library file.
struct lib_entry {
    std::string item_num;
    std::string description;
    std::string tag_1;
    std::string raw_units = "feet";
    std::string raw_desc = "Length";
    double line_width = 0;
    std::string line_width_var;
    std::string color;   // "r,g,b" or empty
};

std::string library_file(const std::vector<lib_entry>& entries)
{
    std::string text = "library_ver=11\nnext_entry_id=1000\nentry_count=" +
                       std::to_string(entries.size()) + "\n";
    int id = 1;
    for (const lib_entry& e : entries) {
        char width[32];
        snprintf(width, sizeof width, "%g", e.line_width);
        text += "entry:\nentry_id=" + std::to_string(id++) + "\nraw_units=" + e.raw_units +
                "\nraw_desc=" + e.raw_desc +
                "\nmult_1=1\nmult_var_1=\nmult_2=1\nmult_var_2=\ndiv_1=1\ndiv_var_1=\ndiv_2=1\n"
                "div_var_2=\naddend=0\naddend_var=\nlabor_unit=0\nprec=2\nround=0\ntag1=" +
                e.tag_1 + "\ntag2=\ntag3=\nitem_num=" + e.item_num + "\ndesc=" + e.description +
                "\nvar_desc=\nunits=LF\nline_width=" + width + "\nline_width_var=" +
                e.line_width_var + "\ncolor=" + e.color + "\nsymbol_id=0\nend_entry\n";
    }
    return text + "symbol_count=0\ngeneric_desc_count=0\nalias_count=0\nend_library\n";
}

// Replaces the frame's library with the entries, read from a library file
// as the program reads one.
void load_entries(KendavorFrame* frame, const std::vector<lib_entry>& entries)
{
    session_info* s = &frame->session_info;
    ASSERT_EQ(1, library_db__clear(&s->item_db, 1));
    const std::string path =
        std::string(wxStandardPaths::Get().GetTempDir().utf8_str()) + "/library_window_test.txt";
    std::ofstream(path) << library_file(entries);
    ASSERT_EQ(1, load_library(&s->item_db, &frame->vector, path.c_str(), 0, 0, nullptr, 0,
                              nullptr, s->log_path));
}

// A project whose current group measures a 2.5 x 5 foot rectangle (15
// feet of perimeter) and has no items.
KendavorFrame* group_in_feet()
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(2));
    int n = items_add_group(frame, "Drywall");
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    frame->vector.current_group_index = n;
    return frame;
}

KendavorListCtrl* entry_list(wxWindow* w)
{
    return window_test_control<KendavorListCtrl>(w, "ID_entry_list");
}

// The shown text of a cell of the entry list.
std::string cell(wxWindow* lib, long row, int column)
{
    KendavorListCtrl* list = entry_list(lib);
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

void set_check(wxWindow* w, const char* name, bool on)
{
    auto* box = window_test_control<wxCheckBox>(w, name);
    ASSERT_NE(nullptr, box);
    if (box->GetValue() != on)
        window_test_click(w, name);
}

// Opens the Item Creator, goes on to the library with its Kenda-Library
// button and runs `act` in the library window; `act` ends it, which opens
// the Item Creator again: `then` runs there, and the Item Creator is closed.
bool in_library(KendavorFrame* frame, std::function<void(wxWindow*)> act,
                std::function<void(wxWindow*)> then = nullptr)
{
    bool ran = false, reopened = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        window_test_when_shown("DLG_KendaLibrary", [&](wxWindow* lib) {
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                if (then)
                    then(again);
                reopened = true;
                window_test_click(again, "ID_close_groups");
            });
            act(lib);
            ran = true;
        });
        window_test_click(w, "ID_library");
    });
    items_send_tool(frame, "ID_Measure");
    bool done = window_test_run_until([&] {
        return ran && reopened && items_windows_closed(frame) &&
               !window_test_is_open(frame->DLG_KendaLibrary);
    });
    window_test_pump(50);
    return done;
}

} // namespace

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
        EXPECT_EQ("W-1", cell(lib, 0, 5));
        EXPECT_EQ("Tape walls", cell(lib, 1, 6));
        EXPECT_EQ("Length = LF", cell(lib, 0, 8));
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

TEST(LibraryWindow, SelectMultipleOffRestoresTheRememberedRowAndScrollsTenBelow)
{
    KendavorFrame* frame = group_in_feet();
    std::vector<lib_entry> entries;
    for (int i = 0; i < 100; i++)
        entries.push_back({"N-" + std::to_string(100 + i), "Entry", "Tag"});
    load_entries(frame, entries);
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
