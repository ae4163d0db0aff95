// The measurement layer of a large sheet: 10,000 measurements of a
// realistic mix (polygons, rectangles, lines, counts in 20 groups) on a
// 10,800 x 7,200 sheet (36 x 24 inches at 300 DPI), drawn into a
// frame-sized raster at fit, 0.5, 1 and 2 zoom, beside a copy of the frame
// (the floor), and one wheel-zoom step.
#include "bench/measure/engine/busy_sheet.h"
#include "core/bridge_yield_check_cancel.h"
#include "measure/engine/rasterize_layer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// The HTTP client linked in through the measuring tools lets the toolkit
// run during a transfer; this program has no window and no transfer.
int yield_check_cancel()
{
    return 0;
}

namespace {

using busy::big_sheet;
using busy::k_sheet_h;
using busy::k_sheet_w;
const int k_frame_w = 1920, k_frame_h = 1080;

big_sheet& sheet()
{
    static big_sheet s;
    return s;
}

sheet_xform xform_at(double zoom)
{
    sheet_xform x{};
    x.image_w = k_sheet_w;
    x.image_h = k_sheet_h;
    x.dpi = 300;
    x.zoom = zoom;
    return x;
}

// The frame centred on the sheet at `zoom`.
void render(benchmark::State& state, double zoom)
{
    big_sheet& s = sheet();
    const sheet_xform x = xform_at(zoom);
    const geom_point offset{(int)(k_frame_w / (2 * zoom) - k_sheet_w / 2),
                            (int)(k_frame_h / (2 * zoom) - k_sheet_h / 2)};
    std::vector<unsigned char> frame((size_t)k_frame_w * k_frame_h * 3, 255);
    for (auto _ : state) {
        rasterize__vector_layer(nullptr, 1, &x, &s.v, false, frame.data(), k_frame_w, k_frame_h,
                                offset);
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_LayerAtFit(benchmark::State& state)
{
    render(state, 0.15); // the whole sheet in the frame
}
void BM_LayerAtHalf(benchmark::State& state)
{
    render(state, 0.5);
}
void BM_LayerAtOne(benchmark::State& state)
{
    render(state, 1);
}
void BM_LayerAtTwo(benchmark::State& state)
{
    render(state, 2);
}
// One wheel step (value 120) zooms by 1 + 0.0010417 x 120 from 0.5.
void BM_LayerWheelStep(benchmark::State& state)
{
    render(state, 0.5 * (1 + 0.0010417 * 120));
}

void BM_FrameCopyFloor(benchmark::State& state)
{
    std::vector<unsigned char> a((size_t)k_frame_w * k_frame_h * 3, 255), b(a.size());
    for (auto _ : state) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}

} // namespace

BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerAtHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerAtOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerAtTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerWheelStep)->Unit(benchmark::kMillisecond);
