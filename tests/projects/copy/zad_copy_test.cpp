// Whole-project copies on the stand-in server: a local project to a new
// server project, and server projects to archives, the file server and
// local folders, with the server's request log as the witness.
#include "tests/projects/copy/copy_fixture.h"

#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "measure/model/meas_write_save.h"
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
    std::string last_body;
    for (const kdserver_request& r : requests("volume_sheets"))
        if (r.method == "POST") {
            batch.push_back(count_of(r.body, "<page_count>"));
            last_body = r.body;
        }
    EXPECT_EQ((std::vector<int>{50, 50, 20, 1}), batch);
    // The specification PDF is registered by its file alone: SHA-1, size,
    // type and page count, no description.
    const auto spec_entry = kdserver_body_elements(last_body);
    EXPECT_EQ("specs", kdserver_element(spec_entry, "type"));
    EXPECT_EQ("application/pdf", kdserver_element(spec_entry, "mime_type"));
    EXPECT_EQ("", kdserver_element(spec_entry, "sheet_description"));

    ASSERT_EQ(1u, requests("project_phases").size());
    const std::string phases = requests("project_phases")[0].body;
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

// A copy that leaves anything behind is no copy: false, said, checked in;
// what could be copied was copied all the same.
TEST_F(ProjectCopy, PartialCopiesToTheServerFail)
{
    struct {
        const char* name;
        bool missing_sheet;
        bool failing_push;
        // The server says it holds the first sheet, then gives no address
        // for it: neither the queue nor the sheet-file cache takes it.
        bool refused_hand_on;
        const char* message;
        size_t queued;  // files waiting in the upload queue after the copy
    } cases[] = {
        {"missing", true, false, false, "sheet file not found.", 3},
        {"push", false, true, false, "(attempted 3 times)", 5},
        {"refused", false, false, true,
         "These files did not reach the server:\nPlans 1: A-101 (1_plans_0001.jpg)", 4},
    };
    meas_write__set_retry_sleep([](int) {});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        // Volume ids of its own: sheets of other bytes than the earlier
        // cases', which the server would take as held already.
        int first = 10 * ++n + 1, second = first + 1;
        project_record local =
            make_local(c.name, {{first, false, 3, second}, {second, false, 2, first}});
        if (c.missing_sheet)
            util_unlink((std::string(local.path) + "/1_plans_0002.jpg").c_str());
        kdserver_fault fault;
        fault.kind = c.failing_push ? kdserver_fault_kind::error_reply : kdserver_fault_kind::none;
        fault.count = 0;
        kdserver_set_fault(server, "volume_measurements", fault);
        if (c.refused_hand_on) {
            kdserver_fault held;
            held.kind = kdserver_fault_kind::set_tag;
            held.tag = "upload_status";
            held.text = "done";
            kdserver_set_fault(server, "volume_sheets", held);
            kdserver_fault no_address;
            no_address.kind = kdserver_fault_kind::error_reply;
            kdserver_set_fault(server, "file_url", no_address);
        }
        EXPECT_FALSE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
        kdserver_clear_faults(server);
        EXPECT_TRUE(at_rest());
        EXPECT_EQ(1u, requests("checkin_project").size());
        if (c.message) {
            EXPECT_TRUE(shown(c.message));
        }
        // The volume after the gap is copied all the same: its sheets are
        // queued and both volumes' measurement files pushed (the stand-in
        // keeps a push whose reply a fault replaces: refused pushes are not
        // looked at).
        std::vector<kdserver_volume> volumes = server_volumes(server, last_project_id());
        EXPECT_EQ(2u, volumes.size());
        std::vector<upload_queue_entry> entries;
        ASSERT_TRUE(upload__read_entries(s()->queue_path, &entries, nullptr));
        EXPECT_EQ(c.queued, entries.size());
        for (const kdserver_volume& v : volumes) {
            if (!c.failing_push) {
                EXPECT_NE(std::string::npos,
                          measurement_on_server(server, v.volume_id, 1).find("ref_volume_id="))
                    << v.name;
            }
        }
        EXPECT_LT(util_file_size((std::string(local.path) + "/project.lock").c_str()), 0);
        deliver_queue();
    }
    meas_write__set_retry_sleep(nullptr);
}

// Each phase's measurement file goes up with up to three attempts, 2 s
// apart: one refused push is tried again and the copy is whole; a file the
// server refuses three times is told and the copy goes on with the next
// file and volume, but is no whole copy.
TEST_F(ProjectCopy, MeasurementFilesArePushedWithUpToThreeAttempts)
{
    static int waited = 0;
    meas_write__set_retry_sleep([](int seconds) { waited += seconds; });
    const std::string three_times =
        "Error saving volume measurement file to server (attempted 3 times).";
    struct {
        const char* name;
        int refusals;      // pushes refused in a row (0: every one)
        bool whole;        // the copy's result
        int pushes;        // push requests sent
        int waits;         // seconds waited between attempts
        size_t told;       // the message above, once per file given up
    } cases[] = {
        {"refused once", 1, true, 5, 2, 0},
        {"refused always", 0, false, 12, 16, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        waited = 0;
        project_record local = make_local(c.name, {{1, false, 2, 2}, {2, false, 2, 1}});
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::error_reply;
        fault.count = c.refusals;
        kdserver_set_fault(server, "volume_measurements", fault);
        EXPECT_EQ(c.whole, volume_zad_copy_to_server(s(), &vec, &local, nullptr));
        kdserver_clear_faults(server);
        EXPECT_TRUE(at_rest());
        int pushes = 0;
        for (const kdserver_request& r : requests("volume_measurements"))
            pushes += r.method == "POST";
        EXPECT_EQ(c.pushes, pushes);
        EXPECT_EQ(c.waits, waited);
        size_t told = 0;
        for (const recorded_message_box& box : bridge_recorder_message_boxes())
            told += box.message == three_times;
        EXPECT_EQ(c.told, told);
        EXPECT_EQ(c.told, bridge_recorder_message_boxes().size());
        // Both volumes' sheets went up whatever became of the files; after
        // a retry every file is there, each link pointing at a new id.
        for (const kdserver_volume& v : server_volumes(server, last_project_id())) {
            std::vector<kdserver_sheet> sheets;
            kdserver_get_sheets(server, v.volume_id, &sheets);
            EXPECT_EQ(2u, sheets.size()) << v.name;
            for (int phase = 0; c.whole && phase < 2; phase++)
                EXPECT_NE(std::string::npos, measurement_on_server(server, v.volume_id, phase)
                                                 .find("ref_volume_id="))
                    << v.name << " phase " << phase;
        }
        EXPECT_EQ(1u, requests("checkin_project").size());
        deliver_queue();
    }
    meas_write__set_retry_sleep(nullptr);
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
    project_record server_project = server_record(last_project_id(), "Round Trip", "note");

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
    project_record server_project = server_record(project_id, "Dropped");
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
    project_record server_project = server_record(last_project_id(), "Checked");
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

namespace {

std::string member_text(const std::string& archive, const std::string& name)
{
    std::string bytes;
    zip_read_member(archive.c_str(), name.c_str(), 1 << 20, &bytes, nullptr);
    return bytes;
}

} // namespace

// A phase added on the server that nobody measured in has no file there;
// the copy carries it over as an empty phase and passes its check.
TEST_F(ProjectCopy, AnUnsavedServerPhaseComesAcrossEmpty)
{
    project_record local = make_local("phases", {{3, false, 2, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(2, deliver_queue());
    project_record server_project = server_record(last_project_id(), "Phases");
    std::string scope = kdserver_project_scope(server_project.project_id);
    std::string phases;
    ASSERT_EQ(1, kdserver_get_value(server, scope, "phases", &phases));
    size_t count = phases.find("<phase_ct>2</phase_ct>");
    ASSERT_NE(std::string::npos, count) << phases;
    phases.replace(count, 22, "<phase_ct>3</phase_ct>");
    ASSERT_EQ(1, kdserver_set_value(server, scope, "phases", phases + "<ph_3>Takeoff B</ph_3>"));
    int volume_id = server_volumes(server, server_project.project_id)[0].volume_id;
    std::string unused;
    ASSERT_EQ(-1, kdserver_get_file(server, kdserver_measurement_key(volume_id, 2), &unused));

    kdserver_clear_requests(server);
    ASSERT_TRUE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project, false,
                                               false, nullptr, 1, 1, nullptr));
    std::string archive = root + "file_server/phases.zad";
    EXPECT_TRUE(unzip_test(archive));
    bool asked = false;
    for (const kdserver_request& r : requests("volume_measurements"))
        asked = asked || r.param("phase_num") == "2";
    EXPECT_TRUE(asked);
    EXPECT_NE(std::string::npos, member_text(archive, "1_plans_1_01_measurements.txt")
                                     .find("group_count=1"));
    std::string empty = member_text(archive, "1_plans_1_02_measurements.txt");
    EXPECT_EQ(0u, empty.find("kendavor measurements:\n")) << empty;
    EXPECT_NE(std::string::npos, empty.find("\ngroup_count=0\nmeasure_count=0\n")) << empty;
    EXPECT_NE(std::string::npos, empty.find("\nannotation_count=0\n")) << empty;
    EXPECT_NE(std::string::npos, member_text(archive, "project.xml").find("Takeoff B"));
    EXPECT_TRUE(shown("Copy project to File Server is complete."));
    EXPECT_TRUE(at_rest());
}

// A KDI sheet becomes a JPEG member in the two archive destinations and
// stays the server's KDI file in a project folder; the JPEG made on the
// way is not left in the cache.
TEST_F(ProjectCopy, KdiSheetsBecomeJpegInArchivesOnly)
{
    project_record local = make_local("kdi", {{3, false, 2, 0, true}});
    std::string kdi = kd_test_read_file(std::string(local.path) + "/1_plans_0001.kdi");
    ASSERT_EQ(0u, kdi.find("KDI\nver 2\n"));
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(2, deliver_queue());
    project_record server_project = server_record(last_project_id(), "Kdi Job");

    kd_test_run("mkdir -p '" + root + "chosen'");
    fixture_dialog_answer() = root + "chosen/kdi_job";
    struct {
        const char* mode;
        bool to_local, to_archive;
        std::string destination;
        const char* first_sheet;
    } cases[] = {
        {"archive", false, true, root + "chosen/kdi_job.zad", "1_plans_1_0001.jpg"},
        {"file server", false, false, root + "file_server/kdi_job.zad", "1_plans_1_0001.jpg"},
        {"local", true, false, std::string(s()->local_projects_path) + "proj_kdi_job",
         "1_plans_1_0001.kdi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                   c.to_local, c.to_archive, nullptr, 1, 1,
                                                   nullptr));
        bool archive = !c.to_local;
        opened_volumes opened;
        ASSERT_EQ(1, volume_zad__open_project(s(), &opened.count, &opened.capacity,
                                              &opened.volumes, 0, c.destination.c_str(),
                                              archive ? 1 : 0, 3));
        ASSERT_EQ(1, opened.count);
        ASSERT_EQ(2, opened.volumes[0].sheet_count);
        EXPECT_STREQ(c.first_sheet, opened.volumes[0].sheets[0].file_name);
        EXPECT_STREQ("1_plans_1_0002.jpg", opened.volumes[0].sheets[1].file_name);
        if (archive) {
            std::string jpeg = root + "member.jpg";
            kd_test_write_file(jpeg, member_text(c.destination, c.first_sheet));
            EXPECT_EQ("JPEG 300x200", kd_test_run("identify -format '%m %wx%h' '" + jpeg + "'"));
            EXPECT_EQ(std::string::npos, member_text(c.destination, "project.xml").find(".kdi"));
        } else {
            EXPECT_EQ(kdi, kd_test_read_file(c.destination + "/" + c.first_sheet));
        }
        EXPECT_EQ(sheet_bytes(3, 2), archive ? member_text(c.destination, "1_plans_1_0002.jpg")
                                             : kd_test_read_file(c.destination + "/1_plans_1_0002.jpg"));
    }
    EXPECT_EQ("", kd_test_run("ls -A '" + std::string(s()->server_cache_path) + "zad_copy'"));
}

// The several-projects mode names the archive after the project and counts
// " (1)" to " (999)" past the names taken; with all of them taken the
// project is not copied and not even checked out. It never shows a box.
TEST_F(ProjectCopy, SeveralProjectsModeCountsPastTakenNames)
{
    project_record local = make_local("plan", {{3, false, 1, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(1, deliver_queue());
    project_record server_project = server_record(last_project_id(), "Plan");

    struct {
        const char* name;
        int taken; // "plan.zad", then "plan (1).zad" .. "plan (taken - 1).zad"
        const char* expected; // null: not copied
    } cases[] = {
        {"free", 0, "plan.zad"},
        {"two taken", 2, "plan (2).zad"},
        {"998 numbers taken", 999, "plan (999).zad"},
        {"every number taken", 1000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        std::string folder = kd_test_make_dir("bulk");
        for (int k = 0; k < c.taken; k++)
            kd_test_write_file(folder + (k == 0 ? "/plan.zad" : "/plan (" + std::to_string(k) + ").zad"),
                               "taken");
        bool ok = volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                 false, true, folder.c_str(), 2, 3, nullptr);
        EXPECT_EQ(c.expected != nullptr, ok);
        if (c.expected) {
            EXPECT_TRUE(unzip_test(folder + "/" + c.expected));
            EXPECT_EQ(1u, requests("checkin_project").size());
        } else {
            EXPECT_TRUE(requests("checkout_project").empty());
        }
        EXPECT_EQ(std::to_string(c.taken + (ok ? 1 : 0)),
                  kd_test_run("ls -A '" + folder + "' | wc -l | tr -d ' \\n'"));
        EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        EXPECT_TRUE(at_rest());
    }
}

namespace {

// A clock that sets the archive-cancel flag, as the main window's close
// handler does while the copy yields, once `cancel_after` sheet files were
// downloaded.
session_info* cancel_session = nullptr;
kdserver* cancel_server = nullptr;
int cancel_after = 0;

long long cancelling_clock()
{
    int downloads = 0;
    for (const kdserver_request& r : kdserver_requests(cancel_server))
        downloads += r.path.compare(0, 7, "/files/") == 0;
    if (downloads >= cancel_after)
        cancel_session->archiving_cancel = 1;
    return (long long)time(nullptr);
}

} // namespace

// The user stops archiving while the copy yields: the copy ends at the next
// step, checked in, with no message; nothing is left at the destination and
// the older archive of that name is as it was.
TEST_F(ProjectCopy, ACancelledArchiveLeavesNothing)
{
    project_record local = make_local("stop", {{3, false, 4, 0}});
    ASSERT_TRUE(volume_zad_copy_to_server(s(), &vec, &local, nullptr));
    ASSERT_EQ(4, deliver_queue());
    project_record server_project = server_record(last_project_id(), "Stop");
    kd_test_write_file(root + "old.zad", "an older archive");
    fixture_dialog_answer() = root + "old.zad";
    cancel_session = s();
    cancel_server = server;

    struct {
        const char* when;
        bool before_call; // set while the first yield after the check-out runs
        int after_downloads;
    } cases[] = {{"first yield", true, 0}, {"after two sheets", false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        // Sheets come from the server, not from what the upload cached.
        kd_test_run("rm -rf '" + std::string(s()->cache_path) + "'*");
        s()->archiving_cancel = c.before_call ? 1 : 0;
        cancel_after = c.after_downloads;
        if (!c.before_call)
            util_clock_set(cancelling_clock);
        EXPECT_FALSE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &server_project,
                                                    false, true, nullptr, 1, 1, nullptr));
        util_clock_set(nullptr);
        s()->archiving_cancel = 0; // the caller's to reset
        int downloads = 0;
        for (const kdserver_request& r : kdserver_requests(server))
            downloads += r.path.compare(0, 7, "/files/") == 0;
        EXPECT_EQ(c.after_downloads, downloads);
        if (c.before_call)
            EXPECT_TRUE(requests("volume_list").empty());
        EXPECT_EQ(1u, requests("checkin_project").size());
        EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        EXPECT_TRUE(at_rest());
        EXPECT_TRUE(kd_test_read_file(root + "old.zad") == "an older archive");
        EXPECT_EQ("old.zad ", kd_test_run("cd '" + root + "' && ls -A | grep -i zad | tr '\\n' ' '"));
    }
}

// A server project without volumes: "No Volumes Found" alone, and nothing
// at any destination.
TEST_F(ProjectCopy, AProjectWithoutVolumesSaysSo)
{
    project_record hollow = make_server_project("Hollow");
    kd_test_run("mkdir -p '" + root + "chosen'");
    fixture_dialog_answer() = root + "chosen/hollow";
    struct {
        const char* mode;
        bool to_local, to_archive;
    } cases[] = {{"archive", false, true}, {"file server", false, false}, {"local", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        EXPECT_FALSE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &hollow,
                                                    c.to_local, c.to_archive, nullptr, 1, 1,
                                                    nullptr));
        std::vector<recorded_message_box>& boxes = bridge_recorder_message_boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("No Volumes Found", boxes[0].message);
        EXPECT_EQ("Kendavor Project Export", boxes[0].caption);
        EXPECT_EQ(1u, requests("checkin_project").size());
        EXPECT_TRUE(at_rest());
    }
    EXPECT_EQ("", kd_test_run("ls -A '" + root + "chosen' '" + root + "file_server' '" +
                              s()->local_projects_path + "' | grep -v ':$' | grep ."));
}

// A plan volume without sheets stops the copy there: later volumes are not
// asked for, the interactive copy says why and then that it failed, the
// several-projects copy says nothing; nothing is left at the destination.
TEST_F(ProjectCopy, APlanVolumeWithoutSheetsStopsTheCopy)
{
    project_record bare = make_server_project("Bare");
    kdserver_volume empty_plans, later;
    empty_plans.project_id = later.project_id = bare.project_id;
    empty_plans.name = "Empty plans";
    empty_plans.sort = 1;
    later.name = "Later plans";
    later.sort = 2;
    ASSERT_GT(kdserver_add_volume(server, empty_plans), 0);
    int later_id = kdserver_add_volume(server, later);
    ASSERT_GT(later_id, 0);
    kdserver_sheet sheet;
    sheet.volume_id = later_id;
    sheet.sheet_id = 1;
    sheet.file_id = 900;
    sheet.upload_status = "done";
    ASSERT_EQ(1, kdserver_put_sheet(server, sheet));

    std::string bulk = kd_test_make_dir("bulk");
    struct {
        const char* mode;
        const char* bulk_folder;
        std::vector<std::string> messages;
    } cases[] = {
        {"file server", nullptr,
         {"Kendavor Export: Zero sheets found in volume, can not export.",
          "Kendavor Project Export: Error copying project."}},
        {"several projects", bulk.c_str(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        EXPECT_FALSE(volume_zad_copy__server_to_zad(s(), nullptr, nullptr, &vec, &bare, false,
                                                    c.bulk_folder != nullptr, c.bulk_folder, 1, 1,
                                                    nullptr));
        std::vector<std::string> messages;
        for (const recorded_message_box& box : bridge_recorder_message_boxes())
            messages.push_back(box.caption + ": " + box.message);
        EXPECT_EQ(c.messages, messages);
        for (const kdserver_request& r : requests("volume_sheets"))
            EXPECT_NE(std::to_string(later_id), r.param("volume_id"));
        EXPECT_EQ(1u, requests("checkin_project").size());
        EXPECT_TRUE(at_rest());
    }
    EXPECT_EQ("", kd_test_run("ls -A '" + bulk + "' '" + root + "file_server'  | grep -v ':$' | grep ."));
}
