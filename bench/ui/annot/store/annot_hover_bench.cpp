// The link hit test that every plain pointer motion runs, over a sheet of
// 10,000 annotations (every tenth a link), beside a plain scan of the
// annotations' bounding boxes, the least any hit test must read.
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_links.h"

#include "bench/bench_pairs.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>

// Builds one sheet of saved annotations through the same save call for both sides, then times a
// link hit test against a plain box scan. One hover_sheet, made on first use, serves the
// registered benchmarks and the timed pair. Both probes aim at the same empty spot, but the hit
// test takes it in window coordinates and the scan in image coordinates. At zoom 0.1 the window
// point 999, 699 is the image point 9990, 6990, so a change to the zoom or to either point must
// keep them matched.
enum { ANNOTATIONS = 10000, SHEET = 7 };

namespace {

// Member order matters: store is made first because stores copies its pointer. The state record
// then points at the stores array inside this object, so the object must stay where it was built.
struct hover_sheet {
    vector_saved* store = vector_saved__new(1);
    vector_saved* stores[1] = {store};
    std::unique_ptr<vector> state{static_cast<vector*>(calloc(1, sizeof(vector)))};
    view w{};

    hover_sheet()
    {
        state->phase_stores = stores;
        state->current_phase = 0;
        w.sheet_id = SHEET;
        w.xform.image_w = 10000;
        w.xform.image_h = 7000;
        w.xform.dpi = 200;
        w.xform.zoom = 0.1;
        // The window shows the whole sheet: 10000 x 0.1 = 1000 and 7000 x 0.1 = 700. The geometry
        // is updated only after these fields are set.
        w.client_w = w.phy_client_w = 1000;
        w.client_h = w.phy_client_h = 700;
        w.content_scale = 1;
        image_update_geometry(&w);
        // Boxes, circles and lines spread over the sheet in a 100 x 100 grid.
        for (int i = 0; i < ANNOTATIONS; i++) {
            annot a{};
            a.annot_id = -1;
            a.sheet_id = SHEET;
            const int x = (i % 100) * 100, y = (i / 100) * 70;
            // Each figure covers 60 x 40 of its 100 x 70 cell, so gaps remain. The last one, i =
            // 9999, spans 9900 to 9960 and 6930 to 6970, which leaves 9990, 6990 empty. The third
            // point is counted for lines only.
            geom_point pts[3] = {{x, y}, {x + 60, y + 40}, {-1, -1}};
            a.type = i % 3 == 0 ? ANNOT_HIGH_RECT : i % 3 == 1 ? ANNOT_LINE : ANNOT_CIRCLE;
            a.points = pts;
            a.point_count = a.type == ANNOT_LINE ? 3 : 2;
            a.point = pts[0];
            a.size = 40;
            a.font = 14;
            if (i % 10 == 0) {
                a.ref_volume_id = -3;
                a.ref_sheet_id = 8;
            }
            if (!meas_modify__save_annot(state.get(), &a, false, nullptr, 1)) abort();
        }
    }
    ~hover_sheet()
    {
        state.reset();
        vector_saved__free(store);
    }
    int hit(geom_point pointer) { return vector_annot_aux__hit_link(&w, state.get(), pointer); }

    // The bounding boxes alone: the first record whose box holds p.
    int scan(geom_point p) const
    {
        // Runs from the newest record down and returns an index, or -1 when no box holds p. Edges
        // count as inside, and points with a negative x, such as a line's last one, are left out
        // of the box.
        for (int i = store->annotation_count - 1; i >= 0; i--) {
            const saved_annot& a = store->annotations[i];
            if (a.sheet_id != SHEET) continue;
            int x0 = a.point.x, y0 = a.point.y, x1 = x0, y1 = y0;
            for (int k = 0; k < a.point_count && a.points; k++) {
                if (a.points[k].x < 0) continue;
                x0 = std::min(x0, a.points[k].x), y0 = std::min(y0, a.points[k].y);
                x1 = std::max(x1, a.points[k].x), y1 = std::max(y1, a.points[k].y);
            }
            if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) return i;
        }
        return -1;
    }
};

hover_sheet& sheet()
{
    static hover_sheet s;
    return s;
}

// A pointer over empty sheet: every annotation is looked at.
const geom_point MISS = {999, 699};

void BM_hover_hit(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(sheet().hit(MISS));
}
BENCHMARK(BM_hover_hit);

void BM_bounding_box_scan(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(sheet().scan(geom_point{9990, 6990}));
}
BENCHMARK(BM_bounding_box_scan);

void pairs()
{
    if (!bench_pair_wanted("hover")) return;
    // Taken before the timing starts, so that building the sheet is not counted.
    hover_sheet& s = sheet();
    bench_report("hover hit test of 10,000 annotations per motion vs a scan of their bounding boxes",
                 bench_time_pair(bench_rounds(),
                                 [&] {
                                     for (int i = 0; i < 20; i++) benchmark::DoNotOptimize(s.hit(MISS));
                                 },
                                 [&] {
                                     for (int i = 0; i < 20; i++)
                                         benchmark::DoNotOptimize(s.scan(geom_point{9990, 6990}));
                                 }),
                 50);
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
