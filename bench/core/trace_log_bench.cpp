// The trace log opens and closes its file for every line; this shows what a
// written line costs, and that a filtered detail line costs next to nothing.
#include "core/report_log.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

static std::string bench_log_path()
{
    return std::string(P_tmpdir) + "/kendavor_bench_progress_log.txt";
}

static void BM_TraceLineWritten(benchmark::State& state)
{
    std::string path = bench_log_path();
    report__set_level(REPORT_LEVEL_ALL, nullptr);
    for (auto _ : state)
        report__log(path.c_str(), "bench", 1, REPORT_TRACE, "a normal trace line", nullptr);
    std::remove(path.c_str());
}
BENCHMARK(BM_TraceLineWritten);

static void BM_DetailLineFiltered(benchmark::State& state)
{
    std::string path = bench_log_path();
    report__set_level(REPORT_LEVEL_MEDIUM, nullptr);
    for (auto _ : state)
        report__log(path.c_str(), "bench", 1, REPORT_DETAIL, "a detail line", nullptr);
}
BENCHMARK(BM_DetailLineFiltered);

