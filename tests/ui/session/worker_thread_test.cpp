// The upload thread for real: started, given a user, sending the queue to
// the stand-in server, paused (nested), stopped in a stalled upload and
// with the server down and up again. Every wait is bounded.
#include "ui/session/worker_thread.h"

#include "ui/session/thread_end_flag.h"
#include "ui/session/upload_glue.h"
#include "ui/session/upload_queue.h"

#include "tests/ui/session/refused_port.h"
#include "tests/ui/session/server_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/wait.h"

#include "core/report_log.h"
#include "core/util_file.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

namespace {

// Parses the queue afresh on each call, so tests can poll it while the upload thread is still
// taking entries out. Only the parsed entries decide the answer.
bool queue_empty(const std::string& queue)
{
    std::vector<upload_queue_entry> entries;
    upload__read_entries(queue.c_str(), &entries, nullptr);
    return entries.empty();
}

// A running upload thread over the fixture's folders, with short sleeps.
struct running_worker {
    // The tests learn that the thread has ended from this flag and not from `thread`, which
    // nothing here joins or deletes. The thread gets the pointer at construction, so the flag must
    // exist first.
    thread_end_flag* ended = thread_end_flag_new();
    WorkerThread* thread;
    bool stopped = false;

    // The sleep times are set before Run() so that the thread starts with them; folders and
    // connection reach it while it is already running. No user is given here: each test calls
    // m_set_user when it wants uploads to begin.
    running_worker(session_folders& f, const std::string& log)
    {
        thread = new WorkerThread(nullptr, ended);
        thread->idle_sleep_ms = 100;
        thread->worked_sleep_ms = 20;
        thread->backoff_max_ms = 400;
        EXPECT_EQ(wxTHREAD_NO_ERROR, thread->Run());
        thread->m_set_folders(wxString::FromUTF8(f.queue.c_str()),
                              wxString::FromUTF8(f.cache.c_str()));
        WorkerThread::m_set_connection(thread,
                                       curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt"),
                                       log.c_str(), "2.5.1");
    }
    // Asks the thread to end; the milliseconds it took, or -1 after 5 s.
    long long stop()
    {
        stopped = true;
        auto start = kd_test_clock::now();
        thread->m_request_stop();
        // The -1 keeps a timeout apart from a fast stop. A caller that checks only an upper bound
        // would take a thread that never ended for a quick one, so the result must also be tested
        // against 0.
        if (!kd_test_wait_for([&] { return thread_end_flag_is_set(ended); }, 5000))
            return -1;
        return kd_test_elapsed_ms(start);
    }
    // A failed ASSERT leaves the test body early, and this still asks the thread to end. Tests
    // declare the worker after its folders, so it is stopped before they are destroyed.
    ~running_worker()
    {
        if (!stopped)
            stop();
        thread_end_flag_release(ended);
    }
};

// How many requests the upload thread could not connect for, by its log.
int refusals(const std::string& log_path)
{
    // The whole log is read again on each call, so the count covers the run from its start.
    // CURLE_COULDNT_CONNECT is 7, so the text sought is "back from curl_http, rc = 7".
    const std::string log = kd_test_read_file(log_path);
    const std::string line = "back from curl_http, rc = " + std::to_string(CURLE_COULDNT_CONNECT);
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        count++;
    return count;
}

// Changes the test's own session; the tests pass it on to the worker with m_set_user. The old
// password is freed and replaced by a strdup copy, so whatever stands in session->password must
// come from malloc, while record.password may be a literal.
void give_user(session_info* session, const request_context& record)
{
    same_account(session, record);
    free(session->password);
    session->password = strdup(record.password);
    session->user_id = record.user_id;
}

void delay_uploads(kdserver* server, int milliseconds)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::delay;
    fault.delay_ms = milliseconds;
    fault.count = 0;
    kdserver_set_fault(server, "file", fault);
}

} // namespace

TEST(WorkerThread, WithoutAUserItOnlySleepsThenSendsTheQueueOnceGivenOne)
{
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    a.sheet(81, "first", "waiting");
    a.sheet(82, "second", "waiting");
    same_account(f.session.get(), a.record);
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "first").c_str(), 81, 7, 81, 5));
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("b", "second").c_str(), 82, 7, 82,
                                 6));

    running_worker w(f, a.log_path);
    // Four idle sleeps of 100 ms fit into this wait, so no requests means that the thread sends
    // nothing without a user, not that it had no time.
    wxMilliSleep(400);
    EXPECT_EQ(0u, kdserver_requests(a.server).size());
    wxString text = "x";
    w.thread->m_get_status_text(text);
    EXPECT_EQ("", text);

    // An empty password leaves it without credentials.
    give_user(f.session.get(), a.record);
    free(f.session->password);
    // Has to be heap memory, not the literal itself, because give_user frees it a few lines on.
    f.session->password = strdup("");
    w.thread->m_set_user(f.session.get());
    wxMilliSleep(300);
    EXPECT_EQ(0u, kdserver_requests(a.server).size());

    give_user(f.session.get(), a.record);
    w.thread->m_set_user(f.session.get());
    ASSERT_TRUE(kd_test_wait_for([&] { return a.status_of(82) == "done"; },
                                 KD_TEST_THREAD_WAIT_MS));
    // The server can show the sheet as done before the thread has finished its own side, so the
    // queue file gets a wait of its own, and so does the status text after it.
    ASSERT_TRUE(kd_test_wait_for([&] {
        return util_file_size(upload__queue_file(f.queue.c_str()).c_str()) == -1;
    }, KD_TEST_THREAD_WAIT_MS));
    ASSERT_TRUE(kd_test_wait_for([&] {
        w.thread->m_get_status_text(text);
        return text.empty();
    }, KD_TEST_THREAD_WAIT_MS));
    EXPECT_EQ("done", a.status_of(81));
    EXPECT_LE(0, w.stop());
}

TEST(WorkerThread, PausesNestAndAYieldingPauseWaitsForTheFileInProgress)
{
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    a.sheet(83, "slow", "waiting");
    give_user(f.session.get(), a.record);
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "slow").c_str(), 83, 7, 83, 4));
    delay_uploads(a.server, 2000);

    running_worker w(f, a.log_path);
    w.thread->m_set_user(f.session.get());
    ASSERT_TRUE(kd_test_wait_for([&] { return a.count("file") == 1; }, KD_TEST_THREAD_WAIT_MS));
    // All levels are switched on for the yield line looked for below. Between raising and
    // restoring the level there are only calls and an EXPECT, which does not return, so a failed
    // check still puts the old level back.
    int level = report__get_level();
    report__set_level_quiet(REPORT_LEVEL_ALL);
    EXPECT_EQ(0, w.thread->m_pause_uploads(true));   // returns once the file is done
    report__set_level_quiet(level);
    EXPECT_EQ("done", a.status_of(83));
    EXPECT_TRUE(queue_empty(f.queue));
    std::string log = kd_test_read_file(a.log_path);
    EXPECT_NE(std::string::npos, log.find("calling wxSafeYield (and 150ms sleep)"));

    // A second pause nests: one resume leaves the uploads paused.
    kdserver_clear_faults(a.server);
    a.sheet(84, "later", "waiting");
    // The first pause was never resumed, so the depth is now 2. The resume below takes it to 1,
    // which is still paused, and the later one to 0, when sheet 84 may go.
    EXPECT_EQ(0, w.thread->m_pause_uploads(true));
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("b", "later").c_str(), 84, 7, 84, 5));
    w.thread->m_resume_uploads();
    EXPECT_TRUE(w.thread->m_is_paused());
    wxMilliSleep(400);
    EXPECT_EQ("waiting", a.status_of(84));
    w.thread->m_resume_uploads();
    EXPECT_FALSE(w.thread->m_is_paused());
    ASSERT_TRUE(kd_test_wait_for([&] { return a.status_of(84) == "done"; },
                                 KD_TEST_THREAD_WAIT_MS));
}

TEST(WorkerThread, StopAndUnyieldingPauseAbortAStalledUploadAndKeepTheEntry)
{
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "pause");
        session_folders f;
        server_account a(f.work);
        ASSERT_NE(nullptr, a.server);
        a.sheet(85, "stalled", "waiting");
        give_user(f.session.get(), a.record);
        ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "stalled").c_str(), 85, 7,
                                     85, 7));
        // With the answer held back for 60 s, and stop() giving up after 5 s, a stop in time can
        // only come from cutting the transfer short.
        delay_uploads(a.server, 60000);

        running_worker w(f, a.log_path);
        w.thread->m_set_user(f.session.get());
        ASSERT_TRUE(kd_test_wait_for([&] { return a.count("file") == 1; }, KD_TEST_THREAD_WAIT_MS));
        wxMilliSleep(300);
        if (stop) {
            long long took = w.stop();
            EXPECT_GE(took, 0);
            EXPECT_LT(took, KD_TEST_ABORT_LIMIT_MS);
        } else {
            auto start = kd_test_clock::now();
            // Without yielding, the pause cuts the upload off and returns 1, where the pause that
            // let the file finish returned 0.
            EXPECT_EQ(1, w.thread->m_pause_uploads(false));
            EXPECT_LT(kd_test_elapsed_ms(start), KD_TEST_ABORT_LIMIT_MS);
        }
        // Neither way of aborting may cost the user the file: the entry stays queued and its copy
        // keeps all its bytes, ready for another try.
        EXPECT_FALSE(queue_empty(f.queue));
        EXPECT_EQ("stalled", kd_test_read_file(upload__data_path(f.queue.c_str(), 1)));
    }
}

// A copy the server refuses as not the registered file is sent once, kept
// aside, told to the user in one message, and the queue goes on.
TEST(WorkerThread, ARefusedCopyIsSetAsideToldOnceAndTheQueueGoesOn)
{
    session_folders f;
    server_account a(f.work);
    ASSERT_NE(nullptr, a.server);
    a.sheet(86, "the registered bytes", "waiting");
    a.sheet(87, "good", "waiting");
    give_user(f.session.get(), a.record);
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "other bytes").c_str(), 86, 7,
                                 86, 11));
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("b", "good").c_str(), 87, 7, 87, 4));

    running_worker w(f, a.log_path);
    w.thread->m_set_user(f.session.get());
    ASSERT_TRUE(kd_test_wait_for([&] {
        return util_file_size(upload__queue_file(f.queue.c_str()).c_str()) == -1;
    }, KD_TEST_THREAD_WAIT_MS));
    wxMilliSleep(300); // passes enough to send it again, were it still queued
    EXPECT_EQ("done", a.status_of(87));
    // One request for each of the two copies; a second try of the refused one would make it 3.
    EXPECT_EQ(2, a.count("file"));
    EXPECT_EQ("other bytes", kd_test_read_file(f.queue + "kept_1_86.data"));

    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "uploads");
    window->CreateStatusBar(3);
    frame_info frame{};
    frame.main_frame = window;
    bridge_recorder_reset();
    upload__show_status(w.thread, &frame, nullptr, nullptr);
    upload__show_status(w.thread, &frame, nullptr, nullptr);
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    const std::string& message = bridge_recorder_message_boxes()[0].message;
    EXPECT_EQ(0u, message.find("The server refused 1 uploaded sheet file(s)")) << message;
    EXPECT_NE(std::string::npos, message.find(f.queue)) << message;
    window->Destroy();
}

// Refused connections never take an entry out of the queue: it waits, copy
// and all, and goes once the server is up.
TEST(WorkerThread, ServerDownThenUpTheQueueWaitsAndThenGoes)
{
    session_folders f;
    refused_port down_port;
    const int port = down_port.port();
    ASSERT_NE(0, port);
    request_context down = {};
    util_strncpy(down.server_origin, ("http://127.0.0.1:" + std::to_string(port)).c_str(),
                 sizeof down.server_origin);
    down.user_name = (char*)"ann";
    down.password = (char*)"secret";
    down.user_id = 1;
    give_user(f.session.get(), down);
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("a", "patient").c_str(), 86, 7, 86,
                                 7));
    const std::string log = f.work + "progress_log.txt";
    const int level = report__get_level();
    report__set_level_quiet(REPORT_LEVEL_ALL); // the refusals are detail lines
    running_worker w(f, log);
    w.thread->m_set_user(f.session.get());
    // The result is not asserted here, because a fatal failure would return before the report
    // level is restored. An emptied queue ends the wait early, since the test has then already
    // failed.
    kd_test_wait_for([&] { return refusals(log) >= 3 || queue_empty(f.queue); },
                     KD_TEST_THREAD_WAIT_MS);
    report__set_level_quiet(level);
    ASSERT_FALSE(queue_empty(f.queue));
    EXPECT_GE(refusals(log), 3);
    EXPECT_EQ("patient", kd_test_read_file(upload__data_path(f.queue.c_str(), 1)));

    // The worker keeps the origin it got from m_set_user and is not given another, so the server
    // has to come up on the very port that refused it, which must be free by then, and with the
    // same user id 1.
    down_port.release();
    server_account up(f.work, port);
    ASSERT_NE(nullptr, up.server);
    ASSERT_EQ(1, up.record.user_id);
    up.sheet(86, "patient", "waiting");
    ASSERT_TRUE(kd_test_wait_for([&] { return up.status_of(86) == "done"; },
                                 KD_TEST_THREAD_WAIT_MS));
    ASSERT_TRUE(kd_test_wait_for([&] { return queue_empty(f.queue); }, KD_TEST_THREAD_WAIT_MS));
}
