// The stand-in server behaves as a careful server: ids are whole decimal
// integers or the request is refused, the request log stays bounded
// whatever the clients send, and slow clients cannot hold up the others.
#include "tools/server/kdserver.h"

#include "tests/tools/server/kdserver_test_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Puts pressure on the server with malformed ids, more and larger requests than its log keeps, and
// connections that trickle their bytes. The fixture starts a server with a small log and one
// account; send() makes complete requests as that account, while open_connection gives a bare
// socket whose bytes the test writes itself. The checks look at the replies, at the log and at
// elapsed time.
class KdserverRobustness : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdserver_options options;
        // A low bound lets the log test pass it with only 20 requests.
        options.log_max = 12;
        server = kdserver_start(options);
        ASSERT_NE(nullptr, server);
        user_id = kdserver_add_account(server, "dora", "pw");
        ASSERT_GT(user_id, 0);
    }
    void TearDown() override { kdserver_stop(server); }

    test_reply send(const std::string& path_and_query, const std::string* body = nullptr)
    {
        test_request request;
        request.url = kdserver_origin(server) + path_and_query;
        request.user_password = "dora:pw";
        request.body = body;
        return test_fetch(request);
    }

    kdserver* server = nullptr;
    int user_id = 0;
};

// A connection to the server that sends a request one byte at a time.
int open_connection(int port)
{
    // A raw socket is used because libcurl would send the whole request at once. This function
    // only connects; the caller writes the bytes and must close the socket.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If socket() failed, connect is skipped and the negative value is returned, so callers need
    // only test for below zero.
    if (sock >= 0 && connect(sock, (sockaddr*)&address, sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

} // namespace

TEST_F(KdserverRobustness, IdsMustBeWholeDecimalIntegers)
{
    std::string body = "<project_title>Original</project_title>";
    test_reply reply = send("/account/kendavor.php?write=new_project", &body);
    ASSERT_EQ(0u, reply.body.find("<project_id>"));
    std::string id = reply.body.substr(12, reply.body.find('<', 12) - 12);

    // With id 1 these are "1 OR 1=1", " 1", "1e0", "1x" and "0x1". A lenient parser could read
    // each as 1 and rename the real project, so the whole text must be digits.
    for (const std::string& bad : {id + " OR 1=1", " " + id, id + "e0", id + "x", "0x" + id}) {
        SCOPED_TRACE(bad);
        body = "<project_id>" + bad + "</project_id><project_title>Rewritten</project_title>";
        EXPECT_EQ("<error>Not a whole number: project_id</error>",
                  send("/account/kendavor.php?write=project_info", &body).body);
    }
    // The old title is still listed, so none of the refused requests changed anything.
    EXPECT_NE(std::string::npos,
              send("/account/kendavor.php?read=project_list").body.find("<project>Original</project>"));
    EXPECT_EQ("<error>Not a whole number: user_id</error>",
              send("/kds/kendavor.php?read=project_list&user_id=1%20OR%201%3D1").body);
    EXPECT_EQ("<error>Not a whole number: volume_id</error>",
              send("/kds/kendavor.php?read=volume_measurements&volume_id=1e3&phase_num=0").body);
    // The trouble endpoint reports a bad id by status 400, not by an error element.
    test_reply trouble = send("/trouble/?crash_upload=1&crash_id=1%20OR%201");
    EXPECT_EQ(400, trouble.status);

    // The same request with the plain id succeeds, which shows that the form of the id caused the
    // refusals above.
    body = "<project_id>" + id + "</project_id><project_title>Renamed</project_title>";
    EXPECT_EQ("<success>1</success>", send("/account/kendavor.php?write=project_info", &body).body);
}

TEST_F(KdserverRobustness, TheRequestLogStaysBounded)
{
    const std::string large(3 * 1024 * 1024, 'b');
    test_reply reply = send("/kds/kendavor.php?write=echo", &large);
    EXPECT_NE(std::string::npos, reply.body.find("<body_size>3145728</body_size>"));
    std::vector<kdserver_request> log = kdserver_requests(server);
    ASSERT_EQ(1u, log.size());
    // The logged body is cut at the limit, but body_size keeps the full 3145728 bytes.
    EXPECT_EQ((size_t)KDSERVER_LOG_BODY_MAX, log[0].body.size());
    EXPECT_EQ(large.size(), log[0].body_size);

    // One handle, kept alive: past the bound only the newest are kept.
    CURL* curl = curl_easy_init();
    ASSERT_NE(nullptr, curl);
    std::string sink;
    // Without a write function libcurl would print the replies to standard output.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, test_collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const int sent = 20;
    for (int i = 0; i < sent; i++) {
        std::string url = kdserver_origin(server) + "/kds/kendavor.php?read=echo&n=" + std::to_string(i);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        ASSERT_EQ(CURLE_OK, curl_easy_perform(curl));
    }
    curl_easy_cleanup(curl);
    log = kdserver_requests(server);
    // With the large POST, 21 requests were made. The log keeps the last 12, so n runs from 20 -
    // 12 = 8 to 19.
    ASSERT_EQ(12u, log.size());
    EXPECT_EQ(std::to_string(sent - 12), log.front().param("n"));
    EXPECT_EQ(std::to_string(sent - 1), log.back().param("n"));
}

TEST_F(KdserverRobustness, SlowClientsDoNotStallTheOthers)
{
    // Eight clients that send a byte of their request now and then.
    std::vector<int> slow;
    for (int i = 0; i < 8; i++) {
        int sock = open_connection(kdserver_port(server));
        ASSERT_GE(sock, 0);
        // One byte starts a request that never becomes complete, so the server has to keep waiting
        // for the rest.
        ASSERT_EQ(1, write(sock, "G", 1));
        slow.push_back(sock);
    }
    // Gives the server time to take up the slow connections before the clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; i++) {
        test_request request;
        request.url = kdserver_origin(server) + "/kds/kendavor.php?read=echo";
        request.timeout_ms = 10000;
        test_reply reply = test_fetch(request);
        EXPECT_EQ(CURLE_OK, reply.rc);
        // Another byte per round keeps the slow clients sending while the normal requests are
        // timed.
        for (int sock : slow) (void)!write(sock, "E", 1);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);

    // A client that stops sending is dropped after the read time-out.
    char byte;
    auto waited = std::chrono::steady_clock::now();
    // The read blocks until the server ends the connection: 0 means closed, a negative value an
    // error such as a reset. The 3 seconds added to the time-out below leave room for scheduling.
    ssize_t got = read(slow[0], &byte, 1);
    double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - waited).count();
    EXPECT_LE(got, 0);
    EXPECT_LT(held, KDSERVER_READ_TIMEOUT + 3.0);
    for (int sock : slow) close(sock);
}
