// A paint of the sheet canvas without regeneration (the ready client
// bitmap composed with its margins) on a 1920 x 1080 canvas, at content
// scale 1 and 1.5, beside a plain copy of the same frame in memory.
//
// The side-by-side pair: paints at content scale 1.5 (a HiDPI screen)
// beside the same paints at scale 1; after the first paint of a
// regeneration a paint must cost about what it costs at scale 1.
// Needs a display: run it under xvfb-run.
#include "app/canvas_paint.h"
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "imaging/view_regen.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

const int canvas_w = 1920, canvas_h = 1080;

// A canvas state whose view shows a client bitmap at `scale`.
struct paint_state {
    session_info* s = new session_info();
    frame_info* f = new frame_info();
    view* v = new view();
    vector* m = new vector();
    char log[10] = "/dev/null";
    wxImage loaded{1, 1};
    double correction = 1.0;
    uint8_t upgrade = 0;
    frame_records r;
    wxBitmap target{canvas_w, canvas_h, 24};

    explicit paint_state(double scale)
    {
        memset(s, 0, sizeof *s);
        memset(f, 0, sizeof *f);
        memset(v, 0, sizeof *v);
        memset(m, 0, sizeof *m);
        s->log_path = log;
        v->images.half_image = &loaded;
        v->content_scale = scale;
        // The sheet fills the canvas but for a margin on the left.
        int bmp_w = (int)((canvas_w - 200) * scale), bmp_h = (int)(canvas_h * scale);
        v->client_bmp = new wxBitmap(bmp_w, bmp_h, 24);
        v->client_bmp_x = (int)(200 * scale);
        v->xform.image_w = 20000;
        v->xform.dpi = 200;
        r = {s, f, v, m, nullptr, nullptr, &correction, &upgrade};
    }
    ~paint_state()
    {
        image_drop_client_bitmap(v);
        delete s;
        delete f;
        delete v;
        delete m;
    }
    void paint()
    {
        geom_rect update = {canvas_h, canvas_w, 0, 0};
        wxMemoryDC memory(target);
        wxGCDC dc(memory);
        canvas_paint_draw(&r, dc, canvas_w, canvas_h, &update);
    }
};

void paint(benchmark::State& state, double scale)
{
    paint_state p(scale);
    for (auto _ : state)
        p.paint();
}

void BM_PaintScale1(benchmark::State& state)
{
    paint(state, 1.0);
}
BENCHMARK(BM_PaintScale1)->Unit(benchmark::kMillisecond);

void BM_PaintScale1_5(benchmark::State& state)
{
    paint(state, 1.5);
}
BENCHMARK(BM_PaintScale1_5)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<unsigned char> from(canvas_w * canvas_h * 4, 200), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void pairs()
{
    const char* name = "canvas paint at content scale 1.5 (a HiDPI screen) vs the same paint at scale 1";
    if (!bench_pair_wanted(name))
        return;
    paint_state hidpi(1.5), plain(1.0);
    auto paints = [](paint_state& p) {
        return [&p] {
            for (int i = 0; i < 20; i++)
                p.paint();
        };
    };
    bench_report(name, bench_time_pair(bench_rounds(), paints(hidpi), paints(plain)), 2.0);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    bench_main(argc, argv, pairs);
    bench_toolkit_end();
    return 0;
}
