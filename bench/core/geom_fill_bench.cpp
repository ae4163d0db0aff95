// The polygon fill runs on every repaint of a sheet with all its shapes.
// This fills 10,000 polygons into a 4000 x 3000 RGB raster, next to a plain
// memset of the same raster: the memory-bandwidth floor that any fill pays.
// The fill's figure over the memset's is the ratio to watch.
#include "core/geom_fill.h"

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

void BM_FillPolygons(benchmark::State& state)
{
    const std::vector<bench_polygon>& polygons = sample_polygons();
    std::vector<unsigned char> raster((size_t)RASTER_W * RASTER_H * 3, 255);
    for (auto _ : state) {
        // One repaint: build the set, fill every row, free it all.
        fill_set* set = geom_fill_create(nullptr, RASTER_W, geom_point{0, 0});
        for (const bench_polygon& p : polygons)
            geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, 64, p.mode, false, p.join, set);
        fill_row* row = geom_fill_row_create(RASTER_W);
        for (int y = 0; y < RASTER_H; y++) {
            geom_fill_row_crossings(set, y, row);
            geom_fill_row_paint(row, raster.data() + (size_t)y * RASTER_W * 3, false);
        }
        geom_fill_row_destroy(row);
        geom_fill_destroy(set);
        benchmark::DoNotOptimize(raster.data());
        benchmark::ClobberMemory();
    }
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

} // namespace
