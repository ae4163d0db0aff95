// Projects of the local store made for the store's benchmarks: a private
// folder, sheet images that do not compress (as JPEG sheets do not), an
// archive or a folder project of one specification PDF and a plan volume
// of N sheets, and an archive project opened into a session as the program
// opens it.
#pragma once

#include "bench/bench_pairs.h"
#include "tests/projects/store_records.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/local_store.h"
#include "projects/project_xml_read.h"
#include "projects/project_xml_write.h"
#include "volume/volume_list_free.h"
#include "volume/zad_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

// A new private folder under TMPDIR (else /tmp), ending with "/".
inline std::string bench_store_folder(const char* tag)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_bench_" + tag + "_XXXXXX";
    if (!mkdtemp(&folder[0]))
        std::abort();
    return folder + "/";
}

// Removes a folder made by bench_store_folder and all it holds.
inline void bench_store_remove(const std::string& folder)
{
    if (bench_run({"rm", "-rf", folder}) != 0)
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// `size` bytes that do not compress, different for each seed.
inline std::string bench_noise(size_t size, unsigned int seed)
{
    std::string bytes(size, 0);
    unsigned int state = 12345u + seed * 2654435761u;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 24);
    }
    return bytes;
}

const char* const BENCH_SPEC_PDF = "%PDF-1.4\n% a specification stand-in\n";
const char* const BENCH_MEASUREMENTS = "kendavor measurements:\n";

// Hands `put` each member of a benchmark project but project.xml: the
// specification PDF, `sheets` sheets of `sheet_bytes` bytes and the plan
// volume's measurement file.
template <typename Put> void bench_put_members(int sheets, size_t sheet_bytes, Put put)
{
    put("2_spec.pdf", BENCH_SPEC_PDF);
    for (int i = 0; i < sheets; i++)
        put(fixture_sheet_name(i), bench_noise(sheet_bytes, (unsigned)i));
    put("1_plans_00_measurements.txt", BENCH_MEASUREMENTS);
}

// Writes the archive project `path` of `sheets` sheets of `sheet_bytes`
// bytes each, stored uncompressed (the sheets do not compress anyway), as
// a full save. Aborts when it cannot.
inline void bench_write_archive_project(const std::string& path, int sheets, size_t sheet_bytes)
{
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file, 0);
    auto put = [&](const std::string& name, const std::string& bytes) {
        if (!zip.PutNextEntry(wxString::FromUTF8(name)) || !zip.Write(bytes.data(), bytes.size()).IsOk())
            std::abort();
    };
    bench_put_members(sheets, sheet_bytes, put);
    int count = 0;
    volume_record* volumes = fixture_volumes(sheets, &count);
    project_record project = fixture_project("Job");
    put("project.xml", volume_zad__make_project_xml(&project, 0, 0, count, volumes, 0));
    volume_aux__free_volume_list(&count, &volumes);
    if (!zip.Close() || !file.Close())
        std::abort();
}

// Writes the folder project `folder` (ending with "/", made here) of
// `sheets` sheets of `sheet_bytes` bytes each.
inline void bench_write_folder_project(const std::string& folder, int sheets, size_t sheet_bytes)
{
    if (mkdir(folder.c_str(), 0700) != 0)
        std::abort();
    auto put = [&](const std::string& name, const std::string& bytes) {
        if (util_write_file((folder + name).c_str(), (int)bytes.size(), bytes.data()) != (int)bytes.size())
            std::abort();
    };
    bench_put_members(sheets, sheet_bytes, put);
    int count = 0;
    volume_record* volumes = fixture_volumes(sheets, &count);
    project_record project = fixture_project("Job");
    int ok = volume_zad__write_project_xml(folder.c_str(), &project, count, volumes);
    volume_aux__free_volume_list(&count, &volumes);
    if (!ok)
        std::abort();
}

// A session with private local-projects, cache and server-cache folders
// under `root` (made when missing).
inline std::unique_ptr<session_info> bench_session(const std::string& root)
{
    std::unique_ptr<session_info> session(new session_info());
    mkdir(root.c_str(), 0700);
    for (const char* sub : {"local_projects/", "cache/", "server_cache/"})
        if (mkdir((root + sub).c_str(), 0700) != 0)
            std::abort();
    util_strncpy(session->local_projects_path, (root + "local_projects/").c_str(),
                 sizeof session->local_projects_path);
    util_strncpy(session->cache_path, (root + "cache/").c_str(), sizeof session->cache_path);
    util_strncpy(session->server_cache_path, (root + "server_cache/").c_str(),
                 sizeof session->server_cache_path);
    return session;
}

// Writes a local folder project "Job" of `volumes` into `folder` (made
// here) and opens it into the session as the program does (project kind
// 3). Aborts when it cannot.
inline void bench_open_folder_project(session_info* s, const std::string& folder,
                                      int volume_count, volume_record* volumes)
{
    if (mkdir(folder.c_str(), 0700) != 0)
        std::abort();
    s->project = fixture_project("Job");
    s->project.kind = project_kind_local;
    util_strncpy(s->project.path, folder.c_str(), sizeof s->project.path);
    if (volume_zad__write_project_xml(folder.c_str(), &s->project, volume_count, volumes) != 1 ||
        volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
                                 &s->local_volumes, 1, folder.c_str(), 0, 3) != 1)
        std::abort();
    s->project_kind = 3;
}

// Opens the archive project at `path` into the session as the program
// does (description, volumes, the lock). Aborts when it cannot.
inline void bench_open_archive(session_info* s, const std::string& path)
{
    volume_aux__free_local_volumes(s);
    s->editing_copy = s->changed = s->last_save_partial = 0;
    if (!volume_zad__read_project_xml(nullptr, 0, path.c_str(), 1, 0, &s->project, nullptr, 0, nullptr) ||
        volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity, &s->local_volumes, 1,
                                 path.c_str(), 1, 3) != 1)
        std::abort();
}

// Writes the working copy of the measurement file of (volume 1, phase) of
// the open project and marks it changed, as an edit does. Aborts when it
// cannot.
inline void bench_edit(session_info* s, int phase, const std::string& text)
{
    char* path = volume_aux__meas_path(s, phase, 1);
    if (!path || util_write_file(path, (int)text.size(), text.data()) != (int)text.size() ||
        volume_aux__mark_meas_changed(s, phase, 1) != 1)
        std::abort();
    free(path);
}

// The machine's load averages, for the figures' record.
inline void bench_print_load(const char* when)
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("  load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
    std::fflush(stdout);
}

// bench_time_pair with `reset` run untimed before each timed run (of ours
// and of the base alike), followed by sync(), so that each run starts from
// the same files and with no dirty pages of an earlier run left to write.
inline bench_ratio bench_time_pair_reset(int rounds, const std::function<void()>& ours,
                                         const std::function<void()>& base,
                                         const std::function<void()>& reset)
{
    return bench_time_pair(rounds, ours, base, [&] {
        reset();
        sync();
    });
}
