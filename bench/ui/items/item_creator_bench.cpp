// Opening the Item Creator on a sheet of 1,000 groups in a store of 2,000
// groups, 100,000 measurements and 10,000 items: making the current group
// fit the sheet and refreshing the real dialog with its group list and
// sheet issues, as each opening does, beside one pass over the store's
// measurements and items. Needs a display: run it under xvfb-run.
#include "XRC_resource/ui_manifest.h"
#include "app/dialog_load.h"
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/engine/vector_init.h"
#include "measure/model/group_current.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dlg.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// Fills a store directly, record by record, and times the dialog refresh against a plain read of
// the same records. The function state() builds the store, the records around it and the dialog on
// its first call and keeps them for the whole process, so the benchmarks and the timed pair share
// them. The toolkit must be running before that first call, because it creates a real dialog. The
// counts here fix how records spread: 100,000 measurements over 2,000 groups give 50 each, and
// 10,000 items give 5 each.
const int sheets = 2, groups_per_sheet = 1000, measures = 100000, items = 10000;

struct bench_state {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<view> w{new view()};
    std::unique_ptr<vector> v{new vector()};
    vector_saved* stores[1] = {nullptr};
    wxDialog* dialog = nullptr;
    char log[16] = "/dev/null";
};

// The store: each group on its sheet with 50 rectangles and 5 items.
vector_saved* make_store()
{
    vector_saved* store = vector_saved__new(1);
    const int group_count = sheets * groups_per_sheet;
    // Space for all records is reserved first, since the loops below write at the count without
    // checking the capacity.
    util_array_reserve(group_count, &store->groups, &store->group_capacity);
    for (int g = 0; g < group_count; g++) {
        measure_group& group = store->groups[store->group_count++];
        group.group_id = g + 1;
        // Groups alternate between the sheets: index 0 is group 1 on sheet 1, index 1 is group 2
        // on sheet 2. Odd ids therefore belong to sheet 1.
        group.sheet_id = g % sheets + 1;
        util_strncpy(group.units, "Feet", sizeof group.units);
        snprintf(group.work_type, sizeof group.work_type, "Work type %d", g);
        group.color = rgb_color{(unsigned char)(g % 255), 0, 255};
    }
    store->last_group_id = group_count;
    util_array_reserve(measures, &store->measurements, &store->measure_capacity);
    for (int m = 0; m < measures; m++) {
        saved_measure& r = store->measurements[store->measure_count++];
        // Must agree with the groups above: m = 2001 gives group 2, and (2 - 1) % 2 + 1 puts it on
        // sheet 2, where that group is.
        r.group_id = m % group_count + 1;
        r.sheet_id = (r.group_id - 1) % sheets + 1;
        r.tool = MEASURE_TOOL_RECTANGLE;
        r.scale = 1.0;
        // The two amounts belong together: a square of side 150 has the area 22500 and the
        // perimeter 600.
        r.area = 22500;
        r.perimeter = 600;
        r.area_shapes = 1;
    }
    util_array_reserve(items, &store->items, &store->item_capacity);
    for (int i = 0; i < items; i++) {
        measure_item& item = store->items[store->item_count++];
        item.item_id = i + 1;
        item.group_id = i % group_count + 1;
        item.raw_kind = 1;
        util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
        snprintf(item.item_num, sizeof item.item_num, "I-%d", i);
        // Every seventh item has a zero quantity. A group's items lie 2,000 apart, so no group
        // gets more than one: group 1 has items 0, 2000, 4000, 6000 and 8000, and only 0 divides
        // by 7.
        util_strncpy(item.quantity, i % 7 == 0 ? "0" : "12.50", sizeof item.quantity);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        item.labor_unit = 0.125;
    }
    // This is the next id to give out, one above the highest used, while last_group_id holds the
    // highest used id itself.
    store->next_item_id = items + 1;
    util_array_reserve(1, &store->scales, &store->scale_capacity);
    // Only sheet 1, the sheet the dialog is opened on, gets a scale.
    sheet_scale& scale = store->scales[store->scale_count++];
    scale.valid = 1;
    scale.sheet_id = 1;
    scale.dpi = 150;
    scale.factor = 1;
    util_strncpy(scale.units, "Feet", sizeof scale.units);
    return store;
}

bench_state* state()
{
    static bench_state* b = nullptr;
    if (b)
        return b;
    b = new bench_state;
    memset(b->s.get(), 0, sizeof(session_info));
    memset(b->f.get(), 0, sizeof(frame_info));
    memset(b->w.get(), 0, sizeof(view));
    vector__init(b->v.get(), nullptr);
    b->s->log_path = b->log;
    b->stores[0] = make_store();
    // The array is a member of the bench_state, which is never freed, so this pointer stays valid.
    b->v->phase_stores = b->stores;
    b->v->current_phase = 0;
    // Index 1000 is even, so it falls on sheet 1; an odd index would pick a group of the other
    // sheet.
    b->v->current_group_index = 2 * 500;  // a group of sheet 1 half way down the list
    b->w->sheet_id = 1;
    // The handlers have to be known before the dialog is loaded, as the resource system uses them
    // to create the controls.
    dialog_load__register_handlers();
    std::string error;
    // On failure the dialog stays null, and later calls return this same state without trying
    // again.
    if (!dialog_load__init_resource(&error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return b;
    }
    b->dialog = new wxDialog();
    dialog_load__resource("DLG_ItemCreator", nullptr);
    wxXmlResource::Get()->LoadDialog(b->dialog, nullptr, "DLG_ItemCreator");
    // The list columns the start-up pass gives the dialog.
    for (int i = 0; i < ui_column_count; i++) {
        const ui_column_entry& column = ui_columns[i];
        // The table covers other dialogs too. The pointer is null for their rows, and also when
        // the window is not found or is not a list control.
        auto* list = strcmp(column.window, "DLG_ItemCreator") == 0
                         ? dynamic_cast<wxListCtrl*>(b->dialog->FindWindow(
                               wxXmlResource::GetXRCID(column.list)))
                         : nullptr;
        // Inserting at the current count appends, so columns keep the table's order. A fraction of
        // 0.25 in a list 400 wide gives a column of 100.
        if (list)
            list->InsertColumn(list->GetColumnCount(), wxString::FromUTF8(column.title),
                               wxLIST_FORMAT_LEFT,
                               (int)(list->GetClientSize().GetWidth() * column.fraction));
    }
    return b;
}

// What each opening does to the records and the dialog before it shows.
void open_item_creator(bench_state* b)
{
    // Runs before the dialog is set up, so that the setup works from a current group that fits the
    // sheet.
    group__check(b->s.get(), b->w->sheet_id, b->v.get());
    setup_group_dlg(b->s.get(), b->f.get(), b->w.get(), b->v.get(), true, b->dialog);
}

// One pass over the records: every measurement's and item's group and
// amounts read once.
double one_pass(const vector_saved* store)
{
    // Everything goes into one returned sum so that the reads cannot be dropped. Only the first
    // character of a quantity is added, which reads the record without parsing its text.
    double sum = 0;
    for (int m = 0; m < store->measure_count; m++)
        sum += store->measurements[m].area + store->measurements[m].group_id;
    for (int i = 0; i < store->item_count; i++)
        sum += store->items[i].labor_unit + store->items[i].group_id + store->items[i].quantity[0];
    return sum;
}

void BM_OpenItemCreator(benchmark::State& st)
{
    bench_state* b = state();
    for (auto _ : st)
        open_item_creator(b);
}
BENCHMARK(BM_OpenItemCreator)->Unit(benchmark::kMillisecond);

void BM_OnePassOverTheStore(benchmark::State& st)
{
    bench_state* b = state();
    for (auto _ : st)
        benchmark::DoNotOptimize(one_pass(b->stores[0]));
}
BENCHMARK(BM_OnePassOverTheStore)->Unit(benchmark::kMillisecond);

void pairs()
{
    bench_state* b = state();
    // Without a dialog there is nothing to time, so the pair is left out.
    if (!b->dialog || !bench_pair_wanted("Item Creator opening, 1,000 groups of 100,000 measurements"))
        return;
    volatile double sink = 0;
    bench_ratio r = bench_time_pair(
        bench_rounds(), [&] { open_item_creator(b); }, [&] { sink = sink + one_pass(b->stores[0]); });
    bench_report("Item Creator opening, 1,000 groups of 100,000 measurements, vs one pass over the "
                 "store",
                 r, 200.0);
}

} // namespace

// Supplies the application object without a main function, since this program has its own below.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!bench_toolkit_start(argc, argv))
        return 1;
    int result = bench_main(argc, argv, pairs);
    bench_toolkit_end();
    return result;
}
