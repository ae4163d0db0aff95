// Flood fill time against the area it covers: a white sheet filled from
// its centre at growing sizes. The time per pixel should stay flat; a queue
// that shifts its array on every take grows with the area instead.
#include "imaging/image_flood.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

static void BM_FloodWhiteSheet(benchmark::State& state)
{
    const int side = (int)state.range(0);
    std::vector<unsigned char> pixels((size_t)side * side * 3);
    const rgb_color white = {255, 255, 255}, blue = {0, 0, 255};
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(pixels.data(), 255, pixels.size());
        state.ResumeTiming();
        image_flood_replace(pixels.data(), side, side, {side / 2, side / 2}, white, blue, nullptr,
                            nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)side * side);
}
BENCHMARK(BM_FloodWhiteSheet)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
