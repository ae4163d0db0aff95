// Whole local projects turned into other forms and documents added, beside
// the command-line tools doing the same bytes' work:
//   - a 500-sheet project folder packed into an archive beside `zip -r`,
//     and that archive unpacked into a new project folder beside `unzip`;
//   - 200 sheet images added one call at a time to an archive project and
//     to a folder project, beside 200 runs of `cp`;
//   - a 5,000-member archive verified beside `unzip -l` (member checks) and
//     `unzip -t` (read back whole).
//
// KD_BENCH_PACK_KB sets the size of a packed sheet in kilobytes (200
// unless set).
#include "bench/projects/bench_store.h"

#include "core/bridge_app_title.h"
#include "core/records/new_document_entry.h"
#include "measure/engine/bridge_canvas.h"
#include "projects/add_documents.h"
#include "projects/project_export.h"
#include "projects/zip_member.h"
#include "core/util_zip.h"

#include <vector>
#include <wx/init.h>

// The program's title for messages; no message is shown here.
const char* app_title(int, const char*)
{
    return "Kendavor";
}

// The store's progress texts go nowhere: there is no window.
void status_text_set_now(wxFrame*, const char*) {}

namespace {

const int PACKED_SHEETS = 500;
const int ADDED_SHEETS = 200;
const int VERIFIED_MEMBERS = 5000;

size_t packed_sheet_bytes()
{
    const char* text = std::getenv("KD_BENCH_PACK_KB");
    long long kb = text ? std::atoll(text) : 200;
    return (size_t)(kb < 1 ? 1 : kb) * 1024;
}

void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::abort();
    }
}

int shell(const std::string& command)
{
    return bench_run({"/bin/sh", "-c", command});
}

void pack_and_unpack(const std::string& root)
{
    if (!bench_pair_wanted("500-sheet folder packed vs zip -r") &&
        !bench_pair_wanted("500-sheet archive unpacked vs unzip"))
        return;
    std::unique_ptr<session_info> session = bench_session(root);
    const std::string folder = root + "proj_source/";
    bench_write_folder_project(folder, PACKED_SHEETS, packed_sheet_bytes());
    const std::string ours = root + "ours.zad", theirs = root + "theirs.zad";
    std::printf("  folder of %d sheets of %zu KB\n", PACKED_SHEETS, packed_sheet_bytes() / 1024);

    if (bench_pair_wanted("500-sheet folder packed vs zip -r")) {
        bench_ratio r = bench_time_pair_reset(
            bench_rounds(),
            [&] {
                must(volume_zad_copy__folder_to_zad(folder.c_str(), ours.c_str(), session->server_cache_path),
                     "pack");
            },
            [&] { must(shell("cd '" + folder + "' && zip -q -r '" + theirs + "' .") == 0, "zip -r"); },
            [&] {
                util_unlink(ours.c_str());
                util_unlink(theirs.c_str());
            });
        bench_report("500-sheet folder packed vs zip -r", r, 2.0);
        bench_print_load("after packing");
    }

    if (bench_pair_wanted("500-sheet archive unpacked vs unzip")) {
        must(volume_zad_copy__folder_to_zad(folder.c_str(), ours.c_str(), session->server_cache_path),
             "pack for unpacking");
        project_record archive = fixture_project("Job");
        archive.zipped = 1;
        archive.kind = 3;
        util_strncpy(archive.path, ours.c_str(), sizeof archive.path);
        const std::string unpacked = std::string(session->local_projects_path) + "proj_job";
        const std::string unzipped = root + "unzipped";
        bench_ratio r = bench_time_pair_reset(
            bench_rounds(), [&] { must(volume_zad_copy__zad_to_folder(session.get(), &archive), "unpack"); },
            [&] { must(bench_run({"unzip", "-q", ours, "-d", unzipped}) == 0, "unzip"); },
            [&] { must(bench_run({"rm", "-rf", unpacked, unzipped}) == 0, "remove unpacked folders"); });
        bench_report("500-sheet archive unpacked vs unzip", r, 2.0);
        bench_print_load("after unpacking");
    }
}

// A project of 2 sheets, archive or folder, opened in its own session, and
// 200 prepared JPEG sheets in its server cache as an import leaves them.
struct adding_project {
    std::string root;
    bool archive;
    std::unique_ptr<session_info> session;
    std::string path;
    std::vector<new_document_entry> entries;

    adding_project(const std::string& root_folder, bool zipped, const std::string& jpeg)
        : root(root_folder), archive(zipped), session(bench_session(root_folder))
    {
        for (int i = 0; i < ADDED_SHEETS; i++) {
            new_document_entry entry{};
            snprintf(entry.cached_name, sizeof entry.cached_name, "upload_%d.jpg", i);
            snprintf(entry.description, sizeof entry.description, "B-%d", 101 + i);
            entry.sheet_id = 1000 + i;
            must(util_copy_file((std::string(session->server_cache_path) + entry.cached_name).c_str(),
                                jpeg.c_str()),
                 "prepare a sheet");
            entries.push_back(entry);
        }
        reset();
    }
    ~adding_project() { volume_aux__free_local_volumes(session.get()); }

    // The project as it was before the sheets were added, open again.
    void reset()
    {
        session_info* s = session.get();
        volume_aux__free_local_volumes(s);
        // The project with its side files (editing copy, new files, lock).
        std::string projects = s->local_projects_path;
        must(bench_run({"rm", "-rf", projects}) == 0 && mkdir(projects.c_str(), 0700) == 0,
             "remove the project");
        if (archive) {
            path = std::string(s->local_projects_path) + "proj_job.zad";
            bench_write_archive_project(path, 2, 1000);
            bench_open_archive(s, path);
            return;
        }
        path = std::string(s->local_projects_path) + "proj_job";
        bench_write_folder_project(path + "/", 2, 1000);
        s->editing_copy = s->changed = s->last_save_partial = 0;
        s->project = fixture_project("Job");
        s->project.kind = 3;
        util_strncpy(s->project.path, path.c_str(), sizeof s->project.path);
        must(volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
                                      &s->local_volumes, 1, path.c_str(), 0, 3) == 1,
             "open the folder project");
    }
    void add_singly()
    {
        for (const new_document_entry& entry : entries)
            must(volume_zad__add_files(session.get(), 1, &entry, 1) == 1, "add a sheet");
    }
    void copy_singly(const std::string& target)
    {
        for (const new_document_entry& entry : entries)
            must(bench_run({"cp", std::string(session->server_cache_path) + entry.cached_name, target}) == 0,
                 "cp");
    }
};

void add_sheets(const std::string& root)
{
    // One real JPEG sheet (noise, so it does not shrink), copied 200 times.
    const std::string jpeg = root + "sheet.jpg";
    must(bench_run({"convert", "-size", "800x600", "xc:gray", "+noise", "Random", "-density", "150",
                    "-units", "PixelsPerInch", "-quality", "85", "jpeg:" + jpeg}) == 0,
         "convert");
    std::printf("  sheet image of %lld KB\n", util_file_size(jpeg.c_str()) / 1024);
    const std::string copies = root + "copies/";
    for (bool zipped : {true, false}) {
        const char* name = zipped ? "200 sheets added singly to an archive project vs cp"
                                  : "200 sheets added singly to a folder project vs cp";
        if (!bench_pair_wanted(name))
            continue;
        adding_project p(root + (zipped ? "archive/" : "folder/"), zipped, jpeg);
        bench_ratio r = bench_time_pair_reset(
            bench_rounds(), [&] { p.add_singly(); }, [&] { p.copy_singly(copies); },
            [&] {
                p.reset();
                must(bench_run({"rm", "-rf", copies}) == 0 && mkdir(copies.c_str(), 0700) == 0, "copies");
            });
        bench_report(name, r, zipped ? 5.0 : 2.0);
        bench_print_load("after adding");
    }
}

void verify_members(const std::string& root)
{
    std::unique_ptr<session_info> session = bench_session(root);
    // A spec PDF, 4,997 sheets, a measurement file and project.xml.
    const std::string archive = std::string(session->local_projects_path) + "proj_many.zad";
    bench_write_archive_project(archive, VERIFIED_MEMBERS - 3, 1000);
    std::vector<std::pair<std::string, long long>> members;
    {
        std::vector<std::string> names;
        must(zip_archive_is_whole(archive.c_str(), &names) == 1 && names.size() == VERIFIED_MEMBERS,
             "the archive of 5,000 members");
        for (const std::string& name : names)
            members.push_back({name, name.find(".jpg") != std::string::npos ? 1000 : 0});
    }
    auto unzip_list = [&] { must(shell("unzip -l '" + archive + "' >/dev/null") == 0, "unzip -l"); };
    const char* every_member = "5,000-member archive, every member checked by name and size vs unzip -l";
    if (bench_pair_wanted(every_member)) {
        // The archive's listing read once and each member looked up in it,
        // as the check of a copied project and the project checks of export
        // and unpacking do.
        bench_ratio r = bench_time_pair(
            bench_rounds(),
            [&] {
                util_zip_listing listing;
                must(util_wx_zip_read_listing(archive.c_str(), &listing), "listing");
                for (const auto& member : members)
                    must(util_zip_listing_has_entry(listing, member.first.c_str(), member.second) == 1,
                         "member check");
            },
            unzip_list);
        bench_report(every_member, r, 2.0);
    }
    if (bench_pair_wanted("5,000-member archive read back whole vs unzip -t")) {
        // Every member read through with its CRC, as after each write.
        bench_ratio r = bench_time_pair(
            bench_rounds(), [&] { must(zip_archive_is_whole(archive.c_str(), nullptr) == 1, "whole"); },
            [&] { must(shell("unzip -tq '" + archive + "' >/dev/null") == 0, "unzip -t"); });
        bench_report("5,000-member archive read back whole vs unzip -t", r, 2.0);
    }
    bench_print_load("after verifying");
}

void run_pairs()
{
    wxInitializer toolkit;
    bench_print_load("before");
    std::string root = bench_store_folder("pack");
    pack_and_unpack(root);
    add_sheets(root);
    verify_members(root + "verify/");
    bench_store_remove(root);
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
