// The duplicates list and renumbering over the 20,000 own entries of a
// 100,000-entry library (the other 80,000 belong to a shared library),
// each beside the sqlite3 shell doing the same work on a copy of the same
// database: the grouping query that finds item numbers whose descriptions
// differ, and one UPDATE numbering the own entries in tag order. Both
// sides' results are compared once before the rounds.
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_file.h"
#include "ui/library/library_dupes.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

#include "bench/bench_pairs.h"
#include "bench/ui/library/library_bench_file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The bridges the library reaches, quiet: nothing is shown here.
int MessageBox_replace(const char*, const char*, int, wxWindow*) { return MB_OK; }
const char* app_title(int, const char*) { return "Kendavor"; }
int yield_check_cancel() { return 0; }

namespace {

enum { OWN_COUNT = ENTRY_COUNT / 5 };

struct own_library {
    session_info* session;
    vector* vec;
};

// The library file loaded, four entries in five moved to a shared library,
// and the own entries given item numbers in groups of three, one in ten of
// them with a description its group shares and one in a hundred without
// a number.
own_library load_own()
{
    own_library library;
    library.session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    library.vec = static_cast<vector*>(calloc(1, sizeof(vector)));
    library.vec->current_phase = -1;
    library.vec->library_path = strdup(library_file_path().c_str());
    sqlite3** db = &library.session->item_db;
    if (!item_db__open(db) ||
        !load_library(db, library.vec, nullptr, 0, 0, nullptr, 0, nullptr, nullptr) ||
        !item_db__exec(db, "UPDATE entries SET source_id = 1 WHERE entry_id % 5 != 0") ||
        !item_db__exec(db, "UPDATE entries SET item_num = 'D-' || (entry_id / 15) WHERE source_id = 0") ||
        !item_db__exec(db, "UPDATE entries SET item_desc = 'Shared text' "
                           "WHERE source_id = 0 AND entry_id % 10 = 0") ||
        !item_db__exec(db, "UPDATE entries SET item_num = NULL WHERE source_id = 0 AND entry_id % 500 = 0"))
        abort();
    return library;
}

void unload(own_library* library)
{
    unload_library(library->session, library->vec);
    item_db__close(&library->session->item_db);
    free(library->vec->library_path);
    free(library->vec);
    free(library->session);
}

std::string scratch(const char* suffix)
{
    return library_file_path() + suffix;
}

void write_text(const std::string& path, const std::string& text)
{
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
}

void copy_database(own_library* library, const std::string& path)
{
    unlink(path.c_str());
    if (!item_db__exec(&library->session->item_db, ("VACUUM INTO '" + path + "'").c_str()))
        abort();
}

// Runs the sqlite3 shell on `database` with the commands of `script`.
int shell(const std::string& database, const std::string& script)
{
    return bench_run({"sqlite3", "-batch", "-init", script, database, ".quit"});
}

std::string read_text(const std::string& path)
{
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        abort();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

// The rows the shell's grouping query gives: entries without a number, and
// the entries of every number (none holding "---") whose descriptions
// differ, ASCII case ignored on both.
const char* const DUPES_SQL =
    "SELECT coalesce(item_num, ''), coalesce(item_desc, '') FROM entries WHERE source_id = 0 AND "
    "(item_num IS NULL OR lower(item_num) IN (SELECT lower(item_num) FROM entries WHERE "
    "source_id = 0 AND item_num IS NOT NULL AND item_num NOT LIKE '%---%' GROUP BY lower(item_num) "
    "HAVING count(DISTINCT lower(item_desc)) > 1)) GROUP BY coalesce(item_num, ''), "
    "coalesce(item_desc, '')";

// The shell's renumbering: the own entries' numbers cleared and given
// "RN1", "RN2" ... in the order of their tags, then entry ids.
const char* const RENUMBER_SQL =
    "BEGIN; UPDATE entries SET item_num = NULL WHERE source_id = 0; "
    "WITH numbered AS (SELECT entry_id, row_number() OVER (ORDER BY tag_1 NULLS LAST, tag_2 NULLS "
    "LAST, tag_3 NULLS LAST, entry_id) AS n FROM entries WHERE source_id = 0) "
    "UPDATE entries SET item_num = 'RN' || numbered.n FROM numbered "
    "WHERE entries.source_id = 0 AND entries.entry_id = numbered.entry_id; COMMIT;";

const char* const OWN_NUMBERS_SQL =
    "SELECT entry_id, item_num FROM entries WHERE source_id = 0 ORDER BY entry_id";

std::string sorted_lines(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The shell's rows ("number|description" lines), sorted.
std::string shell_dupes_text(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = read_text(path);
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return sorted_lines(lines);
}

// Our list of duplicates as the same lines, sorted, blank group
// separators left out.
std::string our_dupes_text(own_library* library)
{
    std::vector<dupe_row> rows;
    if (!library_dupes__search(&library->session->item_db, &rows))
        abort();
    std::vector<std::string> lines;
    for (const dupe_row& row : rows)
        if (!row.item_num.empty() || !row.description.empty())
            lines.push_back(row.item_num + "|" + row.description);
    return sorted_lines(lines);
}

void restart_generator(session_info* session, vector* vec)
{
    memset(&session->item_num_gen, 0, sizeof session->item_num_gen);
    strcpy(session->item_num_gen.prefix, "RN");
    session->item_num_gen.next_number = 1;
    if (!item_num_next_free(session, vec))
        abort();
}

void renumber(own_library* library)
{
    restart_generator(library->session, library->vec);
    if (library__renumber(library->session, library->vec, nullptr) != 1)
        abort();
}

// Both sides' results are the same, or the figures mean nothing.
void check_same_results(own_library* library, const std::string& copy)
{
    write_text(scratch(".dupes"), ".output " + scratch(".dupes.out") + "\n" + DUPES_SQL + ";\n");
    if (shell(copy, scratch(".dupes")) != 0)
        abort();
    std::string shell_rows = shell_dupes_text(scratch(".dupes.out"));
    if (shell_rows != our_dupes_text(library) || shell_rows.size() < (size_t)OWN_COUNT) {
        fprintf(stderr, "the duplicates lists differ\n");
        abort();
    }
    own_library ours = load_own();
    renumber(&ours);
    std::string our_copy = scratch(".ours.sqlite");
    copy_database(&ours, our_copy);
    unload(&ours);
    write_text(scratch(".renumber"), std::string(RENUMBER_SQL) + "\n");
    write_text(scratch(".numbers"), ".output " + scratch(".numbers.out") + "\n" + OWN_NUMBERS_SQL + ";\n");
    std::string their_copy = scratch(".theirs.sqlite");
    copy_database(library, their_copy);
    if (shell(their_copy, scratch(".renumber")) != 0 || shell(their_copy, scratch(".numbers")) != 0)
        abort();
    std::string theirs = read_text(scratch(".numbers.out"));
    if (shell(our_copy, scratch(".numbers")) != 0 || read_text(scratch(".numbers.out")) != theirs) {
        fprintf(stderr, "the renumbered item numbers differ\n");
        abort();
    }
}

void BM_DuplicatesOfOwnEntries(benchmark::State& state)
{
    own_library library = load_own();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<dupe_row> found;
        if (!library_dupes__search(&library.session->item_db, &found))
            abort();
        rows = found.size();
    }
    state.counters["rows"] = (double)rows;
    unload(&library);
}
BENCHMARK(BM_DuplicatesOfOwnEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenumberOwnEntries(benchmark::State& state)
{
    own_library library = load_own();
    for (auto _ : state)
        renumber(&library);
    state.counters["entries"] = OWN_COUNT;
    unload(&library);
}
BENCHMARK(BM_RenumberOwnEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void pairs()
{
    const int rounds = bench_rounds();
    own_library library = load_own();
    std::string copy = scratch(".own.sqlite");
    copy_database(&library, copy);
    check_same_results(&library, copy);
    if (bench_pair_wanted("duplicates")) {
        write_text(scratch(".dupes"), ".output /dev/null\n" + std::string(DUPES_SQL) + ";\n");
        bench_report("list the duplicates among 20,000 own entries of 100,000 vs the sqlite3 shell's "
                     "grouping query",
                     bench_time_pair(rounds,
                                     [&] {
                                         std::vector<dupe_row> rows;
                                         if (!library_dupes__search(&library.session->item_db, &rows))
                                             abort();
                                     },
                                     [&] {
                                         if (shell(copy, scratch(".dupes")) != 0)
                                             abort();
                                     }),
                     2);
    }
    if (bench_pair_wanted("renumber")) {
        bench_report("renumber 20,000 own entries of 100,000 vs the sqlite3 shell's numbering UPDATE",
                     bench_time_pair(rounds, [&] { renumber(&library); },
                                     [&] {
                                         if (shell(copy, scratch(".renumber")) != 0)
                                             abort();
                                     }),
                     3);
    }
    unload(&library);
    for (const char* suffix : {".own.sqlite", ".ours.sqlite", ".theirs.sqlite", ".dupes", ".dupes.out",
                               ".renumber", ".numbers", ".numbers.out"})
        unlink(scratch(suffix).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
