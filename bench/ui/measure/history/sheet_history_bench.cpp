// The dated entries of the Sheet History for a sheet whose annotations
// have 10,000 revisions (1,000 annotations of ten revisions each, one in
// ten of the last revisions hidden later): the item database's history
// table refilled from the measurement store and read back in time order,
// beside the sqlite3 shell inserting the same rows into the same table
// and selecting them in the same order.
#include "bench/bench_pairs.h"

#include "core/util_array.h"
#include "core/util_file.h"
#include "core/records/vector_saved.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/item_db.h"
#include "ui/measure/history_rules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { ANNOTATIONS = 1000, REVISIONS = 10, SHEET = 7 };

const unsigned int FIRST_TIME = 1700000000;

// Revision r of annotation a is drawn at FIRST_TIME + 10 * (r * ANNOTATIONS + a).
vector_saved* revised_store()
{
    vector_saved* store = vector_saved__new(1);
    for (int a = 1; a <= ANNOTATIONS; a++)
        for (int r = 0; r < REVISIONS; r++) {
            if (util_array_reserve(store->annotation_count + 1, &store->annotations,
                                   &store->annotation_capacity) != 1)
                abort();
            saved_annot& record = store->annotations[store->annotation_count++];
            record.annot_id = a;
            record.sheet_id = SHEET;
            record.type = 1 + a % 5;
            record.rev = r;
            record.when = FIRST_TIME + 10 * (unsigned int)(r * ANNOTATIONS + a);
            if (r == REVISIONS - 1 && a % 10 == 0)
                record.when_hid = record.when + 5;
            record.text = strdup("Revised note");
        }
    return store;
}

std::string scratch_path(const char* suffix)
{
    const char* folder = getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/kd_history_bench_" +
           std::to_string(getpid()) + suffix;
}

// The shell's script: the same table, the same rows inserted one by one
// (as the history's own inserts are), then selected in time order.
std::string shell_script(const std::vector<history_entry>& entries)
{
    std::string sql = "CREATE TABLE annot_history ( time INT, action TEXT, type TEXT, PRIMARY KEY "
                      "( time )) WITHOUT ROWID, STRICT;\n";
    for (const history_entry& e : entries)
        sql += "INSERT INTO annot_history VALUES (" + std::to_string(e.time) + ", '" + e.action +
               "', '" + e.type + "');\n";
    sql += ".output /dev/null\nSELECT time, action, type FROM annot_history ORDER BY time;\n";
    const std::string path = scratch_path(".sql");
    if (util_write_file(path.c_str(), (int)sql.size(), sql.data()) != (int)sql.size())
        abort();
    return path;
}

struct history_database {
    sqlite3* db = nullptr;
    history_database()
    {
        if (!item_db__open(&db))
            abort();
    }
    ~history_database() { item_db__close(&db); }
};

void BM_SheetHistoryOf10000Revisions(benchmark::State& state)
{
    vector_saved* store = revised_store();
    history_database database;
    size_t count = 0;
    for (auto _ : state) {
        std::vector<history_entry> entries;
        if (!annot_history_build(&database.db, store, SHEET, &entries))
            abort();
        count = entries.size();
    }
    state.counters["entries"] = (double)count;
    vector_saved__free(store);
}
BENCHMARK(BM_SheetHistoryOf10000Revisions)->Unit(benchmark::kMillisecond)->Iterations(3);

void pairs()
{
    vector_saved* store = revised_store();
    history_database database;
    std::vector<history_entry> entries;
    if (!annot_history_build(&database.db, store, SHEET, &entries) ||
        entries.size() != ANNOTATIONS * REVISIONS + ANNOTATIONS / 10) {
        fprintf(stderr, "the history holds %zu entries\n", entries.size());
        abort();
    }
    const std::string script = shell_script(entries);
    bench_report("the Sheet History of 10,000 annotation revisions vs the sqlite3 shell inserting and "
                 "selecting the same rows",
                 bench_time_pair(bench_rounds(),
                                 [&] {
                                     std::vector<history_entry> built;
                                     if (!annot_history_build(&database.db, store, SHEET, &built))
                                         abort();
                                 },
                                 [&] {
                                     if (bench_run({"sqlite3", "-batch", "-init", script, ":memory:",
                                                    ".quit"}) != 0)
                                         abort();
                                 }),
                 2.0);
    unlink(script.c_str());
    vector_saved__free(store);
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
