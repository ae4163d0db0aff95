// A busy sheet for the measurement layer's benchmarks: 10,000
// measurements of a realistic mix (polygons, rectangles, lines, counts in
// 20 groups) on sheet 1, a 10,800 x 7,200 sheet (36 x 24 inches at 300
// DPI), with their bounding boxes kept as the file reader leaves them.
#pragma once

#include "core/records/vector.h"
#include "core/util_array.h"
#include "measure/model/meas_hit.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace busy {

const int k_sheet_w = 10800, k_sheet_h = 7200;

inline geom_point* copy_points(const std::vector<geom_point>& pts)
{
    geom_point* out = (geom_point*)malloc(sizeof(geom_point) * pts.size());
    memcpy(out, pts.data(), sizeof(geom_point) * pts.size());
    return out;
}

// Adds to `store` the count symbol `symbol_id`: a hexagon with a bar.
inline void add_count_symbol(vector_saved* store, int symbol_id)
{
    util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity);
    symbol_def& s = store->symbols[store->symbol_count++];
    s = symbol_def{};
    s.symbol_id = symbol_id;
    s.area_count = 2;
    const geom_point ring[6] = {{-50, 0}, {-25, -43}, {25, -43}, {50, 0}, {25, 43}, {-25, 43}};
    s.areas[0].t_flag = 1;
    s.areas[0].point_count = 6;
    memcpy(s.areas[0].points, ring, sizeof ring);
    const geom_point bar[4] = {{-40, -6}, {40, -6}, {40, 6}, {-40, 6}};
    s.areas[1].point_count = 4;
    memcpy(s.areas[1].points, bar, sizeof bar);
}

// Adds `count` measurements of the mix to `store` on sheet `sheet_id`,
// spread over the sheet and dealt in turn to the `group_count` groups
// `groups` (stored there already); counts draw symbol `symbol_id`. The
// same arguments give the same measurements.
inline void add_measurements(vector_saved* store, int sheet_id, const measure_group* groups,
                             int group_count, int count, int symbol_id)
{
    std::mt19937 rng(7);
    auto at = [&](int lo, int hi) { return lo + (int)(rng() % (unsigned)(hi - lo)); };
    util_array_reserve(store->measure_count + count, &store->measurements, &store->measure_capacity);
    for (int i = 0; i < count; i++) {
        saved_measure& m = store->measurements[store->measure_count++];
        const measure_group& group = groups[i % group_count];
        m.group_id = group.group_id;
        m.sheet_id = sheet_id;
        m.color = group.color;
        m.line_thickness = 6;
        m.symbol_size = 60;
        m.scale = 96;
        std::vector<geom_point> pts;
        const int x = at(200, k_sheet_w - 600), y = at(200, k_sheet_h - 600);
        switch (i % 5) {
        case 0:
        case 1: // polygons of 5 to 10 points around (x, y)
            m.tool = MEASURE_TOOL_POLYGON;
            for (int k = 0, n = at(5, 11); k < n; k++)
                pts.push_back(geom_point{x + at(0, 400), y + at(0, 400)});
            pts.push_back(geom_point{-1, -1});
            break;
        case 2:
            m.tool = MEASURE_TOOL_RECTANGLE;
            pts = {{x, y}, {x + at(40, 500), y + at(40, 500)}};
            break;
        case 3:
            m.tool = MEASURE_TOOL_LINE;
            for (int k = 0, n = at(2, 6); k < n; k++)
                pts.push_back(geom_point{x + at(0, 600), y + at(0, 600)});
            pts.push_back(geom_point{-1, -1});
            break;
        default:
            m.tool = MEASURE_TOOL_COUNT;
            m.symbol_id = symbol_id;
            for (int k = 0; k < 5; k++)
                pts.push_back(geom_point{x + at(0, 500), y + at(0, 500)});
            break;
        }
        m.points = copy_points(pts);
        m.point_count = m.point_capacity = m.points_saved = (int)pts.size();
        meas_hit__measure_box_update(&m);
    }
}

// The store and a measuring state that shows its phase.
struct big_sheet {
    vector_saved* store = nullptr;
    vector_saved* stores[1] = {};
    vector v{};

    big_sheet()
    {
        store = vector_saved__new(1);
        stores[0] = store;
        v.phase_stores = stores;
        v.current_phase = 0;
        v.current_group_index = -1;
        v.select_group_index = -1;
        add_count_symbol(store, 1);
        util_array_reserve(20, &store->groups, &store->group_capacity);
        for (int g = 0; g < 20; g++) {
            measure_group& group = store->groups[store->group_count++];
            group.group_id = g + 1;
            group.sheet_id = 1;
            group.color = rgb_color{(g * 53) % 256, (g * 97) % 256, (g * 151) % 256};
        }
        add_measurements(store, 1, store->groups, 20, 10000, 1);
    }
    ~big_sheet() { vector_saved__free(store); }
};

} // namespace busy
