// The Kenda-Creator tool window on the real main frame: opened by the key
// 6, its list of the volume's kinds of group, a click that finds no like
// group at the default location, the double click that makes one (once),
// the tool line that the measuring engine refreshes, Duplicate, and the
// remembered position.
#include "tests/windows/item_windows.h"

#include "tests/support/screen_capture.h"

#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/vector_saved_access.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/listctrl.h>

namespace {

wxWindow* mini(KendavorFrame* frame)
{
    return frame->WIN_KendaCreator;
}

std::vector<std::string> list_texts(KendavorFrame* frame)
{
    std::vector<std::string> texts;
    auto* list = window_test_control<wxListCtrl>(mini(frame), "mini_list");
    for (long r = 0; list && r < list->GetItemCount(); r++)
        texts.push_back(std::string(list->GetItemText(r, 1).utf8_str()));
    return texts;
}

// A measured group of kind "Carpet" at location "Bldg A" on the shown
// sheet, its checksum renewed; its index.
int carpet_group(KendavorFrame* frame, const char* location = "Bldg A")
{
    int n = items_add_group(frame, "");
    vector_saved* store = items_store(frame);
    util_strncpy(store->groups[n].location, location, sizeof store->groups[n].location);
    items_add_item(frame, n, "C-1");
    util_strncpy(store->items[store->item_count - 1].expanded_description, "Carpet",
                 sizeof store->items[0].expanded_description);
    util_strncpy(store->items[store->item_count - 1].description, "Carpet",
                 sizeof store->items[0].description);
    items_add_rectangle(frame, n, {100, 100}, {400, 400}, 1.0);
    EXPECT_EQ(1, update_compare(&frame->vector, frame->vector.current_phase, n, nullptr));
    return n;
}

void open_by_key(KendavorFrame* frame)
{
    window_test_key_on_canvas(frame, '6');
    ASSERT_TRUE(window_test_wait_mapped(mini(frame)));
}

void item_set_label_for_test(wxWindow* window, const char* name, const char* text)
{
    wxWindow* control = window_test_find_control(window, name);
    ASSERT_TRUE(control);
    control->SetLabel(text);
}

int groups_of_kind(KendavorFrame* frame, const char* cksum)
{
    int count = 0;
    vector_saved* store = items_store(frame);
    for (int n = 0; n < store->group_count; n++)
        count += strcmp(store->groups[n].compare_cksum, cksum) == 0;
    return count;
}

} // namespace

TEST(KendaCreatorWindow, ListsEachKindOfTheSheetsUnitsOnce)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(2));
    carpet_group(frame);
    carpet_group(frame, "Bldg B");               // the same kind again
    int tile = items_add_group(frame, "Floors");
    items_add_item(frame, tile, "T-1");
    items_add_item(frame, tile, "T-2");
    update_compare(&frame->vector, frame->vector.current_phase, tile, nullptr);
    int metric = items_add_group(frame, "");
    util_strncpy(items_store(frame)->groups[metric].units, "Meters", sizeof(measure_group::units));
    items_add_item(frame, metric, "M-1");
    update_compare(&frame->vector, frame->vector.current_phase, metric, nullptr);
    items_add_group(frame, "");                   // no items: never listed
    wxImage before = kd_capture_screen();
    open_by_key(frame);
    EXPECT_EQ((std::vector<std::string>{"Carpet", "==========================",
                                        "         - Floors -", "T-1", "T-2"}),
              list_texts(frame));
    EXPECT_EQ("None", items_label(mini(frame), "current_tool"));
    EXPECT_FALSE(items_enabled(mini(frame), "ID_tool"));
    kd_screenshot_window(mini(frame), "WIN_KendaCreator.png", &before);
    window_test_type(mini(frame), "txt_filter", "floor");
    EXPECT_EQ((std::vector<std::string>{"         - Floors -", "T-1", "T-2"}), list_texts(frame));
    window_test_click(mini(frame), "ID_close_mini");
    EXPECT_FALSE(mini(frame)->IsShown());
    EXPECT_EQ(0, frame->vector.mini_open);
    window_test_close_project(frame);
}

// No like group at the default location: a click leaves none current and
// asks for a double click, which makes one like the model; measuring then
// goes on with the kind's tool, and a point the engine places refreshes
// the tool line. A second double click makes no second group.
TEST(KendaCreatorWindow, DoubleClickMakesTheLikeGroupOnce)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(1));
    int model = carpet_group(frame);
    const std::string cksum = items_store(frame)->groups[model].compare_cksum;
    frame->vector.current_location[0] = 0;
    open_by_key(frame);
    window_test_select_row(mini(frame), "mini_list", 0);
    EXPECT_EQ(-1, frame->vector.current_group_index);
    EXPECT_EQ("<double-click>", items_label(mini(frame), "quantity_on_sheet"));
    window_test_select_row(mini(frame), "mini_list", 0, true);
    ASSERT_EQ(2, groups_of_kind(frame, cksum.c_str()));
    const int made = frame->vector.current_group_index;
    ASSERT_GE(made, 0);
    const measure_group& g = items_store(frame)->groups[made];
    EXPECT_STREQ("", g.location);
    EXPECT_EQ(frame->view.sheet_id, g.sheet_id);
    EXPECT_EQ(1, frame->vector.measuring);
    EXPECT_EQ("Rectangle Area", items_label(mini(frame), "current_tool"));
    EXPECT_TRUE(items_enabled(mini(frame), "ID_tool"));
    // The engine refreshes the tool line when it places a point.
    item_set_label_for_test(mini(frame), "current_tool", "stale");
    window_test_click_sheet(frame, {1000, 1000});
    EXPECT_EQ("Rectangle Area", items_label(mini(frame), "current_tool"));
    window_test_select_row(mini(frame), "mini_list", 0, true);
    EXPECT_EQ(2, groups_of_kind(frame, cksum.c_str()));
    measure_mini_dialog_close(frame);
    window_test_close_project(frame);
}

TEST(KendaCreatorWindow, DuplicateCopiesTheGroupAndOpensTheItemCreator)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(1));
    int model = carpet_group(frame, "");
    const std::string cksum = items_store(frame)->groups[model].compare_cksum;
    frame->vector.current_location[0] = 0;
    open_by_key(frame);
    window_test_select_row(mini(frame), "mini_list", 0);
    EXPECT_EQ(model, frame->vector.current_group_index);
    EXPECT_EQ("4.00 Sq. Feet", items_label(mini(frame), "quantity_on_sheet"));
    ASSERT_TRUE(items_enabled(mini(frame), "ID_dupe"));
    bool creator = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        creator = true;
        window_test_click(w, "ID_close_groups");
    });
    window_test_click(mini(frame), "ID_dupe");
    ASSERT_TRUE(window_test_run_until([&] { return creator && items_windows_closed(frame); }));
    EXPECT_FALSE(mini(frame)->IsShown());
    EXPECT_EQ(2, groups_of_kind(frame, cksum.c_str()));
    window_test_close_project(frame);
}

// The window opens where it was last moved to; a remembered place whose
// centre lies on no display gives the place beside the main window.
TEST(KendaCreatorWindow, OpensWhereItWasLeft)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(1));
    carpet_group(frame);
    wxConfigBase* config = frame->session_info.config;
    open_by_key(frame);
    mini(frame)->Move(300, 200);
    window_test_run_until([&] {
        long left = -1;
        config->Read("/UserPreferences/MiniWindow/Left", &left);
        return left == 300;
    }, 5000);
    measure_mini_dialog_close(frame);
    long left = -1, top = -1;
    config->Read("/UserPreferences/MiniWindow/Left", &left);
    config->Read("/UserPreferences/MiniWindow/Top", &top);
    EXPECT_EQ(300, left);
    EXPECT_EQ(200, top);
    open_by_key(frame);
    EXPECT_EQ(wxPoint(300, 200), mini(frame)->GetPosition());
    measure_mini_dialog_close(frame);
    config->Write("/UserPreferences/MiniWindow/Left", 50000);
    config->Write("/UserPreferences/MiniWindow/Top", 50000);
    open_by_key(frame);
    EXPECT_EQ(2, mini(frame)->GetPosition().x);
    EXPECT_EQ(frame->GetPosition().y + 90, mini(frame)->GetPosition().y);
    measure_mini_dialog_close(frame);
    config->DeleteEntry("/UserPreferences/MiniWindow/Left");
    config->DeleteEntry("/UserPreferences/MiniWindow/Top");
    window_test_close_project(frame);
}
