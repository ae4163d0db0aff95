// Importing a 40-page plan set into sheet files (black and white, the
// default plan format) beside `pdftoppm -mono` rendering the same pages at
// the same resolution: the import's own work (image checks, names,
// hashes) must add little to the rendering it stands on.
#include "bench/bench_pairs.h"
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "tests/tools/pdf2image/sample_pdf.h"
#include "ui/documents/import_file.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Makes the plan set once in a scratch folder, then times the import and pdftoppm on that same
// file. Both sides write into the folder of the source PDF under names starting with "out_", which
// lets the cleaning step remove results by pattern and keep the source. Resolution and black and
// white are set separately for each side and must be changed together.
const int PAGES = 40;

std::string scratch()
{
    // mkdtemp fills in the name within this local array, so the path is copied into a string
    // before returning.
    char pattern[] = "/tmp/kd_import_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        std::abort();
    return std::string(made) + "/";
}

void empty(const std::string& folder)
{
    // A minimum depth of 1 spares the folder itself, and the name pattern spares plan_set.pdf.
    bench_run({"find", folder, "-mindepth", "1", "-name", "out_*", "-delete"});
}

void pairs()
{
    const std::string folder = scratch();
    std::vector<sample_page> pages;
    for (int i = 0; i < PAGES; i++) {
        sample_page p;
        p.width_pt = 24 * 72;
        p.height_pt = 18 * 72;
        p.content = sample_drawing(p.width_pt, p.height_pt, 30, (unsigned)i + 1);
        pages.push_back(p);
    }
    const std::string pdf = folder + "plan_set.pdf";
    if (!sample_pdf_write(pdf, pages))
        std::abort();
    std::unique_ptr<session_info> s(new session_info());
    util_strncpy(s->pdf2image_path, (std::string(KD_BUILD_DIR) + "/bin/pdf2image").c_str(),
                 sizeof s->pdf2image_path);
    util_strncpy(s->server_cache_path, folder.c_str(), sizeof s->server_cache_path);
    s->import_dpi = 300;
    auto ours = [&] {
        import_file_call call;
        call.source_folder = folder.c_str();
        call.source_name = "plan_set.pdf";
        call.force_mono = true;
        call.dest_folder = folder.c_str();
        call.base_name = "out_zad";
        // Checking the page count keeps a partial import from being timed as a fast one.
        if (!import_file(s.get(), &call) || call.page_count != PAGES)
            std::abort();
        // Each run hands back its own page array, which would otherwise pile up over the rounds.
        free(call.pages);
    };
    auto theirs = [&] {
        if (bench_run({"pdftoppm", "-r", "300", "-mono", pdf, folder + "out_ppm"}) != 0)
            std::abort();
    };
    if (bench_pair_wanted("import"))
        bench_report("import_file, 40-page plan set to Group 4 sheets vs pdftoppm -mono 300 dpi",
                     bench_time_pair(bench_rounds(), ours, theirs, [&] { empty(folder); }), 1.3);
    bench_run({"rm", "-rf", folder});
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
