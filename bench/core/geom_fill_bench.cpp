// The polygon fill runs on every repaint of a sheet with all its shapes.
// This fills 10,000 polygons into a 4000 x 3000 RGB raster, next to a plain
// memset of the same raster: the memory-bandwidth floor that any fill pays.
// The fill's figure over the memset's is the ratio to watch.
//
// The side-by-side pair: one repaint of the same polygons by our fill and
// by cairo (even-odd, no antialiasing, a joined polygon in the path of the
// one before it, and the same blend: opaque shapes cover, translucent ones
// multiply with what lies below), each into a raster of its own. Our side
// keeps its set and row between repaints, as the measurement layer does.
#include "bench/bench_pairs.h"
#include "core/geom_fill.h"

#ifdef KD_BENCH_CAIRO
#include <cairo.h>
#endif

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int RASTER_W = 4000;
constexpr int RASTER_H = 3000;
constexpr int POLYGONS = 10000;

struct bench_polygon {
    std::vector<geom_point> points;
    rgb_color color;
    int mode;
    bool join;
};

// Shapes like a busy take-off: mostly small areas and line bands, some
// translucent highlights, some with a deduction joined as a hole.
const std::vector<bench_polygon>& sample_polygons()
{
    static std::vector<bench_polygon> polygons = [] {
        std::vector<bench_polygon> out;
        std::mt19937 random(4000);
        for (int k = 0; k < POLYGONS; k++) {
            bench_polygon p;
            int cx = (int)(random() % (RASTER_W + 200)) - 100;
            int cy = (int)(random() % (RASTER_H + 200)) - 100;
            int size = 10 + (int)(random() % 150);
            int n = 4 + (int)(random() % 9);
            for (int i = 0; i < n; i++)
                p.points.push_back(geom_point{cx + (int)(random() % size) - size / 2,
                                              cy + (int)(random() % size) - size / 2});
            p.color = rgb_color{(int)(random() % 256), (int)(random() % 256), (int)(random() % 256)};
            p.mode = random() % 10 < 3 ? 2 : 1;
            p.join = false;
            out.push_back(p);
            if (random() % 10 == 0) {
                bench_polygon hole;
                hole.points = {{cx - size / 8, cy - size / 8}, {cx + size / 8, cy - size / 8},
                               {cx + size / 8, cy + size / 8}, {cx - size / 8, cy + size / 8}};
                hole.color = p.color;
                hole.mode = p.mode;
                hole.join = true;
                out.push_back(hole);
                k++;
            }
        }
        return out;
    }();
    return polygons;
}

// The set and row a painter keeps from one repaint to the next.
struct kept_fill {
    fill_set* set = geom_fill_create(nullptr, RASTER_W, geom_point{0, 0});
    fill_row* row = geom_fill_row_create(RASTER_W);
    ~kept_fill()
    {
        geom_fill_row_destroy(row);
        geom_fill_destroy(set);
    }
};

// One repaint: the set emptied and filled again, every row painted.
void fill_once(const std::vector<bench_polygon>& polygons, std::vector<unsigned char>& raster,
               kept_fill& kept)
{
    fill_set* set = kept.set;
    geom_fill_clear(set, nullptr, RASTER_W, geom_point{0, 0});
    for (const bench_polygon& p : polygons)
        geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, 64, p.mode, false, p.join, set);
    for (int y = 0; y < RASTER_H; y++) {
        geom_fill_row_crossings(set, y, kept.row);
        geom_fill_row_paint(kept.row, raster.data() + (size_t)y * RASTER_W * 3, false);
    }
    benchmark::DoNotOptimize(raster.data());
    benchmark::ClobberMemory();
}

void BM_FillPolygons(benchmark::State& state)
{
    const std::vector<bench_polygon>& polygons = sample_polygons();
    std::vector<unsigned char> raster((size_t)RASTER_W * RASTER_H * 3, 255);
    kept_fill kept;
    for (auto _ : state)
        fill_once(polygons, raster, kept);
    state.counters["polygons"] = (double)polygons.size();
    state.SetBytesProcessed(state.iterations() * (int64_t)raster.size());
}
BENCHMARK(BM_FillPolygons)->Unit(benchmark::kMillisecond);

void BM_MemsetRaster(benchmark::State& state)
{
    std::vector<unsigned char> raster((size_t)RASTER_W * RASTER_H * 3, 255);
    int value = 0;
    for (auto _ : state) {
        memset(raster.data(), value++ & 0xFF, raster.size());
        benchmark::DoNotOptimize(raster.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)raster.size());
}
BENCHMARK(BM_MemsetRaster)->Unit(benchmark::kMillisecond);

#ifdef KD_BENCH_CAIRO
// The same repaint by cairo into its own 32-bit raster.
void cairo_fill_once(const std::vector<bench_polygon>& polygons, cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (size_t k = 0; k < polygons.size(); k++) {
        const bench_polygon& p = polygons[k];
        cairo_move_to(cr, p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); i++)
            cairo_line_to(cr, p.points[i].x, p.points[i].y);
        cairo_close_path(cr);
        if (k + 1 < polygons.size() && polygons[k + 1].join)
            continue; // the hole joins this path
        // Translucent shapes multiply their colour with the pixels below,
        // as the fill paints them into RGB rows.
        cairo_set_operator(cr, p.mode == 2 ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, p.color.r / 255.0, p.color.g / 255.0, p.color.b / 255.0);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}
#endif

void pairs()
{
    if (!bench_pair_wanted("fill"))
        return;
#ifdef KD_BENCH_CAIRO
    const std::vector<bench_polygon>& polygons = sample_polygons();
    std::vector<unsigned char> raster((size_t)RASTER_W * RASTER_H * 3, 255);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RASTER_W, RASTER_H);
    kept_fill kept;
    bench_report("fill of the 10,000-polygon set vs cairo (even-odd, no antialias, the same multiply blend)",
                 bench_time_pair(bench_rounds(), [&] { fill_once(polygons, raster, kept); },
                                 [&] { cairo_fill_once(polygons, surface); }),
                 1.0);
    cairo_surface_destroy(surface);
#else
    std::printf("  the fill's pair needs cairo (libcairo2-dev), which this build lacks\n");
#endif
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
