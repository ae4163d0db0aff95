// Saving an open archive project of 500 sheets: the full save at closing
// (every member copied into a new archive beside A, read back whole,
// flushed and renamed over A) beside `cp` of the archive, and the periodic
// partial save, which must take the same time whatever the project's size.
//
// KD_BENCH_SAVE_MB sets the archive's size in megabytes (1024 unless set).
#include "bench/projects/bench_store.h"

#include "core/bridge_app_title.h"
#include "measure/engine/bridge_canvas.h"

#include <unistd.h>
#include <wx/init.h>

// The program's title for messages; no message is shown here.
const char* app_title(int, const char*)
{
    return "Kendavor";
}

// The store's progress texts go nowhere: there is no window.
void status_text_set_now(wxFrame*, const char*) {}

namespace {

const int SHEETS = 500;

long long archive_megabytes()
{
    const char* text = std::getenv("KD_BENCH_SAVE_MB");
    long long mb = text ? std::atoll(text) : 1024;
    return mb < 8 ? 8 : mb;
}

// An archive project "proj_job.zad" of `sheets` sheets in its own session.
struct saved_project {
    std::string root = bench_store_folder("save");
    std::unique_ptr<session_info> session = bench_session(root);
    std::string archive = std::string(session->local_projects_path) + "proj_job.zad";
    int edits = 0;

    saved_project(int sheets, size_t sheet_bytes)
    {
        bench_write_archive_project(archive, sheets, sheet_bytes);
        bench_open_archive(session.get(), archive);
    }
    ~saved_project()
    {
        volume_aux__free_local_volumes(session.get());
        bench_store_remove(root);
    }
    // A measurement edit (the first one of a session makes the editing copy
    // and writes the first partial save).
    void edit() { bench_edit(session.get(), 0, std::string(BENCH_MEASUREMENTS) + std::to_string(++edits) + "\n"); }
    void save(int final)
    {
        if (volume_aux__save_local_project(session.get(), final, nullptr) != 1)
            std::abort();
    }
};

void copy_archive(const std::string& from, const std::string& to, bool flush)
{
    if (bench_run({"cp", from, to}) != 0 || (flush && bench_run({"sync", to}) != 0))
        std::abort();
}

void full_save_pair(saved_project& p, long long bytes)
{
    // Each round edits the open project (its first change), and then the
    // full save at closing, which closes it, is timed against cp of the
    // same archive; the next round opens it again. Once edited, the
    // project's own archive is its small partial form until the full save
    // writes it whole again, so cp copies a whole copy taken before.
    std::string copy = p.root + "copy.zad", whole = p.root + "whole.zad";
    copy_archive(p.archive, whole, true);
    std::vector<double> to_cp, to_cp_sync, ours_times, cp_times, cp_sync_times;
    const int rounds = bench_rounds();
    for (int i = 0; i < rounds; i++) {
        if (i > 0)
            bench_open_archive(p.session.get(), p.archive);
        p.edit();
        double ours = 0, cp = 0, cp_sync = 0;
        // Each timed copy starts with no dirty pages of an earlier one left
        // to write, so that it pays for its own writes only.
        auto run_ours = [&] {
            sync();
            ours = bench_seconds([&] { p.save(1); });
        };
        auto run_cp = [&] {
            sync();
            cp = bench_seconds([&] { copy_archive(whole, copy, false); });
            util_unlink(copy.c_str());
            sync();
            cp_sync = bench_seconds([&] { copy_archive(whole, copy, true); });
            util_unlink(copy.c_str());
        };
        if (i % 2 == 0) {
            run_ours();
            run_cp();
        } else {
            run_cp();
            run_ours();
        }
        to_cp.push_back(ours / cp);
        to_cp_sync.push_back(ours / cp_sync);
        ours_times.push_back(ours);
        cp_times.push_back(cp);
        cp_sync_times.push_back(cp_sync);
    }
    std::printf("  archive of %d sheets, %lld MB\n", SHEETS, bytes >> 20);
    bench_ratio plain = bench_summarise(to_cp);
    plain.ours = bench_summarise(ours_times).median;
    plain.base = bench_summarise(cp_times).median;
    // The save reads the new archive back whole and flushes it to disk:
    // about two plain copies' work.
    bench_report("full save of a 500-sheet project vs cp of its archive", plain, 3.0);
    bench_ratio flushed = bench_summarise(to_cp_sync);
    flushed.ours = plain.ours;
    flushed.base = bench_summarise(cp_sync_times).median;
    bench_report("full save of a 500-sheet project vs cp + sync of its archive", flushed, 2.0);
}

void partial_save_pair(saved_project& big, saved_project& small)
{
    // Both projects are open with their editing copies; each timed round is
    // one measurement edit and the partial save it asks for.
    big.edit();
    small.edit();
    bench_ratio r = bench_time_pair(
        bench_rounds() * 3,
        [&] {
            big.edit();
            big.save(0);
        },
        [&] {
            small.edit();
            small.save(0);
        });
    bench_report("partial save of a 500-sheet project vs of a 2-sheet project", r, 2.0);
}

void run_pairs()
{
    wxInitializer toolkit;
    const long long bytes = archive_megabytes() << 20;
    bench_print_load("before");
    saved_project big(SHEETS, (size_t)(bytes / SHEETS));
    if (bench_pair_wanted("full save")) {
        full_save_pair(big, util_file_size(big.archive.c_str()));
        bench_print_load("after the full saves");
        bench_open_archive(big.session.get(), big.archive);
    }
    if (bench_pair_wanted("partial save")) {
        saved_project small(2, 1000);
        partial_save_pair(big, small);
        big.save(1);
        small.save(1);
        bench_print_load("after the partial saves");
    }
}

// One partial save of a small project, for the Google benchmark's table.
void BM_PartialSaveSmallProject(benchmark::State& state)
{
    wxInitializer toolkit;
    saved_project p(2, 1000);
    p.edit();
    for (auto _ : state) {
        p.edit();
        p.save(0);
    }
    p.save(1);
}
BENCHMARK(BM_PartialSaveSmallProject)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
