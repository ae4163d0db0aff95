// The sheet's context menu is built on every right release. This builds
// menu G (a measurement under the pointer, formulas shown) on a 7200 x 4800
// sheet of 20,000 measurements whose clicked group has 500 items, at random
// points of that group's measurements. Beside it, the bare hit test at the
// same points: the floor of any menu that must find what is under the
// pointer. The menu adds the shape's item quantities (the store hands out
// a copy of each of the 500 item records), the information lines of 500
// items with their formulas and a scan of the sheet's scales, so it costs
// a few hit tests; the goal of 8 catches any work that grows with items
// times measurements.
#include "bench/bench_pairs.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_context_record.h"
#include "measure/model/meas_hit.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/context_menu_build.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include <wx/image.h>

namespace {

constexpr int SHEET_W = 7200;
constexpr int SHEET_H = 4800;
constexpr int MEASUREMENTS = 20000;
constexpr int GROUPS = 50;
constexpr int ITEMS = 500;
constexpr int SHEET = 1;

// The records of one sheet shown in a view, with the clicked group's
// measurements' centres as the points to click.
struct busy_sheet {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<view> w{new view()};
    std::unique_ptr<vector> v{new vector()};
    vector_saved* stores[1] = {};
    wxImage image{8, 8};
    std::vector<geom_point> clicks;

    busy_sheet()
    {
        vector_saved* store = stores[0] = vector_saved__new(1);
        v->phase_stores = stores;
        v->current_phase = 0;
        v->current_group_index = -1;
        v->select_group_index = -1;
        vector_context__reset(v.get());
        w->sheet_id = SHEET;
        w->client_w = w->phy_client_w = 1800;
        w->client_h = w->phy_client_h = 1200;
        w->content_scale = 1;
        w->xform.image_w = SHEET_W;
        w->xform.image_h = SHEET_H;
        w->xform.dpi = 150;
        w->xform.zoom = 0.25;
        image_update_geometry(w.get());
        w->images.quarter_image = &image;
        s->show_formulas = 1;
        f->volume_id = 1;

        util_array_reserve(1, &store->scales, &store->scale_capacity);
        store->scales[0] = sheet_scale{};
        store->scales[0].valid = 1;
        store->scales[0].sheet_id = SHEET;
        store->scales[0].factor = 4;
        store->scales[0].dpi = 150;
        util_strncpy(store->scales[0].units, "Feet", sizeof store->scales[0].units);
        store->scale_count = 1;

        util_array_reserve(GROUPS, &store->groups, &store->group_capacity);
        for (int g = 0; g < GROUPS; g++) {
            measure_group& group = store->groups[store->group_count++];
            group = measure_group{};
            group.group_id = g + 1;
            group.sheet_id = SHEET;
            util_strncpy(group.units, "Feet", sizeof group.units);
            util_strncpy(group.work_type, "Interior finishes", sizeof group.work_type);
        }
        store->last_group_id = GROUPS;
        util_array_reserve(ITEMS, &store->items, &store->item_capacity);
        for (int i = 0; i < ITEMS; i++) {
            measure_item& item = store->items[store->item_count++];
            item = measure_item{};
            item.item_id = i + 1;
            item.group_id = 1;
            item.raw_kind = 1;
            util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
            snprintf(item.item_num, sizeof item.item_num, "09-%03d", i);
            snprintf(item.description, sizeof item.description, "Finish layer %d", i);
            util_strncpy(item.units, "Sq. Feet", sizeof item.units);
            item.mult_1 = 1 + (i / 25) * 0.5; // runs of 25 items share a formula
            item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
            item.precision = 2;
        }
        store->next_item_id = ITEMS + 1;

        std::mt19937 random(20000);
        util_array_reserve(MEASUREMENTS, &store->measurements, &store->measure_capacity);
        for (int k = 0; k < MEASUREMENTS; k++) {
            saved_measure& m = store->measurements[store->measure_count++];
            m = saved_measure{};
            m.sheet_id = SHEET;
            m.group_id = 1 + (int)(random() % GROUPS);
            m.tool = MEASURE_TOOL_POLYGON;
            m.scale = 4;
            m.line_thickness = 3;
            const int cx = 200 + (int)(random() % (SHEET_W - 400));
            const int cy = 200 + (int)(random() % (SHEET_H - 400));
            const int r = 20 + (int)(random() % 120);
            const geom_point points[5] = {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r},
                                          {cx - r, cy + r}, {-1, -1}};
            m.points = (geom_point*)malloc(sizeof points);
            memcpy(m.points, points, sizeof points);
            m.point_count = m.point_capacity = m.points_saved = 5;
            mea_read__calculate_measure(&m);
            meas_hit__measure_box_update(&m);
            // The clicked group's measurements are drawn last, so a click
            // inside one finds it.
            if (m.group_id == 1) {
                geom_point at{0, 0};
                image_sheet_to_screen(&w->xform, geom_point{w->margin_x, w->margin_y},
                                      geom_point{cx, cy}, &at);
                clicks.push_back(at);
            }
        }
        std::stable_partition(store->measurements, store->measurements + store->measure_count,
                              [](const saved_measure& m) { return m.group_id != 1; });
    }
    ~busy_sheet()
    {
        w->images.quarter_image = nullptr;
        free(s->context_copy_text);
        vector_saved__free(stores[0]);
    }
};

busy_sheet& shared_sheet()
{
    static busy_sheet sheet;
    return sheet;
}

char build_at(busy_sheet& b, geom_point at)
{
    context_menu menu;
    context_menu__build(b.s.get(), b.f.get(), b.w.get(), b.v.get(), context_windows{false, false},
                        at, at, &menu);
    benchmark::DoNotOptimize(menu.items.data());
    return menu.which;
}

bool hit_at(busy_sheet& b, geom_point at)
{
    geom_point shown{0, 0};
    image_screen_to_sheet_clamped(b.w.get(), at, &shown);
    measure_hit hit;
    return meas_hit__measure(&b.w->xform, SHEET, -1, 0, b.stores[0], shown, &hit);
}

void BM_BuildMenuG(benchmark::State& state)
{
    busy_sheet& b = shared_sheet();
    size_t k = 0;
    int menus_g = 0;
    for (auto _ : state)
        menus_g += build_at(b, b.clicks[k++ % b.clicks.size()]) == 'G';
    state.counters["menu_g_share"] = benchmark::Counter((double)menus_g / state.iterations());
}
BENCHMARK(BM_BuildMenuG)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state)
{
    busy_sheet& b = shared_sheet();
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hit_at(b, b.clicks[k++ % b.clicks.size()]));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void pairs()
{
    if (!bench_pair_wanted("menu G"))
        return;
    busy_sheet& b = shared_sheet();
    const size_t n = std::min<size_t>(b.clicks.size(), 200);
    bench_report("building menu G among 20,000 measurements, a 500-item group, vs the bare hit test",
                 bench_time_pair(
                     bench_rounds(),
                     [&] {
                         for (size_t k = 0; k < n; k++)
                             build_at(b, b.clicks[k]);
                     },
                     [&] {
                         for (size_t k = 0; k < n; k++)
                             benchmark::DoNotOptimize(hit_at(b, b.clicks[k]));
                     }),
                 8);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitAllImageHandlers();
    return bench_main(argc, argv, pairs);
}
