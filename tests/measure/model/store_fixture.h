// Builds small measurement stores for tests through the same growable
// arrays the reader uses, so that vector_saved__free releases them.
#pragma once

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Ends one part of a shape in a point list (a shape of several parts).
const geom_point END = {-1, -1};

// A store that frees itself.
struct StoreDeleter {
    void operator()(vector_saved* store) const { vector_saved__free(store); }
};
using Store = std::unique_ptr<vector_saved, StoreDeleter>;

// Returns a malloc'ed copy that passes to the record it is stored in. An empty list gives null,
// which goes with a count of 0.
inline geom_point* fixture_points(const std::vector<geom_point>& points)
{
    if (points.empty()) return nullptr;
    geom_point* copy = static_cast<geom_point*>(malloc(sizeof(geom_point) * points.size()));
    memcpy(copy, points.data(), sizeof(geom_point) * points.size());
    return copy;
}

inline void fixture_add_scale(vector_saved* store, int sheet_id, int dpi, double factor,
                              bool valid = true)
{
    // ASSERT works here because the function returns void; the helpers that return a value have to
    // use EXPECT. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(1, util_array_reserve(store->scale_count + 1, &store->scales, &store->scale_capacity));
    // Taken after the reserve, which may move the array.
    sheet_scale& s = store->scales[store->scale_count++];
    s.valid = valid;
    s.sheet_id = sheet_id;
    s.dpi = dpi;
    s.factor = factor;
    util_strncpy(s.units, "ft", sizeof s.units);
}

// Returns the index of the group in the store, not its id.
inline int fixture_add_group(vector_saved* store, int group_id, int sheet_id,
                             const char* units = "ft")
{
    EXPECT_EQ(1, util_array_reserve(store->group_count + 1, &store->groups, &store->group_capacity));
    measure_group& g = store->groups[store->group_count];
    g.group_id = group_id;
    g.sheet_id = sheet_id;
    util_strncpy(g.units, units, sizeof g.units);
    // Keeps the highest id seen: adding group 5 and then group 3 leaves 5.
    if (group_id > store->last_group_id) store->last_group_id = group_id;
    return store->group_count++;
}

// Adds a measurement with its totals computed as the reader does.
inline int fixture_add_measure(vector_saved* store, int group_id, int tool, double scale,
                               const std::vector<geom_point>& points,
                               const std::vector<geom_point>& deduct_rects = {},
                               const std::vector<geom_point>& deduct_polys = {},
                               double line_width = 0)
{
    EXPECT_EQ(1, util_array_reserve(store->measure_count + 1, &store->measurements,
                                    &store->measure_capacity));
    saved_measure& m = store->measurements[store->measure_count];
    // The group has to be added first; with an unknown id the measurement lands on sheet 0.
    const int g = vector_saved__lookup_group(store, group_id);
    m.group_id = group_id;
    m.sheet_id = g >= 0 ? store->groups[g].sheet_id : 0;
    m.tool = tool;
    m.scale = scale;
    m.line_width = line_width;
    m.points = fixture_points(points);
    // Capacity equals the count, so the array has no spare room and must grow before a point can
    // be appended.
    m.point_count = m.point_capacity = m.points_saved = (int)points.size();
    m.deduct_rects = fixture_points(deduct_rects);
    // Counts points, not rectangles: one deduction given by two corners is stored as 2.
    m.deduct_rect_count = (int)deduct_rects.size();
    m.deduct_polys = fixture_points(deduct_polys);
    m.deduct_poly_count = (int)deduct_polys.size();
    // Runs once the points and deductions are in place, since the totals come from them. A later
    // change to the points needs another call.
    EXPECT_EQ(1, mea_read__calculate_measure(&m));
    // The count goes up last, and the old count is returned as the new measurement's index.
    return store->measure_count++;
}

// Gives measurement m one share list per shape.
inline void fixture_set_shares(vector_saved* store, int m,
                               const std::vector<std::vector<item_share>>& per_shape)
{
    saved_measure& record = store->measurements[m];
    // Must come before the shape count and list pointer are overwritten, or the old lists could no
    // longer be found and freed.
    meas_modify__free_shape_shares(&record); // the shares it had, if any
    // The number of lists sets the shape count, without a check against the points, so the caller
    // must pass one list per real shape, empty ones included.
    record.shape_count = (int)per_shape.size();
    record.shape_shares = static_cast<shape_shares*>(calloc(per_shape.size(), sizeof(shape_shares)));
    for (size_t s = 0; s < per_shape.size(); s++) {
        shape_shares& list = record.shape_shares[s];
        list.share_count = list.share_capacity = (int)per_shape[s].size();
        // A shape without shares keeps the null pointer and zero counts that calloc gave it.
        if (per_shape[s].empty()) continue;
        list.shares = static_cast<item_share*>(malloc(sizeof(item_share) * per_shape[s].size()));
        memcpy(list.shares, per_shape[s].data(), sizeof(item_share) * per_shape[s].size());
    }
}

// Adds an item whose formula is the raw amount times one (quantity
// precision 2) unless the caller changes it afterwards.
inline measure_item& fixture_add_item(vector_saved* store, int item_id, int group_id,
                                      const char* raw_what, int raw_kind, const char* item_num)
{
    // The reserve may move the items, so a reference returned by an earlier call must not be used
    // after this one.
    EXPECT_EQ(1, util_array_reserve(store->item_count + 1, &store->items, &store->item_capacity));
    measure_item& item = store->items[store->item_count++];
    item.item_id = item_id;
    item.group_id = group_id;
    item.raw_kind = raw_kind;
    util_strncpy(item.raw_what, raw_what, sizeof item.raw_what);
    util_strncpy(item.item_num, item_num, sizeof item.item_num);
    // The divisors have to be nonzero as well as neutral, hence one for all four.
    item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
    item.precision = 2;
    // Keeps the next free id above the ids in use: item 4 makes it 5, and a later item 2 leaves it
    // there.
    if (item_id >= store->next_item_id) store->next_item_id = item_id + 1;
    return item;
}
