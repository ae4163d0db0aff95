// The combined PDF of an export beside tiff2pdf: 100 Group 4 plan sheets
// (18 x 24 inches at 200 dpi, 3,600 x 4,800 pixels) kept as TIFF files, as
// the file cache and a local project keep them, each read and added as
// the next page of one PDF by the step the export runs per sheet
// (volume_aux__add_pdf_page), with the outline of sheet names; beside
// `tiff2pdf` writing one PDF of the same sheets from one multi-page TIFF
// (made by tiffcp beforehand, untimed). tiff2pdf passes the Group 4 data
// through; the export decodes each sheet and encodes it again.
#include "bench/bench_pairs.h"

#include "core/records/session_info.h"
#include "imaging/pdf_writer.h"
#include "imaging/tiff_image.h"
#include "volume/download_files.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kSheets = 100;
const int kWidth = 3600, kHeight = 4800, kDpi = 200;

std::string folder;
std::vector<std::string> sheets;

void set(std::vector<unsigned char>& bits, int row, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            bits[(size_t)y * row + x / 8] |= (unsigned char)(0x80 >> (x % 8));
}

// Sheet `n`: a frame, walls on a grid, lettering that differs per sheet.
void write_sheet(const std::string& path, unsigned n)
{
    const int row = (kWidth + 7) / 8;
    std::vector<unsigned char> bits((size_t)row * kHeight, 0);
    set(bits, row, 0, kWidth, 0, 8);
    set(bits, row, 0, kWidth, kHeight - 8, kHeight);
    set(bits, row, 0, 8, 0, kHeight);
    set(bits, row, kWidth - 8, kWidth, 0, kHeight);
    for (int y = 400; y < kHeight; y += 400)
        set(bits, row, 0, kWidth, y, y + 4);
    for (int x = 600; x < kWidth; x += 600)
        set(bits, row, x, x + 4, 0, kHeight);
    unsigned seed = 12345 + n * 7919;
    for (int y = 20; y < kHeight - 40; y += 30)
        for (int i = 0; i < 30; ++i) {
            seed = seed * 1103515245 + 12345;
            int x = 10 + (int)((seed >> 8) % (kWidth - 40));
            set(bits, row, x, x + 2 + (int)(seed % 14), y, y + 16);
        }
    if (!c_tiff_write_g4(path.c_str(), nullptr, kWidth, kHeight, kDpi, 1, 0, bits.data()))
        std::abort();
}

void prepare()
{
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_export_bench_XXXXXX";
    if (!mkdtemp(&folder[0]))
        std::abort();
    std::vector<std::string> tiffcp = {"tiffcp"};
    for (int n = 0; n < kSheets; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/sheet_%03d.tif", n + 1);
        sheets.push_back(folder + name);
        write_sheet(sheets.back(), (unsigned)n);
        tiffcp.push_back(sheets.back());
    }
    tiffcp.push_back(folder + "/all.tif");
    if (bench_run(tiffcp) != 0)
        std::abort();
}

void export_combined(session_info* session)
{
    std::string path = folder + "/export.pdf";
    pdf_writer* writer = pdf_writer_open(path.c_str(), kSheets, "Kendavor", true);
    if (!writer)
        std::abort();
    for (int n = 0; n < kSheets; ++n) {
        std::string title = "A-" + std::to_string(101 + n);
        if (volume_aux__add_pdf_page(session, writer, 0, title.c_str(), sheets[n].c_str()) != 1)
            std::abort();
    }
    if (pdf_writer_close(writer) != 1)
        std::abort();
}

void tiff2pdf()
{
    if (bench_run({"tiff2pdf", "-o", folder + "/tiff2pdf.pdf", folder + "/all.tif"}) != 0)
        std::abort();
}

// A session that exports combined PDFs, its scratch files in the folder.
std::unique_ptr<session_info> export_session()
{
    auto session = std::make_unique<session_info>();
    session->download_type = DOWNLOAD_VOLUME_PDF;
    std::snprintf(session->tmp_zip_path, sizeof session->tmp_zip_path, "%s/", folder.c_str());
    return session;
}

void pairs()
{
    if (!bench_pair_wanted("export: combined PDF of 100 Group 4 sheets vs tiff2pdf"))
        return;
    auto session = export_session();
    bench_ratio r = bench_time_pair(bench_rounds(), [&] { export_combined(session.get()); },
                                    tiff2pdf);
    bench_report("export: combined PDF of 100 Group 4 sheets vs tiff2pdf", r, 6.0);
}

void BM_ExportCombinedPdf_100Group4Sheets(benchmark::State& state)
{
    auto session = export_session();
    for (auto _ : state)
        export_combined(session.get());
}
BENCHMARK(BM_ExportCombinedPdf_100Group4Sheets)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    prepare();
    int code = bench_main(argc, argv, pairs);
    bench_run({"rm", "-rf", folder});
    return code;
}
