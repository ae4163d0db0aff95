// Loading a large own library file into the item database, and the list
// query of the library window over it for one unit system.
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

enum { ENTRY_COUNT = 100000 };

// A version 11 file of ENTRY_COUNT entries: 40% feet, 40% meters, 20%
// counts, spread over 50 x 10 tags, every tenth entry with an alias.
static const std::string& library_file_path()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char* folder = getenv("TMPDIR");
    char name[256];
    snprintf(name, sizeof name, "%s/kd_library_bench_XXXXXX", folder ? folder : "/tmp");
    int fd = mkstemp(name);
    if (fd < 0)
        abort();
    close(fd);
    path = name;
    std::string text = "library_ver=11\nnext_entry_id=" + std::to_string(ENTRY_COUNT + 1) +
                       "\nentry_count=" + std::to_string(ENTRY_COUNT) + "\n";
    const char* units[5] = {"feet", "feet", "meters", "meters", "each"};
    for (int i = 1; i <= ENTRY_COUNT; ++i) {
        char entry[2048];
        snprintf(entry, sizeof entry,
                 "entry:\nentry_id=%d\nraw_units=%s\nraw_desc=Length\nmult_1=1\nmult_var_1=\n"
                 "mult_2=1.25\nmult_var_2=\ndiv_1=1\ndiv_var_1=\ndiv_2=1\ndiv_var_2=\naddend=0\n"
                 "addend_var=\nlabor_unit=0.%d\nprec=2\nround=0\ntag1=Group %d\ntag2=Kind %d\n"
                 "tag3=\nitem_num=N-%d\ndesc=Item number %d with a description of usual "
                 "length\nvar_desc=\nunits=LF\nline_width=0\nline_width_var=\ncolor=%s\n"
                 "symbol_id=0\nend_entry\n",
                 i, units[i % 5], i % 97, i % 50, i % 10, i, i, i % 3 ? "" : "10,20,30");
        text += entry;
    }
    text += "symbol_count=0\ngeneric_desc_count=0\nalias_count=" + std::to_string(ENTRY_COUNT / 10) + "\n";
    for (int i = 10; i <= ENTRY_COUNT; i += 10)
        text += "alias:\nsource_id=0\nentry_id=" + std::to_string(i) +
                "\ntag1=Also\ntag2=\ntag3=\nend_alias\n";
    text += "end_library\n";
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
    return path;
}

struct loaded_library {
    session_info* session;
    vector* vec;
};

static loaded_library load()
{
    loaded_library library;
    library.session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    library.vec = static_cast<vector*>(calloc(1, sizeof(vector)));
    library.vec->library_path = strdup(library_file_path().c_str());
    if (!item_db__open(&library.session->item_db) ||
        !load_library(&library.session->item_db, library.vec, nullptr, 0, 0, nullptr, 0, nullptr, nullptr))
        abort();
    return library;
}

static void unload(loaded_library* library)
{
    unload_library(library->session, library->vec);
    item_db__close(&library->session->item_db);
    free(library->vec->library_path);
    free(library->vec);
    free(library->session);
}

static void BM_LoadLibraryFile(benchmark::State& state)
{
    library_file_path();
    for (auto _ : state) {
        loaded_library library = load();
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
    int rows = 0;
    for (auto _ : state) {
        item_db_rows result;
        rows = library_db__select_list(&library.session->item_db, "feet", nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &result);
        item_db__free_rows(&result);
    }
    state.counters["rows"] = rows;
    unload(&library);
}
BENCHMARK(BM_ListQueryForOneUnit)->Unit(benchmark::kMillisecond)->Iterations(5);

