// Loading a large own library file into the item database, and the list
// query of the library window over it for one unit system; each beside the
// sqlite3 shell doing the same work (importing the same rows into the same
// schema, running the same SELECT over a copy of the same database).
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

#include "bench/bench_pairs.h"
#include "bench/ui/library/library_bench_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// Both pointers are owned by whoever called load(), and unload() releases them. Copying the struct
// copies only the pointers, so just one copy may be unloaded.
struct loaded_library {
    session_info* session;
    vector* vec;
};

static loaded_library load()
{
    loaded_library library;
    // calloc leaves each field zero or null, and load() itself then sets only the library path and
    // the database handle.
    library.session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    library.vec = static_cast<vector*>(calloc(1, sizeof(vector)));
    library.vec->library_path = strdup(library_file_path().c_str());
    // The database has to be open before the file is loaded into it, and || skips the load when
    // the open fails. Aborting keeps a failed load from being timed as a fast one.
    if (!item_db__open(&library.session->item_db) ||
        !load_library(&library.session->item_db, library.vec, nullptr, 0, 0, nullptr, 0, nullptr, nullptr))
        abort();
    return library;
}

static void unload(loaded_library* library)
{
    // This comes first because it still needs the session, the vector and the open database. The
    // path is freed before the vector that holds it, and the handle is closed before the session
    // that holds it.
    unload_library(library->session, library->vec);
    item_db__close(&library->session->item_db);
    free(library->vec->library_path);
    free(library->vec);
    free(library->session);
}

static void BM_LoadLibraryFile(benchmark::State& state)
{
    // Called once ahead of the loop so that anything done only on a first call stays out of the
    // timing.
    library_file_path();
    for (auto _ : state) {
        loaded_library library = load();
        // Only load() is timed here, whereas the "load" pair below times the unload as well.
        state.PauseTiming();
        unload(&library);
        state.ResumeTiming();
    }
    state.counters["entries"] = ENTRY_COUNT;
}
BENCHMARK(BM_LoadLibraryFile)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ListQueryForOneUnit(benchmark::State& state)
{
    loaded_library library = load();
    // Declared outside the loop so the counter can report what the last query returned.
    int rows = 0;
    for (auto _ : state) {
        item_db_rows result;
        rows = library_db__select_list(&library.session->item_db, "feet", nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &result);
        // Freed on each pass, within the timing, so results don't pile up over the iterations.
        item_db__free_rows(&result);
    }
    state.counters["rows"] = rows;
    unload(&library);
}
BENCHMARK(BM_ListQueryForOneUnit)->Unit(benchmark::kMillisecond)->Iterations(5);


// Runs the sqlite3 shell on `database` with the commands of `script`.
static int shell(const std::string& database, const std::string& script)
{
    // The -init script runs first, then .quit ends the shell so it doesn't wait for input. Callers
    // take a nonzero result as failure.
    return bench_run({"sqlite3", "-batch", "-init", script, database, ".quit"});
}

static std::string scratch(const char* suffix)
{
    // The same suffix gives the same path each time, so a file can be written in one place and
    // named again in another.
    return library_file_path() + suffix;
}

static void write_text(const std::string& path, const std::string& text)
{
    // A short write aborts too, since a truncated script or row file would make the shell do less
    // work.
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
}

// The same rows as tab-separated text and the shell script that imports
// them into the entries table of the same schema.
static std::string import_script(loaded_library* library)
{
    item_db_rows rows;
    // Zero is refused along with errors, so an empty table can't produce an empty import.
    if (item_db__query(&library->session->item_db, "SELECT * FROM entries", &rows) <= 0)
        abort();
    std::string tsv;
    for (int i = 0; i < rows.count; ++i)
        tsv.append(rows.rows[i]).push_back('\n');
    item_db__free_rows(&rows);
    write_text(scratch(".tsv"), tsv);
    // sqlite_master keeps the table's CREATE statement, and exactly one row must match the name.
    if (item_db__query(&library->session->item_db,
                       "SELECT sql FROM sqlite_master WHERE name = 'entries'", &rows) != 1)
        abort();
    // The stored statement has no closing semicolon, so one is added. The tab mode must be set
    // before .import, which splits the columns by it. The text is copied into the string before
    // the rows are freed.
    std::string script = std::string(rows.rows[0]) + ";\n.mode tabs\n.import " + scratch(".tsv") +
                         " entries\n";
    item_db__free_rows(&rows);
    write_text(scratch(".import"), script);
    return scratch(".import");
}

static void pairs()
{
    const int rounds = bench_rounds();
    // Loaded once, outside the timing, and kept open for both pairs: the first exports its rows,
    // the second copies and queries it.
    loaded_library library = load();
    if (bench_pair_wanted("load")) {
        std::string script = import_script(&library);
        bench_report("load the 100,000-entry library file vs the sqlite3 shell importing its rows",
                     bench_time_pair(rounds,
                                     [&] {
                                         loaded_library other = load();
                                         unload(&other);
                                     },
                                     [&] {
                                         // An in-memory database starts empty each round, so the
                                         // script's CREATE TABLE never meets an existing table.
                                         if (shell(":memory:", script) != 0)
                                             abort();
                                     }),
                     2);
    }
    if (bench_pair_wanted("list")) {
        std::string copy = scratch(".sqlite");
        // VACUUM INTO refuses a target that already has content, so a copy left by an earlier run
        // is removed first. A missing file does no harm, hence the unchecked result.
        unlink(copy.c_str());
        if (!item_db__exec(&library.session->item_db, ("VACUUM INTO '" + copy + "'").c_str()))
            abort();
        // The same filter as the timed query below, "feet" and six nulls, so both sides select the
        // same rows.
        std::string sql = library_db__list_sql("feet", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Sending the output to /dev/null keeps terminal printing out of the shell's time.
        write_text(scratch(".select"), ".output /dev/null\n" + sql + ";\n");
        bench_report("list the entries of one unit (70,000 rows) vs the sqlite3 shell's SELECT",
                     bench_time_pair(rounds,
                                     [&] {
                                         item_db_rows rows;
                                         if (library_db__select_list(&library.session->item_db, "feet",
                                                                     nullptr, nullptr, nullptr, nullptr,
                                                                     nullptr, nullptr, &rows) <= 0)
                                             abort();
                                         item_db__free_rows(&rows);
                                     },
                                     [&] {
                                         // Each round starts a new process, so the shell's time
                                         // includes its start-up and opening the copy.
                                         if (shell(copy, scratch(".select")) != 0)
                                             abort();
                                     }),
                     1.5);
    }
    unload(&library);
}

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
