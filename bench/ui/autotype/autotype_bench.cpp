// Auto-Type's engine runs beside the OCR engine started by hand on the
// same list: the eight-image orientation run (images written, one engine
// start, output read) and a page of eight number and eight description
// images (two starts), and what one OpenMP thread per run gains over the
// engine's own threading on such small images.
#include "bench/bench_pairs.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "ui/documents/autotype_detect.h"
#include "ui/documents/autotype_engine.h"
#include "ui/documents/autotype_ocr_files.h"
#include "volume/volume_auto.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string folder;
std::unique_ptr<session_info> session;
wxImage number, description;

wxImage label(const std::string& text)
{
    std::string path = folder + "label.png";
    bench_run({"convert", "-font", "DejaVu-Sans", "-pointsize", "48", "label:" + text,
               "-threshold", "50%", "-type", "TrueColor", path});
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

// One engine run over `list` into `base`, started by hand.
void tesseract(const std::string& list, const std::string& base)
{
    bench_run({"tesseract", "--oem", "1", "--psm", "6", "--tessdata-dir", folder + "tessdata",
               "-l", "eng", "-c", "tessedit_create_tsv=1", list, base});
}

// Writes the page's eight images of `image` for one run; its list text.
std::string page_images(const char* name, const wxImage& image)
{
    std::string list;
    for (int i = 1; i <= 8; ++i) {
        std::string path = folder + "tess_" + name + "_" + std::to_string(i) + ".tif";
        autotype_save_ocr_image(image, 0, 1, true, true, 200, path);
        list += path + "\n";
    }
    return list;
}

void page_run(const std::string& list, const char* name)
{
    ocr_line_text* out = nullptr;
    autotype_ocr_pass(session.get(), list, folder + "tess_" + name + "_list.txt",
                      folder + "tess_" + name, folder + "tess_command.txt", false, 8, &out);
    free(out);
}

void pairs()
{
    const int rounds = bench_rounds();
    setenv("OMP_THREAD_LIMIT", "1", 1);
    if (bench_pair_wanted("eight-image orientation run vs tesseract")) {
        int no = 0, dor = 0, nf = 0, df = 0;
        double nc = 0, dc = 0;
        char nt[1001], dt[1001];
        auto detect = [&] {
            autotype_detect_rotation(session.get(), &number, &description, 200, false, false,
                                     false, &no, &dor, &nf, &df, &nc, &dc, nt, dt, 1001, nullptr,
                                     nullptr);
        };
        detect();  // writes the list the engine is then given by hand
        bench_ratio r = bench_time_pair(
            rounds, detect,
            [&] { tesseract(folder + "tess_rotation_list.txt", folder + "hand_rotation"); });
        bench_report("eight-image orientation run vs tesseract", r, 1.3);
    }
    const std::string num_list = page_images("num", number);
    const std::string desc_list = page_images("desc", description);
    if (bench_pair_wanted("page of 8 + 8 vs tesseract")) {
        page_run(num_list, "num");
        page_run(desc_list, "desc");
        bench_ratio r = bench_time_pair(
            rounds,
            [&] {
                page_run(num_list, "num");
                page_run(desc_list, "desc");
            },
            [&] {
                tesseract(folder + "tess_num_list.txt", folder + "hand_num");
                tesseract(folder + "tess_desc_list.txt", folder + "hand_desc");
            });
        bench_report("page of 8 + 8 vs tesseract", r, 1.2);
    }
    if (bench_pair_wanted("page of 8 + 8 vs tesseract with its own threads")) {
        bench_ratio r = bench_time_pair(
            rounds,
            [&] {
                page_run(num_list, "num");
                page_run(desc_list, "desc");
            },
            [&] {
                unsetenv("OMP_THREAD_LIMIT");
                tesseract(folder + "tess_num_list.txt", folder + "hand_num");
                tesseract(folder + "tess_desc_list.txt", folder + "hand_desc");
                setenv("OMP_THREAD_LIMIT", "1", 1);
            });
        bench_report("page of 8 + 8 vs tesseract with its own threads", r, 1.0);
    }
}

// The time of one eight-image orientation run.
void BM_OrientationRun(benchmark::State& state)
{
    int no = 0, dor = 0, nf = 0, df = 0;
    double nc = 0, dc = 0;
    char nt[1001], dt[1001];
    for (auto _ : state)
        autotype_detect_rotation(session.get(), &number, &description, 200, false, false, false,
                                 &no, &dor, &nf, &df, &nc, &dc, nt, dt, 1001, nullptr, nullptr);
}
BENCHMARK(BM_OrientationRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    wxInitAllImageHandlers();
    char scratch[] = "/tmp/kendavor_autotype_bench_XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    folder = std::string(scratch) + "/";
    session.reset(new session_info());
    util_strncpy(session->cache_path, folder.c_str(), sizeof session->cache_path);
    util_strncpy(session->tesseract_path, "/usr/bin/tesseract", sizeof session->tesseract_path);
    std::string log = folder + "progress_log.txt";
    session->log_path = &log[0];
    number = label("A-101");
    description = label("FLOOR PLAN");
    autotype_engine_languages(session.get());  // English data in place for both sides
    int result = bench_main(argc, argv, pairs);
    session->log_path = nullptr;
    bench_run({"rm", "-rf", scratch});
    return result;
}
