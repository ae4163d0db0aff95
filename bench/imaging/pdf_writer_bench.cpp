// Writing a 40-page PDF of Group 4 plan sheets at 300 dpi (24 x 36 inches,
// 7,200 x 10,800 pixels, handed over as 8-bit grey) beside the I/O floor:
// `cp` of 40 Group 4 TIFF files of the same sheets, and `cp` of the PDF
// itself (the same bytes the writer produces, without any encoding); and
// libtiff encoding the 40 sheets as Group 4 TIFF files (the codec floor).
#include "imaging/pdf_writer.h"
#include "imaging/tiff_image.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const int kPages = 40;
const int kWidth = 7200, kHeight = 10800, kDpi = 300;

// The scratch folder of the run, removed with everything in it at exit.
struct scratch {
    std::string path;
    scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_pdf_bench_XXXXXX";
        if (!mkdtemp(&path[0]))
            std::abort();
    }
    ~scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
};

const std::string& folder()
{
    static scratch run;
    return run.path;
}

void fill(std::vector<uint8_t>& grey, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            grey[(size_t)y * kWidth + x] = 0;
}

// A plan-like sheet: frame, a grid of walls, a diagonal, lettering and a
// title block, black on white.
const std::vector<uint8_t>& sheet()
{
    static std::vector<uint8_t> grey;
    if (!grey.empty())
        return grey;
    grey.assign((size_t)kWidth * kHeight, 255);
    fill(grey, 0, kWidth, 0, 12);
    fill(grey, 0, kWidth, kHeight - 12, kHeight);
    fill(grey, 0, 12, 0, kHeight);
    fill(grey, kWidth - 12, kWidth, 0, kHeight);
    for (int y = 600; y < kHeight; y += 600)
        fill(grey, 0, kWidth, y, y + 6);
    for (int x = 900; x < kWidth; x += 900)
        fill(grey, x, x + 6, 0, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        int x = (y * 2) % (kWidth - 2);
        fill(grey, x, x + 2, y, y + 1);
    }
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; y += 40)
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245 + 12345;
            int x = (int)((seed >> 8) % (kWidth - 30));
            fill(grey, x, x + 3 + (int)(seed % 20), y, y + 24);
        }
    fill(grey, kWidth - 2400, kWidth - 2396, kHeight - 900, kHeight - 12);
    return grey;
}

void BM_PdfWriter_40Group4Pages(benchmark::State& state)
{
    const std::vector<uint8_t>& grey = sheet();
    std::string path = folder() + "/plans.pdf";
    for (auto _ : state) {
        pdf_writer* writer = pdf_writer_open(path.c_str(), kPages, "Kendavor", true);
        if (!writer)
            std::abort();
        for (int page = 0; page < kPages; ++page) {
            std::string title = "A-" + std::to_string(101 + page);
            if (pdf_writer_add_page(writer, grey.data(), kWidth, kHeight, 8, true, kDpi, page % 4,
                                    title.c_str()) != 1)
                std::abort();
        }
        if (pdf_writer_close(writer) != 1)
            std::abort();
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    state.counters["pdf_MB"] = (double)std::ftell(file) / 1e6;
    std::fclose(file);
}
BENCHMARK(BM_PdfWriter_40Group4Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The codec floor: libtiff encoding the same 40 sheets as Group 4 TIFF files.
void BM_Group4Tiff_40Sheets(benchmark::State& state)
{
    const std::vector<uint8_t>& grey = sheet();
    const std::string path = folder() + "/encoded.tif";
    for (auto _ : state)
        for (int page = 0; page < kPages; ++page)
            if (!c_tiff_write_g4(path.c_str(), nullptr, kWidth, kHeight, kDpi, 8, 0, grey.data()))
                std::abort();
}
BENCHMARK(BM_Group4Tiff_40Sheets)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Cp_40Group4Tiffs(benchmark::State& state)
{
    const std::string source = folder() + "/tiffs", target = folder() + "/tiffs_copy";
    std::system(("mkdir -p '" + source + "'").c_str());
    const std::string first = source + "/sheet_00.tif";
    if (!c_tiff_write_g4(first.c_str(), nullptr, kWidth, kHeight, kDpi, 8, 0, sheet().data()))
        std::abort();
    for (int page = 1; page < kPages; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "/sheet_%02d.tif", page);
        std::system(("cp '" + first + "' '" + source + name + "'").c_str());
    }
    for (auto _ : state) {
        std::system(("rm -rf '" + target + "'").c_str());
        if (std::system(("cp -r '" + source + "' '" + target + "'").c_str()) != 0)
            std::abort();
    }
}
BENCHMARK(BM_Cp_40Group4Tiffs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Cp_ThePdf(benchmark::State& state)
{
    const std::string source = folder() + "/plans.pdf", target = folder() + "/plans_copy.pdf";
    if (access(source.c_str(), F_OK) != 0)
        state.SkipWithError("run BM_PdfWriter_40Group4Pages first");
    for (auto _ : state)
        if (std::system(("cp '" + source + "' '" + target + "'").c_str()) != 0)
            std::abort();
}
BENCHMARK(BM_Cp_ThePdf)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
