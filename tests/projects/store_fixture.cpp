// Fixtures of the project store tests.
#include "tests/projects/store_fixture.h"

#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/wx/util_wx_file_stream.h"
#include "projects/local_store.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"
#include "projects/project_xml_write.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ctime>
#include <wx/datetime.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {
// The clock hook takes a plain function without arguments, so the time it reports has to live
// outside it. There is one value for the whole program, and the last one set wins.
long long fixed_now = 0;
long long fixed_clock()
{
    return fixed_now;
}
} // namespace

// Members are written in the order given, all with the same stamp, or with the current time when
// `time` is 0 or negative. Names must be UTF-8.
bool fixture_write_archive(const std::string& path, const archive_members& members, long long time)
{
    // By the path's bytes: tests name archives in other encodings too.
    std::unique_ptr<wxFFileOutputStream> opened = util_wx_write_stream(path.c_str());
    if (!opened || !opened->IsOk())
        return false;
    wxFFileOutputStream& file = *opened;
    wxZipOutputStream zip(file);
    for (const auto& member : members) {
        wxDateTime stamp = time > 0 ? wxDateTime((time_t)time) : wxDateTime::Now();
        if (!zip.PutNextEntry(wxString::FromUTF8(member.first), stamp))
            return false;
        zip.Write(member.second.data(), member.second.size());
    }
    // The zip stream closes first because that writes the central directory into the file, which
    // must still be open.
    return zip.Close() && file.Close();
}

// The session starts zeroed and gets its own folder tree. The three paths end in a slash because
// file names are appended to them directly.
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

// The lists hang off the session as plain pointers, so they are released here, while the session
// that holds them still exists.
fixture_session::~fixture_session()
{
    volume_aux__free_volume_list(&session->local_volume_count, &session->local_volumes);
    free(session->project_list);
    free(session->changed_meas);
}

// Builds the contents of a complete archive in memory. Sheet names and project.xml come from the
// same volume list, so they agree; the list is freed only after both have been read. Sheet texts
// count from 0: the first is "sheet image 0".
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

// The offset is added to the real time, not to the fixture clock: -600 makes the file ten minutes
// old.
void fixture_age(const std::string& path, long long offset_seconds)
{
    util_set_file_mtime(path.c_str(), (long long)time(nullptr) + offset_seconds);
}

void fixture_clock_set(long long now)
{
    // The time is stored before the clock is installed, so the first reading already gives it.
    fixed_now = now;
    util_clock_set(fixed_clock);
}

void fixture_clock_clear()
{
    util_clock_set(nullptr);
}

open_archive::open_archive(int sheets, const std::string& sheet_bytes,
                           const std::string& projects_folder, const std::string& name)
{
    // The folder override must come first, since both paths below are derived from the session's
    // setting.
    if (!projects_folder.empty())
        util_strncpy(f.session->local_projects_path, (projects_folder + "/").c_str(),
                     sizeof f.session->local_projects_path);
    folder = f.session->local_projects_path;
    archive = folder + name;
    archive_members members = fixture_full_members(fixture_project("Job"), sheets);
    // Adding the member's name after the common bytes keeps the sheets distinct while giving them
    // the wanted size: three sheets of 50000 bytes make over 150000.
    if (!sheet_bytes.empty())
        for (auto& member : members)
            if (member.first.find(".jpg") != std::string::npos)
                member.second = sheet_bytes + member.first;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure
    // here is recorded and the test carries on.
    EXPECT_TRUE(fixture_write_archive(archive, members, 1600000000));
    EXPECT_TRUE(reopen());
}

// Drops what the session holds and loads the archive again, so a test sees what was really saved.
// The old volumes go first because the open fills the same list. A false result can therefore
// leave the session without volumes.
bool open_archive::reopen()
{
    session_info* s = f.session.get();
    volume_aux__free_local_volumes(s);
    s->editing_copy = s->changed = s->last_save_partial = 0;
    if (!volume_zad__read_project_xml(
            nullptr, 0, archive.c_str(), 1, 0, &s->project, nullptr, 0, nullptr))
        return false;
    return volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
               &s->local_volumes, 1, archive.c_str(), 1, 3)
        == 1;
}

bool open_archive::edit(int phase, const std::string& text)
{
    char* path = volume_aux__meas_path(f.session.get(), phase, 1);
    if (!path)
        return false;
    // The text is written before the file is marked, and a failed write leaves it unmarked. The
    // path is the caller's to free.
    bool ok = kd_test_write_file(path, text);
    free(path);
    return ok && volume_aux__mark_meas_changed(f.session.get(), phase, 1) == 1;
}

std::string open_archive::members() const
{
    // Names come in archive order, each followed by a space, so an expected string needs a
    // trailing space as well.
    return kd_test_run("unzip -Z1 '" + archive + "' | tr '\\n' ' '");
}
std::string open_archive::member(const char* name) const
{
    // The -p option writes the bare data without headings. unzip reads the name as a pattern, so
    // *, ? and [ in it are not literal.
    return kd_test_run("unzip -p '" + archive + "' '" + name + "'");
}
bool open_archive::exists(const char* extension) const
{
    std::string path = archive;
    // Swaps the last four characters, so the archive's name must end in a dot and three letters,
    // and the extension is passed with its dot, as in ".newfiles". An empty file still counts as
    // existing.
    path.replace(path.size() - 4, 4, extension);
    return util_file_size(path.c_str()) >= 0;
}
void open_archive::stale_lock() const
{
    // touch creates the lock if there is none. The name is fixed, so this suits only an archive
    // called proj_job.
    kd_test_run("touch -d '10 minutes ago' '" + folder + "proj_job.lock'");
}

// Bytes that do not compress, so archives have the size of their members.
std::string noise(size_t size)
{
    std::string bytes(size, 0);
    // The fixed seed gives the same bytes on every call, and a shorter result is the start of a
    // longer one.
    unsigned int state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // cycles. The first state is 3554416254, which gives the byte 211.
        c = (char)(state >> 24);
    }
    return bytes;
}

bool fixture_xml_ok(const std::string& xml)
{
    std::string path = kd_test_make_dir("xmllint") + "/project.xml";
    kd_test_write_file(path, xml);
    // Starting at -1 means a command that sets no exit code is not taken for success. xmllint
    // checks only that the text is well formed here, not that it fits a schema.
    int code = -1;
    kd_test_run("xmllint --noout '" + path + "' 2>&1", &code);
    return code == 0;
}

bool unzip_test(const std::string& archive)
{
    int code = -1;
    // The test option unpacks each member and compares its CRC without writing files. Warnings
    // also give a nonzero code and count as failure.
    kd_test_run("unzip -tq '" + archive + "' >/dev/null 2>&1", &code);
    return code == 0;
}


// Builds the same kind of project as loose files and opens it by its folder. Unlike the archive
// fixture, the project record is set directly rather than read back from the XML.
open_folder::open_folder(int sheets, const std::string& projects_folder)
{
    session_info* s = f.session.get();
    if (!projects_folder.empty())
        util_strncpy(s->local_projects_path, (projects_folder + "/").c_str(),
                     sizeof s->local_projects_path);
    path = std::string(s->local_projects_path) + "proj_job";
    kd_test_run("mkdir -p '" + path + "'");
    s->project = fixture_project("Job");
    s->project.kind = 3;
    util_strncpy(s->project.path, path.c_str(), sizeof s->project.path);
    int count = 0;
    volume_record* volumes = fixture_volumes(sheets, &count);
    kd_test_write_file(file(volumes[0].file_base), "%PDF-1.4 spec");
    // Texts count from 1 here, while the archive fixture's count from 0.
    for (int i = 0; i < sheets; i++)
        kd_test_write_file(file(volumes[1].sheets[i].file_name), "sheet image " + std::to_string(i + 1));
    kd_test_write_file(file("1_plans_00_measurements.txt"), "kendavor measurements:\n");
    EXPECT_EQ(1, volume_zad__write_project_xml(path.c_str(), &s->project, count, volumes));
    volume_aux__free_volume_list(&count, &volumes);
    EXPECT_EQ(1, volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
                                          &s->local_volumes, 1, path.c_str(), 0, 3));
}

std::string open_folder::file(const std::string& name) const
{
    return path + "/" + name;
}

bool open_folder::has(const std::string& name) const
{
    return util_file_size(file(name).c_str()) >= 0;
}

std::string open_folder::files() const
{
    // Sorting by bytes keeps the order independent of the machine's locale. ls leaves out names
    // that begin with a dot.
    return kd_test_run("ls '" + path + "' | LC_ALL=C sort | tr '\\n' ' '");
}

#include "core/bridge_app_title.h"

const char* app_title(int organizer, const char*)
{
    return organizer ? "Kendavor Organizer" : "Kendavor Estimator";
}

#include "core/bridge_file_dialog.h"

#include <unistd.h>

// The answer lasts for the whole run of the program, so a test that sets it should empty it again
// or later dialogs will be answered too.
std::string& fixture_dialog_answer()
{
    static std::string answer;
    return answer;
}

std::string& fixture_dialog_default()
{
    static std::string name;
    return name;
}

// Answers with the scripted path (cancels when empty) and, as the real
// dialog does, moves the working directory to the folder it ends in.
int file_dialog_save(wxWindow*, const char*, const char* default_file, const char*, char* path,
                     int size)
{
    // The offered name is recorded before the answer is looked at, so tests can read it even after
    // a cancel.
    fixture_dialog_default() = default_file ? default_file : "";
    const std::string& answer = fixture_dialog_answer();
    if (answer.empty())
        return 0;
    util_strncpy(path, answer.c_str(), size);
    // The answer needs a folder part: "/tmp/x/a.zip" moves to "/tmp/x", while a name without a
    // slash would itself be taken as the folder. The working directory stays changed afterwards,
    // which affects later relative paths.
    std::string folder = answer.substr(0, answer.rfind('/'));
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        return 0;
    return 1;
}
