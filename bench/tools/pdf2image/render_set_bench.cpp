// Rendering a 20-page drawing set (24 x 36 inch sheets of line work and
// labels) at 300 dpi with the converter's extract_all, beside poppler's own
// pdftoppm rendering the same pages black and white at the same
// resolution. The converter writes Group 4 TIFFs, pdftoppm plain bitmaps.
// Colour mode 3 renders every page black and white; mode 1 first tests
// each page for colour. The ratios to pdftoppm are printed at the end.
//
// Then the side-by-side pairs on one dense drawing page made at run time
// (bench/tools/pdf2image/dense_drawing.h), the two commands interleaved:
// `pdf2image extract` black and white beside `pdftoppm -mono`, and in colour
// (JPEG quality 88) beside `pdftoppm -jpeg` at the same quality, with the
// peak memory of both.
#include "bench/bench_pairs.h"
#include "bench/tools/pdf2image/dense_drawing.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const int kPages = 20;

std::string scratch_folder()
{
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_bench_XXXXXX";
        if (!mkdtemp(&folder[0]))
            std::abort();
    }
    return folder;
}

const std::string& drawing_set()
{
    static std::string path;
    if (path.empty()) {
        std::vector<sample_page> pages(kPages);
        for (int i = 0; i < kPages; ++i) {
            pages[i].width_pt = 36 * 72;
            pages[i].height_pt = 24 * 72;
            pages[i].content = sample_drawing(pages[i].width_pt, pages[i].height_pt, 1500, i + 1);
        }
        path = scratch_folder() + "/drawing_set.pdf";
        if (!sample_pdf_write(path, pages))
            std::abort();
    }
    return path;
}

std::string output_folder()
{
    std::string folder = scratch_folder() + "/out";
    mkdir(folder.c_str(), 0700);
    return folder;
}

void empty_folder(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            unlink((folder + "/" + entry->d_name).c_str());
    closedir(dir);
}

// Runs a program with an argument vector; its exit status.
int run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Fastest whole run of each benchmark, in seconds.
std::map<std::string, double>& best_times()
{
    static std::map<std::string, double> times;
    return times;
}

void time_runs(benchmark::State& state, const std::string& name,
               const std::vector<std::string>& command)
{
    std::string out = output_folder();
    double best = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (run(command) != 0)
            state.SkipWithError("the program failed");
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        state.PauseTiming();
        empty_folder(out);
        state.ResumeTiming();
    }
    best_times()[name] = best;
    state.counters["pages_per_s"] = benchmark::Counter(kPages / best);
}

void BM_Converter_ExtractAll(benchmark::State& state)
{
    std::string mode = std::to_string(state.range(0));
    time_runs(state, "pdf2image mode " + mode,
              {std::string(KD_BUILD_DIR) + "/bin/pdf2image", "extract_all", drawing_set(), "300",
               mode, "1", output_folder() + "/sheet"});
}
BENCHMARK(BM_Converter_ExtractAll)->Arg(3)->Arg(1)->Iterations(3)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Pdftoppm_Mono(benchmark::State& state)
{
    time_runs(state, "pdftoppm",
              {"pdftoppm", "-r", "300", "-mono", drawing_set(), output_folder() + "/page"});
}
BENCHMARK(BM_Pdftoppm_Mono)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
// The dense page and the interleaved command pairs on it.
void dense_page_pairs()
{
    const std::string folder = scratch_folder();
    const std::string mono_pdf = folder + "/dense_mono.pdf", colour_pdf = folder + "/dense_colour.pdf";
    if (!dense_drawing_write(mono_pdf, false) || !dense_drawing_write(colour_pdf, true))
        std::abort();
    const std::string out = output_folder();
    const std::string converter = std::string(KD_BUILD_DIR) + "/bin/pdf2image";
    auto command = [](const std::vector<std::string>& arguments) {
        return [arguments] {
            if (bench_run(arguments) != 0)
                std::abort();
        };
    };
    const int rounds = bench_rounds();
    if (bench_pair_wanted("mono"))
        bench_report("pdf2image extract, dense page 300 dpi, black and white vs pdftoppm -mono",
                     bench_time_pair(rounds,
                                     command({converter, "extract", mono_pdf, "300", "3", "1",
                                              out + "/mono"}),
                                     command({"pdftoppm", "-r", "300", "-mono", "-singlefile",
                                              mono_pdf, out + "/mono_ppm"})),
                     1.1);
    if (bench_pair_wanted("colour"))
        bench_report("pdf2image extract, dense page 300 dpi, colour JPEG q88 vs pdftoppm -jpeg",
                     bench_time_pair(rounds,
                                     command({converter, "extract", colour_pdf, "300", "1", "1",
                                              out + "/colour"}),
                                     command({"pdftoppm", "-r", "300", "-jpeg", "-jpegopt",
                                              "quality=88", "-singlefile", colour_pdf,
                                              out + "/colour_ppm"})),
                     1.1);
    // The rusage peak of a child counts the memory of this process at the
    // start too, which is small here beside a page image.
    std::vector<double> memory;
    for (int i = 0; i < rounds && bench_pair_wanted("colour memory"); i++) {
        long long ours = 0, theirs = 0;
        if (bench_run({converter, "extract", colour_pdf, "300", "1", "1", out + "/colour"},
                      &ours) != 0 ||
            bench_run({"pdftoppm", "-r", "300", "-jpeg", "-jpegopt", "quality=88",
                       "-singlefile", colour_pdf, out + "/colour_ppm"},
                      &theirs) != 0)
            std::abort();
        memory.push_back((double)ours / (double)theirs);
        if (i == 0)
            std::printf("  colour peak memory: pdf2image %.0f MiB, pdftoppm %.0f MiB\n",
                        ours / 1048576.0, theirs / 1048576.0);
    }
    if (!memory.empty())
        bench_report("pdf2image extract colour, peak memory vs pdftoppm -jpeg",
                     bench_summarise(memory), 1.0);
    empty_folder(out);
    std::remove(mono_pdf.c_str());
    std::remove(colour_pdf.c_str());
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* only = std::getenv("KD_BENCH_PAIRS_ONLY");
    const bool pairs_only = only && *only && *only != '0';
    if (!pairs_only)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dense_page_pairs();
    const std::map<std::string, double>& times = best_times();
    auto engine = times.find("pdftoppm");
    if (engine != times.end())
        for (const auto& entry : times)
            if (entry.first != "pdftoppm")
                std::printf("%s: best %.2f s, %.2f x pdftoppm's best %.2f s\n",
                            entry.first.c_str(), entry.second, entry.second / engine->second,
                            engine->second);
    std::string folder = scratch_folder();
    empty_folder(folder + "/out");
    rmdir((folder + "/out").c_str());
    if (!pairs_only)
        std::remove(drawing_set().c_str());
    rmdir(folder.c_str());
    return 0;
}
