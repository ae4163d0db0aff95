// The sheet lists of a local folder project whose volume holds 2,000
// sheets in three phases:
// - moving a block of 100 sheets as Arrange Sheets does it (the new order
//   saved and the volume's sheets read back, the measured sheets marked
//   from the phases' files, the dialog's list refilled) beside one write
//   of the project's project.xml;
// - a keystroke in Select Sheet's filter (the volume's sheets read, marked
//   and listed again, one row per sheet and phase) beside reading the
//   three phase files into measurement stores.
#include "app/generic_list.h"
#include "app/rows_list.h"
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "bench/projects/bench_store.h"

#include "core/records/vector.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/vector_saved_access.h"
#include "projects/local_volumes.h"
#include "ui/sheets/sheet_arrange.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/volume_aux.h"
#include "volume/volume_tweak.h"

#include <wx/frame.h>
#include <wx/listctrl.h>

namespace {

const int SHEETS = 2000;
const int BLOCK = 100;

struct arranged_volume {
    std::string root = bench_store_folder("arrange");
    std::unique_ptr<session_info> session = bench_session(root);
    std::string folder = std::string(session->local_projects_path) + "Job/";
    frame_info frame = {};
    vector measuring = {};
    wxFrame* window = nullptr;
    wxGenericListCtrl* list = nullptr;
    wxListCtrl* chooser = nullptr;

    arranged_volume()
    {
        volume_record volume = {};
        volume.volume_id = 1;
        volume.valid = 1;
        util_strncpy(volume.name, "Plans", sizeof volume.name);
        util_strncpy(volume.file_base, "1_plans", sizeof volume.file_base);
        volume.sheets = static_cast<sheet_record*>(calloc(SHEETS, sizeof(sheet_record)));
        volume.sheet_count = volume.sheet_capacity = SHEETS;
        for (int i = 0; i < SHEETS; i++) {
            sheet_record& sheet = volume.sheets[i];
            sheet.sheet_id = i + 1;
            snprintf(sheet.description, sizeof sheet.description, "A-%d Floor plan level %d", i + 1,
                     i % 40);
            snprintf(sheet.file_name, sizeof sheet.file_name, "1_plans_%04d.tif", i + 1);
        }
        bench_open_folder_project(session.get(), folder, 1, &volume);
        free(volume.sheets);
        // Each sheet has its file, as in a real project: a move renames the
        // files of the sheets it renumbers, twice each.
        const volume_record& opened = session->local_volumes[0];
        for (int j = 0; j < opened.sheet_count; j++)
            if (util_touch((folder + opened.sheets[j].file_name).c_str()) != 1)
                std::abort();
        session->max_volume_id = 1;
        session->phase_count = 3;
        for (int phase = 0; phase < 3; phase++)
            snprintf(session->phases[phase].name, sizeof session->phases[phase].name, "Phase %d",
                     phase + 1);
        measuring.current_phase = -1;
        write_phase_files();
        if (volume_aux__set_tmp_volumes(session->local_volume_count, session->local_volumes,
                                        &frame) != 1 ||
            volume_aux__load_sheets_for_kd_volume(session.get(), &frame, 0, &frame.pending_sheets,
                                                  &frame.pending_sheet_ct, 0, nullptr) != 1)
            std::abort();
        session->arrange_volume_index = 0;
        window = new wxFrame(nullptr, wxID_ANY, "Arrange Sheets");
        list = new KendavorGenericList(window, wxID_ANY, wxDefaultPosition, wxSize(600, 400),
                                       wxLC_REPORT | wxLC_VIRTUAL);
        list->InsertColumn(0, "");
        list->InsertColumn(1, "Sheet");
        // Both as the dialogs make them: virtual lists of held rows.
        auto* rows = new KendavorRowsList();
        rows->Create(window, wxID_ANY, wxPoint(0, 400), wxSize(600, 400),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL);
        chooser = rows;
        for (const char* heading : {"", "Sheet Name", "Phase"})
            chooser->InsertColumn(chooser->GetColumnCount(), heading);
        window->Show();
    }
    ~arranged_volume()
    {
        window->Destroy();
        volume_aux__free_volume_list(&frame.tmp_volume_ct, &frame.tmp_volumes);
        volume_aux__free_sheet_list(&frame.pending_sheet_ct, &frame.pending_sheets);
        volume_aux__free_local_volumes(session.get());
        bench_store_remove(root);
    }
    // Three phases' measurement files of the volume, each with a
    // measurement on every tenth sheet.
    void write_phase_files()
    {
        for (int phase = 0; phase < 3; phase++) {
            vector_saved* store = vector_saved__new(1);
            for (int id = 1 + phase; id <= SHEETS; id += 10) {
                if (util_array_reserve(store->group_count + 1, &store->groups,
                                       &store->group_capacity) != 1)
                    std::abort();
                measure_group& group = store->groups[store->group_count++];
                group.group_id = id;
                group.sheet_id = id;
                util_strncpy(group.units, "ft", sizeof group.units);
                store->last_group_id = id;
            }
            int length = 0;
            char* text = meas_file__render(store, &length);
            vector_saved__free(store);
            char* path = volume_aux__meas_path(session.get(), phase, 1);
            if (!text || !path || util_write_file(path, length, text) != length)
                std::abort();
            free(text);
            free(path);
        }
    }
    // Rows 500..599 down by 300 places, or back up.
    void move(bool down)
    {
        const int first = down ? 500 : 800;
        if (volume_tweak__shift_sheets(session.get(), &frame, nullptr, down ? 0 : 1, 300, first,
                                       first + BLOCK - 1, nullptr) != 300)
            std::abort();
        meas_write__mark_sheets(session.get(), &measuring, 1, frame.pending_sheet_ct,
                                frame.pending_sheets, 0);
        m_arrange_sheets_fill_list(session.get(), &frame, 0, list);
        if (list->GetItemCount() != SHEETS)
            std::abort();
    }
    // The filter as typed so far ("Floor plan level 1" one letter at a
    // time), and the list filled for it.
    void filter_keystroke(size_t letters)
    {
        const std::string typed = std::string("Floor plan level 1").substr(0, letters);
        util_strncpy(frame.sheet_filter, typed.c_str(), sizeof frame.sheet_filter);
        m_fill_sheet_list(session.get(), &frame, &measuring, 0, 0, chooser, window, nullptr);
        if (chooser->GetItemCount() == 0)
            std::abort();
    }
    // Reading the three phase files into measurement stores, as loading
    // the volume does.
    void read_phase_files()
    {
        for (int phase = 0; phase < 3; phase++) {
            vector_saved* store = meas_write__load_phase_store(session.get(), phase, 1, nullptr);
            if (!store || store->group_count == 0)
                std::abort();
            vector_saved__free(store);
        }
    }
    void write_once()
    {
        if (volume_zad__write_project_xml(folder.c_str(), &session->project,
                                          session->local_volume_count,
                                          session->local_volumes) != 1)
            std::abort();
    }
};

void run_pairs()
{
    bench_print_load("before");
    arranged_volume a;
    bool down = true;
    bench_ratio r = bench_time_pair(
        bench_rounds(),
        [&] {
            a.move(down);
            down = !down;
        },
        [&] { a.write_once(); });
    bench_report("block move of 100 of 2,000 local sheets (save, reload, mark from 3 phases, "
                 "refill) vs one project.xml write",
                 r, 4.0);
    size_t letters = 0;
    bench_report("Select Sheet filter keystroke on a 2,000-sheet, three-phase volume vs reading its "
                 "three phase files",
                 bench_time_pair(
                     bench_rounds(),
                     [&] {
                         letters = letters % 18 + 1;
                         a.filter_keystroke(letters);
                     },
                     [&] { a.read_phase_files(); }),
                 4.0);
}

void BM_FilterKeystroke(benchmark::State& state)
{
    arranged_volume a;
    size_t letters = 0;
    for (auto _ : state) {
        letters = letters % 18 + 1;
        a.filter_keystroke(letters);
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_SheetBlockMove(benchmark::State& state)
{
    arranged_volume a;
    bool down = true;
    for (auto _ : state) {
        a.move(down);
        down = !down;
    }
}
BENCHMARK(BM_SheetBlockMove)->Unit(benchmark::kMillisecond);

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    int result = bench_main(argc, argv, run_pairs);
    bench_toolkit_end();
    return result;
}
