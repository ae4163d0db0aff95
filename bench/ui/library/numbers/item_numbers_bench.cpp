// The next free item number when the first 10,000 numbers of the
// generator are taken by library entries.
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_string.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/store/library_db.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The bridges the library reaches, quiet: nothing is shown here.
int MessageBox_replace(const char*, const char*, int, wxWindow*) { return MB_OK; }
const char* app_title(int, const char*) { return "Kendavor"; }
int yield_check_cancel() { return 0; }

// Numbers 1 to USED are taken, so the search has to pass them all and stop at USED + 1.
enum { USED = 10000 };

static void BM_NextFreePastUsedNumbers(benchmark::State& state)
{
    session_info* s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    v->current_phase = -1;
    if (!item_db__open(&s->item_db))
        abort();
    item_db__exec(&s->item_db, "BEGIN");
    // One zeroed record serves for all the inserts; each pass overwrites the same four fields and
    // the rest stay zero.
    measure_item* item = static_cast<measure_item*>(calloc(1, sizeof(measure_item)));
    for (int i = 1; i <= USED; ++i) {
        item->entry_id = i;
        // Odd numbers get "K-" and even ones "k-", as in "K-1" and "k-2". The expected result is
        // reached only if the search ignores case; otherwise it would stop at "K-2" and the check
        // below would abort.
        snprintf(item->item_num, sizeof item->item_num, "%s%d", i % 2 ? "K-" : "k-", i);
        snprintf(item->description, sizeof item->description, "Entry %d", i);
        util_strncpy(item->units, "LF", sizeof item->units);
        if (!library_db__insert_entry(&s->item_db, item))
            abort();
    }
    item_db__exec(&s->item_db, "COMMIT");
    free(item);
    util_strncpy(s->item_num_gen.prefix, "K-", sizeof s->item_num_gen.prefix);
    for (auto _ : state) {
        // Set back on each pass so that every search starts from the first taken number instead of
        // where the last one ended.
        s->item_num_gen.next_number = 1;
        if (!item_num_next_free(s, v) || strcmp(s->item_num_gen.result, "K-10001") != 0)
            abort();
    }
    // The database handle lives inside the session, so it is closed before the session is freed.
    item_db__close(&s->item_db);
    free(v);
    free(s);
}
BENCHMARK(BM_NextFreePastUsedNumbers)->Unit(benchmark::kMillisecond);
