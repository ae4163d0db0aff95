// Whole-project copies on the stand-in server: a local project to a new
// server project, and server projects to archives, the file server and
// local folders, with the server's request log as the witness.
#include "tests/projects/copy/copy_fixture.h"

#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "projects/project_members.h"
#include "projects/project_open.h"
#include "projects/zad_copy_from_server.h"
#include "projects/zad_copy_pace.h"
#include "projects/zad_copy_to_server.h"
#include "projects/zad_copy_verify.h"
#include "projects/zip_member.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "ui/session/upload_queue.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The server's volumes of project `project_id`, in order.
std::vector<kdserver_volume> server_volumes(kdserver* server, int project_id)
{
    std::vector<kdserver_volume> volumes;
    kdserver_get_volumes(server, project_id, &volumes);
    return volumes;
}

std::string measurement_on_server(kdserver* server, int volume_id, int phase)
{
    std::string bytes;
    kdserver_get_file(server, kdserver_measurement_key(volume_id, phase), &bytes);
    return bytes;
}

std::string sha1_of(const std::string& bytes)
{
    return kdserver_sha1_hex(bytes);
}

bool shown(const char* text)
{
    for (const recorded_message_box& box : bridge_recorder_message_boxes())
        if (box.message.find(text) != std::string::npos)
            return true;
    return false;
}

struct timespec mtime_of(const std::string& path)
{
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mtim;
}

} // namespace

TEST_F(ProjectCopy, ToServerRefusesWhatIsNoLocalProject)
{
    project_record local = make_local("job", {{1, false, 1, 0}});
    struct {
        unsigned kind;
        bool path;
    } cases[] = {{1, true}, {2, true}, {5, true}, {6, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        project_record record = local;
        record.kind = c.kind;
        if (!c.path)
            record.path[0] = 0;
        EXPECT_FALSE(volume_zad_copy_to_server(s(), &vec, &record, nullptr)) << c.kind;
    }
    EXPECT_TRUE(kdserver_requests(server).empty());
}

// Ids as far apart as 1 and 2,000,000,000 map through a table of the
// project's volumes; 120 sheets go 50, 50 and 20 a request; a sheet the
// account holds already goes to the cache, every other file to the queue
// with the SHA-1 it was registered with; each phase is new to the server.
TEST_F(ProjectCopy, LocalProjectBecomesAServerProject)
{
    // The account already holds sheet 7's bytes from an earlier copy.
    project_record earlier = make_local("earlier", {{5, false, 7, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &earlier, nullptr));
    ASSERT_EQ(7, deliver_queue());
    kdserver_clear_requests(server);

    project_record local =
        make_local("job", {{2000000000, false, 120, 1}, {1, true, 0, 2000000000}});
    // Sheet 7 of the new project holds the same bytes as the earlier one's.
    kd_test_write_file(std::string(local.path) + "/1_plans_0007.jpg", sheet_bytes(5, 7));
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    EXPECT_TRUE(at_rest());

    std::vector<int> batch;
    for (const kdserver_request& r : requests("volume_sheets"))
        if (r.method == "POST")
            batch.push_back(count_of(r.body, "<page_count>"));
    EXPECT_EQ((std::vector<int>{50, 50, 20, 1}), batch);

    ASSERT_EQ(1u, requests("project_phases").size());
    const std::string& phases = requests("project_phases")[0].body;
    EXPECT_NE(std::string::npos, phases.find("<old_sort_1>-1</old_sort_1>")) << phases;
    EXPECT_NE(std::string::npos, phases.find("<old_sort_2>-1</old_sort_2>")) << phases;

    int project_id = last_project_id();
    std::vector<kdserver_volume> volumes = server_volumes(server, project_id);
    ASSERT_EQ(2u, volumes.size());
    int plans = volumes[0].volume_id, spec = volumes[1].volume_id;

    std::vector<upload_queue_entry> entries;
    int32_t highest = 0;
    ASSERT_TRUE(upload__read_entries(s()->queue_path, &entries, &highest));
    EXPECT_EQ(120u, entries.size()); // 119 sheets and the PDF; sheet 7 is not queued
    for (const upload_queue_entry& e : entries) {
        kdserver_sheet sheet;
        ASSERT_EQ(1, kdserver_get_sheet(server, e.volume_id, e.sheet_id, &sheet));
        EXPECT_FALSE(e.volume_id == plans && e.sheet_id == 17);
        EXPECT_EQ(sheet.file_sha, sha1_of(kd_test_read_file(upload__data_path(s()->queue_path, e.n))));
    }
    kdserver_sheet seventh;
    ASSERT_EQ(1, kdserver_get_sheet(server, plans, 17, &seventh));
    EXPECT_EQ("done", seventh.upload_status);

    // Every phase of both volumes, each link pointing at the new ids.
    for (int phase = 0; phase < 2; phase++) {
        EXPECT_NE(std::string::npos, measurement_on_server(server, plans, phase)
                                         .find("ref_volume_id=" + std::to_string(spec) + "\n"));
        EXPECT_NE(std::string::npos, measurement_on_server(server, spec, phase)
                                         .find("ref_volume_id=" + std::to_string(plans) + "\n"));
    }
    EXPECT_LT(util_file_size((std::string(local.path) + "/project.lock").c_str()), 0);
}

// A copy that leaves anything behind is no copy: false, said, checked in.
TEST_F(ProjectCopy, PartialCopiesToTheServerFail)
{
    struct {
        const char* name;
        bool missing_sheet;
        bool failing_push;
        const char* message;
    } cases[] = {
        {"missing", true, false, "sheet file not found."},
        {"push", false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        project_record local = make_local(c.name, {{1, false, 3, 2}, {2, false, 2, 1}});
        if (c.missing_sheet)
            util_unlink((std::string(local.path) + "/1_plans_0002.jpg").c_str());
        kdserver_fault fault;
        fault.kind = c.failing_push ? kdserver_fault_kind::error_reply : kdserver_fault_kind::none;
        fault.count = 0;
        kdserver_set_fault(server, "volume_measurements", fault);
        EXPECT_FALSE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
        kdserver_clear_faults(server);
        EXPECT_TRUE(at_rest());
        EXPECT_EQ(1u, requests("checkin_project").size());
        if (c.message) {
            EXPECT_TRUE(shown(c.message));
        }
        // The volume after the gap is copied all the same.
        EXPECT_EQ(2u, server_volumes(server, last_project_id()).size());
        EXPECT_LT(util_file_size((std::string(local.path) + "/project.lock").c_str()), 0);
        deliver_queue();
    }
}

TEST_F(ProjectCopy, AnotherProgramsLiveLockStays)
{
    project_record local = make_local("held", {{1, false, 2, 0}});
    std::string lock = std::string(local.path) + "/project.lock";
    kd_test_write_file(lock, "");
    struct timespec before = mtime_of(lock);
    EXPECT_FALSE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    struct timespec after = mtime_of(lock);
    EXPECT_EQ(before.tv_sec, after.tv_sec);
    EXPECT_EQ(before.tv_nsec, after.tv_nsec);
    EXPECT_TRUE(requests("new_volume").empty());
    EXPECT_EQ(1u, requests("checkin_project").size());
    EXPECT_TRUE(at_rest());
}

namespace {

// A clock that runs 30 s a reading and notes whether the copy's lock was
// ever older than 180 s by it while the copy held it.
std::string watched_lock;
long long fake_now = 0;
bool lock_went_stale = false;

long long racing_clock()
{
    fake_now += 30;
    struct stat info = {};
    if (stat(watched_lock.c_str(), &info) == 0 && fake_now - info.st_mtime > 180)
        lock_went_stale = true;
    return fake_now;
}

} // namespace

TEST_F(ProjectCopy, TheLockIsRefreshedWithEachKeepAlive)
{
    project_record local = make_local("long", {{1, false, 12, 0}});
    watched_lock = std::string(local.path) + "/project.lock";
    fake_now = (long long)time(nullptr);
    long long start = fake_now;
    lock_went_stale = false;
    util_clock_set(racing_clock);
    EXPECT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    util_clock_set(nullptr);
    EXPECT_GT(fake_now - start, 360); // the copy outlived two lock lifetimes
    EXPECT_FALSE(lock_went_stale);
    EXPECT_GE(requests("checkout_keepalive").size(), 3u);
    EXPECT_LT(util_file_size(watched_lock.c_str()), 0);
}

// From the server to every destination: what went up comes back whole.
TEST_F(ProjectCopy, ServerProjectComesBackWhole)
{
    project_record local = make_local("round", {{7, false, 5, 9}, {9, true, 0, 7}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(6, deliver_queue());
    project_record server_project = {};
    server_project.kind = 1;
    server_project.project_id = last_project_id();
    util_strncpy(server_project.name, "Round Trip", sizeof server_project.name);
    util_strncpy(server_project.note, "note", sizeof server_project.note);

    struct {
        const char* mode;
        bool to_local, to_archive;
        std::string expected;
    } cases[] = {
        {"archive", false, true, root + "chosen/round_trip.zad"},
        {"file server", false, false, root + "file_server/round_trip.zad"},
        {"local", true, false, std::string(s()->local_projects_path) + "proj_round_trip"},
    };
    kd_test_run("mkdir -p '" + root + "chosen'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        bridge_recorder_reset();
        fixture_dialog_answer() = root + "chosen/round_trip";
        ASSERT_TRUE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                   c.to_local, c.to_archive, nullptr, 1, 1,
                                                   nullptr));
        EXPECT_TRUE(at_rest());
        bool archive = !c.to_local;
        if (archive) {
            EXPECT_TRUE(unzip_test(c.expected));
            EXPECT_TRUE(fixture_xml_ok(kd_test_run("unzip -p '" + c.expected + "' project.xml")));
        } else {
            EXPECT_TRUE(fixture_xml_ok(kd_test_read_file(c.expected + "/project.xml")));
        }
        // The store's own reader opens it, and every sheet is the original.
        opened_volumes opened;
        ASSERT_EQ(1, volume_zad__open_project(s(), &opened.count, &opened.capacity,
                                              &opened.volumes, 0, c.expected.c_str(),
                                              archive ? 1 : 0, 3));
        ASSERT_EQ(2, opened.count);
        EXPECT_EQ(1, opened.volumes[0].volume_id);
        EXPECT_STREQ("2_specs_2.pdf", opened.volumes[1].file_base);
        ASSERT_EQ(5, opened.volumes[0].sheet_count);
        for (int k = 0; k < 5; k++) {
            std::string name = opened.volumes[0].sheets[k].file_name;
            std::string bytes;
            if (archive)
                zip_read_member(c.expected.c_str(), name.c_str(), 1 << 20, &bytes, nullptr);
            else
                bytes = kd_test_read_file(c.expected + "/" + name);
            EXPECT_EQ(sheet_bytes(7, k + 1), bytes) << name;
        }
        for (int phase = 0; phase < 2; phase++) {
            for (const char* base : {"1_plans_1", "2_specs_2.pdf"}) {
                std::string name = std::string(base) + "_0" + std::to_string(phase) +
                                   "_measurements.txt";
                std::string text;
                if (archive)
                    zip_read_member(c.expected.c_str(), name.c_str(), 1 << 20, &text, nullptr);
                else
                    text = kd_test_read_file(c.expected + "/" + name);
                // Links now name the copy's own volume positions.
                std::string other = base[0] == '1' ? "2" : "1";
                EXPECT_NE(std::string::npos, text.find("ref_volume_id=" + other + "\n")) << name;
                EXPECT_NE(std::string::npos, text.find("group_count=1")) << name << "\n" << text.substr(0, 400);
            }
        }
        EXPECT_TRUE(shown(c.to_archive ? "Export complete. File:\n"
                          : archive  ? "Copy project to File Server is complete."
                                     : "Copy project to local is complete."));
    }
    EXPECT_EQ(4u, requests("checkin_project").size()); // the upload's copy and these three
}

// A connection dropped in the middle leaves nothing at the destination and
// an older file of the chosen name as it was; a project without a name is
// refused before anything is checked out.
TEST_F(ProjectCopy, FailedCopiesLeaveNothingBehind)
{
    project_record local = make_local("drop", {{3, false, 4, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(4, deliver_queue());
    int project_id = last_project_id();
    std::vector<kdserver_sheet> sheets;
    kdserver_get_sheets(server, server_volumes(server, project_id)[0].volume_id, &sheets);
    ASSERT_EQ(4u, sheets.size());
    project_record server_project = {};
    server_project.kind = 1;
    server_project.project_id = project_id;
    util_strncpy(server_project.name, "Dropped", sizeof server_project.name);
    util_strncpy(server_project.note, "n", sizeof server_project.note);
    kd_test_write_file(root + "old.zad", "an older archive");

    // Downloads are fetched again, not taken from what the upload cached.
    kd_test_run("rm -rf '" + std::string(s()->cache_path) + "'*");
    kdserver_fault drop;
    drop.kind = kdserver_fault_kind::dropped_connection;
    drop.count = 0;
    kdserver_set_fault(server, "/files/" + std::to_string(sheets[2].file_id), drop);
    struct {
        const char* mode;
        bool to_local, to_archive;
    } cases[] = {{"archive over an older file", false, true}, {"local", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        kdserver_clear_requests(server);
        fixture_dialog_answer() = root + "old.zad";
        EXPECT_FALSE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                    c.to_local, c.to_archive, nullptr, 1, 1,
                                                    nullptr));
        EXPECT_TRUE(at_rest());
        EXPECT_EQ(1u, requests("checkin_project").size());
        EXPECT_TRUE(shown("Error copying project."));
    }
    EXPECT_EQ("an older archive", kd_test_read_file(root + "old.zad"));
    EXPECT_EQ("old.zad ", kd_test_run("cd '" + root + "' && ls -A | grep zad | tr '\\n' ' '"));
    EXPECT_EQ("", kd_test_run("ls -A '" + std::string(s()->local_projects_path) + "' | grep -v proj_drop"));

    kdserver_clear_requests(server);
    server_project.name[0] = 0;
    EXPECT_FALSE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                true, false, nullptr, 1, 1, nullptr));
    EXPECT_TRUE(requests("checkout_project").empty());
}

// The check of a copy, on an archive changed after it was written: each
// row is one way an archive can fall short of the server's project.
TEST_F(ProjectCopy, TheCheckFindsWhatACopyLacks)
{
    project_record local = make_local("checked", {{4, false, 3, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(3, deliver_queue());
    project_record server_project = {};
    server_project.kind = 1;
    server_project.project_id = last_project_id();
    util_strncpy(server_project.name, "Checked", sizeof server_project.name);
    util_strncpy(server_project.note, "n", sizeof server_project.note);
    std::string folder = root + "bulk";
    kd_test_run("mkdir -p '" + folder + "'");
    ASSERT_TRUE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project, false,
                                               true, folder.c_str(), 1, 1, nullptr));
    std::string archive = folder + "/checked.zad";
    archive_members members;
    {
        std::vector<std::string> names;
        ASSERT_EQ(1, zip_archive_is_whole(archive.c_str(), &names));
        for (const std::string& name : names) {
            std::string bytes;
            zip_read_member(archive.c_str(), name.c_str(), 1 << 20, &bytes, nullptr);
            members.push_back({name, bytes});
        }
    }
    int server_count = 0;
    volume_record* server_list = nullptr;
    ASSERT_EQ(1, get_server_volumes(s(), nullptr, nullptr, &vec, &server_count, &server_list,
                                    server_project.project_id, nullptr));

    struct {
        const char* name;
        std::function<void(archive_members&)> change;
        int drop_target_sheets;
        bool passes;
    } cases[] = {
        {"as written", [](archive_members&) {}, 0, true},
        {"wrong size", [](archive_members& m) { m[0].second += "x"; }, 0, false},
        {"other case", [](archive_members& m) { m[0].first[2] = 'P'; }, 0, false},
        {"empty measurement file",
         [](archive_members& m) {
             for (auto& member : m)
                 if (member.first == "1_plans_1_00_measurements.txt") member.second.clear();
         },
         0, false},
        {"short listing", [](archive_members&) {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive_members changed = members;
        c.change(changed);
        std::string path = root + "changed.zad";
        ASSERT_TRUE(fixture_write_archive(path, changed));
        opened_volumes target;
        ASSERT_EQ(1, volume_zad__open_project(s(), &target.count, &target.capacity, &target.volumes,
                                              0, archive.c_str(), 1, 3));
        ASSERT_EQ(1, volume_zad__read_member_stamps(archive.c_str(), target.count, target.volumes));
        target.volumes[0].sheet_count -= c.drop_target_sheets;
        zad_copy_pace pace;
        zad_copy__pace_start(&pace, s(), nullptr, 1);
        zad_copy_written written = {path.c_str(), 1, server_count, server_list, target.volumes,
                                    2, 1, nullptr, &pace};
        EXPECT_EQ(c.passes ? 1 : 0, volume_zad_copy__verify(s(), &written));
    }
    // A member whose bytes no longer match their CRC.
    std::string path = root + "changed.zad";
    ASSERT_TRUE(fixture_write_archive(path, members));
    std::string bytes = kd_test_read_file(path);
    // Inside the first member's data, past its local header.
    size_t data = 30 + (unsigned char)bytes[26] + 256 * (unsigned char)bytes[27] +
                  (unsigned char)bytes[28] + 256 * (unsigned char)bytes[29];
    ASSERT_GT(members[0].second.size(), 100u);
    bytes[data + 40] ^= 0x55;
    kd_test_write_file(path, bytes);
    opened_volumes target;
    ASSERT_EQ(1, volume_zad__open_project(s(), &target.count, &target.capacity, &target.volumes, 0,
                                          archive.c_str(), 1, 3));
    volume_zad__read_member_stamps(archive.c_str(), target.count, target.volumes);
    zad_copy_pace pace;
    zad_copy__pace_start(&pace, s(), nullptr, 1);
    zad_copy_written written = {path.c_str(), 1, server_count, server_list, target.volumes, 2, 1,
                                nullptr, &pace};
    EXPECT_EQ(0, volume_zad_copy__verify(s(), &written));
    volume_aux__free_volumes(&server_count, &server_list);
}
