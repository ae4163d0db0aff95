// The wait of an estimator who closes an area on a busy sheet: the real
// main frame, loaded as start-up loads it, with a local project whose one
// sheet (36 x 24 in at 300 DPI) holds 20,000 measurements in 20 groups; a
// 200-point area is drawn with the Measure Tool by clicks on the canvas,
// and the time runs from the closing double click until the canvas has
// repainted, beside one repaint of the same view. Needs an X display
// (xvfb-run).
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "bench/measure/engine/busy_sheet.h"
#include "tests/support/window_driver.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_progress.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

const int k_groups = 20;
const int k_measurements = 20000;
const int k_area_points = 200;

std::string home;

// A private HOME and XDG folders, so the run leaves the user's own alone.
bool make_home()
{
    char folder[] = "/tmp/kd-area-bench-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    home = folder;
    const char* folders[][2] = {{"HOME", ""},
                                {"XDG_CONFIG_HOME", "/.config"},
                                {"XDG_DATA_HOME", "/.local/share"},
                                {"XDG_CACHE_HOME", "/.cache"},
                                {"XDG_RUNTIME_DIR", ""}};
    for (auto& f : folders) {
        const std::string path = home + f[1];
        wxFileName::Mkdir(wxString::FromUTF8(path.c_str()), 0700, wxPATH_MKDIR_FULL);
        setenv(f[0], path.c_str(), 1);
    }
    return true;
}

// The project open on the frame with its busy sheet scaled, the groups
// made as the Item Creator makes them and the measurements stored.
bool open_busy_sheet(KendavorFrame* frame)
{
    const std::string library = home + "/library";
    wxFileName::Mkdir(wxString::FromUTF8(library.c_str()), 0700, wxPATH_MKDIR_FULL);
    window_test_sheet sheet;
    sheet.width = busy::k_sheet_w;
    sheet.height = busy::k_sheet_h;
    sheet.dpi = 300;
    if (!window_driver_sign_in(frame, library) || !window_driver_open_project(frame, {sheet}))
        return false;
    vector* v = &frame->vector;
    const view& w = frame->view;
    if (!meas_modify__set_scale(v, w.sheet_id, 4, "Feet", w.xform.image_w, w.xform.image_h, true))
        return false;
    for (int g = 0; g < k_groups; g++)
        if (!group__new(&frame->session_info, w.sheet_id, v) ||
            !meas_modify__keep_group(v, v->current_group_index))
            return false;
    vector_saved* store = meas_modify__current_store(v);
    int symbol_id = 1;
    for (int i = 0; i < store->symbol_count; i++)
        symbol_id = std::max(symbol_id, store->symbols[i].symbol_id + 1);
    busy::add_count_symbol(store, symbol_id);
    std::vector<measure_group> groups;
    for (int i = 0; i < store->group_count; i++)
        if (store->groups[i].sheet_id == w.sheet_id)
            groups.push_back(store->groups[i]);
    busy::add_measurements(store, w.sheet_id, groups.data(), (int)groups.size(), k_measurements,
                           symbol_id);
    image__refresh_all(&frame->session_info, &frame->frame_info, &frame->view, true);
    window_test_pump(300);
    return true;
}

// Starts measuring areas as a user does: the key 1 opens the Measure Tool,
// Polygon Area is checked and Start pressed.
bool start_area_tool(KendavorFrame* frame)
{
    window_driver_when_shown(
        "DLG_MeasureTool",
        [](wxWindow* dialog) {
            window_driver_click(dialog, "tool_poly");
            window_driver_click(dialog, "ID_MeasureStart");
        },
        10000, nullptr);
    window_driver_key_on_canvas(frame, '1');
    return window_test_run_until([frame] { return frame->vector.measuring != 0; }, 12000);
}

// Corner `i` of area `n`: 200 points on three quarters of a circle in the
// middle of the sheet, so that no corner falls near the first one; each
// area a little smaller than the one before, so that no corner falls on
// an earlier area's corner.
geom_point corner(int n, int i)
{
    const double turn = 1.5 * M_PI * i / (k_area_points - 1);
    const double radius = 2400 - 60 * n;
    return geom_point{busy::k_sheet_w / 2 + (int)std::lround(radius * std::cos(turn)),
                      busy::k_sheet_h / 2 + (int)std::lround(radius * std::sin(turn))};
}

// The closed shapes of at least the bench's corners stored (a measurement
// holds its shapes one after the other, each ended by (-1, -1)); -1 while
// a shape is open.
int finished_areas(KendavorFrame* frame)
{
    vector_saved* store = meas_modify__current_store(&frame->vector);
    if (!store || meas_modify__current_shape_points(&frame->vector) != 0)
        return -1;
    int areas = 0;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        if (m.tool != MEASURE_TOOL_POLYGON)
            continue;
        int run = 0;
        for (int k = 0; k < m.point_count; k++) {
            if (m.points[k].x == -1 && m.points[k].y == -1) {
                areas += run >= k_area_points;
                run = 0;
            } else {
                run++;
            }
        }
    }
    return areas;
}

void pairs()
{
    const char* name = "last click of a 200-point area on a sheet of 20,000 measurements to the "
                       "repainted canvas vs one repaint of the same view";
    if (!bench_pair_wanted(name))
        return;
    KendavorFrame* frame = window_driver_make_frame();
    // The trace log as the program writes it by default, not every line of
    // it as the window tests keep it.
    if (frame)
        report__choose_level_at_startup(frame->session_info.config, frame->session_info.log_path,
                                        (long long)time(nullptr));
    if (!frame || !open_busy_sheet(frame) || !start_area_tool(frame)) {
        fprintf(stderr, "the busy sheet could not be opened for measuring\n");
        std::abort();
    }
    wxWindow* canvas = frame->frame_info.canvas;
    // The canvas's own paint, counted once it is done.
    int paints = 0;
    canvas->Bind(wxEVT_PAINT, [frame, &paints](wxPaintEvent&) {
        frame->onpaintcanvas();
        paints++;
    });
    // Runs the loop closely (the test helpers' 10 ms steps would swamp a
    // repaint) until the canvas has painted once more.
    auto until_painted = [&paints](int before) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (paints == before) {
            if (std::chrono::steady_clock::now() > give_up) {
                fprintf(stderr, "the canvas was not repainted\n");
                std::abort();
            }
            wxTheApp->Yield(true);
            if (paints == before)
                usleep(100);
        }
    };
    bool corners_placed = false;
    int areas = 0;
    // Goal 3x: the closing click commits the area and repaints once; more
    // than a few repaints' worth of work is waste.
    bench_report(name,
                 bench_time_pair(
                     bench_rounds(),
                     [&] {
                         const int before = paints;
                         window_test_click_sheet(frame, corner(areas - 1, k_area_points - 1), true);
                         until_painted(before);
                         corners_placed = false;
                     },
                     [&] {
                         const int before = paints;
                         canvas->Refresh();
                         until_painted(before);
                     },
                     [&] {
                         // Before a timed run: the 200 corners of the next area
                         // clicked (the double click on its last one closes it,
                         // timed), once the area before is seen stored.
                         if (!corners_placed) {
                             if (finished_areas(frame) != areas) {
                                 fprintf(stderr, "the area was not stored\n");
                                 std::abort();
                             }
                             for (int i = 0; i < k_area_points; i++)
                                 window_test_click_sheet(frame, corner(areas, i));
                             areas++;
                             corners_placed = true;
                         }
                         window_test_pump(300);
                     }),
                 3.0);
    // The rounds end with the corners of one more area placed: it is closed.
    if (corners_placed)
        window_test_click_sheet(frame, corner(areas - 1, k_area_points - 1), true);
    if (finished_areas(frame) != areas) {
        fprintf(stderr, "the area was not stored\n");
        std::abort();
    }
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                        false, false);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!make_home() || !bench_toolkit_start(argc, argv))
        return 1;
    setlocale(LC_ALL, "C.UTF-8");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const std::string config_folder = home + "/.config/Kendavor";
    wxFileName::Mkdir(wxString::FromUTF8(config_folder.c_str()), 0700, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig("Kendavor", "Tollbrook LLC",
                                       wxString::FromUTF8((config_folder + "/Kendavor.conf").c_str()),
                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    bench_main(argc, argv, pairs);
    window_driver_end_frame();
    delete wxConfigBase::Set(nullptr);
    bench_toolkit_end();
    if (!getenv("KD_KEEP_BENCH_HOME"))
        bench_run({"rm", "-rf", home});
    return 0;
}
