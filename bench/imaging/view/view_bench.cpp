// The sheet view's speed: regenerating a 10,800 x 7,200 black-and-white
// sheet (36 x 24 in at 300 DPI) at fit, 0.5, 1 and 2 with and without the
// shortcut slots beside a plain copy of the frame (the floor), one wheel
// step from the event to the painted bitmap, and the first display of a
// 36 x 24 in PDF sheet beside pdftoppm of the same page.
//
// The side-by-side pairs: the regeneration at fit (no shortcut slot)
// beside a copy of the frame; the comparison overlay of two such sheets
// (made at full resolution and shown at fit) beside a copy of a colour
// frame of the sheet's size; one wheel step on a sheet of 10,000
// measurements beside the same step on an empty sheet, alone (the sharp
// frame) and within a wheel burst (a quick frame); the first display
// of the PDF sheet at 150 and 300 DPI beside pdftoppm rendering the page.
//
// Needs an X display (xvfb-run). The measurement layer is drawn by
// whatever defines rasterize__vectors in the build.
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "bench/measure/engine/busy_sheet.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/tiff_image.h"
#include "imaging/rle_mono_image.h"
#include "imaging/view_change.h"
#include "imaging/view_compare.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_regen.h"
#include "measure/engine/mouse_dispatch.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int SHEET_W = 10800;
const int SHEET_H = 7200;
const int CLIENT_W = 1900;
const int CLIENT_H = 1000;

std::string scratch;

std::string scratch_dir()
{
    if (scratch.empty()) {
        char tmpl[] = "/tmp/kd-view-bench-XXXXXX";
        scratch = mkdtemp(tmpl);
    }
    return scratch;
}

// A drawing sheet: a border, a grid of lines every 150 pixels and some
// thick walls, as one-bit rows.
// `revised`: the revision of the sheet, its walls moved 400 pixels.
std::string mono_sheet(bool revised = false)
{
    static std::string paths[2];
    std::string& path = paths[revised ? 1 : 0];
    if (!path.empty())
        return path;
    path = scratch_dir() + (revised ? "/revised.tif" : "/sheet.tif");
    const int wall_x = revised ? 2400 : 2000, wall_y = revised ? 3400 : 3000;
    int words = (SHEET_W + 31) / 32;
    std::vector<unsigned char> rows((size_t)words * 4 * SHEET_H, 0);
    auto set = [&](int x, int y) { rows[(size_t)y * words * 4 + x / 8] |= 0x80 >> (x % 8); };
    for (int y = 0; y < SHEET_H; y++)
        for (int x = 0; x < SHEET_W; x++)
            if (x % 150 < 2 || y % 150 < 2 || (x > wall_x && x < wall_x + 30) ||
                (y > wall_y && y < wall_y + 25))
                set(x, y);
    c_tiff_write_g4(path.c_str(), nullptr, SHEET_W, SHEET_H, 300, 1, 0, rows.data());
    return path;
}

struct bench_view {
    session_info s{};
    frame_info f{};
    view v{};
    vector vec{};
    // With `load_sheet` false the view holds no sheet yet.
    explicit bench_view(bool load_sheet = true)
    {
        memset(&s, 0, sizeof s);
        memset(&f, 0, sizeof f);
        memset(&v, 0, sizeof v);
        memset(&vec, 0, sizeof vec);
        v.content_scale = 1;
        f.no_busy_cursor = 1;
        if (!load_sheet)
            return;
        image__load(&s, &v.images, false, 1, mono_sheet().c_str(), 1, -1, 0, nullptr);
        v.xform.image_w = v.images.width;
        v.xform.image_h = v.images.height;
        v.xform.dpi = v.images.dpi;
        image_canvas_resize(&s, &f, &v, &vec, true, CLIENT_W, CLIENT_H);
    }
    ~bench_view()
    {
        image_clear_shortcuts(nullptr, &v);
        image__free(&v.images);
        delete v.client_bmp;
    }
    void zoom_to(double zoom)
    {
        if (zoom <= 0) {
            image_zoom(&s, &f, &v, &vec, true, VIEW_WHEEL_FIT, nullptr);
            return;
        }
        v.xform.zoom = zoom;
        v.xform.pan_x = v.xform.pan_y = 0.5;
        image_update_geometry(&v);
    }
};

// Arg: zoom x 100 (0 = fit); second arg: 1 with the shortcut slots.
void BM_Regen(benchmark::State& state)
{
    bench_view b;
    b.zoom_to(state.range(0) / 100.0);
    bool shortcuts = state.range(1) != 0;
    b.v.no_vectors = 0;
    image_regen(&b.s, &b.f, &b.v, &b.vec);
    for (auto _ : state) {
        if (!shortcuts)
            image_clear_shortcuts(nullptr, &b.v);
        image_regen(&b.s, &b.f, &b.v, &b.vec);
        benchmark::DoNotOptimize(b.v.client_bmp);
    }
    state.counters["frame_w"] = b.v.shown_w;
    state.counters["frame_h"] = b.v.shown_h;
}
BENCHMARK(BM_Regen)
    ->ArgsProduct({{0, 50, 100, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The floor: copying one frame of pixels.
void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<unsigned char> from((size_t)CLIENT_W * CLIENT_H * 3, 200);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

// One wheel notch at the pointer from fit, then the regeneration the paint
// handler does: the latency from the event to the bitmap to paint.
void BM_WheelStep(benchmark::State& state)
{
    bench_view b;
    b.zoom_to(0);
    image_regen(&b.s, &b.f, &b.v, &b.vec);
    geom_point pointer{CLIENT_W / 3, CLIENT_H / 3};
    for (auto _ : state) {
        state.PauseTiming();
        b.zoom_to(0.5);
        image_clear_shortcuts(nullptr, &b.v);  // a new zoom finds no slot
        state.ResumeTiming();
        image_zoom(&b.s, &b.f, &b.v, &b.vec, true, 120, &pointer);
        image_regen(&b.s, &b.f, &b.v, &b.vec);
        benchmark::DoNotOptimize(b.v.client_bmp);
    }
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);

// A 36 x 24 in PDF sheet: drawing lines and boxes, written plainly.
std::string pdf_sheet()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = scratch_dir() + "/sheet.pdf";
    std::string content = "0 G 1 w 36 36 2520 1656 re S 0.3 w\n";
    char line[160];
    for (int x = 72; x < 2592; x += 36) {
        snprintf(line, sizeof line, "%d 36 m %d 1692 l S\n", x, x);
        content += line;
    }
    for (int y = 72; y < 1728; y += 36) {
        snprintf(line, sizeof line, "36 %d m 2556 %d l S\n", y, y);
        content += line;
    }
    content += "0 g 400 400 600 20 re f 1200 300 20 900 re f\n";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "endstream");
    size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(pdf.data(), 1, pdf.size(), file);
    fclose(file);
    return path;
}

// Arg: the render DPI.
void BM_PdfFirstDisplay(benchmark::State& state)
{
    session_info s;
    memset(&s, 0, sizeof s);
    snprintf(s.pdf2image_path, sizeof s.pdf2image_path, "%s/bin/pdf2image", KD_BUILD_DIR);
    std::string pdf = pdf_sheet();
    for (auto _ : state) {
        bench_view b(false);
        image__load(&s, &b.v.images, false, VIEW_NO_ZOOM, pdf.c_str(), 1, (int)state.range(0), 0,
                    nullptr);
        b.v.xform.image_w = b.v.images.width;
        b.v.xform.image_h = b.v.images.height;
        b.v.xform.zoom = 0;
        image_canvas_resize(&s, &b.f, &b.v, &b.vec, true, CLIENT_W, CLIENT_H);
        image_regen(&s, &b.f, &b.v, &b.vec);
        if (!b.v.client_bmp)
            state.SkipWithError("no bitmap");
    }
}
BENCHMARK(BM_PdfFirstDisplay)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same page by pdftoppm at the same resolution (mono PBM output).
void BM_PdftoppmPage(benchmark::State& state)
{
    std::string pdf = pdf_sheet();
    std::string command = "pdftoppm -mono -r " + std::to_string(state.range(0)) + " '" + pdf +
                          "' '" + scratch_dir() + "/ppm' >/dev/null 2>&1";
    for (auto _ : state) {
        if (system(command.c_str()) != 0)
            state.SkipWithError("pdftoppm failed");
    }
}
BENCHMARK(BM_PdftoppmPage)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs `work` `times` times.
std::function<void()> repeated(int times, const std::function<void()>& work)
{
    return [times, work] {
        for (int i = 0; i < times; i++)
            work();
    };
}

void regen_pair()
{
    const char* name = "view regeneration at fit, 1,900 x 1,000 frame, vs a memcpy of the frame";
    if (!bench_pair_wanted(name))
        return;
    bench_view b;
    b.zoom_to(0);
    std::vector<unsigned char> from((size_t)CLIENT_W * CLIENT_H * 3, 200), to(from.size());
    bench_report(name,
                 bench_time_pair(bench_rounds(), repeated(20, [&] {
                                     image_clear_shortcuts(nullptr, &b.v);
                                     image_regen(&b.s, &b.f, &b.v, &b.vec);
                                 }),
                                 repeated(20, [&] {
                                     memcpy(to.data(), from.data(), from.size());
                                     benchmark::DoNotOptimize(to.data());
                                     benchmark::ClobberMemory();
                                 })),
                 10.0);
}

// The old and the revised sheet compared in the view: the overlay made
// from their one-bit images at full resolution and regenerated at fit.
void overlay_pair()
{
    const char* name = "comparison overlay of two 10,800 x 7,200 sheets shown at fit vs a memcpy "
                       "of a colour frame of the sheet's size";
    if (!bench_pair_wanted(name))
        return;
    bench_view b;
    b.zoom_to(0);
    rle_mono_image* old_layer = nullptr;
    rle_mono_image* new_layer = nullptr;
    std::vector<unsigned char> from((size_t)SHEET_W * SHEET_H * 3, 200), to(from.size());
    bench_report(name,
                 bench_time_pair(
                     bench_rounds(),
                     [&] {
                         if (!view_compare_start(&b.v, &b.vec, old_layer, new_layer))
                             std::abort();
                         old_layer = new_layer = nullptr;
                         image_regen(&b.s, &b.f, &b.v, &b.vec);
                         benchmark::DoNotOptimize(b.v.client_bmp);
                     },
                     [&] {
                         memcpy(to.data(), from.data(), from.size());
                         benchmark::DoNotOptimize(to.data());
                         benchmark::ClobberMemory();
                     },
                     [&] {
                         view_compare_end(&b.v, &b.vec);
                         for (rle_mono_image** layer : {&old_layer, &new_layer})
                             if (*layer) {
                                 rle_mono_image_free(*layer);
                                 free(*layer);
                             }
                         old_layer = rle_mono_image_from_tiff(mono_sheet().c_str());
                         new_layer = rle_mono_image_from_tiff(mono_sheet(true).c_str());
                         if (!old_layer || !new_layer)
                             std::abort();
                     }),
                 2.0);
    view_compare_end(&b.v, &b.vec);
    for (rle_mono_image* layer : {old_layer, new_layer})
        if (layer) {
            rle_mono_image_free(layer);
            free(layer);
        }
}

// One wheel notch from zoom 0.5 at a third of the frame, then the
// regeneration the paint does, without a shortcut slot to serve it. Each
// step starts from a slightly different zoom, as a user's steps do: a
// step repeated exactly would find the layer of the one before.
void wheel_step(bench_view& b)
{
    static int step = 0;
    geom_point pointer{CLIENT_W / 3, CLIENT_H / 3};
    b.zoom_to(0.5 + 0.001 * (step++ % 64));
    image_clear_shortcuts(nullptr, &b.v);
    image_zoom(&b.s, &b.f, &b.v, &b.vec, true, 120, &pointer);
    image_regen(&b.s, &b.f, &b.v, &b.vec);
    benchmark::DoNotOptimize(b.v.client_bmp);
}

// The sheet shown twice: with the 10,000 measurements of busy::big_sheet
// and without any.
struct busy_and_empty {
    busy::big_sheet measured;
    bench_view busy, empty;
    busy_and_empty()
    {
        busy.v.sheet_id = 1;
        busy.vec = measured.v;
    }
    // The measurements are the big sheet's to free.
    ~busy_and_empty() { busy.vec = vector{}; }
};

void wheel_pair()
{
    const char* name =
        "one wheel step with 10,000 measurements on the sheet vs the same step on an empty sheet";
    if (!bench_pair_wanted(name))
        return;
    busy_and_empty views;
    bench_report(name,
                 bench_time_pair(bench_rounds(), repeated(5, [&] { wheel_step(views.busy); }),
                                 repeated(5, [&] { wheel_step(views.empty); })),
                 3.0);
}

// The clock of the wheel during a burst: each notch 40 ms after the last.
long long burst_now_ms = 0;
long long burst_clock()
{
    return burst_now_ms;
}

// One notch as the program takes it, from zoom 0.5 at a third of the
// frame (each a little different, as in wheel_step): the wheel step, which
// finds the burst and asks for a quick frame, then the regeneration the
// paint does.
void burst_notch(bench_view& b)
{
    static int step = 0;
    b.zoom_to(0.5 + 0.001 * (step++ % 64));
    burst_now_ms += 40;
    double factor = 1;
    mouse__wheel_rot(&b.s, &b.f, &b.v, &b.vec, false, factor, 120);
    image_regen_for_paint(&b.s, &b.f, &b.v, &b.vec);
    benchmark::DoNotOptimize(b.v.client_bmp);
}

// A burst begins on both views: the wheel rested, and the first notch of
// each draws the sharp frame that the quick frames of the next notches
// resample.
void burst_start(bench_view& busy, bench_view& empty)
{
    burst_now_ms += 1000;
    for (bench_view* b : {&busy, &empty}) {
        b->f.sharp_owed = 0;
        burst_notch(*b);
    }
}

void wheel_burst_pair()
{
    const char* name = "one wheel step within a burst with 10,000 measurements on the sheet vs the "
                       "same step on an empty sheet";
    if (!bench_pair_wanted(name))
        return;
    busy_and_empty views;
    for (bench_view* b : {&views.busy, &views.empty}) {
        b->f.wheel_x = CLIENT_W / 3;
        b->f.wheel_y = CLIENT_H / 3;
    }
    mouse__set_clock(burst_clock);
    burst_now_ms = 100000;
    bench_report(name,
                 bench_time_pair(bench_rounds(), repeated(5, [&] { burst_notch(views.busy); }),
                                 repeated(5, [&] { burst_notch(views.empty); }),
                                 [&] { burst_start(views.busy, views.empty); }),
                 3.0);
    mouse__set_clock(nullptr);
}

void pdf_pairs()
{
    session_info s;
    memset(&s, 0, sizeof s);
    snprintf(s.pdf2image_path, sizeof s.pdf2image_path, "%s/bin/pdf2image", KD_BUILD_DIR);
    const std::string pdf = pdf_sheet();
    for (int dpi : {150, 300}) {
        char name[120];
        snprintf(name, sizeof name, "first display of a PDF sheet at %d dpi vs pdftoppm -r %d of the page",
                 dpi, dpi);
        if (!bench_pair_wanted(name))
            continue;
        const std::string out = scratch_dir() + "/ppm";
        bench_report(name,
                     bench_time_pair(
                         bench_rounds(),
                         [&] {
                             bench_view b(false);
                             image__load(&s, &b.v.images, false, VIEW_NO_ZOOM, pdf.c_str(), 1, dpi, 0,
                                         nullptr);
                             b.v.xform.image_w = b.v.images.width;
                             b.v.xform.image_h = b.v.images.height;
                             b.v.xform.zoom = 0;
                             image_canvas_resize(&s, &b.f, &b.v, &b.vec, true, CLIENT_W, CLIENT_H);
                             image_regen(&s, &b.f, &b.v, &b.vec);
                             if (!b.v.client_bmp)
                                 std::abort();
                         },
                         [&] {
                             if (bench_run({"pdftoppm", "-mono", "-r", std::to_string(dpi), pdf, out}) != 0)
                                 std::abort();
                         }),
                     1.1);
    }
}

void pairs()
{
    regen_pair();
    overlay_pair();
    wheel_pair();
    wheel_burst_pair();
    pdf_pairs();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    bench_main(argc, argv, pairs);
    bench_toolkit_end();
    if (!scratch.empty())
        (void)system(("rm -rf '" + scratch + "'").c_str());
    return 0;
}
