// The PDF text search and the project-XML reader beside what they stand on:
// a keystroke's search of a 200-page set's words beside a line count of the
// same words, and a 20,000-document project XML read into volumes beside
// `xmllint --noout` of the same file.
#include "bench/bench_pairs.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "ui/documents/find_search.h"
#include "ui/documents/kdv_xml.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A words file of `pages` pages of drawing notes, about 2,500 characters
// a page, with "valve" on every seventh page.
std::string words_of_set(int pages)
{
    // The word "valve" is missing here on purpose: it occurs only where it is planted, on 28 of
    // 200 pages (7, 14 and so on to 196).
    static const char* const vocabulary[] = {"provide", "wall", "type", "a", "door", "schedule",
                                             "see", "detail", "3", "a-501", "typ", "concrete",
                                             "slab", "on", "grade", "gyp", "bd", "ceiling"};
    std::string out;
    unsigned state = 7;
    // A page is a "p" line with its number, one "c" line for each character with its position, and
    // an "s" line after each word. The first character of a page stands at 100.25 and the next at
    // 112.25.
    for (int p = 1; p <= pages; p++) {
        out += "p" + std::to_string(p) + "\n";
        int x = 100;
        for (int w = 0; w < 400; w++) {
            // The generator steps for the planted word too, so planting it leaves the choice of
            // all later words unchanged. The shift takes the higher bits, because the low bits of
            // such a generator repeat after few steps.
            state = state * 1103515245u + 12345u;
            const char* word = (p % 7 == 0 && w == 200) ? "valve" : vocabulary[(state >> 16) % 18];
            for (const char* c = word; *c; c++) {
                out += std::string("c ") + *c + "  " + std::to_string(x) + ".25,812.5,11.5,18\n";
                x += 12;
            }
            out += "s\n";
        }
    }
    return out + "end\n";
}

// Writes whole folders of 100 files, so 20,000 documents give 200 folders, and a count such as 250
// is cut to 200 files in two folders.
std::string project_xml(int documents)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project><name>Bench</name>"
                      "<documents>";
    for (int f = 0; f < documents / 100; f++) {
        xml += "<folder Name=\"Volume " + std::to_string(f) + "\" Created=\"2024-01-02\">";
        for (int d = 0; d < 100; d++)
            xml += "<file Name=\"A-" + std::to_string(d) + ".pdf\" Size=\"120 kb\" "
                   "PageCount=\"1\">https://plans.example/v" + std::to_string(f) + "/A-" +
                   std::to_string(d) + ".pdf</file>";
        xml += "</folder>";
    }
    return xml + "</documents></project>\n";
}

// Frees each volume's sheets before the array that holds them, then clears the pointer and both
// counts, so that the next load into the same session starts empty.
void free_volumes(session_info* s)
{
    for (int i = 0; i < s->kdv_volume_count; i++)
        free(s->kdv_volumes[i].sheets);
    free(s->kdv_volumes);
    s->kdv_volumes = nullptr;
    s->kdv_volume_count = s->kdv_volume_capacity = 0;
}

void BM_SearchKeystroke(benchmark::State& state)
{
    // The text and both records are made before the loop, so only the search is timed. The hits
    // stay in vec between searches and are freed once at the end.
    std::string words = words_of_set(200);
    std::unique_ptr<frame_info> frame(new frame_info());
    std::unique_ptr<vector> vec(new vector());
    frame->find_start_page = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(find_search_text(frame.get(), vec.get(), words.c_str(),
                                                  (int32_t)words.size(), "valve"));
    state.counters["bytes"] = (double)words.size();
    free(vec->find_hits);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void pairs()
{
    int rounds = bench_rounds();
    if (bench_pair_wanted("search of a 200-page set vs line count")) {
        std::string words = words_of_set(200);
        std::unique_ptr<frame_info> frame(new frame_info());
        std::unique_ptr<vector> vec(new vector());
        frame->find_start_page = 1;
        // Volatile, so that the compiler must store the count and cannot drop the loop that makes
        // it.
        volatile long lines = 0;
        bench_ratio r = bench_time_pair(
            rounds,
            [&] {
                // Ten passes on each side keep the ratio that of a single pass. Both words of the
                // phrase are in the vocabulary, unlike "valve".
                for (int i = 0; i < 10; i++)
                    find_search_text(frame.get(), vec.get(), words.c_str(),
                                     (int32_t)words.size(), "door schedule");
            },
            [&] {
                for (int i = 0; i < 10; i++) {
                    long n = 0;
                    const char* at = words.c_str();
                    const char* end = at + words.size();
                    // Stepping past each newline shortens the rest until its length is zero, where
                    // memchr returns null and the loop ends. For "p1\nend\n" the newlines at 2 and
                    // 6 give n = 2 with at equal to end.
                    while ((at = (const char*)memchr(at, '\n', (size_t)(end - at))) != nullptr) {
                        n++;
                        at++;
                    }
                    lines = n;
                }
            });
        bench_report("search of a 200-page set vs line count", r, 8.0);
        free(vec->find_hits);
    }
    if (bench_pair_wanted("20,000-document project XML vs xmllint")) {
        std::string xml = project_xml(20000);
        std::string path = std::string(P_tmpdir) + "/kendavor_bench_project.xml";
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before xmllint reads it.
        std::ofstream(path) << xml;
        std::unique_ptr<session_info> session(new session_info());
        bench_ratio r = bench_time_pair(
            rounds,
            [&] {
                // The loader gets a writable copy with its closing null byte, so xml stays intact
                // for the next round. The copying counts in this side's time.
                char* reply = static_cast<char*>(malloc(xml.size() + 1));
                memcpy(reply, xml.c_str(), xml.size() + 1);
                int top = 0;
                load_kdv_url(session.get(), nullptr, "https://bench/p.xml", reply,
                             (int)xml.size(), 200, &top);
                // Without this the next round would load into a session that still holds 200
                // volumes. The freeing is timed too.
                free_volumes(session.get());
            },
            [&] { bench_run({"xmllint", "--noout", path}); });
        bench_report("20,000-document project XML vs xmllint", r, 3.0);
        unlink(path.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
