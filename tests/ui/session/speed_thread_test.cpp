// The sheet-image thread for real: decoding real JPEG files, loading run
// images, saving copies, and downloading from the stand-in server into its
// six slots, with cancels, 404s, a take that gives up and a stop in a
// stalled download.
#include "ui/session/speed_thread.h"

#include "ui/session/thread_end_flag.h"

#include "tests/ui/session/server_fixture.h"
#include "tests/support/wait.h"

#include "core/util_file.h"
#include "imaging/jpeg_codec.h"
#include "imaging/rle_rgb_image.h"

#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

// A white JPEG of `width` x `height` at `dpi`; its path.
std::string write_jpeg(const std::string& path, int width, int height, int dpi)
{
    // Three bytes per pixel, matching the 24 bits passed below; 255 in each makes white.
    std::vector<unsigned char> pixels((size_t)width * height * 3, 255);
    EXPECT_EQ(1, c_jpeg_write_file(path.c_str(), width, height, dpi, pixels.data(), 24));
    return path;
}

// A sheet-image thread made but not yet running. Once asked to stop, a
// running thread may delete itself at any moment: it is never touched
// again.
struct speed_thread {
    // Tells when the thread has ended without touching the thread object, which may already have
    // deleted itself.
    thread_end_flag* ended = thread_end_flag_new();
    SpeedThread* thread;
    bool started = false;
    bool stopped = false;
    // Lent to the thread, which downloads with it; the destructor cleans it up only after the
    // thread was stopped or deleted.
    CURL* handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");

    explicit speed_thread(const std::string& folder)
    {
        thread = new SpeedThread(nullptr, ended, "2.5.1");
        // A short poll keeps the tests quick: a posted request is noticed within about 20 ms.
        thread->poll_ms = 20;
        SpeedThread::m_set_data_path(thread, wxString::FromUTF8(folder.c_str()));
        SpeedThread::m_set_connection(thread, handle, (folder + "progress_log.txt").c_str());
    }
    void run()
    {
        started = true;
        ASSERT_EQ(wxTHREAD_NO_ERROR, thread->Run());
    }
    long long stop()
    {
        // Set before the request, so the destructor will not call into the thread a second time,
        // even when the wait below runs out.
        stopped = true;
        auto start = kd_test_clock::now();
        thread->m_request_stop();
        // Returns -1 if the thread has not ended after five seconds, which callers tell from a
        // real time by checking for 0 or more.
        if (!kd_test_wait_for([&] { return thread_end_flag_is_set(ended); }, 5000))
            return -1;
        return kd_test_elapsed_ms(start);
    }
    ~speed_thread()
    {
        // A thread that never ran cannot delete itself or report its end, so both are done here.
        // One still running, as after a failed ASSERT, is stopped first, since it uses the handle
        // freed below.
        if (!started) {
            delete thread;
            thread_end_flag_set(ended);
        } else if (!stopped) {
            stop();
        }
        thread_end_flag_release(ended);
        curl_easy_cleanup(handle);
    }
};

// Takes the download queued under `key` and passes on only the outputs the tests look at. The
// bytes returned are the caller's to free(); null means that nothing came.
unsigned char* take(SpeedThread* thread, const char* key, int* size, std::string* out_key,
                    int* more = nullptr)
{
    char key_out[2048], url_out[2048], tag_out[5], id_out[41];
    long long mtime = 0;
    int more_flag = 0;
    unsigned char* bytes = thread->m_take_download(0, key, nullptr, key_out, sizeof key_out,
                                                   url_out, sizeof url_out, tag_out,
                                                   sizeof tag_out, id_out, size, &mtime, nullptr,
                                                   nullptr, &more_flag);
    if (out_key)
        *out_key = key_out;
    if (more)
        *more = more_flag;
    return bytes;
}

// Makes the server hold back its next `count` replies to `verb`. The request is recorded on
// arrival, so a test can see it in the server's count while the reply is still pending.
void delay_verb(kdserver* server, const char* verb, int milliseconds, int count)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::delay;
    fault.delay_ms = milliseconds;
    fault.count = count;
    kdserver_set_fault(server, verb, fault);
}

} // namespace

TEST(SpeedThread, HalfScaleDecodeHalvesTheDpiAndWritesADatedCopy)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    std::string source = write_jpeg(folder + "sheet.jpg", 400, 200, 300);
    // A fixed past date, so that the copy can only match it by being given the source's date, not
    // the time of writing.
    util_set_file_mtime(source.c_str(), 1600000000);
    std::string half = folder + "sheet.jpg.50";
    speed_thread t(folder);
    t.run();
    // At scale 2 the 400 x 200 sheet at 300 dpi becomes 200 x 100 at 150 dpi, so its size on paper
    // stays the same.
    t.thread->m_request_file(source.c_str(), 2, 2, half.c_str());

    // Asking for another path yields nothing and must leave the waiting request alone, as the take
    // below still needs it.
    EXPECT_EQ(nullptr, t.thread->m_take_image((folder + "other.jpg").c_str()));
    wxImage* image = nullptr;
    // m_take_image gives null until the image is decoded, so it is polled. The lambda keeps the
    // pointer, because a successful take hands the image over and cannot be repeated.
    ASSERT_TRUE(kd_test_wait_for([&] { return (image = t.thread->m_take_image(source.c_str())); },
                                 KD_TEST_THREAD_WAIT_MS));
    EXPECT_EQ(200, image->GetWidth());
    EXPECT_EQ(100, image->GetHeight());
    EXPECT_EQ(150, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTION));
    delete image;
    int mono = 0, width = 0, height = 0, dpi = 0;
    // Read without another wait: the copy has to be on disk by the time the image can be taken.
    ASSERT_EQ(1, c_jpeg_read_header(half.c_str(), &mono, &width, &height, &dpi));
    EXPECT_EQ(200, width);
    EXPECT_EQ(150, dpi);
    EXPECT_EQ(1600000000, util_file_mtime(half.c_str()));
    // Taken: the request is gone.
    EXPECT_EQ(nullptr, t.thread->m_take_image(source.c_str()));
}

TEST(SpeedThread, RasterLoadsAndBadFilesDropTheirRequests)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    std::string source = write_jpeg(folder + "sheet.jpg", 120, 80, 200);
    std::string bad = folder + "bad.jpg";
    kd_test_write_file(bad, "not a picture at all");
    speed_thread t(folder);
    t.run();

    t.thread->m_request_file(source.c_str(), 1, 1, nullptr);
    rle_rgb_image* raster = nullptr;
    ASSERT_TRUE(kd_test_wait_for([&] { return (raster = t.thread->m_take_raster(source.c_str())); },
                         KD_TEST_THREAD_WAIT_MS));
    // The first call releases what the image holds, the second the struct itself.
    rle_rgb_image_free(raster);
    free(raster);

    t.thread->m_request_file(bad.c_str(), 1, 2, nullptr);
    // A failed decode gives no signal to wait for, and a take before the decode would return null
    // too. The pause of 15 polls gives the thread time to try the file.
    wxMilliSleep(300);
    EXPECT_EQ(nullptr, t.thread->m_take_image(bad.c_str()));
}

TEST(SpeedThread, SaveWritesTheImageAsItWasWhenPosted)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    speed_thread t(folder);
    wxImage image(60, 40);
    memset(image.GetData(), 255, 60 * 40 * 3);
    std::string path = folder + "saved.jpg";
    // Posted before the thread runs, so the drawing below surely comes before the write; the white
    // pixels must have been copied at this call.
    t.thread->m_request_save_jpeg(&image, 96, path.c_str());
    // The caller goes on drawing into its image before the thread writes.
    memset(image.GetData(), 0, 60 * 40 * 3);
    t.run();
    ASSERT_TRUE(kd_test_wait_for([&] { return util_file_size(path.c_str()) > 0; },
                                 KD_TEST_THREAD_WAIT_MS));
    int mono = 0, width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = c_jpeg_read_file(path.c_str(), 1, &mono, &width, &height, &dpi, &bits);
    ASSERT_NE(nullptr, pixels);
    // JPEG is lossy, so white is tested with some room; the black drawn later would be near 0.
    EXPECT_GT(pixels[0], 200);   // white, as posted
    EXPECT_EQ(96, dpi);
    free(pixels);
}

TEST(SpeedThread, SixSlotsAndFailedDownloadsFreeTheirSlot)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    server_account a(folder);
    ASSERT_NE(nullptr, a.server);
    std::string origin = kdserver_origin(a.server);
    speed_thread t(folder);
    // All are queued before the thread starts, so no slot can come free in between: key0 to key5
    // fill the six, and key6 finds none.
    for (int i = 0; i < 7; i++) {
        std::string key = "key" + std::to_string(i);
        t.thread->m_queue_download(key.c_str(), (origin + "/kds/kendavor.php?read=echo").c_str(),
                                   nullptr, nullptr, 0);
    }
    t.thread->m_queue_download("gone", (origin + "/missing").c_str(), nullptr, nullptr, 0);
    t.run();
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        std::string key = "key" + std::to_string(i), got;
        int size = 0;
        // Each take also empties its slot, which makes room for the "gone" request queued again
        // further down.
        unsigned char* bytes = take(t.thread, key.c_str(), &size, &got);
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(key, got);
        EXPECT_NE(std::string::npos, std::string((char*)bytes, size).find("<success>"));
        free(bytes);
    }
    int size = 0;
    EXPECT_EQ(nullptr, take(t.thread, "key6", &size, nullptr));   // the seventh was dropped

    // A 404 frees its slot; the taker returns with nothing.
    t.thread->m_queue_download("gone", (origin + "/missing").c_str(), nullptr, nullptr, 0);
    auto start = kd_test_clock::now();
    EXPECT_EQ(nullptr, take(t.thread, "gone", &size, nullptr));
    EXPECT_LT(kd_test_elapsed_ms(start), 5000);
}

TEST(SpeedThread, AGivenUpTakeNeverHandsTheOldReplyToANewRequest)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    server_account a(folder);
    ASSERT_NE(nullptr, a.server);
    std::string origin = kdserver_origin(a.server);
    // The two addresses answer with different texts, so the bytes show which request a reply
    // belongs to.
    kdserver_set_version_reply(a.server, "the new request's bytes");
    delay_verb(a.server, "echo", 1500, 1);
    // Declared after the server, so destroyed first: the thread has ended before the server stops.
    speed_thread t(folder);
    // Each step is 100 ms, so the take gives up after 200 ms, long before the reply held back for
    // 1500 ms.
    t.thread->download_wait_steps = 2;
    t.run();

    t.thread->m_queue_download("sheet", (origin + "/kds/kendavor.php?read=echo").c_str(), nullptr,
                               nullptr, 0);
    // Makes sure the first download is really under way; one given up before it was sent would
    // leave no old reply to mix up.
    ASSERT_TRUE(kd_test_wait_for([&] { return a.count("echo") == 1; }, KD_TEST_THREAD_WAIT_MS));
    int size = 0;
    EXPECT_EQ(nullptr, take(t.thread, "sheet", &size, nullptr));   // gave up after 200 ms
    // Same key but another address, queued while the old reply is still on its way.
    t.thread->m_queue_download("sheet", (origin + "/kendavor_version/").c_str(), nullptr, nullptr,
                               0);
    t.thread->download_wait_steps = 100;
    unsigned char* bytes = nullptr;
    ASSERT_TRUE(kd_test_wait_for([&] { return (bytes = take(t.thread, "sheet", &size, nullptr)); },
                                 KD_TEST_THREAD_WAIT_MS));
    EXPECT_EQ("the new request's bytes", std::string((char*)bytes, size));
    free(bytes);
}

TEST(SpeedThread, CancelAndStopEndAStalledDownload)
{
    std::string folder = kd_test_make_dir("speed") + "/";
    server_account a(folder);
    ASSERT_NE(nullptr, a.server);
    std::string origin = kdserver_origin(a.server);
    // A minute is longer than every wait in this test, so only an abort can free the thread in
    // time.
    delay_verb(a.server, "echo", 60000, 1);
    speed_thread t(folder);
    t.run();
    t.thread->m_queue_download("stalled", (origin + "/kds/kendavor.php?read=echo").c_str(),
                               nullptr, nullptr, 0);
    ASSERT_TRUE(kd_test_wait_for([&] { return a.count("echo") == 1; }, KD_TEST_THREAD_WAIT_MS));
    t.thread->m_cancel_download(0);
    // The thread is free again: the next download arrives.
    kdserver_set_version_reply(a.server, "after the cancel");
    t.thread->m_queue_download("next", (origin + "/kendavor_version/").c_str(), nullptr, nullptr,
                               0);
    int size = 0;
    unsigned char* bytes = nullptr;
    auto start = kd_test_clock::now();
    ASSERT_TRUE(kd_test_wait_for([&] { return (bytes = take(t.thread, "next", &size, nullptr)); }, 8000));
    EXPECT_LT(kd_test_elapsed_ms(start), KD_TEST_ABORT_LIMIT_MS);
    free(bytes);

    // The first delay was for one request and is used up, so it is set again.
    delay_verb(a.server, "echo", 60000, 1);
    t.thread->m_queue_download("stalled", (origin + "/kds/kendavor.php?read=echo").c_str(),
                               nullptr, nullptr, 0);
    // The server still counts the cancelled request, so the second arrival makes 2.
    ASSERT_TRUE(kd_test_wait_for([&] { return a.count("echo") == 2; }, KD_TEST_THREAD_WAIT_MS));
    // Stopped here rather than by the destructor, to measure the time; -1 would mean that it did
    // not end.
    long long took = t.stop();
    EXPECT_GE(took, 0);
    EXPECT_LT(took, KD_TEST_ABORT_LIMIT_MS);
}
