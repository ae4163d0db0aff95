// Several threads at once on the queue and on both background threads for
// a few seconds (KD_STRESS_SECONDS, 1 unless set; the ThreadSanitizer run
// uses 5): the queue file stays readable with whole copies, and both
// threads end when asked.
#include "ui/session/speed_thread.h"
#include "ui/session/thread_end_flag.h"
#include "ui/session/upload_queue.h"
#include "ui/session/worker_thread.h"

#include "tests/ui/session/server_fixture.h"

#include "core/util_file.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Three threads add files to one shared queue while a worker thread sends from it, and two more
// threads drive the speed thread's downloads and image requests. The main thread sleeps, then sets
// the shared flag that ends the five loops, joins them, and only then asks both background threads
// to stop. The queue folder is read back last, when nothing in the test adds to it any more.
TEST(ThreadStress, QueueAndBothThreadsFromSeveralThreads)
{
    // The toolkit keeps each thread's translation state in a list whose
    // lock it makes on the first translation of the process. The program's
    // main thread translates long before it starts a thread; so does the
    // test, or the lock would first be made while the threads run (a race
    // inside the toolkit, not in the code under test).
    wxGetTranslation("Kendavor");
    const char* seconds_text = getenv("KD_STRESS_SECONDS");
    int seconds = seconds_text ? atoi(seconds_text) : 1;
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    same_account(f.session.get(), a.record);
    // The field owns a heap string, so the old one is freed first and the new one comes from
    // strdup.
    free(f.session->password);
    f.session->password = strdup("secret");
    f.session->user_id = a.record.user_id;
    std::string origin = kdserver_origin(a.server);
    const std::string bytes(5000, 's');
    // The ids match the limit in the adding threads, so each file they queue is already registered
    // on the server with the same 5000 bytes.
    for (int id = 1; id <= 400; id++)
        a.sheet(id, bytes, "waiting");

    thread_end_flag* worker_end = thread_end_flag_new();
    WorkerThread* worker = new WorkerThread(nullptr, worker_end);
    // The sleep times are set before Run, while no other thread can be reading them.
    worker->idle_sleep_ms = 20;
    worker->worked_sleep_ms = 5;
    ASSERT_EQ(wxTHREAD_NO_ERROR, worker->Run());
    worker->m_set_folders(wxString::FromUTF8(f.queue.c_str()), wxString::FromUTF8(f.cache.c_str()));
    WorkerThread::m_set_connection(worker, curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt"),
                                   a.log_path.c_str(), "2.5.1");
    worker->m_set_user(f.session.get());

    thread_end_flag* speed_end = thread_end_flag_new();
    // The handle stays in a variable because the test frees it itself, after the wait for the end
    // flags.
    CURL* speed_handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    SpeedThread* speed = new SpeedThread(nullptr, speed_end, "2.5.1");
    speed->poll_ms = 5;
    speed->download_wait_steps = 3;
    ASSERT_EQ(wxTHREAD_NO_ERROR, speed->Run());
    SpeedThread::m_set_connection(speed, speed_handle, a.log_path.c_str());

    std::atomic<bool> done{false};
    std::atomic<int> next_id{1};
    std::vector<std::thread> threads;
    // Each adding thread gets a session of its own, but all three sessions point at the one queue
    // folder. The list is complete before the first thread starts, so no thread reads it while it
    // grows.
    std::vector<std::unique_ptr<session_folders>> owners;
    for (int t = 0; t < 3; t++) {
        owners.emplace_back(new session_folders());
        session_folders& own = *owners.back();
        util_strncpy(own.session->queue_path, f.queue.c_str(), sizeof own.session->queue_path);
        same_account(own.session.get(), a.record);
        own.file("source", bytes);
    }
    // The thread number is captured by value because the loop variable changes; the rest is
    // captured by reference and outlives the threads, which are joined below.
    for (int t = 0; t < 3; t++)
        threads.emplace_back([&, t] {
            session_folders& own = *owners[t];
            std::string source = own.work + "source";
            std::string text;
            while (!done) {
                // The atomic counter gives each id to one thread only. Once 400 are used up, a
                // thread leaves early without waiting for the flag.
                int id = next_id++;
                if (id > 400)
                    break;
                // The three threads do not wait for one another here, so one may resume uploads
                // while another is still adding.
                worker->m_pause_uploads(false);
                // The first 1 asks for a copy, which leaves the source in place for the next
                // round.
                upload__add_file(own.session.get(), 1, source.c_str(), id, 7, id,
                                 (int)bytes.size());
                worker->m_resume_uploads();
                upload__queue_summary(f.queue.c_str(), &text);
                // The id serves as an entry number here, and with three threads adding it need not
                // be the entry just made.
                if (t == 0)
                    upload__set_entry_status(f.queue.c_str(), "loading", id);
            }
        });
    for (int t = 0; t < 2; t++)
        threads.emplace_back([&, t] {
            std::string url = origin + "/kds/kendavor.php?read=echo";
            int round = 0;
            while (!done) {
                // Each thread cycles through four keys, k0_0 to k0_3 for the first, so the same
                // downloads are asked for again and again.
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(round++ % 4);
                speed->m_queue_download(key.c_str(), url.c_str(), nullptr, nullptr, 0);
                char k[2048], u[2048], tag[5], id[41];
                int size = 0, more = 0;
                long long mtime = 0;
                free(speed->m_take_download(round % 3 == 0, key.c_str(), nullptr, k, sizeof k, u,
                                            sizeof u, tag, sizeof tag, id, &size, &mtime, nullptr,
                                            nullptr, &more));
                if (round % 5 == 0)
                    speed->m_cancel_all_downloads();
                speed->m_request_file("/nonexistent.jpg", 2, 2, nullptr);
                delete speed->m_take_image("/nonexistent.jpg");
                speed->m_clear_requests();
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    done = true;
    for (std::thread& t : threads)
        t.join();

    worker->m_request_stop();
    speed->m_request_stop();
    // At most 250 waits of 20 ms, about 5 seconds, and fewer once both flags are set.
    for (int i = 0; i < 250 && !(thread_end_flag_is_set(worker_end) &&
                                 thread_end_flag_is_set(speed_end));
         i++)
        wxMilliSleep(20);
    EXPECT_TRUE(thread_end_flag_is_set(worker_end));
    EXPECT_TRUE(thread_end_flag_is_set(speed_end));
    thread_end_flag_release(worker_end);
    thread_end_flag_release(speed_end);
    curl_easy_cleanup(speed_handle);

    auto q = read_queue_independently(f.queue);
    // A missing file is no error: a pass that finds the queue empty removes it.
    if (util_file_size(upload__queue_file(f.queue.c_str()).c_str()) >= 0)
        EXPECT_EQ(0u, q.count("!error")) << q["!error"];
    std::vector<upload_queue_entry> entries;
    ASSERT_TRUE(upload__read_entries(f.queue.c_str(), &entries, nullptr));
    for (const upload_queue_entry& e : entries)
        EXPECT_EQ(bytes, kd_test_read_file(upload__data_path(f.queue.c_str(), e.n))) << e.n;
}
