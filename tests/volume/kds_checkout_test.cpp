/*
 * Runs project checkout, keep-alive and check-in against the test server that VerbServer provides,
 * and judges each call by its result, the text left in the caller's buffers and the request the
 * server logged. Keep-alive waits between tries go to a recording hook, so the retry schedule is
 * compared as a list of milliseconds and no real time passes. The order of calls matters: a
 * project has to be checked out before a keep-alive succeeds, and a check-in ends that.
 */
#include "volume/kds_checkout.h"

#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

namespace {

// At namespace scope because the hook is a plain function and has no fixture object to write to.
// SetUp empties it, so waits from one test never count in the next.
std::vector<int> sleeps;

void record_sleep(int milliseconds)
{
    sleeps.push_back(milliseconds);
}

class Checkout : public VerbServer {
protected:
    void SetUp() override
    {
        VerbServer::SetUp();
        sleeps.clear();
        kds_checkout_set_sleep(record_sleep);
    }
    void TearDown() override
    {
        // The recorder is taken out before the base class tears down, so it does not stay
        // installed after this fixture's tests.
        kds_checkout_set_sleep(nullptr);
        VerbServer::TearDown();
    }

    // Sends 77 as the idle time for project 9. The text goes to the fixture's message buffer,
    // which is not cleared between calls, so a test can tell whether a reply left the earlier
    // message alone.
    int keepalive(int kind = 1)
    {
        return kds_checkout_keepalive(session, 77, 9, kind, message, sizeof message);
    }

    char status[101] = "";
    char message[501] = "";
};

} // namespace

TEST_F(Checkout, ChecksOutKeepsAliveAndChecksIn)
{
    // Kind 3 is what travels as the location "local"; the check-in below passes 4, which travels
    // as "zad".
    ASSERT_EQ(1, kds_checkout_project(session, 9, 3, status, sizeof status, message,
                                      sizeof message, verb_parent()));
    EXPECT_STREQ("Checked-Out", status);
    EXPECT_STREQ("", message);
    auto body = last_body();
    EXPECT_EQ("local", kdserver_element(body, "location"));
    EXPECT_EQ("9", kdserver_element(body, "project_id"));

    EXPECT_EQ(1, keepalive());
    EXPECT_EQ("77", kdserver_element(last_body(), "idle_time"));
    // The first try got its answer, so there was nothing to wait for.
    EXPECT_TRUE(sleeps.empty());

    EXPECT_EQ(1, kds_checkin_project(session, 9, 4, verb_parent()));
    EXPECT_NE(std::string::npos, last_request().body.find("<location>zad</location>"
                                                          "<timed_out>false</timed_out>"));
    // Checked in: the server no longer keeps it alive.
    EXPECT_EQ(0, keepalive());
    EXPECT_STREQ("Keep-Alive Error Message:\nProject not checked out", message);
}

TEST_F(Checkout, AQuestionOrExtraTextGoesToTheMessage)
{
    std::string scope = kdserver_project_scope(9);
    const std::string question = "<question>Take it over?</question><q_id>12</q_id>";
    kdserver_set_value(server, scope, "checkout_question", question);
    // With a question pending the checkout returns 0 and leaves the status empty; the question's
    // markup reaches the message unchanged.
    EXPECT_EQ(0, kds_checkout_project(session, 9, 1, status, sizeof status, message,
                                      sizeof message, verb_parent()));
    EXPECT_EQ(question, message);
    EXPECT_STREQ("", status);

    // The question has to go first, or the next checkout would be answered with it again and
    // return 0.
    kdserver_set_value(server, scope, "checkout_question", "", true);
    kdserver_set_value(server, scope, "checkout_extra", "<note>read only after 5pm</note>");
    EXPECT_EQ(1, kds_checkout_project(session, 9, 1, status, sizeof status, message,
                                      sizeof message, verb_parent()));
    EXPECT_STREQ("<note>read only after 5pm</note>", message);

    // A success value hands back the whole reply.
    kdserver_set_value(server, scope, "checkout_success", "yes");
    EXPECT_EQ(1, kds_checkout_project(session, 9, 1, status, sizeof status, message,
                                      sizeof message, verb_parent()));
    // Only the first 50 bytes are compared, exactly the length of the two elements: 28 for the
    // status and 22 for the success value. Whatever the reply holds after them is not checked
    // here.
    EXPECT_EQ(0, strncmp(message, "<status>Checked-Out</status><success>yes</success>", 50));
}

TEST_F(Checkout, KeepAliveTriesFiveTimes)
{
    ASSERT_EQ(1, kds_checkout_project(session, 9, 1, status, sizeof status, message,
                                      sizeof message, nullptr));
    struct {
        const char* name;
        kdserver_fault_kind kind;
        int count;
        int result;
        // Expected waits in milliseconds. A retry answer waits 3000 and a missing reply 6000, and
        // no wait follows the fifth try, so five failures give four entries.
        std::vector<int> sleeps;
    } cases[] = {
        {"retry five times", kdserver_fault_kind::retry, 5, -1, {3000, 3000, 3000, 3000}},
        {"no reply four times", kdserver_fault_kind::not_found, 4, 1, {6000, 6000, 6000, 6000}},
        {"no reply five times", kdserver_fault_kind::server_error, 5, -1,
         {6000, 6000, 6000, 6000}},
        {"retry then success", kdserver_fault_kind::retry, 2, 1, {3000, 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Waits, logged requests and faults are reset for each row, since a leftover from one row
        // would change the counts of the next.
        sleeps.clear();
        kdserver_clear_requests(server);
        fault("checkout_keepalive", c.kind, "", "", c.count);
        EXPECT_EQ(c.result, keepalive());
        EXPECT_EQ(c.sleeps, sleeps);
        // A successful row needs one request more than its faults, so 2 retries make 3 requests. A
        // row that gives up stops at 5.
        EXPECT_EQ(c.result == 1 ? (size_t)c.count + 1 : 5u, requests().size());
        kdserver_clear_faults(server);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Checkout, KeepAliveErrorsAndOddReplies)
{
    fault("checkout_keepalive", kdserver_fault_kind::error_reply, "", "Checked out by Bea");
    // An error reply is final: it returns 0 at once with no wait, unlike a retry answer or a
    // missing reply.
    EXPECT_EQ(0, keepalive());
    EXPECT_STREQ("Keep-Alive Error Message:\nChecked out by Bea", message);
    EXPECT_TRUE(sleeps.empty());

    // Any other first element: refused, the message left as it was.
    fault("checkout_keepalive", kdserver_fault_kind::rename_tag, "error", "upgrade");
    EXPECT_EQ(0, keepalive());
    EXPECT_STREQ("Keep-Alive Error Message:\nChecked out by Bea", message);

    // Kinds without a name are sent as an error location.
    keepalive(2);
    EXPECT_NE(std::string::npos, last_request().body.find("<location>error: 2</location>"));
    EXPECT_TRUE(boxes().empty());
}
