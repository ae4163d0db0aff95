/*
 * Exercises the calls that move measurement files and sheet files: pushing whole or resumed,
 * pulling with a checksum, asking whether an upload is wanted, and looking up file addresses.
 * Faults set on the test server produce the partial, damaged or missing replies. The tests then
 * compare the server's stored bytes, the local file and the logged requests, so both the outcome
 * and the traffic that led to it are pinned down.
 */
#include "volume/kds_files.h"

#include "core/util_file.h"
#include "core/util_sha.h"
#include "tests/volume/verb_server.h"
#include "volume/kendavor_script.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Zero bytes can
// occur anywhere, so the data must be handled by length and not as a C string.
std::string bytes_of(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, 0);
    for (char& c : bytes)
        c = (char)(random() & 0xff);
    return bytes;
}

// The extra byte keeps the allocation above zero for an empty string. It is left unset, so the
// copy is not terminated and the length has to be passed along with it.
char* heap_copy(const std::string& bytes)
{
    char* copy = (char*)malloc(bytes.size() + 1);
    memcpy(copy, bytes.data(), bytes.size());
    return copy;
}


class Files : public VerbServer {
protected:
    // The numbers 2 and 14 go to the call in this order but to the server's key as (14, 2). This
    // helper, stored() and the pull test must agree on them.
    int push(const std::string& bytes)
    {
        return kds_push_measurements(session, 2, 14, heap_copy(bytes), (int)bytes.size(),
                                     verb_parent());
    }

    // The text "(none)" keeps a file that was never stored apart from one stored empty.
    std::string stored()
    {
        std::string bytes;
        return kdserver_get_file(server, kdserver_measurement_key(14, 2), &bytes) == 1 ? bytes
                                                                                        : "(none)";
    }

    // Makes the server report that it kept only the given number of bytes of a push. An empty form
    // has the rest sent as one tail, while "chunk" has it sent in pieces of 2048 bytes.
    void partial(int kept, const char* form = "")
    {
        kdserver_fault f;
        f.kind = kdserver_fault_kind::partial_push;
        f.number = kept;
        f.text = form;
        kdserver_set_fault(server, "volume_measurements", f);
    }

    // The verbs of the requests logged, in order.
    std::vector<std::string> verbs()
    {
        std::vector<std::string> names;
        // A request names its verb in either "write" or "read", so the read parameter is used only
        // when there is no write one.
        for (const auto& r : requests())
            names.push_back(r.param("write").empty() ? r.param("read") : r.param("write"));
        return names;
    }
};

} // namespace

TEST_F(Files, PushWholeThenResumedByTail)
{
    std::string file = bytes_of(5000, 1);
    ASSERT_EQ(1, push(file));
    EXPECT_EQ(file, stored());
    kdserver_request whole = last_request();
    EXPECT_EQ("5000", whole.param("size"));
    EXPECT_EQ(5000u, whole.body_size);

    std::string changed = bytes_of(5000, 2);
    // The first 3000 bytes match the file already stored and the rest come from another seed, so
    // the tail is 5000 - 3000 = 2000 bytes.
    changed.replace(0, 3000, file.substr(0, 3000));
    kdserver_clear_requests(server);
    partial(3000);
    ASSERT_EQ(1, push(changed));
    EXPECT_EQ(changed, stored());
    auto log = requests();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("volume_measurements_tail", log[1].param("write"));
    EXPECT_EQ("2000", log[1].param("tail_size"));
    EXPECT_EQ(changed.substr(3000), log[1].body);
    // Both requests name the same checksum, so the tail is still tied to the complete file and not
    // to its own 2000 bytes.
    EXPECT_EQ(log[0].param("sha1"), log[1].param("sha1"));
}

TEST_F(Files, PushResumedByChunks)
{
    std::string file = bytes_of(5000, 3);
    partial(2048, "chunk");
    ASSERT_EQ(1, push(file));
    EXPECT_EQ(file, stored());
    auto log = requests();
    // Chunks count from 1, and the 2048 bytes kept make up the first. After the whole push come
    // chunk 2, bytes 2048 to 4095, and chunk 3, the last 904 bytes from 4096.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("2", log[1].param("chunk_num"));
    EXPECT_EQ(file.substr(2048, 2048), log[1].body);
    EXPECT_EQ("3", log[2].param("chunk_num"));
    EXPECT_EQ(file.substr(4096), log[2].body);

    // The server refuses a chunk: the push stops at once.
    kdserver_clear_requests(server);
    partial(2048, "chunk");
    fault("volume_measurements_2k_chunk", kdserver_fault_kind::retry, "", "chunk failed");
    EXPECT_EQ(0, push(bytes_of(5000, 4)));
    // The whole push and chunk 2 were sent; chunk 3 never followed. The earlier file is still the
    // stored one, so a broken push does not replace it.
    EXPECT_EQ(2u, requests().size());
    EXPECT_EQ(file, stored());
}

TEST_F(Files, PartialSizesThatSendNoTail)
{
    std::string file = bytes_of(5000, 5);
    // Nothing kept, everything kept, and more kept than was sent. The remainders would be 5000, 0
    // and -1000 bytes, and in each case the push returns 0 after its single request.
    for (int kept : {0, 5000, 6000}) {
        SCOPED_TRACE(kept);
        kdserver_clear_requests(server);
        partial(kept);
        EXPECT_EQ(0, push(file));
        EXPECT_EQ(std::vector<std::string>{"volume_measurements"}, verbs());
    }
    EXPECT_EQ("(none)", stored());
}

TEST_F(Files, PullKeepsTheFileUnlessAWholeNewOneArrives)
{
    std::string path = folder + "/meas_14_2.kdm";
    std::string server_copy = bytes_of(3000, 6);
    kdserver_put_file(server, kdserver_measurement_key(14, 2), server_copy);

    int length = 0;
    // The bytes come back in a block the caller must free, and the same bytes are written to the
    // path.
    char* contents = kds_pull_measurements(session, 2, 14, path.c_str(), &length, verb_parent());
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(server_copy, std::string(contents, (size_t)length));
    free(contents);
    EXPECT_EQ(server_copy, read_all(path));

    // Unchanged: the server answers 304 and the file stays.
    EXPECT_EQ(kendavor_script_success,
              kds_pull_measurements(session, 2, 14, path.c_str(), nullptr, verb_parent()));
    // Forty hex digits and the terminator.
    char sha1[41];
    util_sha1_hex(server_copy.data(), (uint32_t)server_copy.size(), sha1);
    // The checksum of the local file goes out with the request, which is how the server can tell
    // that its copy is the same.
    EXPECT_EQ(sha1, last_request().param("existing_sha1"));
    EXPECT_EQ(server_copy, read_all(path));

    // A damaged reply leaves the file byte for byte.
    kdserver_put_file(server, kdserver_measurement_key(14, 2), bytes_of(3000, 7));
    // The server's copy was changed just before, so it has to send a full reply, and that reply
    // carries a checksum that does not match its bytes.
    fault("volume_measurements", kdserver_fault_kind::wrong_sha1);
    EXPECT_EQ(nullptr, kds_pull_measurements(session, 2, 14, path.c_str(), nullptr, verb_parent()));
    EXPECT_EQ(server_copy, read_all(path));
}

TEST_F(Files, UploadRequestAnswers)
{
    kdserver_sheet sheet;
    sheet.volume_id = 3;
    sheet.sheet_id = 1;
    sheet.file_id = 70;
    sheet.upload_status = "waiting";
    kdserver_put_sheet(server, sheet);
    sheet.sheet_id = 2;
    sheet.file_id = 71;
    sheet.upload_status = "done";
    sheet.mtime = 1700000000;
    kdserver_put_sheet(server, sheet);

    // A positive result is the id to upload under, and 0 means the file is already there, the only
    // row with a time. The negatives differ: -1 for another client sending it, -2 for a missing or
    // unusable reply, -3 for a file the server does not know.
    struct {
        const char* name;
        int file_id;
        kdserver_fault_kind fault;
        const char* tag;
        const char* text;
        int result;
        int64_t mtime;
    } cases[] = {
        {"waiting", 70, kdserver_fault_kind::none, "", "", 70, 0},
        {"done", 71, kdserver_fault_kind::none, "", "", 0, 1700000000},
        {"unknown file", 99, kdserver_fault_kind::none, "", "", -3, 0},
        {"other first element", 70, kdserver_fault_kind::rename_tag, "upload_id", "other", -2, 0},
        {"negative upload id", 70, kdserver_fault_kind::set_tag, "upload_id", "-4", -2, 0},
        {"sent by another client", 70, kdserver_fault_kind::set_tag, "upload_id", "-1", -1, 0},
        {"no reply", 70, kdserver_fault_kind::server_error, "", "", -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kdserver_fault f;
        f.kind = c.fault;
        f.tag = c.tag;
        f.text = c.text;
        kdserver_set_fault(server, "upload_request", f);
        // Starting at -1 shows that the call sets the time to 0 itself, even in the rows that
        // fail.
        int64_t mtime = -1;
        EXPECT_EQ(c.result, kds_upload_request(session, c.file_id, 1, 0, &mtime));
        EXPECT_EQ(c.mtime, mtime);
        kdserver_clear_faults(server);
    }
    // Each row passed 1 and 0 after the file id, so the last logged request shows which element
    // each of them fills.
    auto body = last_body();
    EXPECT_EQ("1", kdserver_element(body, "want_secondary"));
    EXPECT_EQ("0", kdserver_element(body, "expecting_done"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Files, FileAddresses)
{
    kdserver_sheet sheet;
    sheet.volume_id = 3;
    sheet.sheet_id = 1;
    sheet.file_id = 70;
    sheet.file_size = 4321;
    sheet.mime_type = "image/tiff";
    sheet.file_sha = "0123456789abcdef0123456789abcdef01234567";
    kdserver_put_sheet(server, sheet);

    char sha1[41] = "", url[200] = "", response[100] = "";
    int32_t size = 0;
    ASSERT_EQ(1, kds_get_file_url(session, 3, 1, sha1, &size, url, sizeof url, response,
                                  sizeof response, verb_parent()));
    EXPECT_STREQ("0123456789abcdef0123456789abcdef01234567", sha1);
    EXPECT_EQ(4321, size);
    EXPECT_EQ(kdserver_origin(server) + "/files/70", std::string(url));

    // A file without a checksum on the server still has its address.
    sheet.sheet_id = 2;
    sheet.file_id = 71;
    sheet.file_sha = "";
    kdserver_put_sheet(server, sheet);
    ASSERT_EQ(1, kds_get_file_url(session, 3, 2, sha1, &size, url, sizeof url, response,
                                  sizeof response, verb_parent()));
    // The buffer still held the first sheet's checksum, so an empty string here means the call
    // cleared it.
    EXPECT_STREQ("", sha1);
    EXPECT_EQ(kdserver_origin(server) + "/files/71", std::string(url));

    EXPECT_EQ(0, kds_get_file_url(session, 3, 9, sha1, &size, url, sizeof url, response,
                                  sizeof response, verb_parent()));
    // The previous address is cleared as well, so a caller that misses the 0 does not go on with
    // the file of another sheet.
    EXPECT_STREQ("", url);
    EXPECT_STREQ("sheet not found", response);
    // An unknown sheet is told through the response text alone. A reply that lacks an element, as
    // in the next call, opens a box instead.
    EXPECT_TRUE(boxes().empty());

    fault("file_url", kdserver_fault_kind::drop_tag, "mime_type");
    EXPECT_EQ(0, kds_get_file_url(session, 3, 1, sha1, &size, url, sizeof url, response,
                                  sizeof response, verb_parent()));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Kendavor Retreive File", boxes()[0].caption);

    char* urls = kds_volume_sheet_urls(session, 3);
    ASSERT_NE(nullptr, urls);
    EXPECT_NE(nullptr, strstr(urls, "<file_id>70</file_id>"));
    free(urls);
}
