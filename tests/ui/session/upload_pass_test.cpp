// One upload pass against the stand-in server: what each answer of the
// server does to the entry, its data copy, the cache and the server's copy.
#include "ui/session/upload_pass.h"
#include "ui/session/upload_queue.h"

#include "tests/ui/session/refused_port.h"
#include "tests/ui/session/server_fixture.h"

#include "core/util_file.h"

#include <optional>

namespace {

// The bytes every case queues. The other strings in the table differ from them, so their SHA-1
// differs too.
const std::string PASSED_UPLOAD_BYTES = "sheet bytes of a plan, not very long";

// Reads the queue anew and gives the state of entry n, or "gone" when no entry has that number. A
// queue file that was removed gives "gone" as well, because reading it yields no entries.
std::string state_of(const std::string& queue, int n)
{
    std::vector<upload_queue_entry> entries;
    upload__read_entries(queue.c_str(), &entries, nullptr);
    for (const upload_queue_entry& e : entries)
        if (e.n == n)
            return e.state;
    return "gone";
}

} // namespace

// Every case gets fresh folders and a fresh server, so its entry is always number 1, for file id
// 70. The order matters: the sheet is registered, the file is queued, then the copy or the
// server's answer is spoiled, and a single pass runs before the checks.
TEST(UploadPass, ServerAnswersMoveTheEntry)
{
    struct {
        const char* name;
        const char* server_status;      // "" = the server does not know the file
        std::string registered;         // the bytes the sheet was registered with
        bool remove_copy;               // the data copy vanished before the pass
        bool server_down;               // nothing listens at the entry's server
        kdserver_fault_kind fault;      // on upload_request
        // The return value of the single pass. In the table NO_CHANGE goes with the two cases that
        // got no usable answer and SET_ASIDE with the refused bytes; the rest are MOVED, even
        // where the entry only turns from waiting to loading.
        int outcome;
        const char* state;              // the entry afterwards
        int uploads;                    // write=file requests
        // This can be true without an upload: when the server already holds the same bytes, the
        // local copy still goes into the cache.
        bool cached;                    // the bytes reached the file cache
        bool kept;                      // the copy was moved aside
        const char* reported;           // the trace line of the fault, when kept
    } cases[] = {
        {"sent and finished", "waiting", PASSED_UPLOAD_BYTES, false, false, kdserver_fault_kind::none,
         UPLOAD_PASS_MOVED, "gone", 1, true, false, ""},
        {"server holds it already", "done", PASSED_UPLOAD_BYTES, false, false, kdserver_fault_kind::none,
         UPLOAD_PASS_MOVED, "gone", 0, true, false, ""},
        {"server holds other bytes", "done", "other bytes", false, false,
         kdserver_fault_kind::none, UPLOAD_PASS_MOVED, "gone", 0, false, true,
         "sha mis-match, file_id = 70"},
        {"unknown file id", "", PASSED_UPLOAD_BYTES, false, false, kdserver_fault_kind::none,
         UPLOAD_PASS_MOVED, "gone", 0, false, false, ""},
        {"another client sends it", "loading", PASSED_UPLOAD_BYTES, false, false, kdserver_fault_kind::none,
         UPLOAD_PASS_MOVED, "loading", 0, false, false, ""},
        {"no answer", "waiting", PASSED_UPLOAD_BYTES, false, false, kdserver_fault_kind::server_error,
         UPLOAD_PASS_NO_CHANGE, "waiting", 0, false, false, ""},
        {"connection refused", "waiting", PASSED_UPLOAD_BYTES, false, true, kdserver_fault_kind::none,
         UPLOAD_PASS_NO_CHANGE, "waiting", 0, false, false, ""},
        // Sending them again could never succeed: set aside at once.
        {"refused bytes", "waiting", "registered otherwise", false, false,
         kdserver_fault_kind::none, UPLOAD_PASS_SET_ASIDE, "gone", 1, false, true,
         "upload refused: SHA-1 or size mismatch, file_id = 70, copy kept aside"},
        {"copy vanished", "waiting", PASSED_UPLOAD_BYTES, true, false, kdserver_fault_kind::none,
         UPLOAD_PASS_MOVED, "gone", 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_folders f;
        server_account a(f.work);
        ASSERT_NE(nullptr, a.server);
        // Constructed only for the refused connection, and kept until the end of the round so that
        // it outlives the pass.
        std::optional<refused_port> down;
        if (c.server_down) {
            down.emplace();
            ASSERT_NE(0, down->port());
            // The address must change before same_account runs, so that the entry is queued for
            // the same server the pass works for. Otherwise the pass would skip the entry as
            // another account's and return UPLOAD_PASS_EMPTY instead of UPLOAD_PASS_NO_CHANGE.
            snprintf(a.record.server_origin, sizeof a.record.server_origin,
                     "http://127.0.0.1:%d", down->port());
        }
        same_account(f.session.get(), a.record);
        if (c.server_status[0])
            a.sheet(70, c.registered, c.server_status, 1700000000);
        ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("sheet.jpg", PASSED_UPLOAD_BYTES).c_str(), 70,
                                     7, 70, (int)PASSED_UPLOAD_BYTES.size()));
        // Done after the add, which made a whole copy, so the pass meets an entry whose data is
        // missing.
        if (c.remove_copy)
            util_unlink(upload__data_path(f.queue.c_str(), 1).c_str());
        kdserver_fault fault;
        fault.kind = c.fault;
        fault.count = 0;
        kdserver_set_fault(a.server, "upload_request", fault);

        // One call is enough to ask the server, send the bytes and finish the entry: the first
        // case goes from waiting to gone here.
        EXPECT_EQ(c.outcome, upload__process_queue(&a.record, "2.5.1", f.queue.c_str(),
                                                   f.cache.c_str()));
        EXPECT_EQ(c.state, state_of(f.queue, 1));
        EXPECT_EQ(c.uploads, a.count("file"));
        EXPECT_EQ(c.cached, folder_holds(f.cache, PASSED_UPLOAD_BYTES));
        // The name is built from the entry number 1 and the file id 70.
        std::string kept = f.queue + "kept_1_70.data";
        // Comparing the contents instead of testing for the file means a partial copy does not
        // count as kept.
        EXPECT_EQ(c.kept, kd_test_read_file(kept) == PASSED_UPLOAD_BYTES);
        if (c.kept) {
            EXPECT_NE(std::string::npos, kd_test_read_file(a.log_path).find(c.reported));
        }
        // An entry leaves with its copy, unless the copy was kept aside; an
        // entry that stays keeps its copy whole.
        const std::string copy = upload__data_path(f.queue.c_str(), 1);
        if (std::string(c.state) == "gone" && !c.kept) {
            EXPECT_EQ(-1, util_file_size(copy.c_str()));
        } else if (!c.kept) {
            EXPECT_EQ(PASSED_UPLOAD_BYTES, kd_test_read_file(copy));
        }
        // Only the first case has both. The refused bytes are uploaded too but never reach the
        // cache, and the server must not be expected to hold them.
        if (c.uploads && c.cached) {
            std::string stored;
            ASSERT_EQ(1, kdserver_get_file(a.server, kdserver_upload_key(70), &stored));
            EXPECT_EQ(kdserver_sha1_hex(PASSED_UPLOAD_BYTES), kdserver_sha1_hex(stored));
            EXPECT_EQ("done", a.status_of(70));
            // The upload went to the account script with the user's name.
            for (const kdserver_request& r : kdserver_requests(a.server))
                if (r.param("write") == "file") {
                    EXPECT_EQ("/account/kendavor.php", r.path);
                    EXPECT_EQ("ann", r.user);
                    EXPECT_EQ("2.5.1", r.param("kd_version"));
                    // The body is exactly as long as the file, so the bytes travel with nothing
                    // wrapped around them.
                    EXPECT_EQ(PASSED_UPLOAD_BYTES.size(), r.body_size);
                }
        }
    }
}

// Entry 1 (file 71) is loading and entry 2 (file 72) is waiting. The first pass takes 72 although
// it was queued later, the second takes 71, and the third finds the queue empty.
TEST(UploadPass, WaitingEntriesGoFirstAndLoadingOnesAskAsSecondary)
{
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    same_account(f.session.get(), a.record);
    a.sheet(71, "one", "loading");
    a.sheet(72, "two", "waiting");
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "one").c_str(), 71, 7, 71, 3));
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("b", "two").c_str(), 72, 7, 72, 3));
    // The last argument is the entry number, not the file id, so this marks file 71.
    upload__set_entry_status(f.queue.c_str(), "loading", 1);

    std::vector<std::string> asked;
    for (int pass = 0; pass < 3; pass++)
        upload__process_queue(&a.record, "2.5.1", f.queue.c_str(), f.cache.c_str());
    for (const kdserver_request& r : kdserver_requests(a.server))
        if (r.param("write") == "upload_request") {
            auto body = kdserver_body_elements(r.body);
            // Each request becomes the file id, a slash, then the two flags: "71/10" asks for file
            // 71 as secondary and does not yet expect it to be done.
            asked.push_back(kdserver_element(body, "file_id") + "/" +
                            kdserver_element(body, "want_secondary") +
                            kdserver_element(body, "expecting_done"));
        }
    // Each file is asked about twice, before its upload with expecting_done 0 and after it with 1.
    // File 71 was loading on the server as well, and asking as secondary is what lets this client
    // send it.
    EXPECT_EQ((std::vector<std::string>{"72/00", "72/01", "71/10", "71/11"}), asked);
    EXPECT_EQ("done", a.status_of(71));
    EXPECT_EQ("done", a.status_of(72));
    // The third pass found nothing and removed the queue file.
    EXPECT_EQ(-1, util_file_size(upload__queue_file(f.queue.c_str()).c_str()));
}

// The queue holds one entry, but it belongs to bob while the pass runs for ann. The pass must
// report an empty queue rather than an unchanged one, and must not touch the entry.
TEST(UploadPass, EntriesOfAnotherAccountAreLeftAlone)
{
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    same_account(f.session.get(), a.record);
    // Changed after same_account, so the entry differs from the record in the user name alone.
    free(f.session->user_name);
    f.session->user_name = strdup("bob");
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "one").c_str(), 71, 7, 71, 3));
    EXPECT_EQ(UPLOAD_PASS_EMPTY,
              upload__process_queue(&a.record, "2.5.1", f.queue.c_str(), f.cache.c_str()));
    // The server is not even asked about the other user's file.
    EXPECT_EQ(0, a.count("upload_request"));
    EXPECT_EQ("waiting", state_of(f.queue, 1));
}
