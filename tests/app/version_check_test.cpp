/*
 * Runs the version check of start-up against a local server and compares the calls it makes with
 * the expected ones. Each fixture starts a server, points the configuration at it and gives the
 * session a curl handle; run() then sets the reply, clears the recorded calls and starts the
 * check. Whether a daily message is due depends on what the configuration keeps between runs, so
 * tests that need a fresh start delete that group first.
 */
#include "app/version_check.h"

#include "core/platform_pdf_entry.h"
#include "tests/app/app_test_support.h"
#include "tests/app/modal_ender.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace {

// A first-tick run against the stand-in server's web origin.
struct version_fixture {
    // Members are initialized in this order, before the constructor body uses all three.
    kdserver* server = kdserver_start(kdserver_options());
    app_state state{kd_test_make_dir("version")};
    wxFileConfig* config = kd_test_config();

    version_fixture()
    {
        session_info* s = state.session.get();
        s->config = config;
        strcpy(s->version, "3.2.1");
        s->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        config->Write("/Server/CABundle", "/etc/ssl/certs/ca-certificates.crt");
        config->Write("/Server/WebOrigin", wxString::FromUTF8(kdserver_origin(server).c_str()));
        // A message stored by an earlier test would otherwise count as shown today and suppress
        // the dialog.
        config->DeleteGroup("/Daily_Upgrade_Message");
        // These three figures come back in the request as dw, dh and ds.
        state.frame->display_real_width = 1920;
        state.frame->display_real_height = 1080;
        state.main_view->content_scale = 1.5;
    }
    ~version_fixture()
    {
        // The body runs before the members are destroyed, so state.session still exists to give up
        // its handle.
        curl_easy_cleanup(state.session->curl);
        kdserver_stop(server);
        config->DeleteEntry("/Server/WebOrigin");
    }
    // Runs the action on `reply`; returns the calls it made.
    std::vector<std::string> run(const std::string& reply)
    {
        kdserver_set_version_reply(server, reply);
        // Calls left from an earlier run would otherwise be returned with this one's.
        recorded_calls().clear();
        version_check_first_action(&state.records);
        return recorded_calls();
    }
};

// The sole call when no dialog is shown: start-up goes straight on.
const std::vector<std::string> continues = {"m_open_command_line_file"};

} // namespace

TEST(VersionCheck, RepliesByTheirFirstBytes)
{
    // A first byte of 0 sets upgrade_required to 1, a 1 sets it to 0; the text from the third byte
    // on is the message. Ten bytes are too few to be shown, eleven are enough. The dialog's last
    // figure is 1 for replies starting with 10, else 0. The binary row passes its length, 18,
    // because a plain C string would end at the leading zero byte. In the last row each invalid
    // byte becomes one U+FFFD, and the literal is split so that "cd" is not read as part of the
    // hex escape.
    struct row {
        const char* name;
        std::string reply;
        std::vector<std::string> calls;
        int upgrade_required; // -1 unchanged
        int firewall_boxes;
    } rows[] = {
        {"short", "11", continues, -1, 0},
        {"ten bytes", "1012345678", continues, -1, 0},
        {"eleven bytes", "10123456789", {"m_show_upgrade_dialog 123456789|1|1"}, 0, 0},
        {"every time", "01Please upgrade now", {"m_show_upgrade_dialog Please upgrade now|1|0"},
         1, 0},
        {"html page", "<html><body>Login to the network</body></html>", continues, -1, 1},
        {"binary", std::string("\x00\x01\x02\xff garbage here", 18), continues, -1, 1},
        {"bad utf-8", "11ab\xff\xfe" "cd and more",
         {"m_show_upgrade_dialog ab\xEF\xBF\xBD\xEF\xBF\xBD" "cd and more|1|0"}, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        version_fixture f;
        // Neither 0 nor 1, so a row with -1 can tell that the check left the field alone.
        f.state.upgrade_required = 7;
        // Must exist before the run, since a modal box would otherwise wait for a user.
        modal_ender answer(wxID_OK);
        EXPECT_EQ(r.calls, f.run(r.reply));
        EXPECT_EQ(r.upgrade_required < 0 ? 7 : r.upgrade_required, f.state.upgrade_required);
        EXPECT_EQ(r.firewall_boxes, answer.ended());
        if (r.firewall_boxes)
            EXPECT_EQ("Kendavor Estimator", answer.title().utf8_string());
        // The reply is logged in all rows, also where it is too short or not a version reply.
        std::string log = read_log(f.state);
        EXPECT_NE(std::string::npos, log.find("version check returned buf:"));
    }
}

TEST(VersionCheck, TheRequestTellsTheLinuxTruth)
{
    version_fixture f;
    f.config->Write("/UserPreferences/Kendavor_Server_Last_User_ID", 42);
    // The short reply shows no dialog; this test looks at the request alone.
    f.run("11");
    // Removed before the first ASSERT, which could leave the test early and keep the entry in the
    // configuration.
    f.config->DeleteEntry("/UserPreferences/Kendavor_Server_Last_User_ID");
    std::vector<kdserver_request> requests = kdserver_requests(f.server);
    ASSERT_EQ(1u, requests.size());
    const kdserver_request& q = requests[0];
    EXPECT_EQ("/kendavor_version/", q.path);
    EXPECT_EQ("3.2.1", q.param("kendavor-version"));
    EXPECT_EQ("linux", q.param("kendavor-platform"));
    EXPECT_FALSE(q.param("os_ver").empty());
    EXPECT_LE(q.param("os_ver").size(), 10u);
    EXPECT_EQ("1", q.param("64bit"));
    EXPECT_EQ("42", q.param("user_id"));
    EXPECT_EQ("1920", q.param("dw"));
    EXPECT_EQ("1080", q.param("dh"));
    EXPECT_EQ("1.5", q.param("ds"));
    EXPECT_EQ("0", q.param("mingw64"));
    EXPECT_EQ("0", q.param("msvc64"));
    // Parsed parameters would not show order, so the raw query is searched for the two side by
    // side.
    EXPECT_NE(std::string::npos, q.query.find("&mingw64=0&msvc64=0"));
}

TEST(VersionCheck, WithoutAWebOriginNothingIsSentAndStartUpGoesOn)
{
    version_fixture f;
    f.config->DeleteEntry("/Server/WebOrigin");
    // Starts at 1 to show that a check that could not be made resets it to 0, even though the
    // server has a reply demanding an upgrade.
    f.state.upgrade_required = 1;
    EXPECT_EQ(continues, f.run("01Upgrade"));
    EXPECT_EQ(0, f.state.upgrade_required);
    EXPECT_TRUE(kdserver_requests(f.server).empty());
    EXPECT_NE(std::string::npos,
              read_log(f.state).find("failed to communicate during version check, curl_rc = "));
}

TEST(VersionCheck, ADailyMessageShowsOnceADayAndAgainWhenItChanges)
{
    version_fixture f;
    EXPECT_EQ(std::vector<std::string>{"m_show_upgrade_dialog Tips for today|1|1"},
              f.run("10Tips for today"));
    EXPECT_EQ("Tips for today", f.config->Read("/Daily_Upgrade_Message/Message"));
    EXPECT_FALSE(f.config->Read("/Daily_Upgrade_Message/Shown").empty());
    // The same message again today: not shown.
    EXPECT_EQ(continues, f.run("10Tips for today"));
    // An upgrade is required: shown all the same, without "Not Today".
    EXPECT_EQ(std::vector<std::string>{"m_show_upgrade_dialog Tips for today|1|0"},
              f.run("00Tips for today"));
    // A new message is due at once.
    EXPECT_EQ(std::vector<std::string>{"m_show_upgrade_dialog Other news|1|1"},
              f.run("10Other news"));
}

TEST(VersionCheck, TheDailyRuleOnAFixedDate)
{
    wxFileConfig* config = kd_test_config();
    config->DeleteGroup("/Daily_Upgrade_Message");
    // The date is passed in, so the day can change without waiting. A due message is stored with
    // its date: the same pair is then refused, while a new date or a new text makes it due again.
    EXPECT_TRUE(version_daily_due(config, "Hello", "12/13/26"));
    EXPECT_EQ("12/13/26", config->Read("/Daily_Upgrade_Message/Shown"));
    EXPECT_FALSE(version_daily_due(config, "Hello", "12/13/26"));
    EXPECT_TRUE(version_daily_due(config, "Hello", "12/14/26"));
    EXPECT_EQ("12/14/26", config->Read("/Daily_Upgrade_Message/Shown"));
    EXPECT_TRUE(version_daily_due(config, "Changed", "12/14/26"));
    EXPECT_EQ("Changed", config->Read("/Daily_Upgrade_Message/Message"));
}

TEST(VersionCheck, AHugeReplyIsShownWhole)
{
    version_fixture f;
    // With its two leading digits the reply is 3 MiB + 2 bytes, far more than curl delivers at
    // once, so the pieces must be joined without a limit.
    std::string message(3 * 1024 * 1024, 'a');
    std::vector<std::string> calls = f.run("10" + message);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("m_show_upgrade_dialog " + message + "|1|1", calls[0]);
}

TEST(VersionCheck, ThePdfEntryIsWrittenOnceAndNeverAsTheDefault)
{
    version_fixture f;
    char path[4096];
    ASSERT_EQ(1, platform_pdf_entry_path(path, sizeof path));
    // An entry left by an earlier run would satisfy the checks without the check having written
    // one.
    unlink(path);
    f.run("11");
    std::string entry = kd_test_read_file(path);
    EXPECT_NE(std::string::npos, entry.find("Name=PDF with Kendavor\n"));
    EXPECT_NE(std::string::npos, entry.find("MimeType=application/pdf;\n"));
    EXPECT_EQ(0, platform_pdf_verb_missing());
    // No default-application list was written.
    const char* data_home = getenv("XDG_DATA_HOME");
    const char* config_home = getenv("XDG_CONFIG_HOME");
    // getenv returns null for an unset variable, from which no std::string can be built.
    EXPECT_EQ("", kd_test_read_file(std::string(config_home ? config_home : "") + "/mimeapps.list"));
    EXPECT_EQ("", kd_test_read_file(std::string(data_home ? data_home : "") +
                                    "/applications/mimeapps.list"));
}

TEST(VersionCheck, AnotherOperatingSystemUserIsWarnedAboutAndRemembered)
{
    app_state state(kd_test_make_dir("os_user"));
    std::string folder = state.session->local_projects_path;
    // The file name is appended without a separator, so local_projects_path must end in a slash.
    kd_test_write_file(folder + "os_user.txt", "alice");
    modal_ender answer(wxID_OK);
    version_check_os_user(state.session.get(), folder.c_str(), "bob");
    EXPECT_EQ(1, answer.ended());
    EXPECT_EQ("Kendavor Diagnostics", answer.title().utf8_string());
    EXPECT_EQ("bob", kd_test_read_file(folder + "os_user.txt"));
    version_check_os_user(state.session.get(), folder.c_str(), "bob");
    // ended() counts over the life of the modal_ender; still 1 means that the second call, with
    // the name now stored, opened no box.
    EXPECT_EQ(1, answer.ended());
}
