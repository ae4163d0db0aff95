// The library window over a 100,000-entry library: filling its list for
// one unit (70,000 rows) and painting the last page, beside the sqlite3
// shell running the list's SELECT on a VACUUM INTO copy of the database;
// and Shift-selecting 10,000 rows with a click and the selection status
// that follows, beside the shell reading those 10,000 entries. The real
// dialog, loaded from the resources and set up as start-up sets it up.
// Needs a display: run it under xvfb-run.
#include "app/dialog_load.h"
#include "app/dialog_setup.h"
#include "app/kendavor_list_ctrl.h"
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "bench/ui/library/library_bench_file.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_string.h"
#include "measure/engine/vector_init.h"
#include "tests/support/list_row_click.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"
#include "ui/library/wx/library_window.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

namespace {

enum { SHIFT_ROWS = 10000 };

struct bench_state {
    session_info* s = nullptr;
    vector* v = nullptr;
    wxDialog* window = nullptr;
    KendavorListCtrl* list = nullptr;
    char log[16] = "/dev/null";
    int selected_events = 0;   // selection events the list sent for one Shift-click
};

void write_text(const std::string& path, const std::string& text)
{
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
}

std::string scratch(const char* suffix)
{
    return library_file_path() + suffix;
}

// Runs the sqlite3 shell on `database` with the commands of `script`.
void shell(const std::string& database, const std::string& script)
{
    if (bench_run({"sqlite3", "-batch", "-init", script, database, ".quit"}) != 0)
        abort();
}

bench_state* state()
{
    static bench_state* b = nullptr;
    if (b)
        return b;
    b = new bench_state;
    b->s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    b->v = static_cast<vector*>(calloc(1, sizeof(vector)));
    vector__init(b->v, nullptr);
    b->s->log_path = b->log;
    b->s->labor_unit_first = 1;
    util_strncpy(b->s->raw_totals.units, "Feet", sizeof b->s->raw_totals.units);
    b->v->library_path = strdup(library_file_path().c_str());
    if (!item_db__open(&b->s->item_db) ||
        !load_library(&b->s->item_db, b->v, nullptr, 0, 0, nullptr, 0, nullptr, nullptr))
        abort();

    dialog_load__register_handlers();
    std::string error;
    if (!dialog_load__init_resource(&error)) {
        fprintf(stderr, "%s\n", error.c_str());
        abort();
    }
    b->window = new wxDialog();
    dialog_load__resource("DLG_KendaLibrary", nullptr);
    if (!wxXmlResource::Get()->LoadDialog(b->window, nullptr, "DLG_KendaLibrary"))
        abort();
    ui_load_host host{};
    host.session = b->s;
    host.vec = b->v;
    if (!dialog_setup__window(&host, "DLG_KendaLibrary", b->window, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        abort();
    }
    b->list = dynamic_cast<KendavorListCtrl*>(b->s->library_list);
    b->list->Bind(wxEVT_LIST_ITEM_SELECTED, [b](wxListEvent& event) {
        b->selected_events++;
        event.Skip();
    });
    b->window->Layout();
    b->window->Fit();
    b->window->Show();
    wxYield();
    return b;
}

// What opening the window does to its list, then the last page shown and
// painted.
void fill_and_paint_last_page(bench_state* b)
{
    library__set_list_headers(b->s, b->v, b->window);
    library__fill_entries_list(b->s, b->v, false, b->window);
    b->list->EnsureVisible(b->s->lib_row_count - 1);
    b->list->Refresh();
    b->list->Update();
}

// A left click on row `row` (scrolled into view), with Shift held when
// `shift`, through the list's own mouse handling.
void click_row(bench_state* b, long row, bool shift)
{
    list_row_click(b->list, row, shift);
}

// The first row clicked, the 10,000th Shift-clicked, and the selection
// status the window then shows.
void shift_select(bench_state* b)
{
    library__unselect_all(b->window);
    click_row(b, 0, false);
    b->selected_events = 0;
    click_row(b, SHIFT_ROWS - 1, true);
    library__update_selection(b->s, b->v, b->window);
}

void BM_FillAndPaintLastPage(benchmark::State& st)
{
    bench_state* b = state();
    for (auto _ : st)
        fill_and_paint_last_page(b);
    st.counters["rows"] = b->s->lib_row_count;
}
BENCHMARK(BM_FillAndPaintLastPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShiftSelect10000Rows(benchmark::State& st)
{
    bench_state* b = state();
    fill_and_paint_last_page(b);
    for (auto _ : st)
        shift_select(b);
    st.counters["selected"] = b->list->GetSelectedItemCount();
    st.counters["select_events"] = b->selected_events;
}
BENCHMARK(BM_ShiftSelect10000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

void pairs()
{
    bench_state* b = state();
    const int rounds = bench_rounds();
    const std::string copy = scratch(".window.sqlite");
    unlink(copy.c_str());
    if (!item_db__exec(&b->s->item_db, ("VACUUM INTO '" + copy + "'").c_str()))
        abort();
    if (bench_pair_wanted("fill")) {
        const std::string sql =
            library_db__list_sql("feet", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        write_text(scratch(".window.select"), ".output /dev/null\n" + sql + ";\n");
        bench_report("fill the library window from 100,000 entries (70,000 rows) and paint its "
                     "last page vs the sqlite3 shell's list SELECT",
                     bench_time_pair(rounds, [&] { fill_and_paint_last_page(b); },
                                     [&] { shell(copy, scratch(".window.select")); }),
                     3);
    }
    if (bench_pair_wanted("shift")) {
        fill_and_paint_last_page(b);
        shift_select(b);
        if (b->list->GetSelectedItemCount() != SHIFT_ROWS) {
            fprintf(stderr, "Shift-click selected %d rows, not %d\n",
                    b->list->GetSelectedItemCount(), (int)SHIFT_ROWS);
            abort();
        }
        printf("  one Shift-click over %d rows sent %d selection events\n", (int)SHIFT_ROWS,
               b->selected_events);
        std::string ids;
        for (long row = 0; row < SHIFT_ROWS; row++)
            ids += (row ? "," : "") + std::to_string(b->s->lib_rows[row].entry_id);
        write_text(scratch(".window.read"), ".output /dev/null\nSELECT " +
                                                std::string(library_db_entry_columns) +
                                                " FROM entries WHERE source_id = 0 AND entry_id IN (" +
                                                ids + ");\n");
        bench_report("Shift-select 10,000 rows of the library window with its selection status "
                     "vs the sqlite3 shell reading those entries",
                     bench_time_pair(rounds, [&] { shift_select(b); },
                                     [&] { shell(copy, scratch(".window.read")); }),
                     3);
    }
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    int result = bench_main(argc, argv, pairs);
    bench_toolkit_end();
    return result;
}
