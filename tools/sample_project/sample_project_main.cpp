// The sample_project program: makes a local project folder the way the
// program makes one (a new project, a plan volume, its sheets added by the
// store), so that the samples ship a project in the store's own format.
//
//   sample_project FOLDER NAME VOLUME SHEET=IMAGE...
//
// The project NAME goes into FOLDER under the name the program gives a new
// project there ("proj_" and the name); the plan volume VOLUME holds one
// sheet per SHEET=IMAGE pair, in order, each image checked and copied in by
// the store. Its time stamps are fixed, so that making it again gives the
// same files. The project's path is printed; the exit status is 0 when the
// whole project is in place, 1 otherwise (a half-made project is removed).
#include "core/records/new_document_entry.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/local_volumes.h"
#include "projects/project_new.h"
#include "projects/project_xml_read.h"
#include "volume/zad_store.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The drawings' date, 2026-01-15 00:00 UTC: every time stamp the store
// writes (created, worked on) reads this.
long long drawing_date()
{
    return 1768435200LL;
}

// One sheet of the command line: its name and the image that shows it.
struct sheet_arg {
    std::string name, image;
};

int usage()
{
    std::fprintf(stderr, "usage: sample_project FOLDER NAME VOLUME SHEET=IMAGE...\n");
    return 2;
}

int fail(const char* what, const std::string& project)
{
    std::fprintf(stderr, "sample_project: %s\n", what);
    if (!project.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(project, ignored);
    }
    return 1;
}

std::string with_separator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return usage();
    const std::string folder = with_separator(argv[1]);
    const char* name = argv[2];
    const char* volume_name = argv[3];
    std::vector<sheet_arg> sheets;
    for (int i = 4; i < argc; i++) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals || equals == argv[i] || !equals[1])
            return usage();
        sheets.push_back({std::string(argv[i], (size_t)(equals - argv[i])), equals + 1});
    }

    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return fail("the toolkit could not start", "");
    util_clock_set(drawing_date);

    // A session of its own: the given folder is its projects folder; the
    // images wait in a private scratch folder, as an import leaves them.
    std::unique_ptr<session_info> s(new session_info());
    char scratch_template[] = "/tmp/sample_project_XXXXXX";
    if (!mkdtemp(scratch_template))
        return fail("no scratch folder", "");
    const std::string scratch = with_separator(scratch_template);
    struct scratch_remover {
        std::string path;
        ~scratch_remover()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove_scratch{scratch};
    util_strncpy(s->local_projects_path, folder.c_str(), sizeof s->local_projects_path);
    util_strncpy(s->server_cache_path, scratch.c_str(), sizeof s->server_cache_path);
    util_strncpy(s->cache_path, scratch.c_str(), sizeof s->cache_path);
    s->import_dpi = 300;

    char path[1024] = "";
    if (!volume_zad__new_project(s.get(), path, sizeof path, 0, 0, "", "", "", name, "", "", "",
                                 ""))
        return fail("the project could not be made", "");
    const std::string project = path;
    if (!volume_zad__read_project_xml(nullptr, 0, path, 0, 0, &s->project, nullptr, 0, nullptr) ||
        !volume_zad__open_project(s.get(), &s->local_volume_count, &s->local_volume_capacity,
                                  &s->local_volumes, 0, path, 0, project_kind_local))
        return fail("the new project could not be opened", project);

    int volume_index = -1;
    if (volume_aux__new_local_volume(s.get(), &volume_index, volume_name) <= 0)
        return fail("the plan volume could not be made", project);
    std::vector<new_document_entry> entries(sheets.size());
    for (size_t i = 0; i < sheets.size(); i++) {
        new_document_entry& entry = entries[i];
        std::memset(&entry, 0, sizeof entry);
        const std::string extension = std::filesystem::path(sheets[i].image).extension().string();
        const std::string cached = "sheet_" + std::to_string(i + 1) + extension;
        if (util_copy_file((scratch + cached).c_str(), sheets[i].image.c_str()) != 1)
            return fail(("cannot read " + sheets[i].image).c_str(), project);
        util_strncpy(entry.description, sheets[i].name.c_str(), sizeof entry.description);
        util_strncpy(entry.cached_name, cached.c_str(), sizeof entry.cached_name);
        entry.sheet_id = (int)i + 1;
        entry.remove_after = 1;
    }
    if (volume_zad__add_files(s.get(), volume_index, entries.data(), (int)entries.size()) != 1)
        return fail("the sheets could not be added", project);
    volume_aux__free_local_volumes(s.get());
    std::printf("%s\n", project.c_str());
    return 0;
}
