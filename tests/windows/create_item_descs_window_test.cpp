// Create Item's two description sub-dialogs on the real main frame: the
// Variable Descriptions dialog (its line breaks, Insert Vars, the view of a
// shared entry) and the Generic Item Description dialog (its status line,
// store or library by mode, Update Library, Copy Full Desc.).
#include "tests/windows/create_item_sub_windows.h"

#include "tests/support/screen_capture.h"

#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_edit.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/config.h>

namespace {

// The buffer starts as an empty string and the call's result is not looked at, so a number without
// a description and one whose description is empty both come back as "". The tests below use that
// "" to tell that nothing is kept for the number in the project's store.
std::string store_generic(KendavorFrame* frame, const char* item_num)
{
    char text[1004] = "";
    vector_saved__generic_desc(items_store(frame), item_num, text, sizeof text);
    return text;
}

// Works like store_generic but asks the library, so a test can read both places for one number and
// see which of them a save reached.
std::string library_generic(KendavorFrame* frame, const char* item_num)
{
    char text[1004] = "";
    library__get_generic_desc(&frame->vector, item_num, text, sizeof text, nullptr);
    return text;
}

} // namespace

// Follows one text through its whole path: typed in the dialog, converted into
// create_item.var_desc when saved, turned back into lines at the next opening, and copied into the
// stored item only when Create Item itself is confirmed.
TEST(VarDescWindow, InsertVarsThenTypedLinesAreStoredWithTheItem)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    // Has to be taken before Create Item opens: it is handed to kd_screenshot_window below as the
    // picture of the screen without the dialogs.
    wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        window_test_type(w, "item_num", "V-1");
        // The button for the sub-dialog stays hidden until the description holds a variable
        // written as ?Name?.
        EXPECT_FALSE(items_shown(w, "var_descs"));
        window_test_type(w, "item_description",
                         "Wall ?Wall_Height? by ?Wall_Length?, ?Wall_Height? again");
        ASSERT_TRUE(items_shown(w, "var_descs"));
        // The steps are registered before the click that opens the dialog, and the wait after that
        // click lets them finish before var_desc is read. Every sub-dialog in these tests is
        // driven in this order.
        window_test_when_shown("DLG_VarDesc", [&](wxWindow* d) {
            EXPECT_EQ("Continue", items_label(d, "save_var_desc"));
            EXPECT_FALSE(items_enabled(d, "save_var_desc"));
            EXPECT_TRUE(items_enabled(d, "insert_vars"));
            window_test_click(d, "insert_vars");
            // Each ?Name? gives one line "Name: " in the order of the description, with
            // underscores shown as spaces. Wall_Height is used twice and so gets two lines;
            // repeats are not merged.
            EXPECT_EQ("Wall Height: \nWall Length: \nWall Height: \n", control_value(d, "text_var_desc"));
            EXPECT_FALSE(items_enabled(d, "insert_vars"));
            EXPECT_FALSE(items_enabled(d, "save_var_desc"));   // until the user types
            window_test_type(d, "text_var_desc", "Wall Height: from slab\nLength: along\n\n");
            EXPECT_TRUE(items_enabled(d, "save_var_desc"));
            window_test_click(d, "save_var_desc");
        });
        window_test_click(w, "var_descs");
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_VarDesc); }));
        // The inner line break is stored as " <br> ", with a space on either side, and the two
        // breaks typed at the end are dropped.
        EXPECT_STREQ("Wall Height: from slab <br> Length: along", s->create_item.var_desc);
        // Opened again: the stored breaks show as lines; saving unchanged
        // text keeps the stored text as it was.
        window_test_when_shown("DLG_VarDesc", [&](wxWindow* d) {
            EXPECT_EQ("Wall Height: from slab\nLength: along", control_value(d, "text_var_desc"));
            EXPECT_FALSE(items_enabled(d, "insert_vars"));
            kd_screenshot_window(d, "DLG_VarDesc.png", &before);
            // Typing enables the button even when the text ends up the same, so this save runs the
            // conversion a second time. The check after it shows that breaks are neither doubled
            // nor lost on the way from stored form to lines and back.
            window_test_type(d, "text_var_desc", "Wall Height: from slab\nLength: along");
            EXPECT_TRUE(items_enabled(d, "save_var_desc"));
            window_test_click(d, "save_var_desc");
        });
        window_test_click(w, "var_descs");
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_VarDesc); }));
        EXPECT_STREQ("Wall Height: from slab <br> Length: along", s->create_item.var_desc);
        // Closed with its close button: nothing changes.
        window_test_when_shown("DLG_VarDesc", [&](wxWindow* d) {
            window_test_type(d, "text_var_desc", "thrown away");
            window_test_click(d, "ID_close_var_desc");
        });
        window_test_click(w, "var_descs");
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_VarDesc); }));
        // Up to here the text was held only in the session's create_item; this click makes the
        // item, and the checks on the store below depend on it.
        window_test_click(w, "ID_create_item");
    }));
    vector_saved* store = items_store(frame);
    ASSERT_EQ(1, store->item_count);
    EXPECT_STREQ("Wall Height: from slab <br> Length: along", store->items[0].var_desc);
    window_test_close_project(frame);
}

// 300 typed line breaks (600 characters) are more than the field takes
// and than the stored form holds: the dialog neither crashes nor stores a
// half break.
TEST(VarDescWindow, ManyLineBreaksAreCutAtAWholeBreak)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        window_test_type(w, "item_description", "?Wall_Height?");
        window_test_when_shown("DLG_VarDesc", [&](wxWindow* d) {
            std::string text;
            for (int k = 0; k < 300; k++)
                text += "\n";
            window_test_type(d, "text_var_desc", std::string(500, 'x'));
            EXPECT_EQ(std::string(400, 'x'), control_value(d, "text_var_desc"));   // 400 characters
            // Each break grows from one character to the six of " <br> ". Keeping all 300 would
            // need 1 + 300 * 6 + 1 = 1802 characters, more than the limit checked below.
            window_test_type(d, "text_var_desc", "a" + text + "b");
            window_test_click(d, "save_var_desc");
        });
        window_test_click(w, "var_descs");
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_VarDesc); }));
    }));
    std::string stored = s->create_item.var_desc;
    // The letter "a" and 267 whole breaks make exactly 1 + 267 * 6 = 1603 characters.
    EXPECT_LE(stored.size(), 1603u);
    EXPECT_EQ(0u, stored.find("a <br> "));
    // Neighbouring breaks each keep their own spaces, so one "<br>" directly followed by "<" would
    // mean that a break lost its closing space.
    EXPECT_EQ(std::string::npos, stored.find("<br><"));
    // The text must end in a whole break, or in the "b" if nothing was cut. The size is tested
    // first because size() - 6 is unsigned: for a shorter text it would wrap round and substr
    // would throw.
    EXPECT_TRUE(stored.size() < 6 || stored.substr(stored.size() - 6) == " <br> " ||
                stored.back() == 'b');
    window_test_close_project(frame);
}

TEST(VarDescWindow, ASharedEntrysDescriptionIsViewOnly)
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    // The first function fills the entry that Create Item is to show, the second drives the
    // window. The source_id of 7 makes it another library's entry; the own library is source 0.
    ASSERT_TRUE(in_entry(
        frame, 4,
        [](measure_item* item) {
            util_strncpy(item->item_num, "S-1", sizeof item->item_num);
            util_strncpy(item->description, "Wall ?Wall_Height?", sizeof item->description);
            util_strncpy(item->var_desc, "Height <br> above slab", sizeof item->var_desc);
            item->source_id = 7;
        },
        [&](wxWindow* w) {
            ASSERT_TRUE(items_shown(w, "var_descs"));
            window_test_when_shown("DLG_VarDesc", [&](wxWindow* d) {
                EXPECT_EQ("View Only", items_label(d, "save_var_desc"));
                EXPECT_EQ("Height\nabove slab", control_value(d, "text_var_desc"));
                // Typing enabled the button for an own item; here it must stay disabled even after
                // a change, so the only way out is the close button and var_desc keeps its stored
                // form.
                window_test_type(d, "text_var_desc", "changed");
                EXPECT_FALSE(items_enabled(d, "save_var_desc"));
                window_test_click(d, "ID_close_var_desc");
            });
            window_test_click(w, "var_descs");
            ASSERT_TRUE(
                window_test_run_until([&] { return !window_test_is_open(frame->DLG_VarDesc); }));
        }));
    EXPECT_STREQ("Height <br> above slab", s->create_item.var_desc);
    window_test_close_project(frame);
}

// An item of a group keeps its generic description in the store; the
// number matches in any letter case.
TEST(GenericDescWindow, TheStoresDescriptionIsChangedOrRemoved)
{
    int n = 0;
    KendavorFrame* frame = project_with_group(&n);
    items_add_item(frame, n, "g-5");
    // Saved under "G-5" while the item is "g-5", so the dialog finds the text only if case is
    // ignored.
    ASSERT_EQ(1, meas_modify__set_generic(&frame->vector, "G-5", "Carpet tile"));
    bool in_item = false;
    // The steps are nested in the order the windows appear: the item list, Create Item, then the
    // description dialog. Each level registers the next one before the click that opens it.
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* w) {
            window_test_when_shown("DLG_GenericDesc", [&](wxWindow* d) {
                EXPECT_EQ("g-5", items_label(d, "label_item_num"));
                EXPECT_EQ("Carpet tile", control_value(d, "generic_description"));
                EXPECT_EQ("Current Generic Description:", items_label(d, "generic_status"));
                EXPECT_FALSE(items_enabled(d, "generic_save"));
                EXPECT_TRUE(items_shown(d, "ck_update_lib"));
                window_test_type(d, "generic_description", "Carpet tiles");
                // The status compares the field with the saved text on each change: different text
                // is "New", the saved text typed again is "Old" with nothing to save, and an empty
                // field is an offer to remove, which can be saved.
                EXPECT_EQ("New Generic Description:", items_label(d, "generic_status"));
                EXPECT_TRUE(items_enabled(d, "generic_save"));
                window_test_type(d, "generic_description", "Carpet tile");
                EXPECT_EQ("Old Generic Description:", items_label(d, "generic_status"));
                EXPECT_FALSE(items_enabled(d, "generic_save"));
                window_test_type(d, "generic_description", "");
                EXPECT_EQ("Will Remove saved Description.", items_label(d, "generic_status"));
                window_test_click(d, "generic_save");
            });
            window_test_click(w, "ID_edit_generic");
            window_test_run_until([&] { return !window_test_is_open(frame->DLG_GenericDesc); });
            in_item = true;
            // Closing Create Item brings the item list up again, so the steps that close it are
            // registered first; otherwise it would stay open and the wait below would run out.
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                window_test_click(again, "ID_close_groups");
            });
            window_test_click(w, "ID_close_createitem");
        });
        window_test_select_row(creator, "ID_group_quantity_items", 0);
        window_test_click(creator, "ID_item_edit");
    });
    items_send_tool(frame, "ID_Measure");
    // in_item is needed as well, since the windows also count as closed before the first of them
    // has opened.
    ASSERT_TRUE(window_test_run_until([&] { return in_item && items_windows_closed(frame); }));
    EXPECT_EQ("", store_generic(frame, "G-5"));
    window_test_close_project(frame);
}

TEST(GenericDescWindow, UpdateLibraryStoresInBothPlacesAndIsRemembered)
{
    KendavorFrame* frame = project_with_group();
    // Starting from false makes the box open unticked and proves that the true read at the end was
    // written by this test's dialog.
    frame->session_info.config->Write("/UserPreferences/Generic/UpdateLib", false);
    wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_new_item(frame, [&](wxWindow* w) {
        window_test_type(w, "item_num", "G-6");
        window_test_type(w, "item_description", "Full wording of G-6");
        window_test_when_shown("DLG_GenericDesc", [&](wxWindow* d) {
            EXPECT_EQ("None saved for this Item #.", items_label(d, "generic_status"));
            EXPECT_FALSE(control_checked(d, "ck_update_lib"));
            window_test_click(d, "ck_update_lib");
            window_test_click(d, "id_copy_full");
            EXPECT_EQ("Full wording of G-6", control_value(d, "generic_description"));
            EXPECT_EQ("New Generic Description:", items_label(d, "generic_status"));
            EXPECT_TRUE(items_enabled(d, "generic_save"));
            kd_screenshot_window(d, "DLG_GenericDesc.png", &before);
            window_test_click(d, "generic_save");
        });
        window_test_click(w, "ID_edit_generic");
        // The first dialog must be gone before steps for the same dialog are registered again, so
        // that they run on the second opening.
        window_test_run_until([&] { return !window_test_is_open(frame->DLG_GenericDesc); });
        window_test_when_shown("DLG_GenericDesc", [&](wxWindow* d) {
            EXPECT_TRUE(control_checked(d, "ck_update_lib"));
            EXPECT_EQ("Current Generic Description:", items_label(d, "generic_status"));
            window_test_click(d, "ID_close_generic");
        });
        window_test_click(w, "ID_edit_generic");
        window_test_run_until([&] { return !window_test_is_open(frame->DLG_GenericDesc); });
    }));
    EXPECT_EQ("Full wording of G-6", store_generic(frame, "G-6"));
    EXPECT_EQ("Full wording of G-6", library_generic(frame, "G-6"));
    bool remembered = false;
    frame->session_info.config->Read("/UserPreferences/Generic/UpdateLib", &remembered);
    EXPECT_TRUE(remembered);
    // The setting lives in the configuration shared with later tests, so it is put back to off.
    frame->session_info.config->Write("/UserPreferences/Generic/UpdateLib", false);
    window_test_close_project(frame);
}

TEST(GenericDescWindow, ASharedEntrysChangeGoesToTheOwnLibrary)
{
    KendavorFrame* frame = project_with_group();
    ASSERT_EQ(1, library__set_generic_desc(&frame->vector, "S-9", "Library wording"));
    // Update Library is on for items; the box, hidden for entries, is not.
    frame->session_info.config->Write("/UserPreferences/Generic/UpdateLib", true);
    // SetValue sends no checkbox event, so the setting stays true while the hidden box is false.
    // If saving an entry wrote the box's state back, the check of the setting at the end would
    // find false.
    window_test_control<wxCheckBox>(frame->DLG_GenericDesc, "ck_update_lib")->SetValue(false);
    ASSERT_TRUE(in_entry(
        frame, 4,
        [](measure_item* item) {
            util_strncpy(item->item_num, "S-9", sizeof item->item_num);
            util_strncpy(item->description, "Shared", sizeof item->description);
            item->source_id = 7;
        },
        [&](wxWindow* w) {
            window_test_when_shown("DLG_GenericDesc", [&](wxWindow* d) {
                EXPECT_FALSE(items_shown(d, "ck_update_lib"));
                // Unlike for an item of a group, an empty text gives no status and cannot be
                // saved, so a library description is not removed from here.
                window_test_type(d, "generic_description", "");
                EXPECT_EQ("", items_label(d, "generic_status"));
                EXPECT_FALSE(items_enabled(d, "generic_save"));
                window_test_type(d, "generic_description", "Our wording");
                EXPECT_EQ("New Generic Description: (saved in your library)",
                          items_label(d, "generic_status"));
                window_test_click(d, "generic_save");
            });
            window_test_click(w, "ID_edit_generic");
            window_test_run_until([&] { return !window_test_is_open(frame->DLG_GenericDesc); });
        }));
    // The new wording replaces "Library wording" although the box is unticked: for a shared entry
    // the library is the place saved to, and the project's store gets nothing.
    EXPECT_EQ("Our wording", library_generic(frame, "S-9"));
    EXPECT_EQ("", store_generic(frame, "S-9"));
    bool update_library = false;
    frame->session_info.config->Read("/UserPreferences/Generic/UpdateLib", &update_library);
    EXPECT_TRUE(update_library);
    frame->session_info.config->Write("/UserPreferences/Generic/UpdateLib", false);
    window_test_close_project(frame);
}
