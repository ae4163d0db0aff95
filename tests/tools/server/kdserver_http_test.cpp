// The stand-in server as a client sees it: round trips over HTTP and
// HTTPS, Basic authentication on the account script, and the request log.
#include "tools/server/kdserver.h"

#include "tests/support/test_env.h"
#include "tests/tools/server/kdserver_test_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts real servers through the kdserver functions, sends them requests with test_fetch, and
// compares both the reply and what kdserver_requests recorded. The fixture gives each of its tests
// a fresh server with default options and an empty log, so counts such as two or three logged
// requests hold. The HTTPS, store and port tests sit outside the fixture because they need their
// own options, or a second start, and so stop their servers themselves.
class KdserverHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
    }
    // GoogleTest runs TearDown even when the assertion in SetUp failed, so this may pass null to
    // kdserver_stop; the last test of this file covers that call.
    void TearDown() override { kdserver_stop(server); }

    // An empty user_password makes test_fetch leave authentication out altogether, which is not
    // the same as sending an empty name and password.
    test_reply get(const std::string& path_and_query, const std::string& user_password = "")
    {
        test_request request;
        request.url = kdserver_origin(server) + path_and_query;
        request.user_password = user_password;
        return test_fetch(request);
    }

    kdserver* server = nullptr;
};

} // namespace

TEST_F(KdserverHttp, LogsEachRequestWithItsRawQueryAndDecodedParametersInOrder)
{
    // Each parameter tries one decoding rule: %20 and %23 become a space and #, + becomes a space,
    // a name without = gets an empty value, the malformed %zz stays as written and %41 becomes A.
    const std::string query = "read=echo&user_id=7&name=a%20b%23c&plus=1+2&bare&pct=%zz&z=%41";
    test_reply reply = get("/kds/kendavor.php?" + query);
    ASSERT_EQ(CURLE_OK, reply.rc);
    EXPECT_EQ(200, reply.status);
    EXPECT_EQ("<success>1</success><method>GET</method><body_size>0</body_size>", reply.body);

    std::string body = "<user_id>7</user_id><note>x &amp; y</note>";
    test_request post;
    post.url = kdserver_origin(server) + "/kds/kendavor.php?write=echo";
    // The request keeps only a pointer, so body must outlive the fetch. Setting it is also what
    // turns the request into a POST.
    post.body = &body;
    reply = test_fetch(post);
    ASSERT_EQ(CURLE_OK, reply.rc);
    // The size counts the bytes as sent: this body is 42 bytes with &amp; still escaped, and would
    // be 38 if it were counted after decoding.
    EXPECT_EQ("<success>1</success><method>POST</method><body_size>" + std::to_string(body.size()) +
                  "</body_size>",
              reply.body);

    std::vector<kdserver_request> log = kdserver_requests(server);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("GET", log[0].method);
    EXPECT_EQ("/kds/kendavor.php", log[0].path);
    EXPECT_EQ(query, log[0].query);
    // A vector of pairs, not a map, so the comparison also fails when the order differs.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"read", "echo"}, {"user_id", "7"}, {"name", "a b#c"}, {"plus", "1 2"},
        {"bare", ""},     {"pct", "%zz"},   {"z", "A"}};
    EXPECT_EQ(expected, log[0].params);
    EXPECT_EQ("a b#c", log[0].param("name"));
    // param() alone cannot tell a bare name from an absent one if both give an empty string;
    // has_param can.
    EXPECT_TRUE(log[0].has_param("bare"));
    EXPECT_FALSE(log[0].has_param("absent"));
    EXPECT_EQ("", log[0].body);
    EXPECT_EQ("", log[0].user);
    EXPECT_EQ("", log[0].header("Content-Type"));

    EXPECT_EQ("POST", log[1].method);
    EXPECT_EQ("write=echo", log[1].query);
    EXPECT_EQ(body, log[1].body);
    // test_fetch sends this header as Content-Type, so the lower-case lookup shows that header
    // names match in any case.
    EXPECT_EQ("text/xml", log[1].header("content-type"));

    kdserver_clear_requests(server);
    EXPECT_TRUE(kdserver_requests(server).empty());
}

TEST_F(KdserverHttp, AccountScriptRefusesAnyRequestWithoutTheRightPassword)
{
    ASSERT_GT(kdserver_add_account(server, "alice", "right horse"), 0);
    int bob = kdserver_add_account(server, "bob", "battery");
    ASSERT_GT(bob, 0);
    // Setting a new password keeps the id and retires the old password.
    EXPECT_EQ(bob, kdserver_add_account(server, "bob", "staple"));

    // The row with a trailing space checks that the password is compared whole. bob:battery was
    // valid until the second kdserver_add_account call replaced it.
    const struct {
        const char* credentials;
        long status;
    } cases[] = {
        {"", 401},
        {"alice:wrong", 401},
        {"alice:right horse", 200},
        {"alice:right horse ", 401},
        {"nobody:right horse", 401},
        {"bob:battery", 401},
        {"bob:staple", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credentials);
        // Without this the log would hold two requests on the second row, and log[0] would belong
        // to the row before.
        kdserver_clear_requests(server);
        test_reply reply = get("/account/kendavor.php?read=echo", c.credentials);
        // A 401 is still CURLE_OK, since libcurl reports HTTP error statuses as failures only when
        // asked to.
        ASSERT_EQ(CURLE_OK, reply.rc);
        EXPECT_EQ(c.status, reply.status);
        std::vector<kdserver_request> log = kdserver_requests(server);
        ASSERT_EQ(1u, log.size());
        if (c.status == 401) {
            EXPECT_NE(std::string::npos, reply.headers.find("WWW-Authenticate: Basic"));
            EXPECT_EQ(std::string::npos, reply.body.find("<success>"));
            // A refused request is logged too, but without a user: the name it claimed was not
            // proven.
            EXPECT_EQ("", log[0].user);
        } else {
            // Takes the part before the colon: in "alice:right horse" the colon is at 5, which
            // leaves "alice".
            EXPECT_EQ(std::string(c.credentials).substr(0, std::string(c.credentials).find(':')),
                      log[0].user);
            EXPECT_EQ(0u, log[0].header("Authorization").find("Basic "));
        }
    }
    // The kds script asks for no account.
    EXPECT_EQ(200, get("/kds/kendavor.php?read=echo").status);
}

TEST_F(KdserverHttp, UnknownPathsAndVerbsAreRefused)
{
    test_reply reply = get("/other/kendavor.php?read=echo");
    EXPECT_EQ(404, reply.status);
    // An unknown path is an HTTP error, while an unknown verb on a known script is status 200 with
    // an error element, so clients must look at the body.
    reply = get("/kds/kendavor.php?read=no_such_verb");
    EXPECT_EQ(200, reply.status);
    EXPECT_EQ("<error>Unknown request</error>", reply.body);
    // project_list is a verb for read, so the same name under write must be refused.
    reply = get("/kds/kendavor.php?write=project_list");
    EXPECT_EQ("<error>Unknown request</error>", reply.body);
    EXPECT_EQ(3u, kdserver_requests(server).size());
}

TEST(KdserverHttps, ServesPeersThatTrustItsCaAndNoOthers)
{
    std::string ca, cert, key, other_ca, other_cert, other_key;
    std::string folder = kd_test_make_dir("ca");
    std::string other_folder = kd_test_make_dir("other_ca");
    ASSERT_EQ(1, kdserver_make_test_ca(folder, &ca, &cert, &key));
    ASSERT_EQ(1, kdserver_make_test_ca(other_folder, &other_ca, &other_cert, &other_key));
    int code = -1;
    kd_test_run("openssl verify -CAfile '" + ca + "' '" + cert + "' >/dev/null 2>&1", &code);
    EXPECT_EQ(0, code) << "the server certificate is not signed by its CA";
    kd_test_run("openssl verify -CAfile '" + other_ca + "' '" + cert + "' >/dev/null 2>&1", &code);
    // code still holds 0 from the first check, so this also fails if the second run does not set
    // it.
    EXPECT_NE(0, code);

    kdserver_options options;
    options.https = true;
    options.cert_path = cert;
    options.key_path = key;
    kdserver* server = kdserver_start(options);
    ASSERT_NE(nullptr, server);
    ASSERT_EQ(1, kdserver_add_account(server, "alice", "pw") > 0);
    std::string origin = kdserver_origin(server);
    // libcurl also checks the host by default, so the fetch below succeeds only if the certificate
    // covers 127.0.0.1.
    EXPECT_EQ("https://127.0.0.1:" + std::to_string(kdserver_port(server)), origin);

    test_request request;
    request.url = origin + "/account/kendavor.php?read=echo";
    request.user_password = "alice:pw";
    request.ca_path = ca;
    test_reply reply = test_fetch(request);
    EXPECT_EQ(CURLE_OK, reply.rc);
    EXPECT_EQ(200, reply.status);
    EXPECT_EQ(0u, reply.body.find("<success>1</success>"));

    // Only the CA changes between the two fetches, so the failure can be put down to it.
    request.ca_path = other_ca;
    reply = test_fetch(request);
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, reply.rc);
    EXPECT_EQ(1u, kdserver_requests(server).size()) << "a refused peer must not reach the server";

    // Plain HTTP to the HTTPS port gets no reply form.
    request.url = "http://127.0.0.1:" + std::to_string(kdserver_port(server)) + "/kds/kendavor.php?read=echo";
    request.ca_path.clear();
    reply = test_fetch(request);
    // The result code is left unchecked: a transport error and an HTTP error reply are both
    // acceptable here.
    EXPECT_EQ(std::string::npos, reply.body.find("<success>"));
    kdserver_stop(server);

    // A certificate that cannot be read stops the start.
    options.cert_path = folder + "/missing.pem";
    EXPECT_EQ(nullptr, kdserver_start(options));
}

TEST(KdserverStore, KeepsAccountsAndFilesAcrossRunsWithoutClearPasswords)
{
    std::string folder = kd_test_make_dir("store");
    // The program adds the account, reading the password from its input.
    int code = -1;
    // The account is made by the separate program and then used by kdserver_start on the same
    // folder, which shows that both read one store.
    std::string out = kd_test_run("printf 'Sesame-Password-91\\n' | '" KD_BUILD_DIR "/bin/kdserver' --data '" +
                                      folder + "' --add-account carol",
                                  &code);
    ASSERT_EQ(0, code) << out;
    EXPECT_EQ("account carol: user_id 1\n", out);

    kdserver_options options;
    options.data_folder = folder;
    kdserver* server = kdserver_start(options);
    ASSERT_NE(nullptr, server);
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after "a".
    ASSERT_EQ(1, kdserver_put_file(server, "volume_measurements/4/1", std::string("a\0b", 3)));
    test_request request;
    request.url = kdserver_origin(server) + "/account/kendavor.php?read=echo";
    request.user_password = "carol:Sesame-Password-91";
    EXPECT_EQ(200, test_fetch(request).status);
    kdserver_stop(server);

    // SQLite may keep recent rows in the write-ahead log, so the search has to cover both files.
    std::string stored = kd_test_read_file(folder + "/kdserver.sqlite") +
                         kd_test_read_file(folder + "/kdserver.sqlite-wal");
    // Finding the name proves that the bytes read do hold the account; otherwise the password
    // check below would pass on empty input.
    EXPECT_NE(std::string::npos, stored.find("carol"));
    EXPECT_EQ(std::string::npos, stored.find("Sesame-Password-91"));

    server = kdserver_start(options);
    ASSERT_NE(nullptr, server);
    // The options fix no port, so the second run may listen on another one and the origin is asked
    // for again.
    request.url = kdserver_origin(server) + "/account/kendavor.php?read=echo";
    EXPECT_EQ(200, test_fetch(request).status);
    std::string bytes;
    EXPECT_EQ(1, kdserver_get_file(server, "volume_measurements/4/1", &bytes));
    EXPECT_EQ(std::string("a\0b", 3), bytes);
    EXPECT_EQ(-1, kdserver_get_file(server, "volume_measurements/4/2", &bytes));
    kdserver_stop(server);
}

TEST(KdserverStart, RefusesAPortInUse)
{
    kdserver* first = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, first);
    kdserver_options options;
    // The first server is still running and holds this port, so the second start must return null.
    options.port = kdserver_port(first);
    EXPECT_EQ(nullptr, kdserver_start(options));
    kdserver_stop(first);
    kdserver_stop(nullptr);
}
