// The Item Status dialog on the real main frame, opened by the context
// menu's "Set Status of" command (-31986): the shape under the menu or the
// shapes of the multiple selection, the fraction buttons, typed percents,
// Save, Save & Close, and the shares read back from the store.
#include "tests/windows/item_windows.h"

#include "tests/support/screen_capture.h"

#include "app/feature_windows.h"
#include "measure/engine/vector_select.h"
#include "measure/model/measure_shapes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>

namespace {

// Points the context record at the first (rectangle) shape of measurement m
// of group n, as a right click on it does.
void context_on(KendavorFrame* frame, int n, int m)
{
    vector& v = frame->vector;
    v.context_measure = m;
    v.context_shape = 0;
    v.context_hit_value_1 = 2; // a rectangle's corner pair
    v.context_group = n;
}

void post_menu_command(KendavorFrame* frame, int id)
{
    frame->CallAfter([frame, id] {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

// The text of a cell of the status list (a generic list control).
std::string status_cell(wxWindow* w, long row, int column)
{
    auto* list = window_test_control<wxGenericListCtrl>(w, "status_item_list");
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

int share(KendavorFrame* frame, int item, int m)
{
    return vector_saved__point_item_share(items_store(frame), items_store(frame)->items[item].item_id,
                                          m, 0);
}

} // namespace

TEST(ItemStatusWindow, TheContextCommandSetsOneShapesShares)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = items_add_group(frame, "Flooring");
    // Two equal rectangles: the list shows each item's completion over the
    // whole group, so half of the first one is a quarter of the item.
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    items_add_rectangle(frame, n, {600, 100}, {975, 850}, 1.0);
    items_add_item(frame, n, "09-650");
    items_add_item(frame, n, "09-651");
    context_on(frame, n, 0);
    bool ran = false;
    window_test_when_shown("DLG_ItemStatus", [&](wxWindow* w) {
        EXPECT_EQ("1 of 2 measurements in group selected.", items_label(w, "meas_portion"));
        EXPECT_EQ("Flooring", items_label(w, "status_work_type_text"));
        EXPECT_EQ("09-650", status_cell(w, 0, 0));
        EXPECT_EQ("0%", status_cell(w, 1, 3));
        EXPECT_TRUE(items_enabled(w, "comp_25"));
        EXPECT_FALSE(items_enabled(w, "status_save")); // no row selected yet
        window_test_click(w, "status_select_all");
        EXPECT_TRUE(items_enabled(w, "status_save")); // "100" from the opening
        struct typed {
            const char* text;
            bool usable;
        } rows[] = {{"007", true}, {"5.5", false}, {"-5", false}, {"101", false},
                    {"abc", false}, {"", false}, {"0", true}};
        for (const typed& r : rows) {
            SCOPED_TRACE(r.text);
            window_test_type(w, "status_percent", r.text);
            EXPECT_EQ(r.usable, items_enabled(w, "status_save"));
            EXPECT_EQ(r.usable, items_enabled(w, "status_save_close"));
        }
        EXPECT_EQ(0, share(frame, 0, 0)); // typing stores nothing
        window_test_click(w, "comp_50");
        window_test_click(w, "status_save");
        EXPECT_TRUE(window_test_is_open(w));
        EXPECT_EQ("25.0%", status_cell(w, 0, 3));
        EXPECT_EQ("25.0%", status_cell(w, 1, 3));
        // The list draws a cell's text whole when it is at least 8 pixels
        // narrower than its column; else it is cut to an ellipsis.
        auto* list = window_test_control<wxGenericListCtrl>(w, "status_item_list");
        EXPECT_LE(list->GetTextExtent("25.0%").x + 8, list->GetColumnWidth(3));
        // Save and Close shows one ampersand.
        auto* save_close = window_test_control<wxButton>(w, "status_save_close");
        ASSERT_NE(nullptr, save_close);
        EXPECT_EQ("Save &\n Close", save_close->GetLabelText().utf8_string());
        kd_screenshot_window(w, "DLG_ItemStatus.png");
        window_test_click(w, "ID_close_itemstatus");
        ran = true;
    });
    post_menu_command(frame, -31986);
    ASSERT_TRUE(window_test_run_until([&] { return ran && !window_test_is_open(frame->DLG_ItemStatus); }));
    EXPECT_EQ(50, share(frame, 0, 0));
    EXPECT_EQ(50, share(frame, 1, 0));
    EXPECT_EQ(0, share(frame, 0, 1));
    window_test_close_project(frame);
}

TEST(ItemStatusWindow, ASelectionOfThreeTakesOnlyNoneOrAll)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = items_add_group(frame, "Ceilings");
    for (int k = 0; k < 3; k++)
        items_add_rectangle(frame, n, {100 + 400 * k, 100}, {400 + 400 * k, 500}, 1.0);
    items_add_item(frame, n, "09-510");
    context_on(frame, n, 1);
    for (int m = 0; m < 3; m++)
        vector_select__toggle(&frame->vector, n, m, 0, false);
    ASSERT_EQ(3, frame->vector.select_count);
    bool ran = false;
    window_test_when_shown("DLG_ItemStatus", [&](wxWindow* w) {
        EXPECT_EQ("3 of 3 measurements in group selected.", items_label(w, "meas_portion"));
        for (const char* name : {"comp_25", "comp_50", "comp_75", "comp_33", "comp_66", "status_percent"})
            EXPECT_FALSE(items_enabled(w, name)) << name;
        EXPECT_TRUE(items_enabled(w, "comp_0"));
        // The single item's row is selected by the fill.
        EXPECT_TRUE(items_enabled(w, "status_save_close"));
        window_test_click(w, "comp_100");
        window_test_click(w, "status_save_close");
        ran = true;
    });
    post_menu_command(frame, -31986);
    ASSERT_TRUE(window_test_run_until([&] { return ran && !window_test_is_open(frame->DLG_ItemStatus); }));
    for (int m = 0; m < 3; m++)
        EXPECT_EQ(100, share(frame, 0, m)) << m;
    EXPECT_EQ(-1, frame->vector.select_group_index); // cleared on closing
    window_test_close_project(frame);
}

TEST(ItemStatusWindow, NothingOpensWithoutAShapeUnderTheMenu)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    int n = items_add_group(frame, "Ceilings");
    items_add_item(frame, n, "09-510");
    frame->vector.context_measure = -1;
    frame->vector.context_group = n;
    item_status__open_dlg(frame);
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemStatus));
    window_test_close_project(frame);
}
