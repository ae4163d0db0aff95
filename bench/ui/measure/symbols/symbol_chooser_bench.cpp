// The symbol chooser fills its list with every symbol the program knows,
// each drawn as a 60-pixel picture. This fills it from a library of 1,000
// symbols (each of three to eight outlines, some translucent, some white):
// the list built, checked for duplicates and sorted, and every picture drawn
// at twice its size and averaged down, as the window does.
//
// The side-by-side pair: the same fill beside cairo filling the same
// outlines at 120 pixels, one surface per symbol (even-odd, no antialias),
// which is the drawing alone without the list or the averaging.
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_array.h"
#include "imaging/symbol_text.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_saved.h"
#include "ui/measure/symbol_choices.h"
#include "ui/measure/symbol_images.h"

#ifdef KD_BENCH_CAIRO
#include <cairo.h>
#endif

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <wx/image.h>

namespace {

constexpr int SYMBOLS = 1000;
constexpr int PICTURE = 60;
const rgb_color k_blue{0, 0, 255};
const rgb_color k_white{255, 255, 255};

// A library of symbols like users draw: a few closed outlines each.
library_saved* sample_library()
{
    static library_saved* library = [] {
        auto* lib = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
        std::mt19937 random(60);
        util_array_reserve(SYMBOLS, &lib->symbols, &lib->symbol_capacity);
        for (int k = 0; k < SYMBOLS; k++) {
            symbol_def& s = lib->symbols[k];
            memset(&s, 0, sizeof s);
            snprintf(s.name, sizeof s.name, "Symbol %04d", (int)(random() % 10000));
            s.symbol_id = k + 1;
            s.area_count = 3 + (int)(random() % 6);
            for (int a = 0; a < s.area_count; a++) {
                symbol_area& area = s.areas[a];
                area.t_flag = random() % 4 == 0;
                area.w_flag = !area.t_flag && random() % 6 == 0;
                area.point_count = 3 + (int)(random() % 10);
                for (int p = 0; p < area.point_count; p++)
                    area.points[p] = geom_point{(int)(random() % 101) - 50, (int)(random() % 101) - 50};
            }
            symbol__compute_checksum(&s);
        }
        lib->symbol_count = SYMBOLS;
        return lib;
    }();
    return library;
}

struct chooser_state {
    std::unique_ptr<session_info> session{new session_info()};
    std::unique_ptr<vector> vec{new vector()};
    vector_saved* stores[1];
    chooser_state()
    {
        stores[0] = vector_saved__new(1);
        vec->phase_stores = stores;
        vec->current_phase = 0;
        vec->library = sample_library();
    }
    ~chooser_state()
    {
        symbol_choices_clear(session.get());
        vector_saved__free(stores[0]);
    }
};

// The chooser's fill without its list control: the entries and their
// pictures.
void fill_once(chooser_state& c)
{
    symbol_choices_build(c.session.get(), c.vec.get());
    for (int i = 0; i < c.session->symbol_choice_count; i++) {
        std::unique_ptr<wxImage> picture(
            symbol_image_make(PICTURE, k_blue, k_white, &c.session->symbol_choices[i].symbol, true));
        benchmark::DoNotOptimize(picture.get());
    }
}

void BM_ChooserFill(benchmark::State& state)
{
    chooser_state c;
    for (auto _ : state)
        fill_once(c);
    state.counters["symbols"] = SYMBOLS;
}
BENCHMARK(BM_ChooserFill)->Unit(benchmark::kMillisecond);

#ifdef KD_BENCH_CAIRO
// Cairo draws the same outlines, translucent ones first, at 120 pixels with
// the same margin, one surface per symbol.
void cairo_fill_once()
{
    const library_saved* lib = sample_library();
    const int side = 2 * PICTURE;
    const double extent = (int)(1.72 * PICTURE) / 101.0;
    for (int k = 0; k < lib->symbol_count; k++) {
        const symbol_def& s = lib->symbols[k];
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (int pass = 1; pass >= 0; pass--)
            for (int a = 0; a < s.area_count; a++) {
                const symbol_area& area = s.areas[a];
                if (area.t_flag != pass || area.point_count < 3)
                    continue;
                for (int p = 0; p < area.point_count; p++) {
                    const double x = (int)(area.points[p].x * extent) + PICTURE;
                    const double y = (int)(area.points[p].y * extent) + PICTURE;
                    p == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
                }
                cairo_close_path(cr);
                if (area.w_flag)
                    cairo_set_source_rgb(cr, 1, 1, 1);
                else if (pass)
                    cairo_set_source_rgba(cr, 0, 0, 1, 0.33);
                else
                    cairo_set_source_rgb(cr, 0, 0, 1);
                cairo_fill(cr);
            }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
}
#endif

void pairs()
{
    if (!bench_pair_wanted("chooser"))
        return;
#ifdef KD_BENCH_CAIRO
    chooser_state c;
    bench_report("symbol chooser filled with 1,000 library symbols vs cairo drawing them at 120 px",
                 bench_time_pair(bench_rounds(), [&] { fill_once(c); }, [] { cairo_fill_once(); }),
                 3.0);
#else
    std::printf("  the chooser's pair needs cairo (libcairo2-dev), which this build lacks\n");
#endif
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    const int result = bench_main(argc, argv, pairs);
    bench_toolkit_end();
    return result;
}
