// Signing in on the real main frame against the stand-in server: the Login
// and Select User dialogs reached from the toolbar's Login tool, the
// server's answers, the saved login, the day rules, the tip of the day on
// real timers, and the debug dialog behind the key P.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/platform_launch.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_config.h"
#include "core/util_day_start.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "ui/session/login_flow.h"
#include "ui/session/session_day.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One string for each launch the application asked for while the recorder is installed. SetUp
// empties it, and the tip test compares the whole vector, so a single launch too many fails there
// as well as a wrong one.
std::vector<std::string> signin_launched;

// Takes the place of the platform launcher and starts no process. It walks argv up to its null
// entry and joins the words with single spaces, so a program name and one address become one
// string such as "xdg-open" followed by a space and the address. It returns 1 whatever it was
// given.
int record_signin_launch(const char* const* argv)
{
    std::string line;
    for (int i = 0; argv[i]; i++)
        line += std::string(i ? " " : "") + argv[i];
    signin_launched.push_back(line);
    return 1;
}

// Settings that decide whether a login dialog appears, what it is filled with and which tips it
// shows. SetUp deletes them before a test, so what an earlier one saved cannot steer it; after
// that, setting() reads each of them as "" until the test or the application writes it.
const char* const DAY_KEYS[] = {
    "/UserPreferences/Use_Basic_Mode", "/UserPreferences/Remember_Login_and_User",
    "/UserPreferences/Remember_Login_and_User_Date", "/UserPreferences/Kendavor_Server_Username",
    "/UserPreferences/Kendavor_Server_Password", "/UserPreferences/Kendavor_Server_Last_User_ID",
    "/TOTD/Updated", "/TOTD/Image_URL", "/TOTD/Tip_Images_URL", "/TOTD/Learn_URL"};

// Draws a picture in memory and returns it as PNG data. Blue is 255 minus red, so 200 gives the
// ground colour (200, 40, 55) and 60 gives (60, 40, 195), which keeps the pictures apart by eye;
// the white block marks the upper left. Saving needs the PNG handler of wxWidgets to be registered
// already.
std::string png_bytes(unsigned char red, int width = 120, int height = 90)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), red, 40, 255 - red);
    image.SetRGB(wxRect(10, 10, width / 2, height / 3), 255, 255, 255);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // CopyTo fills the buffer it is given and cannot grow it, so the string gets the stream's full
    // size first.
    std::string bytes(out.GetSize(), 0);
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Wraps a value as one element: tag("count", "3") gives <count>3</count>. The value goes in as it
// is, without escaping, so it must hold no < or & of its own.
std::string tag(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

} // namespace

// The fixture is named outside the file's own namespace: the tests derive
// from it, and their classes have external linkage.
struct signin_window : ::testing::Test {
    KendavorFrame* frame = nullptr;
    // Points into the frame's own session_info, so it is valid only as long as the frame is and is
    // not freed here.
    session_info* s = nullptr;
    kdserver* server = nullptr;
    // The id of the account made in SetUp. The first test also uses it as the id of the user to
    // choose, which is why it waits for user_id to equal account.
    int account = 0;
    std::string origin;
    // A finished sign-in goes on to the document center: the user closes
    // it with its close button whenever it opens; counted here.
    int projects_closed = 0;
    // Its handler captures the fixture and works on frame, so it must not fire once the test is
    // being taken down; TearDown stops it before anything else.
    wxTimer projects_closer;

    // Brings the shared frame to a signed-out state with an empty tip list, aimed at the test
    // server. The sign-in comes first and session_clear undoes it, so a test begins with user_id
    // -1. If the ASSERT on the sign-in fails, GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        frame = window_test_frame();
        s = &frame->session_info;
        ASSERT_TRUE(window_test_sign_in(frame));
        server = window_test_server();
        account = kdserver_add_account(server, "estimator", "take-off");
        origin = kdserver_origin(server);
        session_clear(s);
        s->config->Write("/Server/Origin", wxString::FromUTF8(origin.c_str()));
        s->config->Write("/Server/WebOrigin", wxString::FromUTF8(origin.c_str()));
        for (const char* key : DAY_KEYS)
            s->config->DeleteEntry(key);
        // The server is fetched, not made anew, so leftovers are dropped here: an old fault could
        // answer this test's first request, and old requests would be found by the loops over
        // kdserver_requests.
        kdserver_clear_faults(server);
        kdserver_clear_requests(server);
        kdserver_set_value(server, kdserver_user_scope(account), "user_list", "", true);
        for (const char* key : {"image_url", "tip_images", "learn_url"})
            kdserver_set_value(server, "tips", key, "", true);
        // From here until TearDown passes nullptr, opening a web page only adds a line to
        // signin_launched.
        platform_set_launcher(record_signin_launch);
        signin_launched.clear();
        // Its first-project video is offered once a day over it: already seen.
        s->config->Write("/TrainingVideos/Offered/KendaStart 1", 3);
        projects_closed = 0;
        // Looks for the document center every 50 ms. The timer is stopped as soon as the dialog is
        // counted and started again only after the click, so one opening is not counted twice
        // while the click is still queued. Tests wait for projects_closed to be exactly 1 and rely
        // on that.
        projects_closer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxDialog* projects = frame->m_find_dialog("DLG_Projects");
            if (window_test_is_open(projects)) {
                projects_closed++;
                projects_closer.Stop();
                // The click is queued to run from the event loop instead of inside the timer's own
                // event. The dialog pointer is a local, so it is captured by value.
                frame->CallAfter([this, projects] {
                    window_test_click(projects, "ID_close_projects");
                    projects_closer.Start(50);
                });
            }
        });
        projects_closer.Start(50);
    }

    void TearDown() override
    {
        // The order matters: with the timer stopped, it cannot click on a dialog that the loop
        // below is ending. The loop matters after a failed test, which may leave a modal dialog
        // open; the pump then lets its modal loop unwind before the session is cleared and signed
        // in again.
        projects_closer.Stop();
        for (const char* name : {"DLG_Login", "DLG_SelectUser", "DLG_DebugOffer", "DLG_Projects"}) {
            wxDialog* dialog = frame->m_find_dialog_if_created(name);
            if (window_test_is_open(dialog))
                dialog->EndModal(wxID_CANCEL);
        }
        window_test_pump(100);
        platform_set_launcher(nullptr);
        s->config->DeleteEntry("/Server/Origin");
        s->tips_active = 0;
        // The tests after these in this process expect the usual sign-in,
        // without the account's user list a login here read (its names
        // would show on the server projects those users hold).
        session_clear(s);
        EXPECT_TRUE(window_test_sign_in(frame));
    }

    // The Login tool as a click on the toolbar sends it.
    void click_login_tool()
    {
        wxCommandEvent event(wxEVT_TOOL, wxXmlResource::GetXRCID("ID_Login"));
        // Queued, because a modal dialog would otherwise keep this call from returning until it is
        // closed. Callers therefore arm window_test_when_shown first, call this, and then run the
        // event loop. The lambda holds its own copy of the event and is mutable because
        // ProcessWindowEvent takes a reference it may change.
        frame->CallAfter([this, event]() mutable { frame->ProcessWindowEvent(event); });
    }

    // Sets the account's user_list reply: a header line of count, company, account_id and
    // time_diff, then the user lines. The count is not worked out from the lines, so the caller
    // must keep the two in step, as in serve_users(user(7, "Idle", "Pat"), 1) or an empty string
    // with 0.
    void serve_users(const std::string& users, int count, const std::string& company = "Lakeview Paving")
    {
        std::string reply = tag("count", std::to_string(count)) + tag("company", company) +
                            tag("account_id", "42") + tag("time_diff", "3") + "\n" + users;
        kdserver_set_value(server, kdserver_user_scope(account), "user_list", reply);
    }

    // Makes one line of the list. The status is passed on as text and decides whether the user may
    // be chosen: in these tests rows with "Idle" and "2" turn Continue on, and a row with "0" does
    // not.
    static std::string user(int id, const char* status, const char* name)
    {
        return tag("user_id", std::to_string(id)) + tag("status", status) +
               tag("expires", "2027-06-30") + tag("name", name) + "\n";
    }

    int user_list_requests()
    {
        int count = 0;
        for (const kdserver_request& r : kdserver_requests(server))
            count += r.param("read") == "user_list";
        return count;
    }

    // Reads a setting as UTF-8 text. A missing key and an emptied one both come back as "", so a
    // test that has to tell them apart must read with another default. Numbers come back as their
    // digits, so 3 reads as "3".
    std::string setting(const char* key)
    {
        return std::string(s->config->Read(key, wxString()).utf8_str());
    }

    // Types the login into DLG_Login and presses Log In.
    static void log_in(wxWindow* dialog, const char* user, const char* password, bool save)
    {
        window_test_type(dialog, "ID_username", user);
        window_test_type(dialog, "ID_password", password);
        // A click flips the box, and a saved login opens the dialog with it already ticked, so the
        // click is sent only when the box is not yet as wanted.
        auto* box = window_test_control<wxCheckBox>(dialog, "save_password");
        if (box->GetValue() != save)
            window_test_click(dialog, "save_password");
        window_test_click(dialog, "ID_continue");
    }
};

// The three users cover both sides of the Continue rule: row 1 has status "0" and may not be
// chosen, row 2 has status "2" and may. The test ends the sign-in by itself, while the fixture's
// timer closes the document center that follows.
TEST_F(signin_window, TheLoginToolLogsInThroughBothDialogsAndOpensTheProjectList)
{
    serve_users(user(7, "Idle", "Pat") + user(8, "0", "Lee") + user(account, "2", "Sam Estimator"),
                3);
    wxImage login_before, select_before;
    bool login_seen = false, select_seen = false;
    // Each window is watched for from the step before it, so a slow login
    // under load does not use up the next window's wait.
    auto on_select_user = [&](wxWindow* dialog) {
        select_seen = true;
        auto* list = window_test_control<wxListCtrl>(dialog, "ID_userlist");
        EXPECT_EQ(3, list->GetItemCount());
        // Rows keep the order of the reply, so the user served third is row 2. Column 2 holds the
        // name and column 1 the expiry date.
        EXPECT_EQ("Sam Estimator", list->GetItemText(2, 2));
        EXPECT_EQ("2027-06-30", list->GetItemText(2, 1));
        EXPECT_EQ("Lakeview Paving", window_test_control<wxStaticText>(dialog, "company")->GetLabel());
        EXPECT_EQ("estimator", window_test_control<wxStaticText>(dialog, "username")->GetLabel());
        // No last user yet: nothing chosen, Continue waits for a row.
        EXPECT_FALSE(window_test_find_control(dialog, "ID_UserContinue")->IsEnabled());
        kd_screenshot_window(dialog, "DLG_SelectUser.png", nullptr);
        // Selecting row 1 must leave Continue off even though a row is now selected; only row 2
        // turns it on.
        window_test_select_row(dialog, "ID_userlist", 1);
        EXPECT_FALSE(window_test_find_control(dialog, "ID_UserContinue")->IsEnabled());
        window_test_select_row(dialog, "ID_userlist", 2);
        EXPECT_TRUE(window_test_find_control(dialog, "ID_UserContinue")->IsEnabled());
        window_test_click(dialog, "ID_UserContinue");
    };
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        login_seen = true;
        EXPECT_FALSE(window_test_find_control(dialog, "ID_continue")->IsEnabled());
        window_test_when_shown("DLG_SelectUser", on_select_user);
        log_in(dialog, "estimator", "take-off", true);
    });
    click_login_tool();
    // A signed-in session goes on to the document center.
    ASSERT_TRUE(window_test_run_until([&] { return s->user_id == account && projects_closed == 1; }));
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->m_find_dialog("DLG_Login")));
    EXPECT_FALSE(window_test_is_open(frame->m_find_dialog("DLG_SelectUser")));
    EXPECT_TRUE(login_seen);
    EXPECT_TRUE(select_seen);

    // Both connections hold the account and the chosen user.
    EXPECT_STREQ("estimator", s->user_name);
    EXPECT_STREQ("take-off", s->timer_context.password);
    EXPECT_EQ(account, s->timer_context.user_id);
    EXPECT_STREQ("Sam Estimator", s->timer_context.current_user_name);
    // The 3 is the time_diff that serve_users puts into its header line, so it shows that the
    // header reached the timer's connection too.
    EXPECT_EQ(3, s->timer_context.time_diff);
    EXPECT_EQ(0, s->basic_mode);
    EXPECT_EQ(std::to_string(account), setting("/UserPreferences/Kendavor_Server_Last_User_ID"));
    EXPECT_EQ("estimator", setting("/UserPreferences/Kendavor_Server_Username"));
    EXPECT_EQ("take-off", setting("/UserPreferences/Kendavor_Server_Password"));
    EXPECT_TRUE(frame->GetTitle().EndsWith("Kendavor Estimator - Sam Estimator")) << frame->GetTitle();
    EXPECT_EQ(0, s->pause_keepalives);

    // The request as sent: the verb, this platform, the local minute and
    // the account's login as basic authentication.
    bool asked = false;
    for (const kdserver_request& r : kdserver_requests(server)) {
        if (r.param("read") != "user_list")
            continue;
        // Without this flag the checks below would pass when no user_list request was sent at all,
        // since the loop would then skip every entry.
        asked = true;
        EXPECT_EQ("/account/kendavor.php", r.path);
        EXPECT_EQ("linux", r.param("kendavor-platform"));
        // The minute differs from run to run, so only the length of the text is checked, and the
        // text itself is printed on failure.
        EXPECT_EQ(16u, r.param("local_now").size()) << r.param("local_now");
        EXPECT_EQ("estimator", r.user);
    }
    EXPECT_TRUE(asked);
}

// Each row logs in with Save Password ticked and meets one kind of refusal or failure. What
// separates the rows is whether a reply came: one that did gives a single message, none gives the
// retry question.
TEST_F(signin_window, ARefusedOrFailedLoginStoresNothingAndKeepsTheDialogOpen)
{
    struct row {
        const char* what;
        const char* password;
        kdserver_fault fault;
        bool no_server;
        std::string message;
        // How many messages the row tells. The retry rows expect 2: the first question is answered
        // Yes, the login is tried again and fails the same way, and the second question is
        // answered No.
        int messages;
    };
    // The variable none keeps its default kind, which the loop below takes to mean that no fault
    // is to be set for the row.
    kdserver_fault forbidden, html_500, none, not_found, empty, bare_403;
    forbidden.kind = kdserver_fault_kind::html_page;
    forbidden.status = 403;
    html_500.kind = kdserver_fault_kind::server_error;
    // A 404, an empty reply or an error status without a body is no reply:
    // every try meets it.
    not_found.kind = kdserver_fault_kind::not_found;
    not_found.count = 0;
    empty.kind = kdserver_fault_kind::canned_reply;
    empty.count = 0;
    bare_403.kind = kdserver_fault_kind::empty_status;
    bare_403.status = 403;
    bare_403.count = 0;
    const std::string retry = "Unable to connect to Kendavor Server, retry?";
    std::vector<row> rows = {
        {"401", "wrong", none, false, "Username/Password Login Incorrect.", 1},
        {"403 page", "take-off", forbidden, false, "Error parsing list of users.", 1},
        {"HTML 500", "take-off", html_500, false, "Error parsing list of users.", 1},
        {"no reply: Yes, then No", "take-off", none, true, retry, 2},
        {"404: Yes, then No", "take-off", not_found, false, retry, 2},
        {"empty reply: Yes, then No", "take-off", empty, false, retry, 2},
        {"403 without a body: Yes, then No", "take-off", bare_403, false, retry, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fault with count 0 does not wear off by itself, so the one from the row before has to
        // be removed here.
        kdserver_clear_faults(server);
        if (r.fault.kind != kdserver_fault_kind::none)
            kdserver_set_fault(server, "user_list", r.fault);
        // Written for every row, so that the row after the unreachable one goes back to the test
        // server. Port 1 on the local machine stands for a server that does not answer.
        s->config->Write("/Server/Origin",
                         wxString::FromUTF8(r.no_server ? "http://127.0.0.1:1" : origin.c_str()));
        // A marker that is no date. At the end of the row "kept" means the setting was not touched
        // and "" that it was emptied.
        s->config->Write("/UserPreferences/Remember_Login_and_User_Date", "kept");
        window_test_answers answers;
        // The text being asked about is already in texts when this runs, so the size is 1 for the
        // first message and 2 for the second. The first retry question thus gets Yes and the
        // second No; answering Yes each time would keep the login trying, as the fault is there on
        // every try.
        answers.answer = [&](const std::string& text) {
            return text.find("retry") != std::string::npos && answers.texts.size() == 1 ? wxID_YES
                                                                                       : wxID_NO;
        };
        bool done = false;
        window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
            log_in(dialog, "estimator", r.password, true);
            EXPECT_TRUE(window_test_is_open(dialog));
            window_test_click(dialog, "ID_close_login");
            done = true;
        });
        click_login_tool();
        ASSERT_TRUE(window_test_run_until([&] { return done; }));
        window_test_pump(100);
        ASSERT_EQ((size_t)r.messages, answers.texts.size());
        // A position of 0 means the text starts with the expected message; whatever follows it is
        // not checked.
        for (const std::string& text : answers.texts)
            EXPECT_EQ(0u, text.find(r.message)) << text;
        EXPECT_EQ(nullptr, s->user_name);
        EXPECT_EQ(nullptr, s->timer_context.password);
        EXPECT_EQ(-1, s->user_id);
        // The box was ticked, so empty settings here show that the login is saved only once the
        // server has accepted it.
        EXPECT_EQ("", setting("/UserPreferences/Kendavor_Server_Username"));
        EXPECT_EQ("", setting("/UserPreferences/Kendavor_Server_Password"));
        // Only no reply forgets the remembered day.
        EXPECT_EQ(r.message == retry ? "" : "kept",
                  setting("/UserPreferences/Remember_Login_and_User_Date"));
    }
}

TEST_F(signin_window, LogInWaitsForBothFieldsAndSavePasswordWritesOrEmptiesBothKeys)
{
    // Saving comes first on purpose: it leaves both keys filled, so the second round shows that
    // they are emptied and not merely left unwritten.
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "not saved");
        session_clear(s);
        bool done = false;
        window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
            wxWindow* log_in_button = window_test_find_control(dialog, "ID_continue");
            auto* user_field = window_test_control<wxTextCtrl>(dialog, "ID_username");
            auto* password_field = window_test_control<wxTextCtrl>(dialog, "ID_password");
            // Typed as a user types: keys into one field only.
            user_field->ChangeValue("");
            // SetValue sends a text event and ChangeValue does not, so the dialog hears of the
            // change once, when both fields are already empty.
            password_field->SetValue("");
            user_field->SetFocus();
            // The simulator sends real key events to whichever window has the focus. The field
            // must be focused first, and the keys arrive through the event loop, hence the waits
            // of up to 3000 ms.
            wxUIActionSimulator keys;
            keys.Text("estimator");
            window_test_run_until([&] { return user_field->GetValue() == "estimator"; }, 3000);
            EXPECT_EQ("estimator", user_field->GetValue());
            EXPECT_FALSE(log_in_button->IsEnabled());
            password_field->SetFocus();
            keys.Text("take-off");
            window_test_run_until([&] { return password_field->GetValue() == "take-off"; }, 3000);
            EXPECT_TRUE(log_in_button->IsEnabled());
            window_test_type(dialog, "ID_username", "");
            EXPECT_FALSE(log_in_button->IsEnabled());
            log_in(dialog, "estimator", "take-off", save);
            done = true;
        });
        // No user is chosen in this test. The keys are still written or emptied, so that happens
        // when the login is accepted, and closing this dialog does not take it back.
        window_test_when_shown("DLG_SelectUser", [&](wxWindow* dialog) {
            window_test_click(dialog, "ID_close_users");
        });
        click_login_tool();
        ASSERT_TRUE(window_test_run_until([&] { return done; }));
        window_test_pump(300);
        // wxFileConfig holds changes in memory until they are flushed. Without this the second
        // object below, which reads the file itself, could see the old contents.
        s->config->Flush();
        wxFileConfig back("Kendavor", "Tollbrook LLC",
                          wxString::FromUTF8((kd_test_home() + "/.config/Kendavor/Kendavor.conf").c_str()),
                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        // The default "?" tells a key that is missing from the file from one that is there and
        // empty. With save off the keys must exist and be empty.
        EXPECT_EQ(save ? "estimator" : "",
                  back.Read("/UserPreferences/Kendavor_Server_Username", "?"));
        EXPECT_EQ(save ? "take-off" : "",
                  back.Read("/UserPreferences/Kendavor_Server_Password", "?"));
    }
    // With both saved the dialog opens ready: Save Password ticked, Log In on.
    session_clear(s);
    s->config->Write("/UserPreferences/Kendavor_Server_Username", "estimator");
    s->config->Write("/UserPreferences/Kendavor_Server_Password", "take-off");
    bool acted = false;
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        EXPECT_TRUE(window_test_control<wxCheckBox>(dialog, "save_password")->GetValue());
        EXPECT_TRUE(window_test_find_control(dialog, "ID_continue")->IsEnabled());
        // Escape, typed in a field, closes it as the title bar's close box does.
        window_test_control<wxTextCtrl>(dialog, "ID_password")->SetFocus();
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        bool closed = window_test_run_until([&] { return !window_test_is_open(dialog); }, 3000);
        EXPECT_TRUE(closed) << "Escape left the dialog open";
        // If Escape did nothing the dialog is closed by its button, so the failure is reported
        // without a modal dialog holding up the rest of the test.
        if (!closed)
            window_test_click(dialog, "ID_close_login");
        acted = true;
    });
    click_login_tool();
    ASSERT_TRUE(window_test_run_until(
        [&] { return acted && !window_test_is_open(frame->m_find_dialog("DLG_Login")); }));
    EXPECT_EQ(-1, s->user_id);
}

TEST_F(signin_window, SelectUserChoosesTheLastUserOnlyWhenSelectable)
{
    struct row {
        const char* what;
        std::string users;
        int count;
        int last;
        // In both rows with users the last user, id 7, is selected as row 0. The difference lies
        // in Continue: on for "Idle", off for "0".
        bool continue_on;
        const char* status;
    } rows[] = {
        {"last user Idle", user(7, "Idle", "Pat") + user(8, "1", "Lee"), 2, 7, true, ""},
        {"last user 0", user(7, "0", "Pat") + user(8, "1", "Lee"), 2, 7, false, ""},
        {"empty list", "", 0, 7, false, "There are no available users!"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve_users(r.users, r.count);
        s->config->Write("/UserPreferences/Kendavor_Server_Last_User_ID", r.last);
        bool done = false;
        window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
            log_in(dialog, "estimator", "take-off", false);
        });
        window_test_when_shown("DLG_SelectUser", [&](wxWindow* dialog) {
            auto* list = window_test_control<wxListCtrl>(dialog, "ID_userlist");
            EXPECT_EQ(r.count, list->GetItemCount());
            if (r.count) {
                // The search starts before the first row because of the -1. It returns the index
                // of the first selected row, here 0, or -1 when none is selected.
                EXPECT_EQ(0, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
            }
            EXPECT_EQ(r.continue_on, window_test_find_control(dialog, "ID_UserContinue")->IsEnabled());
            EXPECT_EQ(r.status, window_test_control<wxStaticText>(dialog, "status")->GetLabel());
            if (!r.continue_on && r.count) {
                // A double click on a user who may not be chosen does nothing.
                window_test_select_row(dialog, "ID_userlist", 0, true);
                EXPECT_TRUE(window_test_is_open(dialog));
            }
            if (!r.count) {
                // Continue without a row leaves the dialog open.
                window_test_click(dialog, "ID_UserContinue");
                EXPECT_TRUE(window_test_is_open(dialog));
            }
            window_test_click(dialog, "ID_close_users");
            done = true;
        });
        click_login_tool();
        ASSERT_TRUE(window_test_run_until([&] { return done; }));
        window_test_pump(100);
        EXPECT_EQ(-1, s->user_id);
    }

    // The remember box: ticked writes today's date; cleared leaves it.
    serve_users(user(7, "Idle", "Pat"), 1);
    // Both rounds end in a sign-in as user 7 but activate the row in different ways: a double
    // click without the remember box, Enter with it. The date starts as "old", so an untouched
    // setting can be told from a rewritten one.
    for (bool remember : {false, true}) {
        s->config->Write("/UserPreferences/Remember_Login_and_User_Date", "old");
        bool done = false;
        window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
            log_in(dialog, "estimator", "take-off", false);
        });
        window_test_when_shown("DLG_SelectUser", [&](wxWindow* dialog) {
            auto* box = window_test_control<wxCheckBox>(dialog, "remember_login");
            if (box->GetValue() != remember)
                window_test_click(dialog, "remember_login");
            if (!remember) {
                window_test_select_row(dialog, "ID_userlist", 0, true);
            } else {
                // Enter on the row that has the list's focus but is not
                // selected (as arrow keys leave it) chooses that row too.
                auto* list = window_test_control<wxListCtrl>(dialog, "ID_userlist");
                // The selection is taken away first, so the activation event's own row index, 0,
                // is all that names the user.
                list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
                wxListEvent enter(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
                enter.m_itemIndex = 0;
                enter.SetEventObject(list);
                list->GetEventHandler()->ProcessEvent(enter);
            }
            done = true;
        });
        click_login_tool();
        ASSERT_TRUE(window_test_run_until([&] { return done && s->user_id == 7; }));
        char today[64];
        session_today_text(today, sizeof today);
        EXPECT_EQ(remember ? std::string(today) : "old",
                  setting("/UserPreferences/Remember_Login_and_User_Date"));
    }
}

// Calls login directly instead of through the tool. Each row sets up the stored day, the saved
// login and the server's answer, then checks whether the Login dialog came up, which mode the
// session is in and what is left of the remembered day.
TEST_F(signin_window, TheDayRulesSkipOrShowTheLoginDialog)
{
    char today[64];
    session_today_text(today, sizeof today);
    // A wxDateSpan steps by calendar day, so this is yesterday also when the clocks change and the
    // day is not 24 hours long.
    wxDateTime yesterday = wxDateTime::Now() - wxDateSpan::Day();
    std::string yesterday_text(yesterday.Format("%x").utf8_str());
    kdserver_fault none, not_found, empty, bare_500, html;
    not_found.kind = kdserver_fault_kind::not_found;
    empty.kind = kdserver_fault_kind::canned_reply;
    bare_500.kind = kdserver_fault_kind::empty_status;
    html.kind = kdserver_fault_kind::html_page;
    struct row {
        const char* what;
        // Use_Basic_Mode holds a day, not a yes or no. Today's date starts basic mode without a
        // dialog; yesterday's has run out, so the Login dialog appears and basic_mode stays 0.
        std::string basic_date;
        bool remember;
        const char* saved_password;
        kdserver_fault fault;     // met by the remembered login's request
        bool dialog;
        int basic_mode;
        // A remembered login without a password loses its day, while one that met no reply keeps
        // today's. That differs from a login typed into the dialog, where no reply empties the
        // day, as the refusal test shows.
        std::string date_after;   // the remembered day afterwards
        const char* message;      // the one message told, "" none
    } rows[] = {
        {"basic mode today", today, false, "", none, false, 1, today, ""},
        {"basic mode yesterday", yesterday_text, false, "", none, true, 0, today, ""},
        {"remembered login, empty saved password", "", true, "", none, true, 0, "", ""},
        // No reply: the Login dialog, without a word.
        {"remembered login, 404", "", true, "take-off", not_found, true, 0, today, ""},
        {"remembered login, empty reply", "", true, "take-off", empty, true, 0, today, ""},
        {"remembered login, 500 without a body", "", true, "take-off", bare_500, true, 0, today,
         ""},
        {"remembered login, a reply that does not read", "", true, "take-off", html, false, 0,
         today, "Error parsing list of users."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        kdserver_clear_faults(server);
        if (r.fault.kind != kdserver_fault_kind::none)
            kdserver_set_fault(server, "user_list", r.fault);
        window_test_answers answers;
        session_clear(s);
        // The first row leaves the session in basic mode; set back here so that it cannot carry
        // over into the rows after it.
        s->basic_mode = 0;
        s->config->Write("/UserPreferences/Use_Basic_Mode", wxString::FromUTF8(r.basic_date.c_str()));
        s->config->Write("/UserPreferences/Remember_Login_and_User", r.remember);
        s->config->Write("/UserPreferences/Remember_Login_and_User_Date", wxString::FromUTF8(today));
        s->config->Write("/UserPreferences/Kendavor_Server_Username", "estimator");
        s->config->Write("/UserPreferences/Kendavor_Server_Password", r.saved_password);
        bool shown = false, ran = false;
        // The fixture's counter runs on through the whole test, so it starts again for each row to
        // let the check below tell 0 from 1.
        projects_closed = 0;
        // The callback writes to this row's own variables, so the watch is armed only where the
        // dialog has to appear. If the dialog came up in another row, login would not return and
        // the wait for ran would fail.
        if (r.dialog)
            window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
                shown = true;
                window_test_click(dialog, "ID_close_login");
            });

        // login returns only after its dialogs are closed, so ran also says that the whole
        // exchange is over.
        frame->CallAfter([&] {
            login(frame, s, 1);
            ran = true;
        });
        ASSERT_TRUE(window_test_run_until([&] { return ran; }));
        window_test_pump(100);
        EXPECT_EQ(r.dialog, shown);
        EXPECT_EQ(r.basic_mode == 1, projects_closed == 1);  // basic mode goes on to it
        EXPECT_FALSE(window_test_is_open(frame->m_find_dialog("DLG_Login")));
        EXPECT_EQ(r.basic_mode, s->basic_mode);
        if (r.basic_mode) {
            EXPECT_EQ(r.basic_date, setting("/UserPreferences/Use_Basic_Mode"));
        }
        EXPECT_EQ(r.date_after, setting("/UserPreferences/Remember_Login_and_User_Date"));
        ASSERT_EQ(r.message[0] ? 1u : 0u, answers.texts.size()) << answers.texts[0];
        if (r.message[0]) {
            EXPECT_EQ(r.message, answers.texts[0]);
        }
        EXPECT_EQ(-1, s->user_id);
    }
}

// Refresh asks again: no reply (a 404, an empty one, an error status
// without a body) says so and keeps the users shown and held; a reply that
// does not read says that instead.
TEST_F(signin_window, RefreshTellsNoReplyAndKeepsTheList)
{
    // The login itself must get these two users, so no fault is set until the Select User dialog
    // is open.
    serve_users(user(7, "Idle", "Pat") + user(8, "1", "Lee"), 2);
    kdserver_fault not_found, empty, bare_403, html;
    not_found.kind = kdserver_fault_kind::not_found;
    empty.kind = kdserver_fault_kind::canned_reply;
    bare_403.kind = kdserver_fault_kind::empty_status;
    bare_403.status = 403;
    html.kind = kdserver_fault_kind::html_page;
    struct row {
        const char* what;
        kdserver_fault fault;
        const char* message;
        int users_after;  // the users the session holds afterwards
    } rows[] = {
        {"404", not_found, "Error retreiving list of users.", 2},
        {"empty reply", empty, "Error retreiving list of users.", 2},
        {"403 without a body", bare_403, "Error retreiving list of users.", 2},
        {"a reply that does not read", html, "Error parsing list of users.", 0},
    };
    bool done = false;
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        log_in(dialog, "estimator", "take-off", false);
    });
    window_test_when_shown("DLG_SelectUser", [&](wxWindow* dialog) {
        auto* list = window_test_control<wxListCtrl>(dialog, "ID_userlist");
        // All rows run in one open dialog, so each starts from what the one before left. The reply
        // that does not read comes last because it takes user_count from 2 to 0, and the other
        // rows expect to find 2.
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            kdserver_set_fault(server, "user_list", r.fault);
            window_test_answers answers;
            window_test_click(dialog, "ID_refresh_users");
            // A failed ASSERT leaves only this callback. Then done stays false, the outer wait
            // fails, and TearDown ends the dialog.
            ASSERT_EQ(1u, answers.texts.size());
            EXPECT_EQ(r.message, answers.texts[0]);
            EXPECT_EQ(r.users_after, s->user_count);
            // The rows on screen stay even when the session's own list is empty, so the control
            // and user_count are checked apart.
            EXPECT_EQ(2, list->GetItemCount());
            EXPECT_TRUE(window_test_is_open(dialog));
        }
        window_test_click(dialog, "ID_close_users");
        done = true;
    });
    click_login_tool();
    ASSERT_TRUE(window_test_run_until([&] { return done; }));
    window_test_pump(100);
}

namespace {

// Records the next tip as each firing of the tip-picture timer reaches the
// frame, before the frame acts on it.
struct tip_timer_watch : wxEventFilter {
    // wxWidgets keeps only the pointer to the filter, so the object adds itself here and must take
    // itself out in its destructor before it goes. The session has to outlive it.
    explicit tip_timer_watch(const session_info* session) : s(session)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~tip_timer_watch() override { wxEvtHandler::RemoveFilter(this); }
    // Filters see an event before its handlers do, so tip_next still has the value from before
    // this firing. The id tells the tip timer from others such as projects_closer, and Event_Skip
    // lets the event go on as if nobody had looked.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TIMER && s->timer_tip_images &&
            event.GetId() == s->timer_tip_images->GetId())
            next_before_each.push_back(s->tip_next);
        return Event_Skip;
    }
    const session_info* s;
    std::vector<int> next_before_each;
};

} // namespace

TEST_F(signin_window, TheTipPicturesCycleOnRealTimersAndStopAtClose)
{
    // The tips script names a list of three pictures served beside it.
    std::string list = "3\n300 a.png\n300 b.png\n300 c.png\n";
    kdserver_put_static(server, "/tips/list.txt", list, 1700000000);
    // The double slash is part of the address the application asks for, as the check of tip_url[0]
    // below shows, so the pictures must be served under exactly that path.
    kdserver_put_static(server, "/tips//a.png", png_bytes(200), 1700000000);
    kdserver_put_static(server, "/tips//b.png", png_bytes(60), 1700000000);
    kdserver_put_static(server, "/tips//c.png", png_bytes(130), 1700000000);
    kdserver_set_value(server, "tips", "tip_images", origin + "/tips/list.txt");
    kdserver_set_value(server, "tips", "learn_url", "javascript:alert(1)");
    wxImage before;
    bool done = false;
    std::vector<std::string> paths;
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        EXPECT_EQ(3, s->tip_count);
        EXPECT_EQ(1, s->tips_active);
        EXPECT_EQ(origin + "/tips//a.png", s->tip_url[0]);
        // Every picture comes in while the dialog is open, tip by tip, and
        // the pictures go round: the next tip runs 2, 3, then 1 again. Each
        // firing of the tip timer is seen as it comes, so that a machine too
        // busy to turn the event loop between two firings misses none.
        tip_timer_watch watch(s);
        window_test_run_until([&] { return watch.next_before_each.size() >= 4; }, 15000);
        // The values are those from before each firing: the starting 1, then 2 and 3, and the
        // fourth, 1 again, shows the step from the last picture back to the first. Four firings
        // are the fewest that show it.
        EXPECT_EQ((std::vector<int>{1, 2, 3, 1}), watch.next_before_each);
        EXPECT_STRNE("", s->tip_path[1]);
        EXPECT_STRNE("", s->tip_path[2]);
        kd_screenshot_window(dialog, "DLG_Login.png", nullptr);
        // A learn page that is no web page is not handed to the browser.
        window_test_click(dialog, "login_learn");
        EXPECT_TRUE(signin_launched.empty());
        window_test_click(dialog, "ID_close_login");
        done = true;
    });
    click_login_tool();
    ASSERT_TRUE(window_test_run_until([&] { return done; }));
    window_test_pump(100);
    EXPECT_EQ(0, s->tips_active);
    // Read once after closing and again after 800 ms of running the event loop; a timer still
    // turning the pictures would show as a changed value.
    int next = s->tip_next;
    window_test_pump(800);
    EXPECT_EQ(next, s->tip_next);
    char today[64];
    session_today_text(today, sizeof today);
    EXPECT_EQ(std::string(today), setting("/TOTD/Updated"));

    // Later that day the stored addresses serve: no new tip request.
    kdserver_clear_requests(server);
    // The server still gives the address that is no web page. Only the stored setting holds the
    // good one, so the launch checked at the end proves that it came from the settings.
    s->config->Write("/TOTD/Learn_URL", wxString::FromUTF8((origin + "/learn/").c_str()));
    done = false;
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        EXPECT_EQ(3, s->tip_count);
        window_test_click(dialog, "login_learn");
        window_test_click(dialog, "ID_close_login");
        done = true;
    });
    click_login_tool();
    ASSERT_TRUE(window_test_run_until([&] { return done; }));
    for (const kdserver_request& r : kdserver_requests(server))
        EXPECT_NE("tipoftheday", r.param("read"));
    // The comparison takes in the whole record: one launch, from the second dialog, and none left
    // by the refused address before it.
    EXPECT_EQ(std::vector<std::string>{"xdg-open " + origin + "/learn/"}, signin_launched);
}

TEST_F(signin_window, TheDebugDialogSetsLevelsTheSpeedSwitchAndTellsTheReportsOutcome)
{
    // The level is global to the process and is changed many times below, so it is put back once
    // the level checks are done.
    int saved_level = report__get_level();
    // The key P on the frame opens it; the dialog shows the current level.
    struct level_row {
        // The numbers run against the choices: level 10 is the first choice, 5 the second, and 0,
        // full logging, the third.
        int level;
        int choice;
    } levels[] = {{10, 0}, {5, 1}, {0, 2}};
    for (const level_row& r : levels) {
        report__set_level_quiet(r.level);
        bool seen = false;
        window_test_when_shown("DLG_DebugOffer", [&](wxWindow* dialog) {
            EXPECT_EQ(r.choice, window_test_control<wxRadioBox>(dialog, "report_setting")->GetSelection());
            window_test_click(dialog, "ID_close_debug");
            seen = true;
        });
        // Both key fields are filled in by hand because an event made in code carries no key of
        // its own. It is queued so that the modal dialog does not block the test.
        frame->CallAfter([this] {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = 'P';
            key.m_uniChar = 'P';
            frame->ProcessWindowEvent(key);
        });
        ASSERT_TRUE(window_test_run_until([&] { return seen; }));
        window_test_pump(50);
    }

    // Full logging holds until the next local midnight, in the user's zone.
    const char* old_zone = getenv("TZ");
    // Copied because setenv may invalidate the text getenv pointed to. After this old_zone only
    // tells whether TZ was set at all.
    std::string saved_zone = old_zone ? old_zone : "";
    setenv("TZ", "America/New_York", 1);
    // The C library takes up a changed TZ only after this call, so it must come before the
    // expected midnight is worked out.
    tzset();
    long long expected = util_tomorrow_start();
    bool chosen = false;
    window_test_when_shown("DLG_DebugOffer", [&](wxWindow* dialog) {
        // The choice ends on 2, which is what the stored setting and its end time are checked
        // against. The 0 in between shows that the level goes back to 10 at once.
        window_test_choose(dialog, "report_setting", 2);
        EXPECT_EQ(0, report__get_level());
        window_test_choose(dialog, "report_setting", 0);
        EXPECT_EQ(10, report__get_level());
        window_test_choose(dialog, "report_setting", 2);
        // The speed switch acts at once.
        window_test_click(dialog, "disable_speed");
        EXPECT_EQ(nullptr, s->speed_thread);
        window_test_click(dialog, "disable_speed");
        EXPECT_NE(nullptr, s->speed_thread);
        // Three clicks in all, starting from a running speed thread: off, on, off. The odd number
        // leaves it switched off, which is why DisableSpeed is expected to be "1".
        window_test_click(dialog, "disable_speed");
        EXPECT_EQ(nullptr, s->speed_thread);
        kd_screenshot_window(dialog, "DLG_DebugOffer.png", nullptr);
        window_test_click(dialog, "ID_close_debug");
        chosen = true;
    });
    frame->CallAfter([this] { debug_offer_do_dlg(frame); });
    ASSERT_TRUE(window_test_run_until([&] { return chosen; }));
    // A variable that was not set is removed instead of being set to "", since an empty TZ is not
    // the same as none.
    if (old_zone)
        setenv("TZ", saved_zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(std::to_string(expected), setting("/DebugSettings/ReportHighUntil"));
    EXPECT_EQ("2", setting("/DebugSettings/ReportSetting"));
    EXPECT_EQ("1", setting("/DebugSettings/DisableSpeed"));
    {
        // New York's midnight: 05:00 UTC (04:00 in summer).
        time_t t = (time_t)expected;
        struct tm utc;
        gmtime_r(&t, &utc);
        EXPECT_TRUE(utc.tm_hour == 5 || utc.tm_hour == 4) << utc.tm_hour;
        EXPECT_EQ(0, utc.tm_min);
    }
    report__set_level_quiet(saved_level);

    // Submit: the outcome is told as it was; closing sends nothing.
    struct report_row {
        const char* what;
        bool refuse;
        bool submit;
        const char* message; // null: none
    } reports[] = {
        {"sent", false, true, "Done uploading error report. Thank you."},
        {"refused", true, true, "The error report was not sent"},
        {"closed", false, false, nullptr},
    };
    for (const report_row& r : reports) {
        SCOPED_TRACE(r.what);
        kdserver_clear_faults(server);
        kdserver_clear_requests(server);
        if (r.refuse) {
            kdserver_fault fault;
            fault.kind = kdserver_fault_kind::server_error;
            // With count 0 the fault stays for every request, so trying the upload again cannot
            // succeed.
            fault.count = 0;
            kdserver_set_fault(server, "/trouble/", fault);
        }
        window_test_answers answers;
        bool done = false;
        window_test_when_shown("DLG_DebugOffer", [&](wxWindow* dialog) {
            window_test_type(dialog, "issue_desc", "Sheet 3 draws slowly");
            window_test_click(dialog, r.submit ? "ID_submit_debug" : "ID_close_debug");
            done = true;
        });
        frame->CallAfter([this] { debug_offer_do_dlg(frame); });
        // The outcome may be told after the callback has finished, so rows with a message wait for
        // that too. The closed row can wait only for done; the pump after it gives an unwanted
        // message time to turn up.
        ASSERT_TRUE(window_test_run_until([&] { return done && (!r.message || !answers.texts.empty()); }));
        window_test_pump(100);
        if (r.message) {
            ASSERT_EQ(1u, answers.texts.size());
            EXPECT_EQ(0u, answers.texts[0].find(r.message)) << answers.texts[0];
        } else {
            EXPECT_TRUE(answers.texts.empty());
        }
        bool reported = false;
        for (const kdserver_request& q : kdserver_requests(server))
            if (q.path.rfind("/trouble/", 0) == 0 && q.param("issue") == "1") {
                reported = true;
                EXPECT_EQ("Manual Report: Sheet 3 draws slowly", q.param("message"));
            }
        // The server records a request even when it answers with an error, so the refused row
        // counts as reported too. Only closing the dialog sends nothing.
        EXPECT_EQ(r.submit, reported);
    }
    kdserver_clear_faults(server);
}

TEST_F(signin_window, ACancelledLoginLeavesTheSheetItsZoomAndItsProjectAsTheyWere)
{
    ASSERT_TRUE(window_test_open_project(frame, 2));
    wxCommandEvent zoom_in(wxEVT_TOOL, wxXmlResource::GetXRCID("ID_ZoomIn"));
    // Sent directly, unlike the Login tool, since the call is expected to return at once. Zooming
    // in first means that a view set back to its opening zoom would be noticed below.
    frame->ProcessWindowEvent(zoom_in);
    window_test_pump(100);
    double zoom = frame->view.xform.zoom;
    int kind = s->project_kind;
    ASSERT_EQ(1, frame->frame_info.volume_id);
    bool cancelled = false;
    window_test_when_shown("DLG_Login", [&](wxWindow* dialog) {
        window_test_click(dialog, "ID_close_login");
        cancelled = true;
    });
    click_login_tool();
    ASSERT_TRUE(window_test_run_until([&] { return cancelled; }));
    window_test_pump(200);
    EXPECT_EQ(1, frame->frame_info.volume_id);
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(2, frame->frame_info.sheet_ct);
    EXPECT_DOUBLE_EQ(zoom, frame->view.xform.zoom);
    EXPECT_EQ(kind, s->project_kind);
    EXPECT_EQ(0, s->pause_keepalives);
    // TearDown closes dialogs but no project, so the test has to give the frame back without one.
    window_test_close_project(frame);
}
