// Side-by-side ratios for the benchmark programs: our workload and the
// library or program it stands on, run back to back in rounds (the order
// alternating from round to round), so that the load of a shared machine
// falls on both and cancels out of their ratio. Each program prints its
// ratios as table lines that scripts/bench collects:
//
//   PAIR<TAB>workload<TAB>median<TAB>min<TAB>max<TAB>goal<TAB>rounds
//
// Times are wall-clock seconds of the steady clock; peak memory is the
// maximum resident set of a child process (wait4).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// The median, smallest and largest of a set of ratios.
struct bench_ratio {
    double median;
    double low;
    double high;
    int rounds;
    double ours;  // median seconds of ours (timed pairs only, else 0)
    double base;  // median seconds of the library's
};

// Rounds of each pair: KD_BENCH_ROUNDS when set (at least 5), else 7.
inline int bench_rounds()
{
    const char* text = std::getenv("KD_BENCH_ROUNDS");
    int rounds = text ? std::atoi(text) : 7;
    return rounds < 5 ? 5 : rounds;
}

// Whether the pair named `workload` is to run: KD_BENCH_PAIR_FILTER, when
// set, is a piece of text that the names of the pairs to run contain.
inline bool bench_pair_wanted(const char* workload)
{
    const char* filter = std::getenv("KD_BENCH_PAIR_FILTER");
    return !filter || !*filter || std::string(workload).find(filter) != std::string::npos;
}

// Seconds that one call of `work` takes.
inline double bench_seconds(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median (mean of the middle two for an even count), min and max.
inline bench_ratio bench_summarise(std::vector<double> ratios)
{
    bench_ratio r{0, 0, 0, (int)ratios.size(), 0, 0};
    if (ratios.empty())
        return r;
    std::sort(ratios.begin(), ratios.end());
    size_t n = ratios.size();
    r.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    r.low = ratios.front();
    r.high = ratios.back();
    return r;
}

// Runs `rounds` rounds of `ours` and `base`, each once per round, the one
// that goes first alternating; the ratios of their times. `before_each`,
// when given, runs untimed before every timed run of either side.
inline bench_ratio bench_time_pair(int rounds, const std::function<void()>& ours,
                                   const std::function<void()>& base,
                                   const std::function<void()>& before_each = nullptr)
{
    std::vector<double> ratios, ours_times, base_times;
    auto timed = [&](const std::function<void()>& run) {
        if (before_each)
            before_each();
        return bench_seconds(run);
    };
    for (int i = 0; i < rounds; i++) {
        double a, b;
        if (i % 2 == 0) {
            a = timed(ours);
            b = timed(base);
        } else {
            b = timed(base);
            a = timed(ours);
        }
        ratios.push_back(b > 0 ? a / b : 0);
        ours_times.push_back(a);
        base_times.push_back(b);
    }
    bench_ratio r = bench_summarise(ratios);
    r.ours = bench_summarise(ours_times).median;
    r.base = bench_summarise(base_times).median;
    return r;
}

// Runs a program with an argument vector; its exit status (-1 when it
// could not start or did not exit), its peak resident memory in bytes in
// *peak_bytes when given.
inline int bench_run(const std::vector<std::string>& arguments, long long* peak_bytes = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        return -1;
    if (peak_bytes)
        *peak_bytes = (long long)usage.ru_maxrss * 1024;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Prints one table line and a line for people.
inline void bench_report(const char* workload, const bench_ratio& r, double goal)
{
    std::printf("PAIR\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%d\n", workload, r.median, r.low, r.high, goal,
                r.rounds);
    std::printf("  %s: %.2fx (min %.2f, max %.2f over %d rounds), goal <= %.2fx: %s\n", workload,
                r.median, r.low, r.high, r.rounds, goal, r.median <= goal ? "met" : "NOT met");
    if (r.ours > 0)
        std::printf("    median times: ours %.2f ms, the library's %.2f ms\n", r.ours * 1000,
                    r.base * 1000);
    std::fflush(stdout);
}

// The main of a benchmark program with side-by-side pairs: the Google
// benchmarks (skipped when KD_BENCH_PAIRS_ONLY is set), then `pairs`.
inline int bench_main(int argc, char** argv, void (*pairs)())
{
    benchmark::Initialize(&argc, argv);
    const char* only = std::getenv("KD_BENCH_PAIRS_ONLY");
    if (!(only && *only && *only != '0'))
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pairs();
    return 0;
}
