#include "volume/kendavor_script.h"

#include "core/bridge_message_box.h"
#include "core/platform_os_version.h"
#include "core/report_log.h"
#include "core/util_sha.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/sha1_text.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Names the same volume and phase as kdserver_measurement_key(3, 1), under which the tests store
// the file on the server.
const char* const MEASUREMENTS_QUERY = "read=volume_measurements&volume_id=3&phase_num=1";

} // namespace

class KendavorScript : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        // The recorder outlives a single test, so boxes left from an earlier one would spoil the
        // counts.
        bridge_recorder_reset();
        // A value that is easy to recognise, and negative, so the sign has to reach the time_diff
        // parameter too.
        context.time_diff = -42;
    }

    // A tag request; the reply as text ("" for none) and its length.
    std::string tag_request(const char* query, int* length, int return_errors = 0,
                            wxWindow* parent = recorder_parent, const std::string* body = nullptr)
    {
        // No path is given, so the reply comes back in memory. It belongs to the caller: the text
        // is copied by its length and the reply freed, which does nothing for null.
        char* reply = kendavor_script(&context, query, body ? body->data() : nullptr,
                                      body ? (int)body->size() : 0, length, nullptr, 0,
                                      return_errors, 0, parent, 1);
        std::string text = reply ? std::string(reply, (size_t)*length) : std::string();
        free(reply);
        return text;
    }

    std::vector<recorded_message_box>& boxes() { return bridge_recorder_message_boxes(); }
};

TEST_F(KendavorScript, BuildsTheAddressWithoutAnAccount)
{
    int length = -1;
    std::string reply = tag_request("read=echo&user_id=5", &length);
    EXPECT_EQ((int)reply.size(), length);
    EXPECT_EQ(0u, reply.find("<success>1</success>"));

    kdserver_request r = last_request();
    EXPECT_EQ("/kds/kendavor.php", r.path);
    EXPECT_EQ("", r.header("Authorization"));
    char os_version[11];
    // Asked from the same function that supplies the request, so the test does not depend on the
    // machine it runs on.
    get_windows_version(os_version, sizeof os_version);
    // The whole list is compared, so the order counts and an extra parameter would fail: the
    // query's own come first, then the added ones, with time_diff at the end.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"read", "echo"},       {"user_id", "5"},        {"kd_version", "2.5.1"},
        {"protocol_ver", "1"},  {"kendavor-platform", "linux"},
        {"os_ver", os_version}, {"time_diff", "-42"},
    };
    EXPECT_EQ(expected, r.params);
}

TEST_F(KendavorScript, UsesTheAccountScriptWithBasicAuthentication)
{
    // The blank and the # in the password show that the credentials travel in the header and not
    // in the address.
    log_in("bea", "pass word#1");
    int length = 0;
    std::string reply = tag_request("read=echo", &length);
    EXPECT_FALSE(reply.empty());
    kdserver_request r = last_request();
    // An account changes the directory of the script as well as adding the header.
    EXPECT_EQ("/account/kendavor.php", r.path);
    EXPECT_EQ("bea", r.user);

    // A password alone is no account.
    free(context.user_name);
    // The context must not keep a pointer to freed memory, and null is what marks the user name as
    // missing.
    context.user_name = nullptr;
    tag_request("read=echo", &length);
    EXPECT_EQ("/kds/kendavor.php", last_request().path);
    EXPECT_EQ("", last_request().header("Authorization"));
}

TEST_F(KendavorScript, EncodesTheVersionAndSendsLongAddressesWhole)
{
    // Unencoded, this version would arrive as "2.5 b" and a separate parameter x with the value 1.
    util_strncpy(context.version, "2.5 b&x=1", sizeof context.version);
    // The 1500 letters make the address long. Since time_diff is added last, finding it at the end
    // shows that nothing was cut off.
    std::string query = "read=echo&pad=" + std::string(1500, 'p');
    int length = 0;
    EXPECT_FALSE(tag_request(query.c_str(), &length).empty());
    kdserver_request r = last_request();
    EXPECT_EQ("2.5 b&x=1", r.param("kd_version"));
    EXPECT_FALSE(r.has_param("x"));
    EXPECT_EQ(1500u, r.param("pad").size());
    EXPECT_EQ("time_diff", r.params.back().first);
}

TEST_F(KendavorScript, PostsTheBodyAsXml)
{
    std::string body = "<user_id>1</user_id>";
    int length = 0;
    // Passing a body is what turns the request into a POST; the calls without one just read the
    // reply.
    std::string reply = tag_request("write=echo", &length, 0, recorder_parent, &body);
    EXPECT_NE(std::string::npos, reply.find("<method>POST</method>"));
    EXPECT_EQ(body, last_request().body);
    EXPECT_EQ("text/xml", last_request().header("Content-Type"));
}

TEST_F(KendavorScript, ShowsOrReturnsErrorReplies)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::error_reply;
    fault.text = "Project not checked out";
    // A count of 0 keeps the fault in force, so the three requests below get the same error.
    fault.count = 0;
    kdserver_set_fault(server, "echo", fault);

    int length = -1;
    // By default an error reply is shown to the user and the caller gets nothing, with the length
    // set to 0 and not left at -1.
    EXPECT_EQ("", tag_request("read=echo", &length));
    EXPECT_EQ(0, length);
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Project not checked out", boxes()[0].message);
    EXPECT_EQ("Server Message", boxes()[0].caption);

    // With return_errors the caller gets the error element itself, here 7 + 23 + 8 = 38
    // characters, and no second box appears.
    std::string reply = tag_request("read=echo", &length, 1);
    EXPECT_EQ("<error>Project not checked out</error>", reply.substr(0, 38));
    EXPECT_EQ((int)reply.size(), length);
    EXPECT_EQ(1u, boxes().size());

    // Without a parent nothing is ever shown.
    EXPECT_EQ("", tag_request("read=echo", &length, 0, nullptr));
    EXPECT_EQ(1u, boxes().size());
}

TEST_F(KendavorScript, FailsOnEveryBadReply)
{
    // A reply that fails on the way and a page that arrives but is no reply get different
    // messages. The HTML page is in both groups: with status 403 it counts as a failed connection,
    // without one as a reply that does not parse.
    struct {
        kdserver_fault_kind kind;
        int page_status;
        const char* message;
        const char* caption;
    } cases[] = {
        {kdserver_fault_kind::not_found, 0, "Unable to connect to Kendavor Server", "Kendavor"},
        {kdserver_fault_kind::server_error, 0, "Unable to connect to Kendavor Server", "Kendavor"},
        {kdserver_fault_kind::html_page, 403, "Unable to connect to Kendavor Server", "Kendavor"},
        {kdserver_fault_kind::dropped_connection, 0, "Unable to connect to Kendavor Server",
         "Kendavor"},
        {kdserver_fault_kind::html_page, 0, "Error parsing server reply", "Kendavor New Document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + std::string(" / ") + std::to_string((int)c.kind));
        // Emptied for each case, so that exactly one box can be expected.
        bridge_recorder_reset();
        kdserver_fault fault;
        fault.kind = c.kind;
        fault.status = c.page_status;
        kdserver_set_fault(server, "echo", fault);
        int length = -1;
        EXPECT_EQ("", tag_request("read=echo", &length));
        EXPECT_EQ(0, length);
        ASSERT_EQ(1u, boxes().size());
        EXPECT_EQ(c.message, boxes()[0].message);
        EXPECT_EQ(c.caption, boxes()[0].caption);
        EXPECT_EQ(MB_OK | MB_ICON_INFORMATION, boxes()[0].style);
        // The fault must not reach the next case, which sets its own.
        kdserver_clear_faults(server);
    }
}

TEST_F(KendavorScript, ShortRequestsEndAfter12Seconds)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::delay;
    // Longer than the 12 seconds allowed, so the client has to give up before the server answers.
    fault.delay_ms = 20000;
    kdserver_set_fault(server, "echo", fault);
    int length = -1;
    int saved_level = report__get_level();
    // The line looked for below is written at a high level of detail. The old level is put back
    // right after the call, so the later checks and tests run with it.
    report__set_level_quiet(REPORT_LEVEL_ALL);
    // The 1 before the parent asks for the short time limit; the other calls in these tests pass 0
    // there.
    char* reply =
        kendavor_script(&context, "read=echo", nullptr, 0, &length, nullptr, 0, 0, 1, nullptr, 0);
    report__set_level_quiet(saved_level);
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(0, length);
    // 28 is curl's code for an operation that timed out, which tells this end from a refused or
    // dropped connection.
    EXPECT_NE(std::string::npos, kd_test_read_file(log_path).find("back from curl_http, rc = 28"));
}

TEST_F(KendavorScript, RefusesAnOriginThatIsNeitherEncryptedNorLocal)
{
    // Plain http is refused for a host that is not the local machine, and the user sees the same
    // message as for a failed connection.
    util_strncpy(context.server_origin, "http://kendavor.invalid", sizeof context.server_origin);
    int length = -1;
    EXPECT_EQ("", tag_request("read=echo", &length));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Unable to connect to Kendavor Server", boxes()[0].message);
}

TEST_F(KendavorScript, FetchesAFileThenGetsNotModified)
{
    std::string contents = "kendavor measurements:\nmeasurement_ver=17\n";
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(3, 1), contents));
    std::string path = folder + "/meas.txt";

    int length = -1;
    // Without keep the contents go to the file and the result is the shared success marker. That
    // marker is not allocated, so it must not be freed.
    char* result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length,
                                   path.c_str(), 0, 0, 0, recorder_parent, 0);
    EXPECT_EQ(kendavor_script_success, result);
    EXPECT_EQ(contents, kd_test_read_file(path));
    // There is no local file yet, so there is no SHA-1 to send and the server has to answer with
    // the contents.
    EXPECT_FALSE(last_request().has_param("existing_sha1"));

    // Unchanged: the request carries the file's SHA-1, last, and the file
    // is left alone.
    result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length, path.c_str(), 0,
                             0, 0, recorder_parent, 0);
    EXPECT_EQ(kendavor_script_success, result);
    // Nothing was transferred, so the length is 0 although the call succeeded.
    EXPECT_EQ(0, length);
    kdserver_request r = last_request();
    EXPECT_EQ("existing_sha1", r.params.back().first);
    EXPECT_EQ(sha1_of(contents), r.params.back().second);
    EXPECT_EQ(contents, kd_test_read_file(path));

    // With keep: the present contents come back.
    result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length, path.c_str(), 1,
                             0, 0, recorder_parent, 0);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ((int)contents.size(), length);
    EXPECT_EQ(contents, std::string(result, (size_t)length));
    free(result);

    // Changed on the server, with keep: the new contents, on disk too.
    std::string newer = contents + "group_count=0\n";
    // The local file's SHA-1 no longer matches, so the server sends the new contents, which must
    // reach both the file and the returned buffer.
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(3, 1), newer));
    result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length, path.c_str(), 1,
                             0, 0, recorder_parent, 0);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(newer, std::string(result, (size_t)length));
    EXPECT_EQ(newer, kd_test_read_file(path));
    free(result);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(KendavorScript, NotModifiedWithKeepButNoFileIsNothing)
{
    // The server answers "304" only to a matching SHA-1; with keep the file
    // is read first, so an empty file sends none and gets the whole file.
    std::string path = folder + "/empty.txt";
    // The file exists but is empty, which must be treated like a file that is not there.
    ASSERT_TRUE(kd_test_write_file(path, ""));
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(3, 1), "x"));
    int length = -1;
    char* result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length,
                                   path.c_str(), 1, 0, 0, nullptr, 0);
    EXPECT_FALSE(last_request().has_param("existing_sha1"));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ("x", std::string(result, (size_t)length));
    free(result);
}

// A reply that fails its check never touches the file: the local copy may
// be the only one of the user's work.
TEST_F(KendavorScript, BadFileRepliesLeaveTheOldFileAsItWas)
{
    // The last column tells the failures apart: a reply whose SHA-1 is wrong or in capitals is
    // reported to the server as a problem, while a missing page or a dropped connection is not.
    struct {
        kdserver_fault_kind kind;
        std::string stored;
        bool problem_report;
    } cases[] = {
        {kdserver_fault_kind::upper_sha1, "new contents\n", true},
        {kdserver_fault_kind::wrong_sha1, "new contents\n", true},
        {kdserver_fault_kind::not_found, "new contents\n", false},
        {kdserver_fault_kind::dropped_connection, std::string(100000, 'z'), false},
    };
    std::string path = folder + "/meas.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.kind);
        ASSERT_TRUE(kd_test_write_file(path, "old work\n"));
        ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(3, 1), c.stored));
        kdserver_fault fault;
        fault.kind = c.kind;
        // Kept in force for both passes of the inner loop, with and without keep.
        fault.count = 0;
        kdserver_set_fault(server, "volume_measurements", fault);
        // The search for a problem report looks through the whole list, so requests of the
        // previous case have to go first.
        kdserver_clear_requests(server);
        for (int keep = 0; keep <= 1; keep++) {
            int length = -1;
            char* result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length,
                                           path.c_str(), keep, 0, 0, nullptr, 0);
            EXPECT_EQ(nullptr, result);
            EXPECT_EQ(0, length);
            // Checked after both passes, since either way of calling could have replaced the file
            // before the check failed.
            EXPECT_EQ("old work\n", kd_test_read_file(path));
        }
        bool reported = false;
        for (const auto& r : kdserver_requests(server))
            if (r.path == "/trouble/" && r.param("message") == "error. kendavor_script:298")
                reported = true;
        EXPECT_EQ(c.problem_report, reported);
        kdserver_clear_faults(server);
    }
}

// A file reply is told from an error by its form, not its size: an empty
// file (the 41-byte header alone) is a file like any other, and an error
// reply of any length is an error that leaves the file alone.
TEST_F(KendavorScript, TheReplysFormTellsAnEmptyFileFromAnError)
{
    // The header is 40 characters of SHA-1 and a line break, 41 bytes. The longer error and the
    // row of 41 x's show that reaching this size does not make a reply a file.
    struct {
        const char* name;
        std::string reply;      // canned; "" = the server's own file reply
        bool succeeds;
        std::string file_after;
    } cases[] = {
        {"an empty file", "", true, ""},
        {"an empty file, written by hand", sha1_of("") + "\n", true, ""},
        {"a short error", "<error>No file</error>", false, "old work\n"},
        {"an error longer than a header",
         "<error>There is no measurement file for this phase yet</error>", false, "old work\n"},
        {"41 bytes that are no header", std::string(41, 'x'), false, "old work\n"},
    };
    // The first row has no canned reply and gets this empty file from the server itself.
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(3, 1), ""));
    std::string path = folder + "/meas.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A canned reply stays in force until it is cleared, so it would otherwise still answer
        // for the next row.
        kdserver_clear_faults(server);
        if (!c.reply.empty()) {
            kdserver_fault fault;
            fault.kind = kdserver_fault_kind::canned_reply;
            fault.text = c.reply;
            fault.count = 0;
            kdserver_set_fault(server, "volume_measurements", fault);
        }
        for (int keep = 0; keep <= 1; keep++) {
            // Written again for each pass, because a pass that succeeds leaves the file empty.
            ASSERT_TRUE(kd_test_write_file(path, "old work\n"));
            kdserver_clear_requests(server);
            int length = -1;
            char* result = kendavor_script(&context, MEASUREMENTS_QUERY, nullptr, 0, &length,
                                           path.c_str(), keep, 0, 0, nullptr, 0);
            // An empty file still gives a result that is not null, with keep as well. Callers can
            // tell it from an error by the pointer, not by the length, which is 0 in both cases.
            EXPECT_EQ(c.succeeds, result != nullptr);
            EXPECT_EQ(0, length);
            EXPECT_EQ(c.file_after, kd_test_read_file(path));
            // With keep the result is an allocated buffer even when it holds nothing, so it is
            // freed; the success marker is not.
            if (result && result != kendavor_script_success)
                free(result);
            // An error is no damaged transfer: no problem report.
            for (const auto& r : kdserver_requests(server))
                EXPECT_NE("/trouble/", r.path);
        }
    }
}
