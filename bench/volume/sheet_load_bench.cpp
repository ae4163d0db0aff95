// Making a server sheet current from the file cache: volume_sheet__set of a
// 36 x 24 in, 400 dpi Group 4 sheet (14,400 x 9,600) whose copy is cached,
// beside decoding the same file with libtiff alone (the floor: every strip
// decoded into one-bit rows).
//
// Needs an X display (xvfb-run).
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/tiff_image.h"
#include "imaging/view_change.h"
#include "volume/sheet_files.h"
#include "volume/volume_sheet_set.h"

#include <tiffio.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int SHEET_W = 14400;
const int SHEET_H = 9600;
const int FILE_ID = 501;
const char* const SHEET_URL = "https://files.example/sheets/501.tif";

std::string scratch;

// A drawing sheet of one-bit rows: a border, a 200-pixel grid and walls.
std::string write_sheet()
{
    std::string path = scratch + "/sheet.tif";
    int row = (SHEET_W + 31) / 32 * 4;
    std::vector<unsigned char> rows((size_t)row * SHEET_H, 0);
    auto set = [&](int x, int y) { rows[(size_t)y * row + x / 8] |= 0x80 >> (x % 8); };
    for (int y = 0; y < SHEET_H; y++)
        for (int x = 0; x < SHEET_W; x++)
            if (x < 20 || y < 20 || x >= SHEET_W - 20 || y >= SHEET_H - 20 || x % 200 < 2 ||
                y % 200 < 2 || (y > 3000 && y < 3040 && x > 1000 && x < 9000))
                set(x, y);
    c_tiff_write_g4(path.c_str(), nullptr, SHEET_W, SHEET_H, 400, 1, 0, rows.data());
    return path;
}

// The records of a server project whose sheet 1 of volume 7 is file 501,
// already in the file cache.
struct loaded_project {
    std::unique_ptr<session_info> session{new session_info()};
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> sheet_view{new view()};
    std::unique_ptr<vector> state{new vector()};
    std::string log = scratch + "/progress_log.txt";

    explicit loaded_project(const std::string& sheet)
    {
        session->log_path = const_cast<char*>(log.c_str());
        std::string cache = scratch + "/cache/";
        mkdir(cache.c_str(), 0700);
        util_strncpy(session->cache_path, cache.c_str(), sizeof session->cache_path);
        util_strncpy(session->server_cache_path, cache.c_str(), sizeof session->server_cache_path);
        session->project_kind = 1;
        session->project.kind = 1;
        session->import_dpi = 300;
        cache_id_store(session->cache_path, FILE_ID, SHEET_URL);
        // The cache takes the file over: hand it a copy.
        std::string copy = scratch + "/copy.tif";
        (void)system(("cp '" + sheet + "' '" + copy + "'").c_str());
        struct stat info;
        stat(copy.c_str(), &info);
        volume_cache__store_file_in_cache(session.get(), SHEET_URL, "", copy.c_str(),
                                          (int)info.st_size, 1700000000, nullptr);
        frame->sheets = (sheet_record*)calloc(1, sizeof(sheet_record));
        frame->sheets[0].sheet_id = 1;
        frame->sheets[0].file_id = FILE_ID;
        frame->sheet_ct = 1;
        frame->volume_id = 7;
        state->current_phase = -1;
    }
    ~loaded_project()
    {
        image_close(session.get(), frame.get(), sheet_view.get());
        free(frame->sheets);
        session->log_path = nullptr;
    }
    int show()
    {
        return volume_sheet__set(session.get(), 0, frame.get(), sheet_view.get(), state.get(), 0,
                                 -1, nullptr);
    }
};

// Decodes every strip of the TIFF into one-bit rows with libtiff alone.
void libtiff_decode(const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return;
    tmsize_t size = TIFFStripSize(tiff);
    std::vector<unsigned char> strip((size_t)size);
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); s++)
        TIFFReadEncodedStrip(tiff, s, strip.data(), size);
    TIFFClose(tiff);
}

void pairs()
{
    if (!bench_pair_wanted("volume_sheet__set cached G4 36x24 400dpi"))
        return;
    std::string sheet = write_sheet();
    loaded_project project(sheet);
    bench_ratio r = bench_time_pair(
        bench_rounds(), [&] { project.show(); }, [&] { libtiff_decode(sheet); });
    // Twice the bare decode at most: the load adds the cache look-up, the
    // view set-up and the run image, not a second pass over the pixels.
    bench_report("volume_sheet__set cached G4 36x24 400dpi", r, 2.0);
}

void BM_SheetSetCachedG4(benchmark::State& state)
{
    std::string sheet = write_sheet();
    loaded_project project(sheet);
    for (auto _ : state)
        if (project.show() != 1 || project.sheet_view->xform.image_w != SHEET_W ||
            project.sheet_view->xform.image_h != SHEET_H)
            state.SkipWithError("the sheet did not load whole");
}
BENCHMARK(BM_SheetSetCachedG4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibtiffDecodeG4(benchmark::State& state)
{
    std::string sheet = write_sheet();
    for (auto _ : state)
        libtiff_decode(sheet);
}
BENCHMARK(BM_LibtiffDecodeG4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/kd-sheet-bench-XXXXXX";
    scratch = mkdtemp(tmpl);
    if (!bench_toolkit_start(argc, argv))
        return 1;
    int result = bench_main(argc, argv, pairs);
    bench_toolkit_end();
    (void)system(("rm -rf '" + scratch + "'").c_str());
    return result;
}
