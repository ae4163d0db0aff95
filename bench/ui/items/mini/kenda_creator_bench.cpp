// A filter keystroke in the Kenda-Creator: the list rows of a store of
// 5,000 groups (1,000 kinds) and 20,000 items rebuilt for the filter, as
// each change of the filter field does, beside one pass over the groups'
// checksums, the least any rebuild must read.
#include "bench/bench_pairs.h"
#include "core/records/vector_saved.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_mini_rules.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

const int groups = 5000, kinds = 1000, items = 20000;

vector_saved* make_store()
{
    vector_saved* store = vector_saved__new(1);
    util_array_reserve(groups, &store->groups, &store->group_capacity);
    for (int g = 0; g < groups; g++) {
        measure_group& group = store->groups[store->group_count++];
        group.group_id = g + 1;
        group.sheet_id = g % 20 + 1;
        util_strncpy(group.units, "Feet", sizeof group.units);
        snprintf(group.compare_cksum, sizeof group.compare_cksum,
                 "%064x", (unsigned)(g % kinds) * 2654435761u);
        snprintf(group.work_type, sizeof group.work_type, "Work type %d", g % kinds % 40);
    }
    store->last_group_id = groups;
    util_array_reserve(items, &store->items, &store->item_capacity);
    for (int i = 0; i < items; i++) {
        measure_item& item = store->items[store->item_count++];
        item.item_id = i + 1;
        item.group_id = i % groups + 1;
        snprintf(item.item_num, sizeof item.item_num, "I-%d", i);
        snprintf(item.expanded_description, sizeof item.expanded_description,
                 "Carpet tile, broadloom grade %d, installed over pad", i % 997);
    }
    store->next_item_id = items + 1;
    return store;
}

vector_saved* store()
{
    static vector_saved* s = make_store();
    return s;
}

size_t keystroke(const char* filter)
{
    return measure_mini__list_rows(store(), "Feet", filter).size();
}

// Every checksum read whole once (an FNV-1a hash over its text): what any
// grouping of the kinds must at least look at.
size_t one_pass()
{
    size_t hash = 1469598103934665603ull;
    const vector_saved* s = store();
    for (int g = 0; g < s->group_count; g++)
        for (const char* c = s->groups[g].compare_cksum; *c; c++)
            hash = (hash ^ (unsigned char)*c) * 1099511628211ull;
    return hash;
}

void BM_FilterKeystroke(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(keystroke("grade 99"));
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_OnePassOverChecksums(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(one_pass());
}
BENCHMARK(BM_OnePassOverChecksums)->Unit(benchmark::kMicrosecond);

void pairs()
{
    const char* name = "Kenda-Creator filter keystroke, 5,000 groups and 20,000 items, vs one "
                       "pass over the groups' checksums";
    if (!bench_pair_wanted(name))
        return;
    volatile size_t sink = 0;
    bench_ratio r = bench_time_pair(
        bench_rounds(), [&] { sink = sink + keystroke("grade 99"); },
        [&] { sink = sink + one_pass(); });
    bench_report(name, r, 100.0);
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
