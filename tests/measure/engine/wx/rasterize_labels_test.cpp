// Item labels of review mode: placement moves, label texts, count numbers
// and boxes outside the raster.
#include "measure/engine/wx/rasterize_labels.h"

#include "core/records/session_info.h"
#include "measure/model/meas_modify_symbols.h"
#include "tests/measure/engine/wx/layer_fixture.h"

#include <gtest/gtest.h>

namespace {

label_list with(std::vector<geom_rect>& rects)
{
    return label_list{rects.data(), (int)rects.size(), (int)rects.size()};
}

} // namespace

TEST(ItemLabels, PlacementMovesTable)
{
    struct row {
        const char* name;
        geom_rect placed; // height, width, x, y
        geom_rect box;
        int rw, rh;
        geom_point expected;
    };
    const row rows[] = {
        {"left strictly shortest", {50, 50, 100, 100}, {10, 45, 60, 110}, 400, 400, {55, 110}},
        {"right, shorter than up", {50, 50, 100, 100}, {10, 40, 145, 110}, 400, 400, {150, 110}},
        {"equal left and right never left", {50, 50, 100, 100}, {70, 30, 110, 90}, 400, 400, {150, 90}},
        {"left edge: down not longer than right", {50, 50, 0, 0}, {10, 20, 0, 10}, 200, 200, {0, 50}},
        {"no way out: stays", {50, 50, 0, 0}, {20, 20, 10, 10}, 50, 50, {10, 10}},
        {"no overlap: stays", {50, 50, 0, 0}, {20, 20, 80, 80}, 200, 200, {80, 80}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        std::vector<geom_rect> rects = {c.placed};
        const label_list placed = with(rects);
        const geom_rect moved = rasterize__place_label(&placed, c.box, c.rw, c.rh);
        EXPECT_EQ(c.expected.x, moved.x);
        EXPECT_EQ(c.expected.y, moved.y);
        EXPECT_EQ(c.box.width, moved.width);
    }
}

TEST(ItemLabels, LineTextsWithAndWithoutItems)
{
    // The stored units are the standard names; the account's own name for
    // square feet replaces them, as in the item lists.
    session_info s{};
    util_strncpy(s.custom_units[1], "SF", sizeof s.custom_units[1]);
    measure_item items[2] = {};
    util_strncpy(items[0].item_num, "A-1", sizeof items[0].item_num);
    util_strncpy(items[0].expanded_description, "Slab 4 in", sizeof items[0].expanded_description);
    util_strncpy(items[0].quantity, "12.50", sizeof items[0].quantity);
    util_strncpy(items[0].units, "Sq. Feet", sizeof items[0].units);
    util_strncpy(items[1].quantity, "3", sizeof items[1].quantity);
    util_strncpy(items[1].units, "EA", sizeof items[1].units);
    EXPECT_EQ(" A-1, Slab 4 in, 12.50 SF \n, 3 EA ", rasterize__label_lines(&s, items, 2, true));
    EXPECT_EQ(" 12.50 SF \n 3 EA ", rasterize__label_lines(&s, items, 2, false));
}

TEST(ItemLabels, NumberCountsNumbersOnlySymbolsAndSkipsBoxesOffTheRaster)
{
    MeasuringState state;
    vector_saved* store = state.store();
    fixture_add_scale(store, LAYER_SHEET, 100, 1);
    const int g = fixture_add_group(store, 1, LAYER_SHEET);
    layer_add(store, g, MEASURE_TOOL_COUNT, {{40, 40}, {-1, 90}, {120, 40}, {-2, 1}, {200, 40}});
    session_info s{};
    s.review_mode = 1;
    s.review_labels = 1;
    s.review_number_counts = 1;
    s.review_label_size = 10;
    std::vector<unsigned char> rgb((size_t)LAYER_W * LAYER_H * 3, 255);
    label_list placed{nullptr, 0, 0};
    sheet_xform x = layer_xform();
    rasterize__group_labels(&s, LAYER_SHEET, &x, state.v(), g, 13, &placed, rgb.data(), LAYER_W,
                            LAYER_H, geom_point{0, 0});
    ASSERT_EQ(3, placed.count);
    EXPECT_EQ(40 + 13, placed.items[0].x); // shifted right and down by the label size
    EXPECT_EQ(120 + 13, placed.items[1].x);
    EXPECT_EQ(200 + 13, placed.items[2].x);
    // A white box with a black frame was drawn at the first label.
    const unsigned char* corner = &rgb[((size_t)placed.items[0].y * LAYER_W + placed.items[0].x) * 3];
    EXPECT_LT(corner[0], 64);
    // A box wholly outside the raster is neither drawn nor recorded.
    measure totals{};
    totals.count_points = 1;
    geom_point far{LAYER_W + 50, 10};
    EXPECT_TRUE(rasterize__item_label(&s, &x, nullptr, 0, &totals, 100, &far, 13, &placed, false, 4,
                                      rgb.data(), LAYER_W, LAYER_H));
    EXPECT_EQ(3, placed.count);
    free(placed.items);
}

TEST(ItemLabels, LowDpiSheetsUseTwoHundredOverSeventyTwo)
{
    // The layer sizes labels by review_label_size x 200 / 72 at 10 DPI: at
    // size 18 that is 50 pixels, shifting a count's number by 50.
    MeasuringState state;
    vector_saved* store = state.store();
    fixture_add_scale(store, LAYER_SHEET, 10, 1);
    ASSERT_EQ(1, util_array_reserve(1, &store->symbols, &store->symbol_capacity));
    meas_modify__symbol_cross_solid(&store->symbols[store->symbol_count++]);
    const int g = fixture_add_group(store, 1, LAYER_SHEET);
    layer_add(store, g, MEASURE_TOOL_COUNT, {{40, 40}});
    state.v()->current_group_index = g;
    session_info s{};
    s.review_mode = 1;
    s.review_number_counts = 1;
    s.review_label_size = 18;
    sheet_xform x = layer_xform();
    x.dpi = 10;
    std::vector<unsigned char> rgb((size_t)LAYER_W * LAYER_H * 3, 255);
    rasterize__vector_layer(&s, LAYER_SHEET, &x, state.v(), false, rgb.data(), LAYER_W, LAYER_H,
                            geom_point{0, 0});
    // The label's black frame starts at (90, 90).
    const unsigned char* frame = &rgb[((size_t)90 * LAYER_W + 90) * 3];
    EXPECT_LT(frame[0], 64);
    const unsigned char* before = &rgb[((size_t)89 * LAYER_W + 89) * 3];
    EXPECT_NE(0, before[0]);
}
