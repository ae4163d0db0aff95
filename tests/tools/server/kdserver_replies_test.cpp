// The reply forms of the stand-in server: file replies with their SHA-1
// header and the not-modified text, projects stored and listed, and the
// problem-report endpoints.
#include "tools/server/kdserver.h"

#include "tests/support/test_env.h"
#include "tests/tools/server/kdserver_test_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Checks the exact bytes of the server's replies for measurement files, projects, trouble reports
// and sheet uploads. Each test gets its own server with one account, dora, whose id is kept in
// user_id and whose credentials go out with every send(). The tests put data in, through the
// kdserver functions or by posting elements, and read it back over HTTP. Expected hashes come from
// the sha1sum program, so the server's own hashing is compared with an independent result.
class KdserverReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
        user_id = kdserver_add_account(server, "dora", "pw");
        ASSERT_GT(user_id, 0);
    }
    void TearDown() override { kdserver_stop(server); }

    // A null body gives a GET, a given one a POST. The body is passed on by pointer and read
    // during the call, so a caller's local string is enough.
    test_reply send(const std::string& path_and_query, const std::string* body = nullptr)
    {
        test_request request;
        request.url = kdserver_origin(server) + path_and_query;
        request.user_password = "dora:pw";
        request.body = body;
        return test_fetch(request);
    }

    // The SHA-1 of `bytes` as sha1sum reports it.
    std::string tool_sha1(const std::string& bytes)
    {
        // The bytes go through a file because they may hold zero bytes, which a shell command line
        // cannot carry.
        std::string path = kd_test_make_dir("sha") + "/contents";
        kd_test_write_file(path, bytes);
        std::string out = kd_test_run("sha1sum '" + path + "'");
        // sha1sum prints the 40 hex digits first and the file name after them.
        return out.substr(0, 40);
    }

    kdserver* server = nullptr;
    int user_id = 0;
};

} // namespace

TEST_F(KdserverReplies, MeasurementFileComesWithItsSha1OrAsNotModified)
{
    // The length is given because of the embedded zero: 11 letters, the zero, 4 letters and the
    // newline make 17. A reply cut at the zero byte would not match.
    const std::string contents("measurement\0file\n", 17);
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(12, 3), contents));
    EXPECT_EQ("volume_measurements/12/3", kdserver_measurement_key(12, 3));
    std::string sha1 = tool_sha1(contents);
    // Catches a sha1sum that failed to run, whose short output would otherwise spoil each expected
    // value below.
    ASSERT_EQ(40u, sha1.size());
    std::string upper = sha1;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);

    // A file reply is the digest, a newline and the contents, here 40 + 1 + 17 = 58 bytes. The
    // hash comparison is exact, so the upper-case form of the right digest counts as different and
    // the whole file is sent.
    const struct {
        const char* name;
        std::string existing; // empty = no existing_sha1
        std::string expected;
    } cases[] = {
        {"first fetch", "", sha1 + "\n" + contents},
        {"same contents", sha1, "304 Not Modified\n"},
        {"other contents", tool_sha1("older"), sha1 + "\n" + contents},
        {"upper-case existing", upper, sha1 + "\n" + contents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string query = "/account/kendavor.php?read=volume_measurements&user_id=" +
                            std::to_string(user_id) + "&volume_id=12&phase_num=3&kd_version=1.0";
        if (!c.existing.empty()) query += "&existing_sha1=" + c.existing;
        test_reply reply = send(query);
        ASSERT_EQ(CURLE_OK, reply.rc);
        // The "304 Not Modified" text travels in the body of a status 200 reply, so a client has
        // to compare the text and not the status.
        EXPECT_EQ(200, reply.status);
        EXPECT_EQ(c.expected, reply.body);
    }

    // An empty file is a bare 41-byte header; a missing one of a volume the
    // server does not hold a short error.
    ASSERT_EQ(1, kdserver_put_file(server, kdserver_measurement_key(12, 4), ""));
    test_reply reply = send("/kds/kendavor.php?read=volume_measurements&volume_id=12&phase_num=4");
    EXPECT_EQ(tool_sha1("") + "\n", reply.body);
    reply = send("/kds/kendavor.php?read=volume_measurements&volume_id=12&phase_num=5");
    EXPECT_EQ("<error>No measurement file</error>", reply.body);
    // The error is 34 bytes, shorter than the 41-byte header that even an empty file has, so its
    // length alone tells it from a file reply.
    EXPECT_LE(reply.body.size(), 41u);

    // A phase of a known volume that was never saved: the word "empty", as
    // a whole file reply, not modified when the client holds it already.
    kdserver_volume volume;
    volume.project_id = 1;
    volume.name = "Plans";
    // No file is put for this volume, so phase 2 below is known by its volume but has no contents.
    int known = kdserver_add_volume(server, volume);
    ASSERT_GT(known, 0);
    std::string query = "/kds/kendavor.php?read=volume_measurements&volume_id=" +
                        std::to_string(known) + "&phase_num=2";
    // The newline belongs to the contents: the digest is taken over the 6 bytes "empty\n", which
    // makes a reply of 47 bytes.
    EXPECT_EQ(tool_sha1("empty\n") + "\nempty\n", send(query).body);
    EXPECT_EQ("304 Not Modified\n", send(query + "&existing_sha1=" + tool_sha1("empty\n")).body);
}

TEST_F(KdserverReplies, NewProjectsAreListedWithTheirTextsEscapedAgain)
{
    // The texts mix named entities with a numeric one, to show that the server decodes them on the
    // way in and does not store them as sent.
    std::string body = "<user_id>" + std::to_string(user_id) +
                       "</user_id><bid_date>2026-05-01</bid_date><bid_time>14:30</bid_time>"
                       "<bid_zone>CET</bid_zone><project_title>Hall &amp; Annex &lt;B&gt;</project_title>"
                       "<note>caf&#233; #2</note><proj_status_id>3</proj_status_id>"
                       "<publisher_url></publisher_url><publisher_id></publisher_id>";
    test_reply reply = send("/account/kendavor.php?write=new_project", &body);
    ASSERT_EQ(CURLE_OK, reply.rc);
    ASSERT_EQ(0u, reply.body.find("<project_id>"));
    // "<project_id>" is 12 characters long. In "<project_id>5</project_id>" the next < is at 13,
    // so one character is taken from position 12.
    std::string id = reply.body.substr(12, reply.body.find('<', 12) - 12);
    EXPECT_GT(std::stoi(id), 0);

    // A project of another account stays out of this account's list.
    std::string other = "<user_id>999</user_id><project_title>Other</project_title>";
    test_request anonymous;
    anonymous.url = kdserver_origin(server) + "/kds/kendavor.php?write=new_project";
    anonymous.body = &other;
    EXPECT_EQ(0u, test_fetch(anonymous).body.find("<project_id>"));

    reply = send("/account/kendavor.php?read=project_list&user_id=" + std::to_string(user_id));
    // The title sent as project_title comes back as project, with &, < and > escaped again, while
    // &#233; returns as the two UTF-8 bytes of the letter. The text stops at <created> because the
    // time that follows changes with each run.
    const std::string head = "<archived_count>0</archived_count><count>1</count>\n<project_id>" + id +
                             "</project_id><status></status><user_id>" + std::to_string(user_id) +
                             "</user_id><bid_date>2026-05-01</bid_date><bid_time>14:30</bid_time>"
                             "<bid_zone>CET</bid_zone><project>Hall &amp; Annex &lt;B&gt;</project>"
                             "<note>caf\xc3\xa9 #2</note><proj_status_id>3</proj_status_id>"
                             "<created_by>" +
                             std::to_string(user_id) +
                             "</created_by><volume_count>0</volume_count><shared>0</shared>"
                             "<priv_url>0</priv_url><review>0</review><publisher_url></publisher_url>"
                             "<publisher_id></publisher_id><created>";
    EXPECT_EQ(head, reply.body.substr(0, head.size()));
    EXPECT_NE(std::string::npos, reply.body.find("</worked_on><sent_from>0</sent_from>"));

    // Changing the project's texts; an unknown project is an error reply.
    body = "<user_id>" + std::to_string(user_id) + "</user_id><project_id>" + id +
           "</project_id><bid_date></bid_date><bid_time></bid_time><bid_zone></bid_zone>"
           "<project_title>Renamed</project_title><note></note><proj_status_id>1</proj_status_id>";
    EXPECT_EQ("<success>1</success>", send("/account/kendavor.php?write=project_info", &body).body);
    // This request gives no user_id, unlike the list request above, and must still show the
    // account's project.
    EXPECT_NE(std::string::npos,
              send("/account/kendavor.php?read=project_list").body.find("<project>Renamed</project>"));
    body = "<user_id>" + std::to_string(user_id) + "</user_id><project_id>9999</project_id>";
    EXPECT_EQ("<error>Project not found</error>", send("/account/kendavor.php?write=project_info", &body).body);
}

TEST_F(KdserverReplies, TroubleEndpointsOpenCrashesAndTakeUploadsAndIssues)
{
    test_reply first = send("/trouble/?crash=1&kd_version=1.2.3&kendavor-platform=linux");
    test_reply second = send("/trouble/?crash=1&kd_version=1.2.3&kendavor-platform=linux");
    ASSERT_EQ(0u, first.body.find("reported\n"));
    // "reported\n" is 9 characters, so the id starts at position 9.
    int id = std::stoi(first.body.substr(9));
    EXPECT_GT(id, 0);
    // Two identical reports are not merged: the second opens a crash of its own with the next id.
    EXPECT_EQ("reported\n" + std::to_string(id + 1), second.body);

    // The marker is 18 characters and replaces 18, so the length stays 55018: 15000 before it and
    // 40000 after it. Its newlines must come through the upload unchanged.
    std::string log(55018, 'x');
    log.replace(15000, 18, "\n\nMiddle Removed\n\n");
    test_reply reply = send("/trouble/?crash_upload=1&upload_what=progress_log&crash_id=" + std::to_string(id) +
                                "&kd_version=1.2.3&kendavor-platform=linux",
                            &log);
    EXPECT_EQ("received\n", reply.body);
    reply = send("/trouble/?crash_upload=1&upload_what=progress_log&crash_id=77777&kd_version=1.2.3", &log);
    // An upload has to name a crash that was opened before; a made-up id gets this text instead of
    // "received".
    EXPECT_EQ("unknown crash\n", reply.body);

    // %26 and %3D are an escaped & and =. They must be decoded after the query is split, or x
    // would become a parameter of its own.
    reply = send("/trouble/?issue=1&kd_version=1.2.3&kendavor-platform=linux&message=load_measure_file%20failed.%26x%3D1");
    EXPECT_EQ("received\n", reply.body);
    EXPECT_EQ(400, send("/trouble/?something=1").status);

    std::vector<kdserver_request> requests = kdserver_requests(server);
    // Two crashes, two uploads, one issue and the unknown request make six; the refused ones are
    // logged too. Index 2 is the first upload and index 4 the issue.
    ASSERT_EQ(6u, requests.size());
    EXPECT_EQ("/trouble/", requests[2].path);
    EXPECT_EQ("POST", requests[2].method);
    EXPECT_EQ(log, requests[2].body);
    EXPECT_EQ("progress_log", requests[2].param("upload_what"));
    EXPECT_EQ("load_measure_file failed.&x=1", requests[4].param("message"));
    EXPECT_EQ("linux", requests[4].param("kendavor-platform"));
}

namespace {

// The value of the first element `tag` of a reply.
std::string element(const std::string& reply, const std::string& tag)
{
    size_t start = reply.find("<" + tag + ">");
    // An absent element and an empty one both give an empty string, so a caller cannot tell them
    // apart.
    if (start == std::string::npos) return "";
    // Skips the tag and its two brackets: for "<volume_id>7</volume_id>" start moves from 0 to 11,
    // the closing tag is found at 12, and one character is returned.
    start += tag.size() + 2;
    return reply.substr(start, reply.find("</" + tag + ">", start) - start);
}

} // namespace

// A file the account already holds whole is not uploaded again: a sheet
// registered with its SHA-1 and size is done at once and its file is
// served; another size or another account's sheet still waits.
TEST_F(KdserverReplies, RegisteringAFileTheAccountHoldsIsDoneAtOnce)
{
    int other = kdserver_add_account(server, "eve", "pw2");
    // Makes a project and a volume for the given user. send() still logs in as dora, so the owner
    // comes from the user_id in the body, and the /kds script is used, which asks for no account.
    auto volume_of = [&](int user) {
        std::string body = "<user_id>" + std::to_string(user) + "</user_id><project_title>P</project_title>";
        std::string project = element(send("/kds/kendavor.php?write=new_project", &body).body, "project_id");
        body = "<user_id>" + std::to_string(user) + "</user_id><project_id>" + project +
               "</project_id><volume_name>V</volume_name>";
        return element(send("/kds/kendavor.php?write=new_volume", &body).body, "volume_id");
    };
    // Registers a sheet by hash and size without sending its bytes; the reply carries the file_id
    // and upload_status read below.
    auto register_sheet = [&](int user, const std::string& volume, const std::string& sha, size_t size) {
        std::string body = "<user_id>" + std::to_string(user) + "</user_id><volume_id>" + volume +
                           "</volume_id><sheet_id>0</sheet_id><sheet_description>A</sheet_description>"
                           "<source_url></source_url><file_sha>" + sha + "</file_sha><file_size>" +
                           std::to_string(size) + "</file_size><mime_type>image/jpeg</mime_type>"
                           "<rotation>0</rotation><page_count>1</page_count>";
        return send("/kds/kendavor.php?write=volume_sheets", &body).body;
    };
    const std::string bytes = "sheet bytes held by the account";
    const std::string sha = tool_sha1(bytes);
    std::string mine = volume_of(user_id);
    // Registration, upload request and upload must run in this order, as each needs the id from
    // the step before. Only after the upload does the account hold the file that the table relies
    // on.
    std::string first = element(register_sheet(user_id, mine, sha, bytes.size()), "file_id");
    std::string body = "<file_id>" + first + "</file_id>";
    ASSERT_EQ(first, element(send("/kds/kendavor.php?write=upload_request", &body).body, "upload_id"));
    ASSERT_EQ("<success></success>",
              send("/account/kendavor.php?write=file&user_id=" + std::to_string(user_id) +
                       "&file_id=" + first + "&upload_id=" + first, &bytes).body);

    // Hash, size and owner must all match for "done". The second row keeps the hash and changes
    // the size by one byte; the third changes only the account.
    struct {
        const char* name;
        int user;
        size_t size;
        const char* status;
    } cases[] = {
        {"same file", user_id, bytes.size(), "done"},
        {"another size", user_id, bytes.size() + 1, "waiting"},
        {"another account", other, bytes.size(), "waiting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other account needs a volume of its own, while dora's rows add sheets to the volume
        // made above.
        std::string reply = register_sheet(c.user, c.user == user_id ? mine : volume_of(c.user), sha, c.size);
        EXPECT_EQ(c.status, element(reply, "upload_status"));
        test_reply file = send("/files/" + element(reply, "file_id"));
        // A waiting sheet has a file id but no contents yet, so fetching it gives the not-found
        // text and not the bytes another sheet already has.
        EXPECT_EQ(std::string(c.status) == "done" ? bytes : "404 Not Found\n", file.body);
    }
}
