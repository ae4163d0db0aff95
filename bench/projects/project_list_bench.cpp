// Listing 200 project archives for the project list, cold (every archive
// opened and its project.xml parsed) and with fresh information caches,
// beside `unzip -p` of each archive's project.xml; and listing one hostile
// archive.
#include "bench/bench_pairs.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_list_local.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

// The program's title for messages; no message is shown here.
const char* app_title(int, const char*)
{
    return "Kendavor";
}

namespace {

// The archives written, the count a listing must reach and the unzip runs all follow this number.
const int ARCHIVES = 200;

std::string make_folder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_bench_list_XXXXXX";
    // mkdtemp fills in the X's inside the string itself and creates the folder, so two runs at
    // once do not share one.
    if (!mkdtemp(&folder[0]))
        std::abort();
    return folder + "/";
}

void write_archive(const std::string& path, int index)
{
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file);
    // One repeated letter per archive, so the sheets compress to very little: index 0 gives 'a',
    // 25 gives 'z' and 26 gives 'a' again.
    std::string sheet(200000, (char)('a' + index % 26));
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project KDStructVersion=\"2\">\n"
                      " <Name>Job " + std::to_string(index) + "</Name>\n <Documents>\n"
                      "  <Folder VolumeID=\"1\" FileName=\"1_plans\" Name=\"Plans\">\n";
    for (int s = 1; s <= 20; s++) {
        char name[40];
        snprintf(name, sizeof name, "1_plans_%04d.jpg", s);
        zip.PutNextEntry(name);
        zip.Write(sheet.data(), sheet.size());
        xml += "   <File SheetID=\"" + std::to_string(s) +
               "\" Type=\"single drawing sheet image\">" + name + "</File>\n";
    }
    xml += "  </Folder>\n </Documents>\n</Project>\n";
    zip.PutNextEntry("project.xml");
    zip.Write(xml.data(), xml.size());
    // Closing the zip stream writes the archive's central directory into the file stream, so it
    // must come before the file is closed.
    zip.Close();
    file.Close();
    // The date is set last, because a later write to the file would move it forward again.
    util_set_file_mtime(path.c_str(), (long long)time(nullptr) - 1000);
}

// Builds the archives once and then lists the same folder again and again. Whether a listing is
// cold or cached depends only on whether drop_caches() ran since the last list().
struct listing_setup {
    std::string root;
    std::unique_ptr<session_info> session{new session_info()};
    listing_setup()
    {
        root = make_folder();
        std::string local = root + "local_projects/";
        std::string cache = root + "server_cache/";
        mkdir(local.c_str(), 0700);
        mkdir(cache.c_str(), 0700);
        for (int i = 0; i < ARCHIVES; i++)
            write_archive(local + "job_" + std::to_string(i) + ".zad", i);
        util_strncpy(session->local_projects_path, local.c_str(), sizeof session->local_projects_path);
        util_strncpy(session->server_cache_path, cache.c_str(), sizeof session->server_cache_path);
    }
    ~listing_setup()
    {
        free(session->project_list);
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }
    void list()
    {
        // The old list is freed and the count and capacity go back to zero, so each call fills a
        // new list instead of adding to the last one.
        session->project_count = 0;
        int capacity = 0;
        free(session->project_list);
        session->project_list = nullptr;
        volume_zad__get_projects(session.get(), &capacity, 1, nullptr);
        if (session->project_count != ARCHIVES)
            std::abort();
    }
    void drop_caches()
    {
        // With -f, rm also succeeds when the cache folder is not there yet, as before the first
        // listing.
        std::string command = "rm -rf '" + root + "server_cache/zad_info_cache'";
        if (system(command.c_str()) != 0)
            std::abort();
    }
    void unzip_each()
    {
        // Each archive costs a shell and an unzip of its own, so the base time includes starting
        // processes for 200 archives.
        for (int i = 0; i < ARCHIVES; i++) {
            std::string archive = root + "local_projects/job_" + std::to_string(i) + ".zad";
            bench_run({"/bin/sh", "-c", "unzip -p '" + archive + "' project.xml >/dev/null"});
        }
    }
};

void run_pairs()
{
    wxInitializer toolkit;
    listing_setup setup;
    if (bench_pair_wanted("project list cold")) {
        // The caches are dropped inside the timed step, so the cold time also includes one run of
        // rm.
        bench_ratio cold = bench_time_pair(
            bench_rounds(), [&] { setup.drop_caches(); setup.list(); }, [&] { setup.unzip_each(); });
        bench_report("project list cold vs unzip -p", cold, 1.0);
    }
    if (bench_pair_wanted("project list cached")) {
        // Needed even after the cold pair, which may not be wanted in this run; without it the
        // first timed round could be a cold one.
        setup.list(); // writes the caches
        // The caches must be more than 124 s newer than their archives:
        // the archives were dated 1,000 s back.
        bench_ratio cached =
            bench_time_pair(bench_rounds(), [&] { setup.list(); }, [&] { setup.unzip_each(); });
        bench_report("project list cached vs unzip -p", cached, 0.5);
    }
}

void BM_ListTwoHundredArchivesCached(benchmark::State& state)
{
    wxInitializer toolkit;
    listing_setup setup;
    // This listing stands outside the timed loop, so the five iterations find the caches already
    // written.
    setup.list();
    for (auto _ : state)
        setup.list();
}
BENCHMARK(BM_ListTwoHundredArchivesCached)->Unit(benchmark::kMillisecond)->Iterations(5);

// One hostile archive in the projects folder, listed cold: 200,000 sheets
// in one volume (range 0) or a 1 MB project name of entities (range 1).
// The list refuses either as damaged in time that follows its size.
void BM_ListAHostileArchive(benchmark::State& state)
{
    wxInitializer toolkit;
    std::string root = make_folder();
    std::string local = root + "local_projects/";
    std::string cache = root + "server_cache/";
    mkdir(local.c_str(), 0700);
    mkdir(cache.c_str(), 0700);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project KDStructVersion=\"2\">\n";
    if (state.range(0) == 0) {
        xml += " <Name>Many</Name>\n <Documents>\n  <Folder VolumeID=\"1\" FileName=\"1_plans\">\n";
        // The sheet ids differ, but all 200,000 entries name the same file, and the archive holds
        // no sheet member at all, only project.xml.
        for (int s = 1; s <= 200000; s++)
            xml += "   <File SheetID=\"" + std::to_string(s) +
                   "\" Type=\"single drawing sheet image\">1_plans_0001.jpg</File>\n";
        xml += "  </Folder>\n </Documents>\n";
    } else {
        xml += " <Name>";
        // Each entity is 5 bytes and stands for one character, so 200,000 of them make 1,000,000
        // bytes of XML and a name of 200,000 ampersands.
        for (int i = 0; i < 200000; i++)
            xml += "&amp;";
        xml += "</Name>\n";
    }
    xml += "</Project>\n";
    {
        // The inner block destroys both streams, the zip stream first, so the file is complete and
        // closed before it is listed.
        wxFFileOutputStream file(wxString::FromUTF8(local + "hostile.zad"));
        wxZipOutputStream zip(file);
        zip.PutNextEntry("project.xml");
        zip.Write(xml.data(), xml.size());
        zip.Close();
    }
    std::unique_ptr<session_info> session(new session_info());
    util_strncpy(session->local_projects_path, local.c_str(), sizeof session->local_projects_path);
    util_strncpy(session->server_cache_path, cache.c_str(), sizeof session->server_cache_path);
    // The project count is not checked here, unlike in list(), since this archive is meant to be
    // refused.
    for (auto _ : state) {
        session->project_count = 0;
        int capacity = 0;
        free(session->project_list);
        session->project_list = nullptr;
        volume_zad__get_projects(session.get(), &capacity, 1, nullptr);
    }
    free(session->project_list);
    if (system(("rm -rf '" + root + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
}
// One iteration keeps the listing cold: each argument gets its own new folder, and a second pass
// could meet what the first left in the cache.
BENCHMARK(BM_ListAHostileArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
