// Internet files through the file cache: freshness, If-Modified-Since,
// the 404 message, error pages, limited mode's scratch files, the repair
// of a too fine scan, the progress text and the speed-image service.
#include "tests/volume/files/sheet_files_fixture.h"

#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "tests/imaging/file_cache_test_clock.h"

#include <cstring>

namespace {

// Serves one small sheet and reads it back through the file cache. A test moves the test clock,
// changes what the server holds, and then compares three things: the bytes fetched, the requests
// the server logged and the message boxes shown.
class InternetFiles : public SheetFiles {
protected:
    void SetUp() override
    {
        SheetFiles::SetUp();
        sheet_bytes = g4_tiff_file(folder + "files/a101.tif", 120, 80, 200);
        kdserver_put_static(server, "/plans/A-101.tif", sheet_bytes, 1700000000);
        url = origin() + "/plans/A-101.tif";
    }

    // Returns the bytes of the file the call names, or "(none)" if the path is empty or no such
    // file exists. Both outcomes come back as strings, so a test can compare them in one line.
    std::string fetch(int64_t* file_time = nullptr, std::string* path_out = nullptr)
    {
        // The buffer starts filled, so a call that fails without clearing it shows up as "junk" in
        // path_out instead of passing for an empty path.
        char path[1024] = "junk";
        volume_get__internet_proj_url(session.get(), url.c_str(), url.c_str(), nullptr, path,
                                      sizeof path, file_time, 0, 0, frame, frame);
        if (path_out)
            *path_out = path;
        return path[0] && util_file_size(path) >= 0 ? kd_test_read_file(path) : "(none)";
    }

    std::string sheet_bytes;
    std::string url;
};

// A copy is fresh for 600 seconds: at age 599 no request goes out, at 600 the server is asked. A
// confirmation starts the age anew, so the fetch right after it is silent again.
TEST_F(InternetFiles, FreshCopiesCostNothingStaleOnesAreConfirmedOrReplaced)
{
    test_clock_scope clock(1750000000);
    int64_t file_time = 0;
    EXPECT_EQ(sheet_bytes, fetch(&file_time));
    EXPECT_EQ(1700000000, file_time);
    ASSERT_EQ(1u, file_gets().size());

    // Emptied so that the check below sees the second fetch alone.
    kdserver_clear_requests(server);
    test_clock_time() += 599;
    EXPECT_EQ(sheet_bytes, fetch());
    EXPECT_TRUE(kdserver_requests(server).empty());

    // Stale and unchanged: asked with If-Modified-Since, 304 confirms it.
    test_clock_time() += 1;
    // A full download would give the same bytes, so the header checked below is what shows that
    // the request was conditional.
    EXPECT_EQ(sheet_bytes, fetch());
    auto requests = kdserver_requests(server);
    ASSERT_EQ(1u, requests.size());
    // The header carries the server's file time, 1700000000, and not the time of the fetch, which
    // the clock puts at 1750000000.
    EXPECT_EQ("Tue, 14 Nov 2023 22:13:20 GMT", requests[0].header("If-Modified-Since"));
    kdserver_clear_requests(server);
    EXPECT_EQ(sheet_bytes, fetch());
    EXPECT_TRUE(kdserver_requests(server).empty());  // confirmed now

    // Stale and changed on the server: replaced.
    test_clock_time() += 600;
    // Size and file time both change: other dimensions give other bytes to compare, and the later
    // time makes the conditional request miss.
    std::string newer = g4_tiff_file(folder + "files/newer.tif", 140, 90, 200);
    kdserver_put_static(server, "/plans/A-101.tif", newer, 1700000500);
    EXPECT_EQ(newer, fetch(&file_time));
    EXPECT_EQ(1700000500, file_time);
}

// The two failures are told apart: a server error falls back on the cached bytes without a
// message, while a 404 gives no file even though a copy had been cached.
TEST_F(InternetFiles, AnErrorPageKeepsTheCachedCopyAndA404SaysTheProjectIsGone)
{
    test_clock_scope clock(1750000000);
    EXPECT_EQ(sheet_bytes, fetch());
    // 700 seconds is past the 600 second limit. With a younger copy the server would not be asked
    // and the fault would never be met.
    test_clock_time() += 700;
    set_fault("/plans/A-101.tif", kdserver_fault_kind::server_error, 1);
    EXPECT_EQ(sheet_bytes, fetch());
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    test_clock_time() += 700;
    kdserver_remove_static(server, "/plans/A-101.tif");
    std::string path;
    EXPECT_EQ("(none)", fetch(nullptr, &path));
    // The path must be cleared, so that a caller does not go on with the old cached copy.
    EXPECT_EQ("", path);
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("File not found on server. (Project no longer online.)",
              bridge_recorder_message_boxes()[0].message);
}

TEST_F(InternetFiles, LimitedModeUsesTheDownloadItselfAndDeletesItWithTheProject)
{
    session->kdv_limited = 1;
    // The size is picked to be over what the memory store takes, so the file on disk is the sole
    // copy.
    std::string big(100000000, 'k');
    kdserver_put_static(server, "/plans/huge.pdf", big, 1700000000);
    std::string huge_url = origin() + "/plans/huge.pdf";
    char path[1024] = "";
    volume_get__internet_proj_url(session.get(), huge_url.c_str(), huge_url.c_str(), nullptr,
                                  path, sizeof path, nullptr, 0, 0, frame, frame);
    ASSERT_STRNE("", path);
    EXPECT_EQ((long long)big.size(), util_file_size(path));
    EXPECT_EQ(0, session->mem_cache_count);  // too large for the memory store
    kdserver_remove_static(server, "/plans/huge.pdf");

    // The small sheet goes into the memory store and still has a path on disk, so the release
    // below has both kinds to deal with.
    std::string small_path;
    EXPECT_EQ(sheet_bytes, fetch(nullptr, &small_path));
    EXPECT_EQ(1, session->mem_cache_count);

    std::string huge_path = path;
    // Both paths were copied before this call, as the release deletes the files they name,
    // including that of the sheet also held in memory.
    volume_cache__release_project_files(session.get());
    EXPECT_EQ(-1, util_file_size(huge_path.c_str()));
    EXPECT_EQ(-1, util_file_size(small_path.c_str()));
}

// The repair runs as part of the fetch: the path handed back already names the reduced file. A
// scan of 1200 x 900 at 600 DPI keeps its paper size of 2 x 1.5 inches and comes down to 400 DPI.
TEST_F(InternetFiles, ATooFineScanIsReducedAndANonImageFailsTheCheck)
{
    std::string fine = g4_tiff_file(folder + "files/fine.tif", 1200, 900, 600);
    kdserver_put_static(server, "/plans/fine.tif", fine, 1700000000);
    url = origin() + "/plans/fine.tif";
    std::string path;
    // The returned bytes are ignored, since the reduction rewrites the file and they can't match
    // what the server holds.
    fetch(nullptr, &path);
    ASSERT_NE("", path);
    std::string info = kd_test_run("tiffinfo '" + path + "' 2>&1");
    // Reduced to the 400 DPI limit (the loader's rounding may give 399).
    EXPECT_TRUE(info.find("Resolution: 400, 400") != std::string::npos ||
                info.find("Resolution: 399, 399") != std::string::npos)
        << info;
    EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;

    // One file is no image at all; the other starts as a real TIFF but is cut to its first third,
    // so looking at the start alone would not refuse it.
    for (std::string bad : {std::string("<html><body>Sign in</body></html>"),
                            fine.substr(0, fine.size() / 3)}) {
        std::string bad_path = folder + "files/bad.tif";
        kd_test_write_file(bad_path, bad);
        char buffer[1024];
        util_strncpy(buffer, bad_path.c_str(), sizeof buffer);
        EXPECT_EQ(0, volume_get__fix_cache_file(session.get(), buffer, frame, frame));
    }
    // A missing file counts as nothing to fix and gives 1, unlike a damaged one, which gives 0.
    char missing[1024] = "/nonexistent/file.tif";
    EXPECT_EQ(1, volume_get__fix_cache_file_if_present(session.get(), missing, frame, frame));
}

// One mark stands for 110 KB: 109 KB gives none, 110 gives one and 16499 gives 149 (149.99 cut
// down). At 16500 the count would reach 150 and the running marker takes over. It is indented by
// two blanks for each unit of (percent x 4) mod 75: 1 percent gives 4 units and 8 blanks, 19
// percent gives 76 mod 75 = 1 unit and 2 blanks.
TEST(ProgressText, BarFromOneMarkAndRunningMarkerAboveTheLimit)
{
    const std::string start = "Downloading file from server ";
    struct {
        int total_kb;
        int percent;
        std::string text;
    } cases[] = {
        {109, 50, start},
        {110, 0, start + "="},
        {330, 50, start + "==--"},
        {16499, 100, start + std::string(149, '=')},
        {16500, 0, start + ">>>>>"},
        {16500, 1, start + std::string(8, ' ') + ">>>>>"},
        {20000, 19, start + std::string(2, ' ') + ">>>>>"},  // (19 x 4) mod 75 = 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total_kb);
        char text[801];
        volume_get__format_progress(c.total_kb, c.percent, text, sizeof text);
        EXPECT_EQ(c.text, text);
    }
}

TEST_F(InternetFiles, ProgressShowsInTheStatusBar)
{
    // 220 KB are two marks of 110 KB, and at 100 percent both are filled.
    volume_get__progress_text(frame, 220, 100);
    EXPECT_EQ("Downloading file from server ==", status_text());
}

// Sets up a session with one volume of one sheet and points it at the test server's speed service.
// The sheet's address, the cache prefix and the project's address hold "&", "?" or a blank, so a
// value sent without escaping would arrive damaged.
class SpeedService : public SheetFiles {
protected:
    void SetUp() override
    {
        SheetFiles::SetUp();
        util_strncpy(session->kdv_speed_script, (origin() + KDSERVER_SPEED_PATH).c_str(),
                     sizeof session->kdv_speed_script);
        util_strncpy(session->kdv_speed_kdvurl, "https://plans.example/job 7.kdv",
                     sizeof session->kdv_speed_kdvurl);
        util_strncpy(session->kdv_cache_prefix, "jobs/7&x=1", sizeof session->kdv_cache_prefix);
        volume.sheets = sheets;
        volume.sheet_count = 1;
        util_strncpy(sheets[0].source_url, "https://plans.example/A-101.tif?v=2&t=3",
                     sizeof sheets[0].source_url);
        session->kdv_volumes = &volume;
        session->kdv_volume_count = 1;
        session->kdv_loaded = 1;
        frame_record.volume_index = 0;
    }

    void TearDown() override
    {
        // The volume and its sheets are members of this fixture and not heap blocks, so the
        // session must let go of them before the base class takes it down.
        session->kdv_volumes = nullptr;
        session->kdv_volume_count = 0;
        SheetFiles::TearDown();
    }

    std::vector<std::string> ask()
    {
        // The buffers are left unset on purpose of no test: the call has to terminate all four
        // strings, even when there is no answer. The digest needs 64 characters and the
        // terminator.
        char full[2048], half[2048], quarter[2048], sha[65];
        volume_get__speed_urls(session.get(), &frame_record, 0, full, half, quarter, sha);
        return {full, half, quarter, sha};
    }

    volume_record volume{};
    sheet_record sheets[1]{};
    frame_info frame_record{};
};

TEST_F(SpeedService, AnswersAreReadInTheirOrderAndRemembered)
{
    const std::string sheet = "https://plans.example/A-101.tif?v=2&t=3";
    const std::string sha(64, 'e');
    // Where reading stops decides the result. Without a full size nothing is taken. A digest right
    // after the full size is read and cut to 64 characters, but after a half size without a
    // quarter size it is left out. A half size behind the quarter size is ignored. A full size
    // equal to the sheet's own address comes back empty, while the half size behind it still
    // counts.
    struct {
        std::string reply;
        std::vector<std::string> expected;
    } cases[] = {
        {"<full_res_url>F</full_res_url><half_res_url>H</half_res_url>"
         "<quarter_res_url>Q</quarter_res_url><full_res_sha2>" + sha + "</full_res_sha2>",
         {"F", "H", "Q", sha}},
        {"<full_res_url>F</full_res_url><quarter_res_url>Q</quarter_res_url>", {"F", "", "Q", ""}},
        {"<full_res_url>F</full_res_url><full_res_sha2>" + sha + "X</full_res_sha2>",
         {"F", "", "", sha}},
        {"<full_res_url>F</full_res_url><half_res_url>H</half_res_url>"
         "<full_res_sha2>" + sha + "</full_res_sha2>",
         {"F", "H", "", ""}},
        {"<full_res_url>F</full_res_url><quarter_res_url>Q</quarter_res_url>"
         "<half_res_url>H</half_res_url>",
         {"F", "", "Q", ""}},
        {"<full_res_url>" + sheet + "</full_res_url><half_res_url>H</half_res_url>",
         {"", "H", "", ""}},
        {"<half_res_url>H</half_res_url>", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // All cases ask for the same sheet, so a remembered answer would hide the next reply and
        // leave the request log empty.
        volume_get__forget_speed_answer();
        kdserver_set_speed_reply(server, sheet, c.reply);
        kdserver_clear_requests(server);
        EXPECT_EQ(c.expected, ask());
        auto requests = kdserver_requests(server);
        ASSERT_EQ(1u, requests.size());
        // Both values reach the service whole, however many "&" they hold.
        EXPECT_EQ(sheet, requests[0].param("file_url"));
        EXPECT_EQ("jobs/7&x=1", requests[0].param("cache_prefix"));
        // An unescaped prefix would put "&x=1" into the query as a parameter of its own.
        EXPECT_EQ(std::string::npos, requests[0].query.find("&x=1"));
    }

    // A complete answer is remembered for its sheet.
    volume_get__forget_speed_answer();
    // This reply has neither half size nor digest, so an answer can be remembered with two of its
    // four strings empty.
    kdserver_set_speed_reply(server, sheet, cases[1].reply);
    EXPECT_EQ(cases[1].expected, ask());
    kdserver_clear_requests(server);
    EXPECT_EQ(cases[1].expected, ask());
    EXPECT_TRUE(kdserver_requests(server).empty());
}

// No reply is set for the sheet, so a question is followed by a second request that names the
// project. The second round sends both again, which shows that the empty answer was not kept.
TEST_F(SpeedService, NotPreparedYetAsksOnceToPrepareAndRemembersNothing)
{
    for (int round = 0; round < 2; round++) {
        kdserver_clear_requests(server);
        EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), ask());
        auto requests = kdserver_requests(server);
        ASSERT_EQ(2u, requests.size());
        EXPECT_TRUE(requests[0].has_param("file_url"));
        EXPECT_EQ("https://plans.example/job 7.kdv", requests[1].param("kdvurl"));
    }
}

TEST_F(SpeedService, ElementsOutOfOrderStopTheReading)
{
    // Read in order this reply would give F and H, so the empty strings below come from the
    // swapped elements.
    kdserver_set_speed_reply(server, "https://plans.example/A-101.tif?v=2&t=3",
                             "<full_res_url>F</full_res_url><half_res_url>H</half_res_url>");
    set_fault(KDSERVER_SPEED_PATH, kdserver_fault_kind::out_of_order_tags, 1);
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), ask());
}

} // namespace
