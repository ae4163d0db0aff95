// The fault switches of the stand-in server: what each one sends, which
// requests it catches, and how long it stays on.
#include "tools/server/kdserver.h"

#include "tests/support/test_env.h"
#include "tests/tools/server/kdserver_test_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Switches faults on in a server running for the test and compares what a client then receives
// with the correct reply. A fault is stored under a key, which is a verb, a path or "*" for
// everything, and requests that match it use up its count. Two requests serve as probes: echo,
// answered with tags, and a measurement file, answered with its SHA-1 and contents. The correct
// file reply has to be fetched before a fault is set, since the expected values are derived from
// it.
const char* const echo_reply = "<success>1</success><method>GET</method><body_size>0</body_size>";

// Every test gets a fresh server holding one file, so no fault or logged request carries over from
// another test.
class KdserverFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
        // Volume 5 and phase 1 must agree with the query in measurements(), or that request would
        // not find the file.
        ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(5, 1), contents));
    }
    // Stops whichever server the member points to at the end; the delay test replaces it.
    void TearDown() override { kdserver_stop(server); }

    // The long default keeps slow machines from failing; only a test about time-outs passes a
    // short one.
    test_reply get(const std::string& query, long timeout_ms = 20000)
    {
        test_request request;
        request.url = kdserver_origin(server) + "/kds/kendavor.php?" + query;
        request.timeout_ms = timeout_ms;
        return test_fetch(request);
    }
    test_reply echo() { return get("read=echo"); }
    test_reply measurements() { return get("read=volume_measurements&volume_id=5&phase_num=1"); }

    // Text, status and delay keep their defaults, and a test sets them on the returned copy. A
    // count of 0 keeps the fault on until it is replaced or cleared.
    kdserver_fault fault(kdserver_fault_kind kind, int count = 1)
    {
        kdserver_fault f;
        f.kind = kind;
        f.count = count;
        return f;
    }

    kdserver* server = nullptr;
    // 3003 bytes with a distinct tail, so that a reply cut short or shifted does not compare
    // equal.
    const std::string contents = std::string(3000, 'm') + "end";
};

} // namespace

TEST_F(KdserverFaults, EachKindSendsItsBrokenReplyOnce)
{
    std::string file_reply = measurements().body;
    // 40 hexadecimal digits, a line end and the 3003 bytes of contents: 3044 in all.
    ASSERT_EQ(41 + contents.size(), file_reply.size());
    std::string sha1 = file_reply.substr(0, 40);
    std::string upper = sha1;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // A digest without letters would look the same in upper case, and the upper-case check would
    // then prove nothing.
    ASSERT_NE(sha1, upper);

    const struct {
        const char* name;
        kdserver_fault_kind kind;
        bool file;            // ask for the measurement file, else echo
        std::string text;     // the fault's text
        long status;          // expected HTTP status
        // Faults that do not fit the kind of reply leave it unchanged: upper-case SHA-1 on tags
        // and out-of-order tags on a file both expect the normal answer.
        std::string expected; // expected body; "*" = checked below
    } cases[] = {
        {"error", kdserver_fault_kind::error_reply, false, "Project not checked out", 200,
         "<error>Project not checked out</error>"},
        {"error default", kdserver_fault_kind::error_reply, false, "", 200, "<error>Server fault</error>"},
        {"error on a file", kdserver_fault_kind::error_reply, true, "x", 200, "<error>x</error>"},
        {"retry", kdserver_fault_kind::retry, false, "chunk failed", 200, "<retry>chunk failed</retry>"},
        {"malformed", kdserver_fault_kind::malformed_tags, false, "", 200,
         "<success>1</success><method>GET</method><body_size>0"},
        {"out of order", kdserver_fault_kind::out_of_order_tags, false, "", 200,
         "<body_size>0</body_size><method>GET</method><success>1</success>"},
        {"upper-case sha1", kdserver_fault_kind::upper_sha1, true, "", 200, upper + "\n" + contents},
        {"upper-case sha1 on tags", kdserver_fault_kind::upper_sha1, false, "", 200, echo_reply},
        {"wrong sha1", kdserver_fault_kind::wrong_sha1, true, "", 200, "*"},
        {"tags fault on a file", kdserver_fault_kind::out_of_order_tags, true, "", 200, file_reply},
        {"404", kdserver_fault_kind::not_found, false, "", 404, "*"},
        {"500", kdserver_fault_kind::server_error, true, "", 500, "*"},
        {"html", kdserver_fault_kind::html_page, false, "", 200, "*"},
        {"bare status", kdserver_fault_kind::empty_status, false, "", 500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kdserver_fault f = fault(c.kind);
        f.text = c.text;
        kdserver_set_fault(server, c.file ? "volume_measurements" : "echo", f);
        test_reply reply = c.file ? measurements() : echo();
        // These replies are wrong in content or status but complete as HTTP, so the transfer
        // itself must succeed.
        ASSERT_EQ(CURLE_OK, reply.rc);
        EXPECT_EQ(c.status, reply.status);
        if (c.expected != "*") {
            EXPECT_EQ(c.expected, reply.body);
        } else if (c.kind == kdserver_fault_kind::wrong_sha1) {
            // The wrong digest keeps its form: the same length, lower-case hexadecimal digits and
            // untouched contents after it. A client can notice it only by hashing the contents.
            EXPECT_EQ(file_reply.size(), reply.body.size());
            EXPECT_EQ(file_reply.substr(40), reply.body.substr(40));
            EXPECT_NE(sha1, reply.body.substr(0, 40));
            EXPECT_EQ(std::string::npos, reply.body.substr(0, 40).find_first_not_of("0123456789abcdef"));
        } else {
            // The error pages must contain nothing that could pass for a real answer, neither the
            // digest nor a success tag.
            EXPECT_NE(std::string::npos, reply.body.find("<html>"));
            EXPECT_EQ(std::string::npos, reply.body.find(sha1));
            EXPECT_EQ(std::string::npos, reply.body.find("<success>"));
        }
        // A count of one is used up: the next request is answered right.
        EXPECT_EQ(c.file ? file_reply : std::string(echo_reply), c.file ? measurements().body : echo().body);
    }

    // An HTML page may come with the status a proxy chose.
    kdserver_fault page = fault(kdserver_fault_kind::html_page);
    // Without a status of its own the page came with 200 in the table above.
    page.status = 407;
    kdserver_set_fault(server, "echo", page);
    test_reply reply = echo();
    EXPECT_EQ(407, reply.status);
    EXPECT_EQ(0u, reply.body.find("<!DOCTYPE html>"));
    // So may a bare status.
    kdserver_fault bare = fault(kdserver_fault_kind::empty_status);
    // This replaces the 500 that the table shows for an unset status.
    bare.status = 403;
    kdserver_set_fault(server, "echo", bare);
    reply = echo();
    EXPECT_EQ(403, reply.status);
    EXPECT_EQ("", reply.body);
}

TEST_F(KdserverFaults, SwitchesCatchTheirVerbOrEveryRequestForTheirCount)
{
    kdserver_set_fault(server, "echo", fault(kdserver_fault_kind::not_found, 2));
    EXPECT_EQ(200, measurements().status) << "another verb is not caught";
    EXPECT_EQ(404, echo().status);
    EXPECT_EQ(404, echo().status);
    EXPECT_EQ(200, echo().status);

    // Both switches are on at once. The echo switch answers one request and is used up, after
    // which the general one catches echo too.
    kdserver_set_fault(server, "*", fault(kdserver_fault_kind::server_error, 0));
    kdserver_set_fault(server, "echo", fault(kdserver_fault_kind::not_found, 1));
    EXPECT_EQ(404, echo().status) << "the verb's own switch goes first";
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(500, echo().status);
        EXPECT_EQ(500, measurements().status);
        // Even a verb the server does not know gets the fault, so "*" does not depend on the verb.
        EXPECT_EQ(500, get("read=no_such_verb").status);
    }
    // Setting the kind none under a key removes the switch stored there.
    kdserver_set_fault(server, "*", fault(kdserver_fault_kind::none));
    EXPECT_EQ(200, echo().status);

    // A key with slashes is compared with the path of the address instead of the verb, so echo is
    // still answered normally.
    kdserver_set_fault(server, "/trouble/", fault(kdserver_fault_kind::server_error, 0));
    // No request meets this switch before the faults are cleared; the 200 at the end shows that
    // clearing removed it as well.
    kdserver_set_fault(server, "project_list", fault(kdserver_fault_kind::server_error, 0));
    test_request trouble;
    trouble.url = kdserver_origin(server) + "/trouble/?crash=1&kd_version=1";
    EXPECT_EQ(500, test_fetch(trouble).status);
    EXPECT_EQ(500, test_fetch(trouble).status);
    EXPECT_EQ(200, echo().status);
    kdserver_clear_faults(server);
    test_reply reply = test_fetch(trouble);
    EXPECT_EQ(200, reply.status);
    EXPECT_EQ(0u, reply.body.find("reported\n"));
    EXPECT_EQ(200, get("read=project_list&user_id=1").status);

    // Every request reached the log, faulty answers included.
    EXPECT_EQ(20u, kdserver_requests(server).size());
}

TEST_F(KdserverFaults, DroppedConnectionCutsTheReplyShort)
{
    kdserver_set_fault(server, "volume_measurements", fault(kdserver_fault_kind::dropped_connection));
    test_reply reply = measurements();
    EXPECT_NE(CURLE_OK, reply.rc);
    // Less than the full 3044 bytes may arrive; the next request gets all of them, because the
    // count of one is used up.
    EXPECT_LT(reply.body.size(), 41 + contents.size());
    EXPECT_EQ(41 + contents.size(), measurements().body.size());
}

TEST_F(KdserverFaults, DelayOutlastsAShortTimeOutAndEndsAtStop)
{
    kdserver_fault slow = fault(kdserver_fault_kind::delay);
    slow.delay_ms = 400;
    kdserver_set_fault(server, "echo", slow);
    // The client gives up after 100 ms, well before the 400 ms delay ends.
    test_reply reply = get("read=echo", 100);
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, reply.rc);

    slow.delay_ms = 200;
    // The fault lasts for one request, so it is set again before each use.
    kdserver_set_fault(server, "echo", slow);
    reply = get("read=echo", 20000);
    EXPECT_EQ(CURLE_OK, reply.rc);
    EXPECT_EQ(echo_reply, reply.body) << "a delayed reply is otherwise right";

    // A reply held for a minute must not hold up the stop.
    slow.delay_ms = 60000;
    kdserver_set_fault(server, "echo", slow);
    // The client has left, but the server still has almost the whole minute of this reply ahead of
    // it when it is told to stop.
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, get("read=echo", 100).rc);
    auto start = std::chrono::steady_clock::now();
    kdserver_stop(server);
    // The new server goes into the member so that TearDown has a running one to stop.
    server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    // The limit is half the delay: a stop that waited for the held reply would take nearly 60
    // seconds, while a slow machine still has ample room.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}
