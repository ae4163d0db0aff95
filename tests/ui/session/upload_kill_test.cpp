// A program killed with SIGKILL while it adds to the queue, while it sends
// a file and while it finishes one: after the restart every entry has its
// whole data copy, the queue file reads, and the bytes reach the server.
#include "ui/session/upload_pass.h"
#include "ui/session/upload_queue.h"

#include "tests/ui/session/server_fixture.h"

#include "core/util_file.h"

#include <wx/utils.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string KILLED_UPLOAD_BYTES(300000, 'k');

// Runs `work` in a child process, kills it after `delay_us`, waits for it.
template <typename Work>
void kill_during(int delay_us, Work work)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    usleep((useconds_t)delay_us);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// Every entry has its whole copy and the file reads independently.
void expect_whole_queue(const std::string& queue)
{
    auto q = read_queue_independently(queue);
    if (util_file_size(upload__queue_file(queue.c_str()).c_str()) >= 0)
        ASSERT_EQ(0u, q.count("!error")) << q["!error"];
    std::vector<upload_queue_entry> entries;
    ASSERT_TRUE(upload__read_entries(queue.c_str(), &entries, nullptr));
    for (const upload_queue_entry& e : entries) {
        SCOPED_TRACE(e.n);
        EXPECT_EQ(KILLED_UPLOAD_BYTES, kd_test_read_file(upload__data_path(queue.c_str(), e.n)));
    }
}

} // namespace

TEST(UploadKill, AddsKilledAtAnyPointLeaveWholeEntries)
{
    for (int delay_us : {500, 3000, 15000}) {
        for (int copy : {1, 0}) {
            SCOPED_TRACE(testing::Message() << delay_us << " us, copy " << copy);
            session_folders f;
            kill_during(delay_us, [&] {
                for (int i = 1;; i++) {
                    std::string source = f.file("source" + std::to_string(i), KILLED_UPLOAD_BYTES);
                    upload__add_file(f.session.get(), copy, source.c_str(), i, 7, i,
                                     (int)KILLED_UPLOAD_BYTES.size());
                }
            });
            expect_whole_queue(f.queue);
            // The next add after the restart goes on cleanly.
            ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("after", KILLED_UPLOAD_BYTES).c_str(), 999,
                                         7, 999, (int)KILLED_UPLOAD_BYTES.size()));
            expect_whole_queue(f.queue);
        }
    }
}

TEST(UploadKill, KilledMidUploadOrMidFinishTheBytesArriveAfterTheRestart)
{
    for (int delay_us : {-1, 2000, 10000}) {
        SCOPED_TRACE(delay_us);
        session_folders f;
        server_account a(f.work);
        ASSERT_NE(nullptr, a.server);
        same_account(f.session.get(), a.record);
        a.sheet(90, KILLED_UPLOAD_BYTES, "waiting");
        ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("sheet", KILLED_UPLOAD_BYTES).c_str(), 90, 7,
                                     90, (int)KILLED_UPLOAD_BYTES.size()));
        if (delay_us < 0) {
            // Killed while the server holds the upload's reply back.
            kdserver_fault fault;
            fault.kind = kdserver_fault_kind::delay;
            fault.delay_ms = 30000;
            kdserver_set_fault(a.server, "file", fault);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                CURL* handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
                a.record.curl = handle;
                upload__process_queue(&a.record, "2.5.1", f.queue.c_str(), f.cache.c_str());
                _exit(0);
            }
            for (int i = 0; i < 250 && a.count("file") == 0; i++)
                wxMilliSleep(20);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            kdserver_clear_faults(a.server);
        } else {
            kill_during(delay_us, [&] {
                CURL* handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
                a.record.curl = handle;
                for (;;)
                    upload__process_queue(&a.record, "2.5.1", f.queue.c_str(), f.cache.c_str());
            });
        }
        expect_whole_queue(f.queue);
        for (int pass = 0; pass < 6; pass++)
            upload__process_queue(&a.record, "2.5.1", f.queue.c_str(), f.cache.c_str());
        EXPECT_EQ("done", a.status_of(90));
        std::string stored;
        ASSERT_EQ(1, kdserver_get_file(a.server, kdserver_upload_key(90), &stored));
        EXPECT_EQ(KILLED_UPLOAD_BYTES.size(), stored.size());
        std::vector<upload_queue_entry> entries;
        upload__read_entries(f.queue.c_str(), &entries, nullptr);
        EXPECT_TRUE(entries.empty());
    }
}
