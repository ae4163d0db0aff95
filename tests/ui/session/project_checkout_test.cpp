// Checking projects out against the stand-in server and real project
// folders: the lock's age (made with touch -d), the view flags and timer by
// mode and kind, what the current project and the project list keep, the
// lock given back after a refusal, an archive the user may not write
// refused and left as it was, the grant's question and daily message, and
// the upgrade of an old-format local project on its first check-out.
#include "ui/session/project_checkout.h"

#include "tests/support/bridge_recorder.h"
#include "tests/support/file_modes_child.h"
#include "tests/ui/session/server_fixture.h"
#include "tests/ui/session/session_doubles.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "projects/project_lock.h"
#include "ui/session/projects_check.h"
#include "ui/session/upload_queue.h"
#include "volume/kds_checkout.h"
#include "volume/zad_store.h"

#include <wx/fileconf.h>

#include <ctime>
#include <sys/stat.h>

namespace {

long long fixed_now = 0;
long long fixed_clock()
{
    return fixed_now;
}

struct CheckOut : testing::Test {
    session_folders f;
    std::unique_ptr<server_account> a;
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> v{new view()};
    std::unique_ptr<vector> vec{new vector()};
    std::unique_ptr<wxFileConfig> config;
    std::string local;

    void SetUp() override
    {
        a.reset(new server_account(f.work));
        ASSERT_NE(nullptr, a->server);
        session_info* s = f.session.get();
        local = kd_test_make_dir("local_projects") + "/";
        util_strncpy(s->local_projects_path, local.c_str(), sizeof s->local_projects_path);
        util_strncpy(s->server_origin, a->record.server_origin, sizeof s->server_origin);
        util_strncpy(s->version, a->record.version, sizeof s->version);
        s->user_id = a->record.user_id;
        s->user_name = strdup("ann");
        s->password = strdup("secret");
        s->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        config.reset(new wxFileConfig(wxEmptyString, wxEmptyString,
                                      wxString::FromUTF8((f.work + "k.conf").c_str()),
                                      wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
        s->config = config.get();
        frame->volume_id = 3;
        fixed_now = (long long)time(nullptr);
        util_clock_set(fixed_clock);
        projects_check__set_clock(fixed_clock);
        session_double_calls().clear();
        bridge_recorder_reset();
        bridge_recorder_upgrade_notices().clear();
    }
    void TearDown() override
    {
        session_info* s = f.session.get();
        volume_aux__free_local_volumes(s);
        curl_easy_cleanup(s->curl);
        s->config = nullptr;
        util_clock_set(nullptr);
        projects_check__set_clock(nullptr);
    }

    // A project folder `name` in the local projects folder with one plan
    // volume of one sheet; its record as the project list gives it.
    project_record folder_project(const std::string& name, int kind = (int)project_kind_local)
    {
        std::string path = local + name;
        kd_test_run("mkdir -p '" + path + "'");
        project_record record = {};
        record.kind = (uint32_t)kind;
        record.project_id = -1;
        util_strncpy(record.name, name.c_str(), sizeof record.name);
        util_strncpy(record.path, path.c_str(), sizeof record.path);
        record.phase_count = 2;
        util_strncpy(record.phases[0].name, "Base", sizeof record.phases[0].name);
        util_strncpy(record.phases[1].name, "Alternate", sizeof record.phases[1].name);
        volume_record volume = {};
        volume.volume_id = 1;
        util_strncpy(volume.name, "Plans", sizeof volume.name);
        util_strncpy(volume.file_base, "1_plans", sizeof volume.file_base);
        sheet_record sheet = {};
        sheet.sheet_id = 1;
        util_strncpy(sheet.file_name, "1_plans_0001.jpg", sizeof sheet.file_name);
        util_strncpy(sheet.description, "A-101", sizeof sheet.description);
        volume.sheets = &sheet;
        volume.sheet_count = 1;
        kd_test_write_file(path + "/1_plans_0001.jpg", "sheet image");
        EXPECT_EQ(1, volume_zad__write_project_xml(path.c_str(), &record, 1, &volume));
        // The list reads only the header; the phases come from the file.
        record.phase_count = 0;
        return record;
    }
    // A folder name under the local projects folder whose path is `bytes`
    // long (0: just `base`), in nested folders of 100 bytes at most.
    std::string name_of_length(const std::string& base, size_t bytes)
    {
        if (bytes == 0)
            return base;
        std::string name = base + std::string(bytes - local.size() - base.size(), 'd');
        for (size_t at = 100; at + 1 < name.size(); at += 101)
            name[at] = '/';
        return name;
    }
    std::string lock_of(const project_record& p) { return std::string(p.path) + "/project.lock"; }
    void touch_lock(const project_record& p, long long age)
    {
        kd_test_run("touch -d @" + std::to_string(fixed_now - age) + " '" + lock_of(p) + "'");
    }
    bool check_out(project_record* p)
    {
        return project_checkout(f.session.get(), frame.get(), v.get(), vec.get(), p, nullptr);
    }
    // Forgets the current project as check-in would, without the server.
    void forget()
    {
        session_info* s = f.session.get();
        volume_aux__free_local_volumes(s);
        s->project_kind = 0;
        memset(&s->project, 0, sizeof s->project);
        session_double_calls().clear();
        bridge_recorder_reset();
    }
    std::string stored(const char* key)
    {
        return std::string(config->Read(key, "").utf8_str());
    }
    std::string log() { return kd_test_read_file(f.session->log_path); }
};

} // namespace

TEST_F(CheckOut, TheLockBlocksForThreeMinutesAfterItsLastTouch)
{
    struct {
        long long age;  // seconds since the lock was touched; -1 = no lock
        int basic;
        bool granted;
        const char* message;
    } cases[] = {
        {-1, 0, true, ""},
        {180, 0, false, "This project is already locked by another user. (If you crashed out, wait 3 minutes.)"},
        {181, 0, true, ""},
        {100, 1, false, "This project is already locked. (If you crashed out, wait 3 minutes.)"},
        {3600, 1, true, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        forget();
        f.session->basic_mode = (uint8_t)c.basic;
        project_record p = folder_project("job" + std::to_string(n++));
        if (c.age >= 0)
            touch_lock(p, c.age);
        kdserver_clear_requests(a->server);
        EXPECT_EQ(c.granted, check_out(&p));
        std::string shown =
            bridge_recorder_message_boxes().empty() ? "" : bridge_recorder_message_boxes()[0].message;
        EXPECT_EQ(c.message, shown);
        if (c.granted) {
            EXPECT_EQ(1, volume_zad__lock_is_live(p.path, 0)) << "the lock is taken";
            EXPECT_EQ((int)project_kind_local, f.session->project_kind);
            ASSERT_EQ(1, f.session->local_volume_count);
            EXPECT_EQ(c.basic ? 0 : 1, a->count("checkout_project"));
        } else {
            EXPECT_EQ(0, f.session->project_kind) << "the current project stays";
            EXPECT_EQ(0, a->count("checkout_project"));
            EXPECT_EQ(fixed_now - c.age, util_file_mtime(lock_of(p).c_str())) << "lock untouched";
        }
    }
}

// A project whose description reads but whose volume list does not: the
// check-out says why it failed and gives the lock back, so the next try
// says the same instead of "already locked" for three minutes.
TEST_F(CheckOut, ARefusedOpenSaysWhyAndGivesTheLockBack)
{
    project_record p = folder_project("job");
    kd_test_write_file(std::string(p.path) + "/project.xml",
                       "<Project KDStructVersion=\"2\"><Name>job</Name><Documents><Folder "
                       "VolumeID=\"0\" FileName=\"a\"/></Documents></Project>");
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        bridge_recorder_reset();
        EXPECT_FALSE(check_out(&p));
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        std::string shown = bridge_recorder_message_boxes()[0].message;
        EXPECT_EQ(0u, shown.find("The project could not be opened:\n" + std::string(p.path) + "\n\n"))
            << shown;
        EXPECT_NE(std::string::npos, shown.find("project.xml) is damaged")) << shown;
        EXPECT_LT(util_file_size(lock_of(p).c_str()), 0) << "the lock is given back";
        EXPECT_EQ(0, f.session->project_kind);
    }
}

// In basic mode a server project is only viewed, and opening another
// project closes it here: the copies of files still waiting to upload
// that its sheets were shown from go with it.
TEST_F(CheckOut, ABasicModeCheckOutDeletesThePendingCopiesOfTheProjectItCloses)
{
    session_info* s = f.session.get();
    s->basic_mode = 1;
    s->project_kind = (int)project_kind_server;
    s->project.project_id = 41;
    const std::string source = f.file("waiting", "sheet bytes");
    ASSERT_TRUE(upload__add_file(s, 1, source.c_str(), 71, 7, 8, 11));
    char copy[1024] = "";
    ASSERT_TRUE(upload__find_pending_path(s, 71, copy, sizeof copy));
    project_record p = folder_project("next");
    ASSERT_TRUE(check_out(&p));
    EXPECT_EQ((int)project_kind_local, s->project_kind);
    EXPECT_EQ(-1, util_file_size(copy));
    EXPECT_EQ("sheet bytes", kd_test_read_file(source)); // the caller's own file stays
}

TEST_F(CheckOut, ModeAndKindSetTheViewFlagsAndTheTimer)
{
    struct {
        int basic;
        int kind;
        int view_only;
        int read_only;
        bool timer;
        int requests;       // check-out requests sent
        size_t path_bytes;  // the project folder's path; 0: a short one
    } cases[] = {
        {1, 1, 1, 1, false, 0, 0},  // server project
        {1, 3, 0, 1, true, 0, 0},   // local project
        {1, 4, 0, 1, false, 0, 0},  // file-server project
        {0, 1, 0, 0, true, 1, 0},
        {0, 3, 0, 0, true, 1, 0},
        {0, 4, 0, 0, true, 1, 0},
        // Paths longer than a file name may be, kept whole.
        {0, 3, 0, 0, true, 1, 300},
        {0, 4, 0, 0, true, 1, 600},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.basic) + " " + std::to_string(c.kind));
        forget();
        f.session->basic_mode = (uint8_t)c.basic;
        f.session->view_only_project = 7;
        f.session->editable_phase = 4;
        // An earlier project's phase left the other state behind.
        f.session->read_only = (uint8_t)!c.read_only;
        kdserver_clear_requests(a->server);
        project_record p =
            folder_project(name_of_length("kind" + std::to_string(n++), c.path_bytes), c.kind);
        if (c.path_bytes)
            ASSERT_EQ(c.path_bytes, strlen(p.path));
        if (c.kind == (int)project_kind_server) {
            p.project_id = 40 + n;
            // A server project's path means nothing; it is kept as given.
            memset(p.path, 'x', 600);
            p.path[600] = 0;
        }
        ASSERT_TRUE(check_out(&p));
        session_info* s = f.session.get();
        EXPECT_EQ(c.view_only, s->view_only_project);
        EXPECT_EQ(c.read_only, s->project_read_only);
        EXPECT_EQ(c.read_only, s->phase_read_only);
        EXPECT_EQ(c.read_only, s->read_only);
        EXPECT_EQ(0, s->editable_phase);
        EXPECT_EQ(c.timer ? std::vector<std::string>{"timer_start 60000"} : std::vector<std::string>{},
                  session_double_calls());
        EXPECT_EQ(c.requests, a->count("checkout_project"));
        EXPECT_EQ(-1, frame->volume_id);
        EXPECT_EQ(fixed_now, s->last_input_time);
        // The current project and the list's memory of it.
        EXPECT_EQ(c.kind, s->project_kind);
        EXPECT_EQ((uint32_t)c.kind, s->project.kind);
        EXPECT_EQ(p.project_id, s->project.project_id);
        EXPECT_STREQ(p.name, s->project.name);
        EXPECT_EQ(std::string(p.path), s->project.path);
        EXPECT_EQ(std::to_string(c.kind), stored("/UserPreferences/Last_Checkout/Storage"));
        EXPECT_EQ(std::to_string(p.project_id), stored("/UserPreferences/Last_Checkout/Project_ID"));
        EXPECT_EQ(p.path, stored("/UserPreferences/Last_Checkout/Path"));
        char line[100];
        snprintf(line, sizeof line, "%s project: id = %d, storage = %d",
                 c.basic ? "Opened" : "Checked out", p.project_id, c.kind);
        EXPECT_NE(std::string::npos, log().find(line));
        if (c.kind == (int)project_kind_local || (c.kind == (int)project_kind_file_server && !c.basic)) {
            // The phases come from the project's own description.
            EXPECT_EQ(2, s->project.phase_count);
            EXPECT_STREQ("Alternate", s->project.phases[1].name);
        }
    }
}

// An archive in the local projects folder that this user may not write
// is refused for editing with the reason, in basic mode as when signed in,
// and left as it was: unpacked, it would be put aside as the new folder's
// backup, which the daily clean deletes. A writable one is unpacked.
TEST_F(CheckOut, AnArchiveTheUserMayNotWriteIsRefusedNotUnpacked)
{
    struct {
        const char* name;
        int basic;
        mode_t mode;
        bool granted;
    } cases[] = {{"read-only, basic mode", 1, 0444, false},
                 {"read-only, signed in", 0, 0444, false},
                 {"writable, basic mode", 1, 0644, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        f.session->basic_mode = (uint8_t)c.basic;
        kdserver_clear_requests(a->server);
        const std::string name = "zipped" + std::to_string(n++);
        project_record p = folder_project(name);
        const std::string folder = p.path, archive = folder + ".zad";
        kd_test_run("cd '" + folder + "' && zip -q -X '" + archive + "' * && rm -rf '" + folder +
                    "'");
        util_strncpy(p.path, archive.c_str(), sizeof p.path);
        p.zipped = 1;
        ASSERT_EQ(0, chmod(archive.c_str(), c.mode));
        const std::string bytes = kd_test_read_file(archive);
        // What the local projects folder holds of this project.
        const std::string listed =
            "LC_ALL=C ls -A '" + local + "' | grep '^" + name + "\\.\\|^proj_" + name + "'";
        bool granted = false;
        {
            kd_file_modes_on_this_thread modes;
            granted = check_out(&p);
        }
        EXPECT_EQ(c.granted, granted);
        EXPECT_EQ(0, a->count("checkout_project"));
        if (c.granted) {
            EXPECT_EQ("proj_" + name + "\n" + name + ".backup\n", kd_test_run(listed));
            continue;
        }
        const std::string shown = bridge_recorder_message_boxes().size() == 1
                                      ? bridge_recorder_message_boxes()[0].message
                                      : "";
        EXPECT_EQ(0u, shown.find("The project could not be opened:\n" + archive +
                                 "\n\nIts file is read-only"))
            << shown;
        EXPECT_EQ(name + ".zad\n", kd_test_run(listed)) << "no folder, backup or lock";
        EXPECT_TRUE(bytes == kd_test_read_file(archive)) << "the archive is left as it was";
        struct stat info = {};
        EXPECT_EQ(0, stat(archive.c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 0777);
        EXPECT_EQ(0, f.session->project_kind);
        EXPECT_TRUE(session_double_calls().empty()) << "no timer";
    }
}

TEST_F(CheckOut, ARefusalAfterTheLockGivesTheLockBack)
{
    project_record p = folder_project("refused");
    // The server answers the check-out with an upgrade demand.
    kdserver_set_value(a->server, kdserver_project_scope(-1), "checkout_question",
                       "<upgrade>Kendavor 9 is needed for this project.</upgrade>");
    EXPECT_FALSE(check_out(&p));
    EXPECT_EQ(-1, util_file_size(lock_of(p).c_str())) << "a refused check-out leaves no lock";
    EXPECT_EQ(0, f.session->project_kind);
    EXPECT_EQ(nullptr, f.session->local_volumes);
    EXPECT_EQ(std::vector<std::string>{"Kendavor 9 is needed for this project."},
              bridge_recorder_upgrade_notices());
    EXPECT_TRUE(session_double_calls().empty()) << "no timer";

    // Refused without an upgrade: no dialog; once the server grants, the
    // project opens at once instead of three minutes later.
    kdserver_set_value(a->server, kdserver_project_scope(-1), "checkout_question",
                       "<error>Project busy</error>");
    bridge_recorder_upgrade_notices().clear();
    EXPECT_FALSE(check_out(&p));
    EXPECT_TRUE(bridge_recorder_upgrade_notices().empty());
    EXPECT_EQ(-1, util_file_size(lock_of(p).c_str()));
    kdserver_set_value(a->server, kdserver_project_scope(-1), "checkout_question", "", true);
    EXPECT_TRUE(check_out(&p));
    EXPECT_EQ(1, volume_zad__lock_is_live(p.path, 0));
}

TEST_F(CheckOut, AGrantMayCarryAQuestionOrADailyMessage)
{
    std::string scope = kdserver_project_scope(12);
    project_record p = {};
    p.kind = project_kind_server;
    p.project_id = 12;
    util_strncpy(p.name, "Depot", sizeof p.name);
    kdserver_set_value(a->server, scope, "checkout_success", "");
    kdserver_set_value(a->server, scope, "checkout_extra",
                       "<question><checkout_question>Bid or build?</checkout_question></question>");
    ASSERT_TRUE(check_out(&p));
    ASSERT_EQ(2u, session_double_calls().size());
    EXPECT_EQ("checkout_question <question><checkout_question>Bid or build?</checkout_question>"
              "</question>",
              session_double_calls()[0]);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    forget();
    kdserver_set_value(a->server, scope, "checkout_success", "Maintenance on Sunday");
    ASSERT_TRUE(check_out(&p));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Maintenance on Sunday", bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("timer_start 60000", session_double_calls().at(0)) << "no question";
}

TEST_F(CheckOut, AnOldFormatProjectIsUpgradedOnItsFirstCheckOut)
{
    // An old project folder of one plan volume whose one sheet is a.tif.
    auto old_project = [&](const std::string& name, project_record* p) {
        std::string old = local + name + "/";
        kd_test_run("mkdir -p '" + old + "'");
        kd_test_write_file(old + "project_information.txt",
                           "Project=" + name + "\nNote=North wing\nVolume_Count=1\n[Volume_List]\n"
                           "1_File_Name=plans\n1_Volume_Name=Plans\n");
        kd_test_write_file(old + "plans_info.txt", "Image_Count=1\n[Image_List]\n1_File_Name=a.tif\n");
        *p = project_record{};
        p->kind = project_kind_old_local;
        p->project_id = -1;
        util_strncpy(p->name, name.c_str(), sizeof p->name);
        util_strncpy(p->note, "North wing", sizeof p->note);
        util_strncpy(p->path, old.c_str(), sizeof p->path);
        return old;
    };
    project_record p;
    std::string old = old_project("Town Hall", &p);

    // The sheet's file is missing: nothing is converted and the old
    // project stays as it was.
    EXPECT_FALSE(check_out(&p));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    const std::string& failure = bridge_recorder_message_boxes()[0].message;
    EXPECT_EQ(0u, failure.find("Oops!! There was a problem upgrading a local project to the zad format."));
    EXPECT_EQ(failure.size() - 5, failure.find(" (#1)"));
    EXPECT_EQ(project_kind_old_local, p.kind);
    EXPECT_NE(-1, util_file_size((old + "project_information.txt").c_str()));

    forget();
    kd_test_write_file(old + "a.tif", "old sheet");
    kd_test_write_file(old + ".hidden", "kept");
    ASSERT_TRUE(check_out(&p));
    session_info* s = f.session.get();
    EXPECT_EQ(project_kind_local, p.kind);
    EXPECT_EQ(-1, p.project_id);
    std::string folder = p.path;
    EXPECT_EQ(local, folder.substr(0, local.size()));
    EXPECT_EQ("old sheet", kd_test_read_file(folder + "/a.tif"));
    EXPECT_EQ((int)project_kind_local, s->project_kind);
    EXPECT_EQ(1, volume_zad__lock_is_live(folder.c_str(), 0));
    EXPECT_EQ(-1, s->selected_project.project_id);
    EXPECT_EQ((int)project_kind_local, s->selected_project.kind);
    EXPECT_EQ(folder, s->selected_project.path);
    // The old folder keeps only its hidden file.
    EXPECT_EQ(-1, util_file_size((old + "project_information.txt").c_str()));
    EXPECT_EQ(-1, util_file_size((old + "a.tif").c_str()));
    EXPECT_EQ("kept", kd_test_read_file(old + ".hidden"));

    // Without hidden files the old folder goes too.
    forget();
    old = old_project("Depot", &p);
    kd_test_write_file(old + "a.tif", "depot sheet");
    ASSERT_TRUE(check_out(&p));
    EXPECT_EQ(-1, util_file_size(old.c_str()));
    EXPECT_EQ("depot sheet", kd_test_read_file(std::string(p.path) + "/a.tif"));
}
