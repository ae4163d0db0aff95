// The Item Summary's rows beside the sqlite3 shell: 20,000 items in three
// phases on 40 sheets built into the full list and into the list combined
// by item number, beside the shell reading the same items from a database
// file and ordering them (the full list) or grouping them by item number,
// units and labour unit with their quantities summed (the combined list).
#include "bench/bench_pairs.h"
#include "core/records/session_info.h"
#include "core/records/summary_row.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "measure/engine/vector_init.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/items_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ITEMS is the total across the phases, while GROUPS_PER_PHASE counts for each one. Dealing 20,000
// items round-robin to three phases gives them 6,667, 6,667 and 6,666. With 600 item numbers,
// about 33 items share each number, which gives the combined list something to merge.
enum { PHASES = 3, SHEETS = 40, GROUPS_PER_PHASE = 700, ITEMS = 20000, ITEM_NUMBERS = 600 };

// Picked by item number % 3, so items that share a number also share their units.
const char* const UNITS[] = {"Sq. Feet", "Feet", "Each"};
const char* const LOCATIONS[] = {"Level 1", "Level 2", "Roof", "Basement", "Stair A"};

// The loaded volume: sheets, three stores and the session that names them.
struct volume {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<vector> v{new vector()};
    // Only the first PHASES slots are filled; the rest stay null. The volume owns the stores, and
    // the vector merely points at this array.
    vector_saved* stores[12] = {};
    // The frame points into this buffer, so it must not be resized once the constructor has handed
    // it over.
    std::vector<sheet_record> sheets;
    std::string rows_sql;  // the same items as SQL inserts

    volume()
    {
        memset(s.get(), 0, sizeof(session_info));
        memset(f.get(), 0, sizeof(frame_info));
        vector__init(v.get(), nullptr);
        s->phase_count = PHASES;
        for (int p = 0; p < PHASES; p++) {
            snprintf(s->phases[p].name, sizeof s->phases[p].name, "Phase %d", p + 1);
            stores[p] = vector_saved__new(1);
        }
        // Points into this very object, so a volume has to stay where it was built. The unique_ptr
        // members rule out copying, and the declared destructor means no move is generated.
        v->phase_stores = stores;
        v->current_phase = 0;
        sheets.resize(SHEETS);
        for (int i = 0; i < SHEETS; i++) {
            sheets[(size_t)i] = sheet_record();
            sheets[(size_t)i].sheet_id = i + 1;
            snprintf(sheets[(size_t)i].description, sizeof sheets[(size_t)i].description, "A-%d",
                     101 + i);
        }
        f->sheets = sheets.data();
        f->sheet_ct = SHEETS;
        // Runs last because it writes into the stores created above. The sheet ids it draws, 1 to
        // SHEETS, match those just given to the sheets.
        fill();
    }

    ~volume()
    {
        // The rows go first, while the session that holds them and the stores they were built from
        // still exist; the unique_ptr members are released only after this body.
        items__free_rows(s.get());
        for (vector_saved* store : stores)
            vector_saved__free(store);
    }

    void fill()
    {
        // A fixed seed gives every volume the same data, so the benchmarks and the shell's
        // database describe identical items. Adding, removing or reordering calls to next changes
        // all the data after that point.
        unsigned state = 12345;
        auto next = [&state](int n) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat quickly, so eight are dropped before the
            // remainder. The first call leaves state at 3554416254; shifted that is 13884438, and
            // % 40 gives 38, so the first group lands on sheet 39.
            return (int)((state >> 8) % (unsigned)n);
        };
        for (int p = 0; p < PHASES; p++) {
            vector_saved* store = stores[p];
            for (int g = 0; g < GROUPS_PER_PHASE; g++) {
                // Room is made before the reference is taken, since growing the array may move it.
                util_array_reserve(store->group_count + 1, &store->groups, &store->group_capacity);
                measure_group& group = store->groups[store->group_count++];
                // Ids are the index plus one, which lets the item loop find a group at group_id -
                // 1.
                group.group_id = g + 1;
                group.sheet_id = 1 + next(SHEETS);
                util_strncpy(group.location, LOCATIONS[next(5)], sizeof group.location);
                snprintf(group.work_type, sizeof group.work_type, "Work %d", next(30));
                group.color = rgb_color{0, 0, 255};
            }
        }
        // One transaction around all the inserts spares sqlite a commit for each row.
        rows_sql = "BEGIN;\n";
        for (int i = 0; i < ITEMS; i++) {
            int p = i % PHASES;
            vector_saved* store = stores[p];
            util_array_reserve(store->item_count + 1, &store->items, &store->item_capacity);
            measure_item& item = store->items[store->item_count++];
            // The count has already gone up, so ids start at 1 in each phase. Item i = 7 goes to
            // phase 1 after items 1 and 4, at index 2 with id 3.
            item.item_id = store->item_count;
            item.group_id = 1 + next(GROUPS_PER_PHASE);
            int number = next(ITEM_NUMBERS);
            // Number 123 becomes "23-0123", with units "Sq. Feet" (123 % 3 = 0) and labour unit
            // 0.15 (123 % 4 = 3). Units and labour follow from the number alone, so grouping by
            // all three gives at most 600 groups.
            snprintf(item.item_num, sizeof item.item_num, "%02d-%04d", number % 50, number);
            snprintf(item.description, sizeof item.description, "Item %d description", number);
            util_strncpy(item.expanded_description, item.description,
                         sizeof item.expanded_description);
            util_strncpy(item.units, UNITS[number % 3], sizeof item.units);
            item.labor_unit = number % 4 == 0 ? 0 : 0.05 * (number % 4);
            item.precision = 2;
            double quantity = next(100000) / 100.0;
            snprintf(item.quantity, sizeof item.quantity, "%.2f", quantity);
            const measure_group& group = store->groups[item.group_id - 1];
            char line[600];
            // The grp and item columns hold zero-based positions in the store, so the shell can
            // order by them within a sheet and phase. The quantity goes in unquoted, from the same
            // two-decimal text the item holds. None of the generated texts contains a single
            // quote, so they need no escaping.
            snprintf(line, sizeof line,
                     "INSERT INTO items VALUES(%d,%d,%d,%d,'%s','%s','%s',%g,%s,'%s','%s');\n",
                     group.sheet_id, p, item.group_id - 1, store->item_count - 1, item.item_num,
                     item.description, item.units, item.labor_unit, item.quantity,
                     group.location, group.work_type);
            rows_sql += line;
        }
        rows_sql += "COMMIT;\n";
    }

    int build(int combine_by)
    {
        // Both lists are built from the same session, and only this setting differs between them.
        s->summary_combine_by = combine_by;
        s->summary_sort_by = 0;
        items__collect_rows(s.get(), f.get(), v.get(), nullptr);
        return s->summary_row_count;
    }
};

std::string scratch(const char* suffix)
{
    return std::string(P_tmpdir) + "/kendavor_bench_items" + suffix;
}

void write_text(const std::string& path, const std::string& text)
{
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
}

// The shell on `database` with the commands of `script`.
int shell(const std::string& database, const std::string& script)
{
    // The script runs through -init before the closing .quit ends the shell. Each call starts a
    // new process, so a timed round includes starting it and opening the database.
    return bench_run({"sqlite3", "-batch", "-init", script, database, ".quit"});
}

void BM_FullList(benchmark::State& state)
{
    // Built before the loop, so generating the items is not timed.
    volume vol;
    int rows = 0;
    for (auto _ : state)
        rows = vol.build(ITEMS_FULL_LIST);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FullList)->Unit(benchmark::kMillisecond);

void BM_CombinedByItemNumber(benchmark::State& state)
{
    volume vol;
    int rows = 0;
    for (auto _ : state)
        rows = vol.build(ITEMS_COMBINE_ITEM_NUM);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CombinedByItemNumber)->Unit(benchmark::kMillisecond);

void pairs()
{
    const int rounds = bench_rounds();
    volume vol;
    const std::string database = scratch(".sqlite");
    // The name is the same on every run, and a database left from an earlier one would make CREATE
    // TABLE fail.
    unlink(database.c_str());
    write_text(scratch(".load"),
               "CREATE TABLE items(sheet INT, phase INT, grp INT, item INT, item_num TEXT, "
               "description TEXT, units TEXT, labor REAL, quantity REAL, location TEXT, "
               "work_type TEXT);\n" +
                   vol.rows_sql);
    if (shell(database, scratch(".load")) != 0)
        abort();
    if (bench_pair_wanted("full list")) {
        // The shell still sorts and formats each row, but its output is thrown away. The script is
        // written before the timing starts.
        write_text(scratch(".full"),
                   ".output /dev/null\nSELECT sheet, phase, location, work_type, item_num, "
                   "description, quantity, units, labor FROM items ORDER BY sheet, phase, grp, "
                   "item;\n");
        bench_report("Item Summary full list of 20,000 items in 3 phases vs the sqlite3 shell "
                     "ordering them",
                     bench_time_pair(rounds, [&] { vol.build(ITEMS_FULL_LIST); },
                                     [&] {
                                         if (shell(database, scratch(".full")) != 0)
                                             abort();
                                     }),
                     1.0);
    }
    if (bench_pair_wanted("combined")) {
        // Lower-casing the number merges spellings that differ only in case. The smallest sheet
        // and phase of a group decide its place.
        write_text(scratch(".combined"),
                   ".output /dev/null\nSELECT item_num, units, labor, printf('%.2f', "
                   "sum(quantity)) FROM items GROUP BY lower(item_num), units, labor ORDER BY "
                   "min(sheet), min(phase);\n");
        bench_report("Item Summary combined by item # of 20,000 items vs the sqlite3 shell "
                     "grouping them",
                     bench_time_pair(rounds, [&] { vol.build(ITEMS_COMBINE_ITEM_NUM); },
                                     [&] {
                                         if (shell(database, scratch(".combined")) != 0)
                                             abort();
                                     }),
                     1.0);
    }
    // A pair that was not wanted leaves no script behind; unlink then fails and its result is
    // ignored.
    for (const char* suffix : {".sqlite", ".load", ".full", ".combined"})
        unlink(scratch(suffix).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
