// The measurement pick runs on every pointer move over the sheet. This
// picks at random points of a 7200 x 4800 sheet holding 20,000
// measurements of every tool (rectangles, polygons, outlines, lines and
// count symbols), at zoom 0.25 where the tolerance is widest. Beside it,
// the cost of merely deep-copying every candidate once per pick: what a
// search that copied each measurement would pay before testing anything.
//
// The side-by-side pair: picks at random points beside scans of the
// bounding boxes the store keeps in its records (grown by the pick
// tolerance) at the same points, the floor of any pick that looks at every
// measurement; then the same picks beside a scan of a compact copy of the
// boxes, for comparison.
#include "bench/bench_pairs.h"
#include "bench/measure/model/measure_pairs.h"
#include "core/util_array.h"
#include "measure/model/meas_hit.h"
#include "measure/model/vector_saved_access.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int SHEET_W = 7200;
constexpr int SHEET_H = 4800;
constexpr int MEASUREMENTS = 20000;

void add_points(saved_measure* m, const std::vector<geom_point>& points)
{
    m->points = (geom_point*)malloc(points.size() * sizeof(geom_point));
    for (size_t i = 0; i < points.size(); i++)
        m->points[i] = points[i];
    m->point_count = m->point_capacity = m->points_saved = (int)points.size();
}

vector_saved* busy_sheet()
{
    vector_saved* store = vector_saved__new(1);
    std::mt19937 random(20000);
    util_array_reserve(50, &store->groups, &store->group_capacity);
    for (int g = 0; g < 50; g++) {
        store->groups[g] = measure_group{};
        store->groups[g].group_id = g + 1;
        store->groups[g].sheet_id = 1;
    }
    store->group_count = 50;
    util_array_reserve(MEASUREMENTS, &store->measurements, &store->measure_capacity);
    for (int k = 0; k < MEASUREMENTS; k++) {
        saved_measure* m = &store->measurements[store->measure_count++];
        *m = saved_measure{};
        m->sheet_id = 1;
        m->group_id = 1 + (int)(random() % 50);
        m->tool = 1 + (int)(random() % 6);
        m->line_thickness = 3;
        m->symbol_size = 30;
        std::vector<geom_point> points;
        const int shapes = 1 + (int)(random() % 4);
        for (int s = 0; s < shapes; s++) {
            const int cx = (int)(random() % SHEET_W), cy = (int)(random() % SHEET_H);
            const int size = 20 + (int)(random() % 300);
            auto near = [&] {
                return geom_point{cx + (int)(random() % size) - size / 2,
                                  cy + (int)(random() % size) - size / 2};
            };
            switch (m->tool) {
            case MEASURE_TOOL_RECTANGLE:
            case MEASURE_TOOL_RECTANGLE_LINE:
                points.push_back(near());
                points.push_back(near());
                break;
            case MEASURE_TOOL_COUNT:
                if (s == 1)
                    points.push_back({-1, 90});
                points.push_back(near());
                break;
            default: {
                const int n = 3 + (int)(random() % 8);
                for (int i = 0; i < n; i++)
                    points.push_back(near());
                points.push_back({-1, -1});
                break;
            }
            }
        }
        add_points(m, points);
        // As the reader and every change of points leave it.
        meas_hit__measure_box_update(m);
    }
    return store;
}

vector_saved* shared_sheet()
{
    static vector_saved* store = busy_sheet();
    return store;
}

void BM_PickMeasurement(benchmark::State& state)
{
    vector_saved* store = shared_sheet();
    sheet_xform view{};
    view.image_w = SHEET_W;
    view.image_h = SHEET_H;
    view.dpi = 150;
    view.zoom = 0.25;
    std::mt19937 random(7);
    int hits = 0;
    for (auto _ : state) {
        const geom_point p{(int)(random() % SHEET_W), (int)(random() % SHEET_H)};
        measure_hit hit;
        hits += meas_hit__measure(&view, 1, -1, 0, store, p, &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = benchmark::Counter((double)hits / state.iterations());
}
BENCHMARK(BM_PickMeasurement)->Unit(benchmark::kMicrosecond);

void BM_CopyEveryCandidate(benchmark::State& state)
{
    vector_saved* store = shared_sheet();
    for (auto _ : state) {
        for (int i = 0; i < store->measure_count; i++) {
            measure copy{};
            vector_saved__get_measure_copy(store, i, &copy);
            benchmark::DoNotOptimize(copy.points);
            vector_saved__free_measure_copy(&copy);
        }
    }
}
BENCHMARK(BM_CopyEveryCandidate)->Unit(benchmark::kMicrosecond);

// A measurement's box in the compact list of the scan.
struct scan_box {
    int sheet_id;
    int left, top, right, bottom;
};

// The boxes of the store's measurements, each grown by its pick reach.
std::vector<scan_box> scan_boxes(const vector_saved* store, const sheet_xform* view)
{
    std::vector<scan_box> boxes;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        scan_box b{m.sheet_id, 1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
        for (int k = 0; k < m.point_count; k++) {
            const geom_point q = m.points[k];
            if (q.x < 0)
                continue;
            b.left = std::min(b.left, q.x);
            b.top = std::min(b.top, q.y);
            b.right = std::max(b.right, q.x);
            b.bottom = std::max(b.bottom, q.y);
        }
        const int reach = (int)std::max(meas_hit__tolerance(view, m.line_thickness), m.symbol_size) + 2;
        b.left -= reach;
        b.top -= reach;
        b.right += reach;
        b.bottom += reach;
        boxes.push_back(b);
    }
    return boxes;
}

} // namespace

void meas_hit_pairs()
{
    vector_saved* store = shared_sheet();
    sheet_xform view{};
    view.image_w = SHEET_W;
    view.image_h = SHEET_H;
    view.dpi = 150;
    view.zoom = 0.25;
    const std::vector<scan_box> boxes = scan_boxes(store, &view);
    std::vector<geom_point> points;
    std::mt19937 random(11);
    for (int i = 0; i < 2000; i++)
        points.push_back({(int)(random() % SHEET_W), (int)(random() % SHEET_H)});
    auto picks = [&] {
        for (const geom_point& p : points) {
            measure_hit hit;
            benchmark::DoNotOptimize(meas_hit__measure(&view, 1, -1, 0, store, p, &hit));
        }
    };
    // The boxes the store keeps in its records, each grown by the screen
    // tolerance: what any pick that looks at every record reads.
    const double reach = meas_hit__tolerance(&view, 0) + 2;
    bench_report("a pick among 20,000 measurements vs a scan of their stored bounding boxes",
                 bench_time_pair(bench_rounds(), picks,
                                 [&] {
                                     for (const geom_point& p : points) {
                                         int last = -1;
                                         for (int i = 0; i < store->measure_count; i++) {
                                             const saved_measure& m = store->measurements[i];
                                             if (m.sheet_id == 1 && p.x >= m.box_left - reach &&
                                                 p.x <= m.box_right + reach &&
                                                 p.y >= m.box_top - reach &&
                                                 p.y <= m.box_bottom + reach)
                                                 last = i;
                                         }
                                         benchmark::DoNotOptimize(last);
                                     }
                                 }),
                 3);
    // For comparison: the same boxes copied into a compact list of their own.
    bench_report("  (the same pick vs a scan of a compact copy of the boxes)",
                 bench_time_pair(bench_rounds(), picks,
                                 [&] {
                                     for (const geom_point& p : points) {
                                         int last = -1;
                                         for (size_t i = 0; i < boxes.size(); i++) {
                                             const scan_box& b = boxes[i];
                                             if (b.sheet_id == 1 && p.x >= b.left &&
                                                 p.x <= b.right && p.y >= b.top &&
                                                 p.y <= b.bottom)
                                                 last = (int)i;
                                         }
                                         benchmark::DoNotOptimize(last);
                                     }
                                 }),
                 3);
}

