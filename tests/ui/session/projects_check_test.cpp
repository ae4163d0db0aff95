// The keep-alive tick against the stand-in server: the idle limits, the
// count of unanswered requests, a refused check-out, local projects' lock
// touch; check-in; the daily message; the yielding keep-alive.
#include "ui/session/projects_check.h"

#include "tests/support/bridge_recorder.h"
#include "tests/ui/session/server_fixture.h"
#include "tests/ui/session/session_doubles.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_file.h"
#include "ui/session/upload_queue.h"
#include "volume/kds_checkout.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>

#include <ctime>

namespace {

long long fake_now = 2000000000;
long long fake_clock()
{
    return fake_now;
}
int waits = 0;
void count_wait(int)
{
    waits++;
}

// A session checked out on server project 5 of the stand-in server.
struct CheckedOut : testing::Test {
    // Declared before the account, so destroyed after it: the server is stopped while the folder
    // strings and the session still exist.
    session_folders f;
    std::unique_ptr<server_account> a;
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> v{new view()};
    std::unique_ptr<vector> vec{new vector()};

    void SetUp() override
    {
        a.reset(new server_account(f.work));
        // A failure here leaves SetUp, but TearDown still runs. It then frees the null pointers of
        // a zeroed timer_context, which is harmless.
        ASSERT_NE(nullptr, a->server);
        session_info* s = f.session.get();
        util_strncpy(s->local_projects_path, f.work.c_str(), sizeof s->local_projects_path);
        // This copies the struct, pointers included. The four assignments below replace those
        // pointers with the session's own strings and curl handle; without them TearDown and
        // ~server_account would both free the same memory.
        s->timer_context = a->record;
        s->timer_context.log_path = strdup(a->log_path.c_str());
        s->timer_context.user_name = strdup("ann");
        s->timer_context.password = strdup("secret");
        s->timer_context.curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        s->project_kind = 1;
        s->project.project_id = 5;
        // Idle time starts at zero, so a plain tick() is well inside the limits.
        s->last_input_time = fake_now;
        frame->volume_id = -1;
        // The server compares the caller with this value: while it is the account's id,
        // keep-alives are accepted.
        kdserver_set_value(a->server, kdserver_project_scope(5), "checkout_user",
                           std::to_string(a->record.user_id));
        projects_check__set_clock(fake_clock);
        // Stands in for the pause between tries, so `waits` counts the pauses and none of them
        // costs real time.
        kds_checkout_set_sleep(count_wait);
        waits = 0;
        session_double_calls().clear();
        bridge_recorder_reset();
        bridge_recorder_checkouts_lost().clear();
    }
    void TearDown() override
    {
        // The hooks belong to the module, not to the session, so they would carry over into later
        // tests in the same process.
        projects_check__set_clock(nullptr);
        kds_checkout_set_sleep(nullptr);
        session_info* s = f.session.get();
        curl_easy_cleanup(s->timer_context.curl);
        free(s->timer_context.log_path);
        free(s->timer_context.user_name);
        free(s->timer_context.password);
    }
    void tick() { projects_check__keepalive(f.session.get(), frame.get(), v.get(), vec.get()); }
    int keepalives() { return a->count("checkout_keepalive"); }
};

} // namespace

// The first two cases sit on either side of the limit: idle for 5459 still sends a keep-alive,
// 5460 sends none and loses the check-out. The far larger 1000001 is not taken as real idleness:
// it is reported to the server, the input time is set to now, and the keep-alive goes out.
TEST_F(CheckedOut, IdleLimitsDecideBetweenSendingAndLosing)
{
    struct {
        long long idle;
        int sent;
        bool lost;
        bool reported;
    } cases[] = {
        {5459, 1, false, false},
        {5460, 0, true, false},
        {1000001, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idle);
        // The server keeps its requests from case to case, and keepalives() counts all of them.
        kdserver_clear_requests(a->server);
        bridge_recorder_checkouts_lost().clear();
        // Set for each case, so that the third does not depend on what the lost check-out of the
        // second left behind.
        f.session->project_kind = 1;
        f.session->last_input_time = fake_now - c.idle;
        tick();
        EXPECT_EQ(c.sent, keepalives());
        EXPECT_EQ(c.lost ? 1u : 0u, bridge_recorder_checkouts_lost().size());
        bool reported = false;
        // The report may come in the body or in the query of a request, so both are searched.
        for (const kdserver_request& r : kdserver_requests(a->server))
            if (r.body.find("projects_check:730") != std::string::npos ||
                r.query.find("projects_check") != std::string::npos)
                reported = true;
        EXPECT_EQ(c.reported, reported);
        if (c.reported) {
            EXPECT_EQ(fake_now, f.session->last_input_time);
        }
    }
}

TEST_F(CheckedOut, FiveUnansweredInARowLoseTheCheckOutAndASuccessRestartsTheCount)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    // Here 0 sets no limit: the fault has to last through all 20 tries of the four ticks, until it
    // is cleared.
    fault.count = 0;
    kdserver_set_fault(a->server, "checkout_keepalive", fault);
    for (int i = 0; i < 4; i++)
        tick();
    // The count goes up once for each tick, not for each try: four ticks of five tries give 4, one
    // short of losing the check-out.
    EXPECT_EQ(4, f.session->keepalive_failures);
    EXPECT_TRUE(bridge_recorder_checkouts_lost().empty());
    EXPECT_EQ(4 * 4, waits);   // four sleeps between five tries, each tick

    kdserver_clear_faults(a->server);
    // One answered request is enough to set the count back to zero.
    tick();
    EXPECT_EQ(0, f.session->keepalive_failures);

    kdserver_set_fault(a->server, "checkout_keepalive", fault);
    // From zero, the fifth failed tick reaches the limit, and the loss is recorded once.
    for (int i = 0; i < 5; i++)
        tick();
    ASSERT_EQ(1u, bridge_recorder_checkouts_lost().size());
}

TEST_F(CheckedOut, ARefusalLosesTheCheckOutWithTheServersText)
{
    // With another user as holder, the server answers but refuses. That loses the check-out on the
    // first tick, without the count of five that unanswered requests get.
    kdserver_set_value(a->server, kdserver_project_scope(5), "checkout_user", "999");
    tick();
    ASSERT_EQ(1u, bridge_recorder_checkouts_lost().size());
    EXPECT_NE(std::string::npos,
              bridge_recorder_checkouts_lost()[0].find("Keep-Alive Error Message:\n"));
    EXPECT_NE(std::string::npos,
              kd_test_read_file(a->log_path).find("! rc: lost checkout (network error"));
}

TEST_F(CheckedOut, NoProjectStopsTheTimerAndAnInternetProjectDoesNothing)
{
    f.session->project_kind = 0;
    tick();
    EXPECT_EQ((std::vector<std::string>{"timer_stop"}), session_double_calls());
    session_double_calls().clear();
    f.session->project_kind = 5;
    tick();
    EXPECT_TRUE(session_double_calls().empty());
    // The requests were not cleared between the two ticks, so this covers both project kinds.
    EXPECT_EQ(0, keepalives());
}

// Lost or not, check-in closes the project and stops the timer; only the request to the server
// depends on `lost`.
TEST_F(CheckedOut, CheckInTellsTheServerUnlessLost)
{
    for (int lost : {0, 1}) {
        SCOPED_TRACE(lost);
        kdserver_clear_requests(a->server);
        session_double_calls().clear();
        // The pass before left the kind at 0. Check-in works with the session's own account fields
        // and handle, not with timer_context, so these are filled in here as well.
        f.session->project_kind = 1;
        f.session->user_id = a->record.user_id;
        util_strncpy(f.session->server_origin, a->record.server_origin,
                     sizeof f.session->server_origin);
        f.session->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        project_checkin(f.session.get(), frame.get(), v.get(), vec.get(), lost, nullptr);
        curl_easy_cleanup(f.session->curl);
        // The handle is gone, so the session must not keep pointing at it.
        f.session->curl = nullptr;
        EXPECT_EQ(lost ? 0 : 1, a->count("checkin_project"));
        EXPECT_EQ(0, f.session->project_kind);
        EXPECT_EQ((std::vector<std::string>{"timer_stop"}), session_double_calls());
    }
}

// The copies of files still waiting to upload that the project's sheets
// and volumes were shown from go with the project when it is checked in,
// also a server project only viewed in basic mode.
TEST_F(CheckedOut, CheckInDeletesThePendingCopiesItsSheetsWereShownFrom)
{
    const std::string source = f.file("waiting", "sheet bytes");
    // The source holds 11 bytes, the size passed last and expected of the copy below; 71 is the id
    // by which the copy is looked up.
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, source.c_str(), 71, 7, 8, 11));
    for (int basic : {0, 1}) {
        SCOPED_TRACE(basic);
        f.session->basic_mode = (uint8_t)basic;
        f.session->project_kind = 1;
        char copy[1024] = "";
        // In the second pass the copy from the first has been deleted, so this call has to provide
        // it anew from the entry still in the queue.
        ASSERT_TRUE(upload__find_pending_path(f.session.get(), 71, copy, sizeof copy));
        ASSERT_EQ(11, util_file_size(copy));
        // Checked in as lost, so the deletion cannot depend on telling the server.
        project_checkin(f.session.get(), frame.get(), v.get(), vec.get(), 1, nullptr);
        EXPECT_EQ(-1, util_file_size(copy));
        EXPECT_EQ("sheet bytes", kd_test_read_file(source)); // the caller's own file stays
    }
    f.session->basic_mode = 0;
}

TEST_F(CheckedOut, TheDailyMessageShowsANewTextAtOnceAndARepeatOncePerDay)
{
    wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8((f.work + "k.conf").c_str()),
                        wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    f.session->config = &config;
    show_daily_checkout_message(f.session.get(), "Server down Sunday", nullptr);
    show_daily_checkout_message(f.session.get(), "Server down Sunday", nullptr);
    show_daily_checkout_message(f.session.get(), "New release", nullptr);
    // An empty text shows nothing, so these four calls make two boxes: the first text and the
    // changed one.
    show_daily_checkout_message(f.session.get(), "", nullptr);
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Server down Sunday", bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("Kendavor Server Message", bridge_recorder_message_boxes()[0].caption);
    EXPECT_EQ("New release", bridge_recorder_message_boxes()[1].message);
    // Shown on an earlier day: shown again today.
    config.Write("/Daily_Checkout_Message/Shown", "01/01/99");
    // The text is the one shown last, so only the older date can bring it back.
    show_daily_checkout_message(f.session.get(), "New release", nullptr);
    EXPECT_EQ(3u, bridge_recorder_message_boxes().size());
    // `config` is a local that dies at the end of this test, before TearDown and the session.
    f.session->config = nullptr;
}
