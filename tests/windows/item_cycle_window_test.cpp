// The cycle of windows around the Item Creator on the real main frame: the
// road of one measurement on the sample sheet, from the toolbar's Item
// Creator through a new group, an item made in Create Item, Draw
// Measurements and an area clicked on the canvas, to the measurement file;
// and many round trips between the Item Creator and Create Item, which
// must leave one modal loop running.
#include "tests/windows/item_windows.h"

#include "core/wx/modal_stack.h"
#include "core/records/vector.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <wx/dialog.h>

// Draw Measurements ends in the Measure Tool dialog: the polygon area tool
// is checked there and started, and the room is clicked on the canvas.
TEST(ItemCycleWindow, FromTheToolbarToTheMeasurementFileOnTheSampleSheet)
{
    window_test_sheet sample;
    sample.file = KD_TEST_DATA_DIR "/../../samples/kendavor_sample_a101.tif";
    KendavorFrame* frame = items_open_project({sample}, 4.0);   // 1/4" = 1'-0"
    ASSERT_EQ(4800, frame->view.xform.image_w);

    // Item Creator: a new group, then Create Item on its area.
    bool item_made = false;
    bool tool_started = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_click(creator, "ID_group_new");
        window_test_type(creator, "ID_group_work_type", "Carpet");
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* dialog) {
            window_test_type(dialog, "item_num", "09-6800");
            window_test_type(dialog, "item_description", "Carpet tile");
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                EXPECT_EQ("09-6800", items_cell(again, "ID_group_quantity_items", 0, 0));
                EXPECT_EQ("0.00 Sq. Feet", items_cell(again, "ID_group_quantity_items", 0, 2));
                item_made = true;
                window_test_when_shown("DLG_MeasureTool", [&](wxWindow* tool) {
                    window_test_click(tool, "tool_poly");
                    window_test_click(tool, "ID_MeasureStart");
                    tool_started = true;
                });
                window_test_click(again, "ID_group_measure");
            });
            window_test_click(dialog, "ID_create_item");
        });
        window_test_click(creator, "create_area");
    });
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] {
        return item_made && tool_started && !window_test_is_open(frame->DLG_ItemCreator);
    }));

    // OFFICE 101, 24' x 22', at 200 dpi and 1/4" to the foot: 50 pixels a foot.
    session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    ASSERT_GE(v->current_group_index, 0);
    ASSERT_TRUE(v->measuring);
    EXPECT_EQ(MEASURE_TOOL_POLYGON, v->tool);
    window_test_click_sheet(frame, {600, 1600});
    window_test_click_sheet(frame, {1800, 1600});
    window_test_click_sheet(frame, {1800, 2700});
    // A double click as GTK delivers it: two presses, the second also a
    // double click, which takes back the repeated point and closes the shape.
    window_test_click_sheet(frame, {600, 2700});
    window_test_click_sheet(frame, {600, 2700}, true);
    window_test_pump(100);
    vector__measure_off(s, &frame->frame_info, &frame->view, v, false, false);

    // The clicks land on the sheet pixels under the canvas pixels of the
    // fitted view (about 3.4 sheet pixels each): 528 square feet, give or
    // take a pixel along the edges.
    vector_saved* store = items_store(frame);
    group_totals totals;
    ASSERT_EQ(1, item_calc_group_totals(store, v->current_group_index, &totals));
    EXPECT_NEAR(528.0, totals.area, 528.0 * 0.005);
    char area[40];
    snprintf(area, sizeof area, "%.2f Sq. Feet", totals.area);
    ASSERT_EQ(1, store->item_count);
    const std::string quantity = store->items[0].quantity;
    EXPECT_EQ(std::string(area, strlen(area) - strlen(" Sq. Feet")), quantity);

    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        EXPECT_EQ(area, items_label(w, "txt_area"));
        EXPECT_EQ("Carpet", items_cell(w, "measurement_groups", 0, 2));
        EXPECT_EQ("1 Area, 1 Item", items_cell(w, "measurement_groups", 0, 3));
        EXPECT_EQ(area, items_cell(w, "ID_group_quantity_items", 0, 2));
        window_test_click(w, "ID_close_groups");
    }));

    // The measurement file the program writes holds the group, its
    // measurement and the item with its quantity.
    ASSERT_TRUE(vector__save_to_server(s, &frame->frame_info, v, false, frame));
    std::string file = kd_test_read_file(store->path);
    EXPECT_NE(std::string::npos, file.find("work_type=Carpet"));
    EXPECT_NE(std::string::npos, file.find("measure_count=1"));
    EXPECT_NE(std::string::npos, file.find("measurement:"));
    EXPECT_NE(std::string::npos, file.find("item_num=09-6800"));
    EXPECT_NE(std::string::npos, file.find("quantity=" + quantity + "\n"));
    window_test_close_project(frame);
}

TEST(ItemCycleWindow, RoundTripsLeaveOneModalLoop)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(1));
    int n = items_add_group(frame, "Round trips");
    items_add_rectangle(frame, n, {0, 0}, {150, 150}, 1.0);
    frame->vector.current_group_index = n;

    const int trips = 200;
    int done_trips = 0, deepest = 0;
    uintptr_t first_stack = 0, last_stack = 0;
    bool finished = false;
    std::function<void(wxWindow*)> in_creator, in_item;
    in_creator = [&](wxWindow* creator) {
        char marker;
        (done_trips == 0 ? first_stack : last_stack) = (uintptr_t)&marker;
        deepest = std::max(deepest, modal_stack__depth());
        if (done_trips == trips) {
            window_test_click(creator, "ID_close_groups");
            finished = true;
            return;
        }
        window_test_when_shown("DLG_CreateItem", in_item);
        window_test_click(creator, "create_area");
    };
    in_item = [&](wxWindow* dialog) {
        deepest = std::max(deepest, modal_stack__depth());
        done_trips++;
        window_test_when_shown("DLG_ItemCreator", in_creator);
        window_test_click(dialog, "ID_close_createitem");
    };
    window_test_when_shown("DLG_ItemCreator", in_creator);
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] { return finished && items_windows_closed(frame); },
                                      240000));
    EXPECT_EQ(trips, done_trips);
    EXPECT_EQ(1, deepest);
    // Each trip would add its frames to the stack if the windows reopened
    // from inside each other's loops.
    uintptr_t drift = first_stack > last_stack ? first_stack - last_stack : last_stack - first_stack;
    EXPECT_LT(drift, 16384u);
    EXPECT_EQ(0, modal_stack__depth());
    window_test_close_project(frame);
}
