// Fixtures of the project store tests.
#include "tests/projects/store_fixture.h"

#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_xml_write.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <cstdlib>
#include <ctime>
#include <wx/datetime.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {
long long fixed_now = 0;
long long fixed_clock()
{
    return fixed_now;
}
} // namespace

bool fixture_write_archive(const std::string& path, const archive_members& members, long long time)
{
    wxFFileOutputStream file(wxString::FromUTF8(path));
    if (!file.IsOk())
        return false;
    wxZipOutputStream zip(file);
    for (const auto& member : members) {
        wxDateTime stamp = time > 0 ? wxDateTime((time_t)time) : wxDateTime::Now();
        if (!zip.PutNextEntry(wxString::FromUTF8(member.first), stamp))
            return false;
        zip.Write(member.second.data(), member.second.size());
    }
    return zip.Close() && file.Close();
}

fixture_session::fixture_session() : session(new session_info())
{
    root = kd_test_make_dir("store");
    std::string local = root + "/local_projects/";
    std::string cache = root + "/cache/";
    std::string server_cache = root + "/server_cache/";
    kd_test_run("mkdir -p '" + local + "' '" + cache + "' '" + server_cache + "'");
    util_strncpy(session->local_projects_path, local.c_str(), sizeof session->local_projects_path);
    util_strncpy(session->cache_path, cache.c_str(), sizeof session->cache_path);
    util_strncpy(session->server_cache_path, server_cache.c_str(),
                 sizeof session->server_cache_path);
}

fixture_session::~fixture_session()
{
    volume_aux__free_volume_list(&session->local_volume_count, &session->local_volumes);
    free(session->project_list);
    free(session->changed_meas);
}

project_record fixture_project(const char* name)
{
    project_record project = {};
    util_strncpy(project.name, name, sizeof project.name);
    project.created_by = 7;
    project.created = 1700000000;
    project.phase_count = 2;
    util_strncpy(project.phases[0].name, "Base", sizeof project.phases[0].name);
    util_strncpy(project.phases[1].name, "Alt 1", sizeof project.phases[1].name);
    return project;
}

volume_record* fixture_volumes(int sheets, int* count)
{
    auto* volumes = (volume_record*)calloc(2, sizeof(volume_record));
    volume_record& spec = volumes[0];
    spec.spec = 1;
    spec.volume_id = 2;
    spec.page_count = 3;
    util_strncpy(spec.name, "Specs", sizeof spec.name);
    util_strncpy(spec.file_base, "2_spec.pdf", sizeof spec.file_base);
    volume_record& plans = volumes[1];
    plans.volume_id = 1;
    util_strncpy(plans.name, "Plans", sizeof plans.name);
    util_strncpy(plans.file_base, "1_plans", sizeof plans.file_base);
    plans.sheet_count = sheets;
    plans.sheets = (sheet_record*)calloc((size_t)(sheets > 0 ? sheets : 1), sizeof(sheet_record));
    for (int i = 0; i < sheets; i++) {
        sheet_record& sheet = plans.sheets[i];
        sheet.sheet_id = i + 1;
        snprintf(sheet.description, sizeof sheet.description, "A-%d", 101 + i);
        snprintf(sheet.file_name, sizeof sheet.file_name, "1_plans_%04d.jpg", i + 1);
    }
    *count = 2;
    return volumes;
}

archive_members fixture_full_members(const project_record& project, int sheets, int partial)
{
    int count = 0;
    volume_record* volumes = fixture_volumes(sheets, &count);
    archive_members members;
    members.push_back({"2_spec.pdf", "%PDF-1.4 spec"});
    for (int i = 0; i < sheets; i++)
        members.push_back({volumes[1].sheets[i].file_name, "sheet image " + std::to_string(i)});
    members.push_back({"1_plans_00_measurements.txt", "kendavor measurements:\n"});
    members.push_back(
        {"project.xml", volume_zad__make_project_xml(&project, partial, 0, count, volumes, 0)});
    volume_aux__free_volume_list(&count, &volumes);
    return members;
}

void fixture_age(const std::string& path, long long offset_seconds)
{
    util_set_file_mtime(path.c_str(), (long long)time(nullptr) + offset_seconds);
}

void fixture_clock_set(long long now)
{
    fixed_now = now;
    util_clock_set(fixed_clock);
}

void fixture_clock_clear()
{
    util_clock_set(nullptr);
}

#include "core/bridge_app_title.h"

const char* app_title(int organizer, const char*)
{
    return organizer ? "Kendavor Organizer" : "Kendavor Estimator";
}
