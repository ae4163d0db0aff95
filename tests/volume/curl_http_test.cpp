#include "volume/curl_http.h"

#include "tests/support/bridge_recorder.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sends one request with the arguments most tests leave alone.
struct sent {
    // Null after a failure, and also after a success whose reply went to a target file.
    char* reply = nullptr;
    // The numbers start at -1, so a test that expects 0 proves that curl_http wrote it.
    int length = -1;
    int status = -1;
    int result = -1;
    // Built from the length and not from the closing zero, so zero bytes inside a reply would be
    // kept.
    std::string text() const { return reply ? std::string(reply, (size_t)length) : std::string(); }
};

// A null body makes a GET, any other a POST. The caller frees the reply in the returned record,
// since the record has no destructor to do it.
sent send(CURL* handle, const std::string& url, const std::string* body = nullptr,
          int timeout = 20, const char* user = nullptr, const char* password = nullptr,
          const char* target = nullptr, const char* error_log = nullptr,
          const char* version = "2.5.1", int64_t if_modified_since = 0)
{
    sent s;
    // The nulls and the zero after the result leave out the abort hook with its data and argument,
    // then the percent hook with its data.
    s.reply = curl_http(handle, url.c_str(), body ? body->data() : nullptr,
                        body ? (int)body->size() : 0, timeout, &s.length, &s.status, nullptr,
                        if_modified_since, user, password, 0, &s.result, nullptr, nullptr, 0,
                        nullptr, nullptr, target, error_log, version);
    return s;
}

} // namespace

// The handle, the server, the folder, url() and last_request() used in the tests come from the
// base class.
class CurlHttp : public StandInServer {};

TEST_F(CurlHttp, EscapesBlanksAndHashesOnly)
{
    sent s = send(handle, url("/kds/kendavor.php?read=echo&x=a b#c%41&y=1"));
    ASSERT_NE(nullptr, s.reply);
    EXPECT_EQ(200, s.status);
    // A raw # would start a fragment and cut off the rest of the query, so it becomes %23. The %
    // of %41 is not escaped again, which is why the server decodes c%41 to cA.
    EXPECT_EQ("read=echo&x=a%20b%23c%41&y=1", last_request().query);
    EXPECT_EQ("a b#cA", last_request().param("x"));
    // A zero byte follows the reply and is not counted in its length, so the reply can also be
    // read as a C string.
    EXPECT_EQ(0, s.reply[s.length]);
    free(s.reply);
}

TEST_F(CurlHttp, PostThenGetOnOneHandle)
{
    // A curl handle keeps its options from one transfer to the next. Sending the GET on the handle
    // that has just posted shows whether a body, method or content type is left over.
    std::string body = "<user_id>7</user_id><note>x</note>";
    sent post = send(handle, url("/kds/kendavor.php?write=echo"), &body);
    ASSERT_NE(nullptr, post.reply);
    EXPECT_NE(std::string::npos, post.text().find("<method>POST</method>"));
    kdserver_request r = last_request();
    EXPECT_EQ("POST", r.method);
    EXPECT_EQ(body, r.body);
    EXPECT_EQ("text/xml", r.header("Content-Type"));
    // libcurl can add an Expect header of its own to a larger POST and then wait for the server's
    // go-ahead, so its absence is checked.
    EXPECT_EQ("", r.header("Expect"));
    EXPECT_EQ("Kendavor/2.5.1", r.header("User-Agent"));
    EXPECT_EQ("*/*", r.header("Accept"));
    free(post.reply);

    sent get = send(handle, url("/kds/kendavor.php?read=echo"));
    ASSERT_NE(nullptr, get.reply);
    r = last_request();
    EXPECT_EQ("GET", r.method);
    EXPECT_EQ("", r.body);
    EXPECT_EQ("", r.header("Content-Type"));
    EXPECT_NE(std::string::npos, get.text().find("<method>GET</method>"));
    free(get.reply);
}

// A body read from a file while it is sent (several reads of the file)
// reaches the server as the same request as those bytes sent from memory,
// and leaves the handle fit for a plain GET.
TEST_F(CurlHttp, AFileBodyArrivesAsTheSameRequestAsOneFromMemory)
{
    std::string body(200000, 0);
    // The added i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256
    // is 1. A block that is lost, repeated or swapped therefore shows. The first byte being zero
    // also catches code that treats the body as a C string.
    for (size_t i = 0; i < body.size(); i++)
        body[i] = (char)(i * 31 + i / 251);
    const std::string path = folder + "/body.data";
    ASSERT_TRUE(kd_test_write_file(path, body));
    const std::string address = url("/kds/kendavor.php?write=echo");
    int length = -1, status = -1;
    char* from_file = curl_http_post_file(handle, address.c_str(), path.c_str(), 20, &length, &status,
                                          "ann", "secret", nullptr, "2.5.1");
    ASSERT_NE(nullptr, from_file);
    EXPECT_EQ(200, status);
    // Copied now, because the same body sent from memory becomes the last request next.
    const kdserver_request by_file = last_request();
    sent from_memory = send(handle, address, &body, 20, "ann", "secret");
    ASSERT_NE(nullptr, from_memory.reply);
    const kdserver_request by_memory = last_request();
    EXPECT_EQ(body.size(), by_file.body_size);
    EXPECT_TRUE(body == by_file.body);
    EXPECT_EQ("POST", by_file.method);
    // Compared with the request from memory and not with fixed values, so both ways of sending
    // must agree on the length, on any chunked transfer and on the credentials.
    for (const char* name : {"Content-Type", "Content-Length", "Transfer-Encoding", "Expect", "User-Agent",
                             "Accept", "Authorization"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(by_memory.header(name), by_file.header(name));
    }
    EXPECT_EQ(from_memory.text(), std::string(from_file, (size_t)length));
    free(from_file);
    free(from_memory.reply);

    sent get = send(handle, url("/kds/kendavor.php?read=echo"));
    ASSERT_NE(nullptr, get.reply);
    EXPECT_EQ("GET", last_request().method);
    EXPECT_EQ(0u, last_request().body_size);
    free(get.reply);

    // A file that cannot be a body is refused without a request.
    const std::string empty = folder + "/empty.data";
    ASSERT_TRUE(kd_test_write_file(empty, ""));
    // The count is taken after the file is written and before the refused calls, so it must be the
    // same after them.
    const size_t requests = kdserver_requests(server).size();
    // A missing file, a file of zero bytes and a folder.
    for (const std::string& refused : {folder + "/missing.data", empty, folder}) {
        SCOPED_TRACE(refused);
        // Set again in every round, so the zeros below come from this call and not from the one
        // before.
        length = status = -1;
        EXPECT_EQ(nullptr, curl_http_post_file(handle, address.c_str(), refused.c_str(), 20, &length, &status,
                                               nullptr, nullptr, nullptr, "2.5.1"));
        EXPECT_EQ(0, length);
        EXPECT_EQ(0, status);
    }
    EXPECT_EQ(requests, kdserver_requests(server).size());
}

TEST_F(CurlHttp, CutsTheUserAgentLineTo49Characters)
{
    // Far longer than the line allows, so the cut falls inside the version.
    std::string version(60, '9');
    sent s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
                  nullptr, nullptr, version.c_str());
    free(s.reply);
    std::string agent = last_request().header("User-Agent");
    // The limit covers the header name as well. "User-Agent: " takes 12 characters, which leaves
    // 37 for the value; "Kendavor/" takes 9 of those, so 28 of the 60 nines are sent.
    EXPECT_EQ(49u, std::string("User-Agent: ").size() + agent.size());
    EXPECT_EQ(0u, agent.find("Kendavor/999"));
}

TEST_F(CurlHttp, SendsIfModifiedSinceInEnglish)
{
    // The time is given in seconds since the start of 1970 in UTC. HTTP dates use English day and
    // month names and GMT, whatever the locale or time zone of the machine.
    sent s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
                  nullptr, nullptr, "1", 784111777);
    free(s.reply);
    EXPECT_EQ("Sun, 06 Nov 1994 08:49:37 GMT", last_request().header("If-Modified-Since"));
}

// Only a 200 reply is data: error pages, refusals and redirects are failures
// that tell their status, and whether a body came with it.
TEST_F(CurlHttp, TakesDataOnlyFromStatus200)
{
    // page_status is handed to the fault for the html_page and empty_status kinds; the other rows
    // leave it 0 and expect the status that belongs to their kind. The 302 row shows that a
    // redirect is reported and not followed.
    struct {
        kdserver_fault_kind kind;
        int page_status;
        int expected_status;
        bool data;
        bool body;
    } cases[] = {
        {kdserver_fault_kind::none, 0, 200, true, true},
        {kdserver_fault_kind::not_found, 0, 404, false, true},
        {kdserver_fault_kind::server_error, 0, 500, false, true},
        {kdserver_fault_kind::html_page, 401, 401, false, true},
        {kdserver_fault_kind::html_page, 403, 403, false, true},
        {kdserver_fault_kind::html_page, 302, 302, false, true},
        {kdserver_fault_kind::empty_status, 403, 403, false, false},
        {kdserver_fault_kind::empty_status, 503, 503, false, false},
    };
    std::string error_log = folder + "/errors.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.expected_status);
        kdserver_fault fault;
        fault.kind = c.kind;
        fault.status = c.page_status;
        kdserver_set_fault(server, "echo", fault);
        sent s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
                      nullptr, error_log.c_str());
        EXPECT_EQ(c.expected_status, s.status);
        EXPECT_EQ(c.data, s.reply != nullptr);
        // A failure must not report a length, even when an error page was received.
        if (!c.data) {
            EXPECT_EQ(0, s.length);
        }
        // The bytes of an error page are counted although the page is not handed out. This is how
        // a 403 with a page can be told from a bare 403.
        EXPECT_EQ(c.body, curl_http_last_body_bytes() > 0);
        free(s.reply);
        // Without this the fault would still be set when the next case begins.
        kdserver_clear_faults(server);
    }
}

TEST_F(CurlHttp, FailsOnTimeOutAndDroppedConnection)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::delay;
    // The server waits three seconds while the request below allows one, so the time-out comes
    // well before any answer.
    fault.delay_ms = 3000;
    kdserver_set_fault(server, "echo", fault);
    sent slow = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 1);
    EXPECT_EQ(nullptr, slow.reply);
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, slow.result);
    // No status line had arrived when the time ran out, so the status is 0 and not that of a late
    // reply.
    EXPECT_EQ(0, slow.status);
    EXPECT_EQ(0, slow.length);

    fault.kind = kdserver_fault_kind::dropped_connection;
    kdserver_set_fault(server, "echo", fault);
    sent dropped = send(handle, url("/kds/kendavor.php?read=echo"));
    EXPECT_EQ(nullptr, dropped.reply);
    EXPECT_NE(CURLE_OK, dropped.result);
    EXPECT_EQ(0, dropped.length);
    EXPECT_EQ(0, curl_http_last_body_bytes()) << "the part that came is no answer";

    // Into a file: the half that arrived before the drop is not left there.
    std::string target = folder + "/partial.txt";
    fault.count = 1;
    kdserver_set_fault(server, "echo", fault);
    dropped = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
                   target.c_str());
    EXPECT_NE(CURLE_OK, dropped.result);
    EXPECT_EQ(0, dropped.length);
    EXPECT_EQ("", kd_test_read_file(target));
}

TEST_F(CurlHttp, WritesToATargetFileAndEmptiesItOnAnErrorPage)
{
    std::string target = folder + "/reply.txt";
    sent s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
                  target.c_str());
    // With a target file the reply pointer is null even on success, so the caller has to go by the
    // status and the length, which is the number of bytes written to the file.
    EXPECT_EQ(nullptr, s.reply);
    std::string written = kd_test_read_file(target);
    EXPECT_EQ((int)written.size(), s.length);
    EXPECT_NE(std::string::npos, written.find("<success>1</success>"));

    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    kdserver_set_fault(server, "echo", fault);
    // The same file still holds the good reply from above. An empty file afterwards means that the
    // old text is gone and that the error page was not stored in its place.
    s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr, nullptr,
             target.c_str());
    EXPECT_EQ(500, s.status);
    EXPECT_EQ("", kd_test_read_file(target));

    EXPECT_EQ(nullptr, send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, nullptr,
                            nullptr, (folder + "/no/such/folder/x").c_str())
                           .reply);
}

TEST_F(CurlHttp, LogsEmptyRepliesToTheErrorLog)
{
    std::string error_log = folder + "/errors.txt";
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::html_page;
    // A 304 carries no body in HTTP, so this reply has a status but zero bytes, which is the case
    // that gets a log line.
    fault.status = 304;
    kdserver_set_fault(server, "echo", fault);
    std::string address = url("/kds/kendavor.php?read=echo");
    sent s = send(handle, address, nullptr, 20, nullptr, nullptr, nullptr, error_log.c_str(), "1",
                  1700000000);
    EXPECT_EQ(nullptr, s.reply);
    EXPECT_EQ(304, s.status);
    EXPECT_EQ(0, s.length);
    // The line is compared letter by letter, so its wording and spelling have to match the code
    // that writes it.
    EXPECT_EQ("Zero bytes receievd: " + address + "\n", kd_test_read_file(error_log));

    // Nothing listens on port 1: the transfer fails, which is no status line.
    // (A port freed by a stopped server could be taken by a parallel test.)
    address = "http://127.0.0.1:1/kds/x?a=1";
    s = send(handle, address, nullptr, 5, nullptr, nullptr, nullptr, error_log.c_str());
    EXPECT_EQ(nullptr, s.reply);
    EXPECT_EQ(CURLE_COULDNT_CONNECT, s.result);
    // The log still holds the line of the first request. The search is for the new address, which
    // must not have been added.
    EXPECT_EQ(std::string::npos, kd_test_read_file(error_log).find(address));
}

TEST_F(CurlHttp, SendsBasicAuthenticationOnlyEncryptedOrToLoopback)
{
    int user_id = kdserver_add_account(server, "ann", "secret word");
    ASSERT_GT(user_id, 0);
    // The account is accepted over plain http here because the server is on the loopback address.
    // The blank in the password has to survive the encoding.
    sent s = send(handle, url("/account/kendavor.php?read=echo"), nullptr, 20, "ann",
                  "secret word");
    ASSERT_NE(nullptr, s.reply);
    EXPECT_EQ("ann", last_request().user);
    free(s.reply);

    // Without both credentials no Authorization header goes out.
    s = send(handle, url("/kds/kendavor.php?read=echo"), nullptr, 20, "ann", nullptr);
    free(s.reply);
    EXPECT_EQ("", last_request().header("Authorization"));

    std::string error_log = folder + "/errors.txt";
    // Counted before the refused request, so that the comparison below covers that request alone.
    size_t before = kdserver_requests(server).size();
    // Names under .invalid never resolve, so the request would fail in any case. The log text is
    // what shows that it was stopped because of the plain http address and not by a failed name
    // lookup.
    s = send(handle, "http://kendavor.invalid/account/kendavor.php?read=echo", nullptr, 5, "ann",
             "secret word", nullptr, error_log.c_str());
    EXPECT_EQ(nullptr, s.reply);
    EXPECT_EQ(0, s.status);
    EXPECT_EQ(before, kdserver_requests(server).size());
    EXPECT_NE(std::string::npos, kd_test_read_file(error_log).find("plain http"));
}

TEST(CurlHttpAddress, KnowsLoopbackHosts)
{
    struct {
        const char* url;
        bool loopback;
        bool usable_origin;
    } cases[] = {
        {"http://127.0.0.1:8080/x", true, true},
        {"http://127.1.2.3", true, true},
        {"HTTP://LOCALHOST:1/", true, true},
        {"http://[::1]:99/", true, true},
        {"http://user@127.0.0.1/", true, true},
        {"http://127.0.0.1.example.com/", false, false},
        {"http://127.0.0.1@example.com/", false, false},
        {"http://example.com/", false, false},
        {"https://example.com", false, true},
        {"ftp://127.0.0.1/", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.loopback, curl_http_is_loopback(c.url));
        EXPECT_EQ(c.usable_origin, curl_http_origin_usable(c.url));
    }
}

TEST(CurlHttpWrite, GrowsTheReplyBufferByTheRule)
{
    // The first block is 16384 bytes. When the total and its closing zero no longer fit, the
    // capacity becomes twice the new total: 10000 + 10000 gives 40000. A total of 16000 still fits
    // and changes nothing, while exactly 16384 leaves no room for the zero and gives 32768.
    struct {
        std::vector<int> chunks;
        int capacity;
    } cases[] = {
        {{1}, 16384},
        {{16384}, 32768},
        {{10000, 10000}, 40000},
        {{8000, 8000}, 16384},
        {{8000, 8384}, 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        // A zeroed record is the valid starting state; the first write allocates the data, which
        // the test frees at the end.
        http_reply_buffer reply = {};
        std::string expected;
        for (int n : c.chunks) {
            // The letter depends on how much was sent before, so chunks differ: after 10000 bytes
            // the next one is filled with q. Data copied to the wrong place would show.
            std::string chunk((size_t)n, (char)('a' + expected.size() % 26));
            // libcurl takes a write as done only if the callback returns the full size of the
            // chunk; a different count ends the transfer.
            ASSERT_EQ((size_t)n, curl_http_write(&chunk[0], 1, (size_t)n, &reply));
            expected += chunk;
        }
        EXPECT_EQ(c.capacity, reply.capacity);
        EXPECT_EQ((int)expected.size(), reply.length);
        EXPECT_EQ(expected, std::string(reply.data, (size_t)reply.length));
        EXPECT_EQ(0, reply.data[reply.length]);
        free(reply.data);
    }
}

TEST(CurlHttpWrite, StopsOnCancelAndOnEmptyChunks)
{
    char chunk[] = "abc";
    http_reply_buffer reply = {};
    EXPECT_EQ(0u, curl_http_write(chunk, 1, 0, &reply));
    // Without a buffer nothing is stored and 0 comes back for 3 bytes, which libcurl treats as a
    // failed write.
    EXPECT_EQ(0u, curl_http_write(chunk, 1, 3, nullptr));

    // From here on a write also yields through the bridge and looks at the cancel flag.
    reply.check_cancel = 1;
    bridge_recorder_set_cancel(0);
    EXPECT_EQ(3u, curl_http_write(chunk, 1, 3, &reply));
    EXPECT_EQ(1, bridge_recorder_yield_calls());
    bridge_recorder_set_cancel(1);
    // The chunk itself is good. Returning 0 for it is the way a cancel stops the transfer.
    EXPECT_EQ(0u, curl_http_write(chunk, 1, 3, &reply));
    // The flag is kept by the recorder and not by this test, so it is cleared for whatever runs
    // next.
    bridge_recorder_set_cancel(0);
    free(reply.data);
}

namespace {

// Both hooks get a pointer to this record as their untyped data and cast it back, so nothing else
// may be passed as their data.
struct hook_calls {
    // Filled together with totals, so the same index in both belongs to one report.
    std::vector<int> percents;
    std::vector<int> totals;
    int abort_asks = 0;
    int abort_argument = 0;
    // The answer record_abort gives; a test sets it to ask for a stop.
    bool stop = false;
};

void record_percent(void* data, int total_kb, int percent)
{
    auto* calls = (hook_calls*)data;
    calls->percents.push_back(percent);
    calls->totals.push_back(total_kb);
}

int record_abort(void* data, int argument)
{
    auto* calls = (hook_calls*)data;
    calls->abort_asks++;
    calls->abort_argument = argument;
    return calls->stop;
}

} // namespace

TEST(CurlHttpProgress, ReportsEachPercentOnceAndAsksAfter20000Bytes)
{
    // The last percentage and the position of the last abort question carry over from call to
    // call, so the order of the calls below matters.
    hook_calls calls;
    http_progress_hooks hooks = {};
    hooks.percent_hook = record_percent;
    hooks.percent_data = &calls;
    hooks.abort_hook = record_abort;
    hooks.abort_data = &calls;
    hooks.abort_argument = 4;

    // A total of 0 must not be divided by, and gives no report.
    EXPECT_EQ(0, curl_http_progress(&hooks, 0, 5000, 0, 0));     // size unknown
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 500, 0, 0)); // 0 %
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 1000, 0, 0));
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 1500, 0, 0)); // still 1 %
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 20000, 0, 0));
    EXPECT_EQ(0, calls.abort_asks);
    // The question needs more than 20000 bytes since the last one: 20000 is not enough, 20001 is.
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 20001, 0, 0));
    EXPECT_EQ(1, calls.abort_asks);
    EXPECT_EQ(4, calls.abort_argument);
    // 40001 is exactly 20000 past the last question at 20001, so the hook is not asked, though 40
    // % is reported. One byte more asks again.
    EXPECT_EQ(0, curl_http_progress(&hooks, 100000, 40001, 0, 0));
    EXPECT_EQ(1, calls.abort_asks);
    calls.stop = true;
    // A value other than 0 from the progress callback makes libcurl abort the transfer.
    EXPECT_NE(0, curl_http_progress(&hooks, 100000, 40002, 0, 0));
    EXPECT_EQ(2, calls.abort_asks);

    // 0 % is not reported, and 1500, 20001 and 40002 bytes repeat a percentage that was already
    // given.
    EXPECT_EQ((std::vector<int>{1, 20, 40}), calls.percents);
    // The total is in units of 1000 bytes: 100000 gives 100, where units of 1024 would give 97.
    EXPECT_EQ(100, calls.totals[0]);
}

// An upload asks the abort hook (a stop must reach it) but reports no
// percentages.
TEST_F(CurlHttp, PostAsksTheAbortHookButReportsNoPercent)
{
    hook_calls calls;
    // Longer than the 20000 bytes between abort questions, so at least one must be asked.
    std::string body(30000, 'x');
    int length = 0, status = 0;
    char* reply = curl_http(handle, url("/kds/kendavor.php?write=echo").c_str(), body.data(),
                            (int)body.size(), 20, &length, &status, nullptr, 0, nullptr, nullptr,
                            0, nullptr, record_abort, &calls, 1, record_percent, &calls, nullptr,
                            nullptr, "1");
    ASSERT_NE(nullptr, reply);
    free(reply);
    // Only a lower bound, because libcurl decides how often it calls the progress callback.
    EXPECT_GE(calls.abort_asks, 1);
    EXPECT_EQ(1, calls.abort_argument);
    EXPECT_TRUE(calls.percents.empty());
}

TEST_F(CurlHttp, RefusesMissingOutputs)
{
    int length = 5, status = 5;
    // The handle and the length output are each left out in turn while the rest stays valid, so
    // each refusal has one cause.
    EXPECT_EQ(nullptr, curl_http(nullptr, url("/kds/").c_str(), nullptr, 0, 5, &length, &status,
                                 nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                 nullptr, nullptr, nullptr, nullptr, "1"));
    EXPECT_EQ(nullptr, curl_http(handle, url("/kds/").c_str(), nullptr, 0, 5, nullptr, &status,
                                 nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                 nullptr, nullptr, nullptr, nullptr, "1"));
    // Both calls were turned down before anything was sent.
    EXPECT_TRUE(kdserver_requests(server).empty());
}

// HTTPS peers are verified: a server whose certificate comes from another
// CA is refused.
TEST(CurlHttps, TrustsOnlyTheGivenCa)
{
    std::string folder_a = kd_test_make_dir("ca_a");
    std::string folder_b = kd_test_make_dir("ca_b");
    std::string ca_a, cert_a, key_a, ca_b, cert_b, key_b;
    // Two separate authorities are made, and the server uses only the certificate from the first.
    ASSERT_EQ(1, kdserver_make_test_ca(folder_a, &ca_a, &cert_a, &key_a));
    ASSERT_EQ(1, kdserver_make_test_ca(folder_b, &ca_b, &cert_b, &key_b));
    kdserver_options options;
    options.https = true;
    options.cert_path = cert_a;
    options.key_path = key_a;
    kdserver* server = kdserver_start(options);
    ASSERT_NE(nullptr, server);
    std::string address = kdserver_origin(server) + "/kds/kendavor.php?read=echo";
    // Makes sure that the requests below really go over TLS.
    ASSERT_EQ(0u, address.find("https://127.0.0.1:"));

    CURL* right = curl_http_new_handle(ca_a.c_str());
    sent ok = send(right, address);
    EXPECT_EQ(CURLE_OK, ok.result);
    ASSERT_NE(nullptr, ok.reply);
    EXPECT_NE(std::string::npos, ok.text().find("<success>1</success>"));
    free(ok.reply);

    CURL* wrong = curl_http_new_handle(ca_b.c_str());
    sent refused = send(wrong, address);
    EXPECT_EQ(nullptr, refused.reply);
    // This code sets a refused certificate apart from a server that could not be reached.
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, refused.result);
    // The handshake fails before any HTTP is exchanged, so there is no status.
    EXPECT_EQ(0, refused.status);

    // Cleaning up the handles closes the connections they keep open, before the server is stopped.
    curl_easy_cleanup(right);
    curl_easy_cleanup(wrong);
    kdserver_stop(server);
}
