#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/report_status.h"
#include "core/util_config.h"
#include "core/util_day_start.h"

#include "tests/support/test_env.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fallback text tells a missing key from one that holds an empty text, which matters where a
// test expects "".
std::string read_text(wxConfigBase* config, const char* key)
{
    char text[4096];
    util_wx_config_read_text(config, key, text, sizeof text, "<absent>");
    return text;
}

// Splits at line feeds. A line feed at the end adds no empty last line, so "a\nb\n" gives two
// lines, while "a\n\nb" gives three with an empty one in the middle.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // For a last line without a line feed this moves one past the size, which ends the loop.
        start = end + 1;
    }
    return lines;
}

// A file of `size` bytes whose every byte tells its position, so a cut in
// the wrong place shows.
std::string numbered_bytes(size_t size)
{
    std::string bytes(size, 0);
    // Stepping by 7 alone would repeat every 26 bytes, so i / 26 shifts each run by one letter:
    // byte 0 is 'A' and byte 26 is 'B'. The pattern as a whole repeats after 676 bytes.
    for (size_t i = 0; i < size; i++)
        bytes[i] = (char)('A' + (i * 7 + i / 26) % 26);
    return bytes;
}

// Picks the reporting requests out of everything the server received and keeps their order, which
// the tests rely on when they index the result.
std::vector<kdserver_request> trouble_requests(kdserver* server)
{
    std::vector<kdserver_request> found;
    for (const auto& r : kdserver_requests(server))
        if (r.path == "/trouble/")
            found.push_back(r);
    return found;
}

} // namespace

// Adds a configuration file to the server fixture, which supplies the folder, the log path, the
// request handle and the context. The file lies in the test's own folder, so the user's settings
// are not touched.
class RunStatus : public StandInServer {
protected:
    void SetUp() override
    {
        // The base goes first, because the folder and the server origin used below come from it.
        StandInServer::SetUp();
        config_path = folder + "/Kendavor.conf";
        config.reset(new wxFileConfig("Kendavor", "Tollbrook LLC",
                                      wxString::FromUTF8(config_path.c_str()), wxEmptyString,
                                      wxCONFIG_USE_LOCAL_FILE));
        // report__session_start is given no origin as an argument. It finds the server through
        // this key, and the tests without a server empty it.
        util_wx_config_write_text(config.get(), "/Server/Origin", context.server_origin);
        saved_level = report__get_level();
    }

    void TearDown() override
    {
        // The level belongs to the process and not to the fixture, so a test that changes it would
        // otherwise affect those that follow.
        report__set_level_quiet(saved_level);
        // A wxFileConfig writes unsaved changes when it is destroyed, so it has to go before the
        // base fixture is torn down.
        config.reset();
        StandInServer::TearDown();
    }

    // What another process would read from the configuration file now.
    std::string on_disk(const char* key)
    {
        // A second object parses the file afresh. Asking the fixture's own object would also
        // return values that are still in memory and not yet written.
        wxFileConfig other("Kendavor", "Tollbrook LLC", wxString::FromUTF8(config_path.c_str()),
                           wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        return read_text(&other, key);
    }

    std::string config_path;
    std::unique_ptr<wxFileConfig> config;
    int saved_level = REPORT_LEVEL_MEDIUM;
};

TEST_F(RunStatus, StatusWritesReachTheFileAtOnce)
{
    // The folder name has accented letters in UTF-8, so the check also covers the conversion to
    // wide text and back.
    report__status_measurement_open(config.get(), "/p/\xc3\xa9t\xc3\xa9/meas_3_1.txt");
    EXPECT_EQ("/p/\xc3\xa9t\xc3\xa9/meas_3_1.txt", on_disk("/Status/Measurement_Loaded"));
    // Closing sets the key to an empty text and does not delete it; a deleted key would read as
    // "<absent>".
    report__status_measurement_closed(config.get());
    EXPECT_EQ("", on_disk("/Status/Measurement_Loaded"));

    report__status_importing(config.get(), log_path.c_str(), "/docs/plan.pdf");
    EXPECT_EQ("/docs/plan.pdf", on_disk("/Status/Loading_File"));
    report__status_imported(config.get(), log_path.c_str(), "/docs/plan.pdf");
    EXPECT_EQ("", on_disk("/Status/Loading_File"));
    EXPECT_EQ("Importing file: /docs/plan.pdf\nDone Importing file: /docs/plan.pdf\n",
              kd_test_read_file(log_path));
}

// No state has been stored yet, so the log found here is not taken for that of a crashed run: it
// is not copied or sent, and the new log replaces it. The count of five lines shows that nothing
// of the old text is left.
TEST_F(RunStatus, FirstRunOnlyStartsTheLog)
{
    ASSERT_TRUE(kd_test_write_file(log_path, "left from before\n"));
    report__session_start(config.get(), handle, log_path.c_str(), "2.5.1");

    EXPECT_TRUE(kdserver_requests(server).empty());
    EXPECT_EQ("Running", on_disk("/Status/State"));
    EXPECT_FALSE(std::filesystem::exists(log_path + ".crash"));
    auto lines = lines_of(kd_test_read_file(log_path));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("Kendavor Estimator for Linux", lines[0]);
    EXPECT_EQ("version: 2.5.1", lines[1]);
    EXPECT_EQ(0u, lines[2].find("Os Linux "));
    EXPECT_NE(std::string::npos, lines[2].find(", Ver: "));
    // These sizes are those of 64-bit Linux, where long has 8 bytes.
    EXPECT_EQ("char 1, int 4, long 8, long long 8, ptr 8", lines[3]);
    EXPECT_EQ(0u, lines[4].find("Started: 20"));
    // "Started: " takes 9 characters and the date and time 19, which makes 28.
    EXPECT_EQ(28u, lines[4].size()); // "Started: YYYY-MM-DD HH:MM:SS"
}

TEST_F(RunStatus, ACrashedRunIsSentAsACrashReport)
{
    std::string measurement = folder + "/meas_3_1.txt";
    // One byte more than the largest log that is sent uncut, so the cut is made with the smallest
    // possible size.
    std::string log_bytes = numbered_bytes(50001);
    ASSERT_TRUE(kd_test_write_file(log_path, log_bytes));
    ASSERT_TRUE(kd_test_write_file(measurement, "measurements\n"));
    ASSERT_TRUE(kd_test_write_file(measurement + ".back", "older measurements\n"));
    std::string imported = folder + "/plan.pdf";
    ASSERT_TRUE(kd_test_write_file(imported, "%PDF-1.4\n"));
    // A state still at "Running" when a session starts is what marks the previous run as crashed,
    // since a normal end sets "Exited".
    util_wx_config_write_text(config.get(), "/Status/State", "Running");
    util_wx_config_write_text(config.get(), "/Status/Measurement_Loaded", measurement.c_str());
    util_wx_config_write_text(config.get(), "/Status/Loading_File", imported.c_str());

    report__session_start(config.get(), handle, log_path.c_str(), "2.5.1");

    // The crashed run's log has to be copied before the new session starts its own log under the
    // same path. The copy is complete; the cut applies to the upload alone.
    EXPECT_EQ(log_bytes, kd_test_read_file(log_path + ".crash"));
    EXPECT_EQ("measurements\n", kd_test_read_file(measurement + ".pre_crash"));
    EXPECT_EQ("older measurements\n", kd_test_read_file(measurement + ".back.pre_crash"));

    auto requests = trouble_requests(server);
    // One request opens the report, and one follows for each of the log, the measurement file and
    // its backup.
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ("1", requests[0].param("crash"));
    EXPECT_EQ("2.5.1", requests[0].param("kd_version"));
    EXPECT_EQ("linux", requests[0].param("kendavor-platform"));
    // The server chooses the id, so the test reads it from the first upload and then expects the
    // same id in the others.
    std::string crash_id = requests[1].param("crash_id");
    EXPECT_GT(atoi(crash_id.c_str()), 0);
    struct {
        const char* kind;
        std::string body;
    } uploads[] = {
        {"progress_log",
         log_bytes.substr(0, 15000) + "\n\nMiddle Removed\n\n" + log_bytes.substr(50001 - 40000)},
        {"measurement_file", "measurements\n"},
        {"measurement_back", "older measurements\n"},
    };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(uploads[i].kind);
        // Index 0 is the opening request, so upload i is found at i + 1.
        const kdserver_request& r = requests[(size_t)i + 1];
        EXPECT_EQ("POST", r.method);
        EXPECT_EQ("1", r.param("crash_upload"));
        EXPECT_EQ(uploads[i].kind, r.param("upload_what"));
        EXPECT_EQ(crash_id, r.param("crash_id"));
        EXPECT_EQ(uploads[i].body, r.body);
    }
    // 15000 bytes, 18 for the marker and 40000 bytes. For a log of 50001 bytes the two parts
    // overlap: the tail starts at 10001, so 4999 bytes are sent twice and the body is longer than
    // the log.
    EXPECT_EQ(55018u, requests[1].body.size());

    EXPECT_EQ("", on_disk("/Status/Loading_File"));
    // After a crash the report setting is stored as 2, with the start of the next day as the time
    // in ReportHighUntil.
    EXPECT_EQ("2", on_disk("/DebugSettings/ReportSetting"));
    EXPECT_EQ(std::to_string(util_tomorrow_start()), on_disk("/DebugSettings/ReportHighUntil"));
    EXPECT_EQ("Running", on_disk("/Status/State"));
    EXPECT_EQ(0u, kd_test_read_file(log_path).find("Kendavor Estimator for Linux\n"));
}

// With an empty origin the local half of the crash handling still runs: the log is copied and the
// report setting is changed. The name of the file being imported stays in the settings, whereas a
// report that was sent clears it.
TEST_F(RunStatus, ACrashWithNoServerKeepsItsCopies)
{
    util_wx_config_write_text(config.get(), "/Server/Origin", "");
    ASSERT_TRUE(kd_test_write_file(log_path, "the crashed run\n"));
    std::string imported = folder + "/plan.pdf";
    ASSERT_TRUE(kd_test_write_file(imported, "%PDF-1.4\n"));
    util_wx_config_write_text(config.get(), "/Status/State", "Running");
    util_wx_config_write_text(config.get(), "/Status/Loading_File", imported.c_str());

    report__session_start(config.get(), handle, log_path.c_str(), "2.5.1");

    EXPECT_TRUE(kdserver_requests(server).empty());
    EXPECT_EQ("the crashed run\n", kd_test_read_file(log_path + ".crash"));
    EXPECT_EQ(imported, on_disk("/Status/Loading_File"));
    EXPECT_EQ("2", on_disk("/DebugSettings/ReportSetting"));
}

// An empty file must still be copied. Were it skipped, the older copy would stay and pass for that
// of the latest crash.
TEST_F(RunStatus, EmptyFilesOfACrashedRunReplaceOlderCopies)
{
    util_wx_config_write_text(config.get(), "/Server/Origin", "");
    std::string measurement = folder + "/meas_1_1.txt";
    ASSERT_TRUE(kd_test_write_file(log_path, ""));
    ASSERT_TRUE(kd_test_write_file(log_path + ".crash", "an older crash\n"));
    ASSERT_TRUE(kd_test_write_file(measurement, ""));
    ASSERT_TRUE(kd_test_write_file(measurement + ".pre_crash", "older measurements\n"));
    util_wx_config_write_text(config.get(), "/Status/State", "Running");
    util_wx_config_write_text(config.get(), "/Status/Measurement_Loaded", measurement.c_str());

    report__session_start(config.get(), handle, log_path.c_str(), "2.5.1");

    // A missing file reads as empty text too, so the comparison alone would not show that the copy
    // exists.
    EXPECT_TRUE(std::filesystem::exists(log_path + ".crash"));
    EXPECT_EQ("", kd_test_read_file(log_path + ".crash"));
    EXPECT_EQ("", kd_test_read_file(measurement + ".pre_crash"));
    // The measurement had no backup, and none is made up for it.
    EXPECT_FALSE(std::filesystem::exists(measurement + ".back.pre_crash"));
}

// A working server gives an id above 0. Each kind of failed reply gives 0, whether the connection
// breaks or a page arrives that is not the expected reply, and so does an empty origin.
TEST_F(RunStatus, CrashOpenReadsOnlyAReportedReply)
{
    EXPECT_GT(report__crash_open(handle, context.server_origin, "2.5.1"), 0);
    kdserver_fault_kind refusals[] = {kdserver_fault_kind::html_page,
                                      kdserver_fault_kind::error_reply,
                                      kdserver_fault_kind::server_error,
                                      kdserver_fault_kind::dropped_connection};
    for (auto kind : refusals) {
        // A scoped enum has no conversion to a printable type, hence the cast.
        SCOPED_TRACE((int)kind);
        kdserver_fault fault;
        fault.kind = kind;
        kdserver_set_fault(server, "/trouble/", fault);
        EXPECT_EQ(0, report__crash_open(handle, context.server_origin, "2.5.1"));
    }
    EXPECT_EQ(0, report__crash_open(handle, "", "2.5.1"));
}

TEST(CrashOpenReply, OnlyAReportedLineFollowedByANumberGivesAnId)
{
    // The first line must be exactly "reported", in lower case and ended by a bare line feed, so a
    // space or a carriage return before it gives 0. The number may have spaces or a plus sign in
    // front and other text behind. 99999999999 does not fit an int and gives 0 rather than a
    // wrapped value.
    struct {
        const char* reply;
        int id;
    } cases[] = {
        {"reported\n123", 123},
        {"reported\n  42 and more", 42},
        {"reported\n+7\n", 7},
        {"reported123", 0},
        {"reported", 0},
        {"reported\n", 0},
        {"reported\nabc", 0},
        {"Reported\n5", 0},
        {"reported \n5", 0},
        {"reported\r\n5", 0},
        {"error", 0},
        {"reported\n99999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(c.id, report__crash_id_of_reply(c.reply));
    }
    EXPECT_EQ(0, report__crash_id_of_reply(nullptr));
}

TEST_F(RunStatus, UploadsCutLargeFilesInTheMiddle)
{
    // Files of 2 GiB and more are sparse: only their first 15,000 and last
    // 40,000 bytes are written. Sent whole, such a file would not fit one
    // request, so nothing is sent.
    const long long giant = (2LL << 30) + 7;
    // Up to 50000 bytes go out uncut, and one more byte brings the cut unless the whole file is
    // asked for. An empty file is still sent, as a request with an empty body.
    struct {
        long long size;
        int whole;
        long long sent;  // -1: no request
    } cases[] = {
        {50000, 0, 50000},
        {50001, 0, 55018},
        {50001, 1, 50001},
        {0, 0, 0},
        {giant, 0, 55018},
        {giant, 1, -1},
    };
    int crash_id = report__crash_open(handle, context.server_origin, "2.5.1");
    ASSERT_GT(crash_id, 0);
    std::string path = folder + "/upload.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.whole ? " whole" : ""));
        std::string head, tail;
        if (c.size < giant) {
            head = numbered_bytes((size_t)c.size);
            ASSERT_TRUE(kd_test_write_file(path, head));
            tail = head;
        } else {
            // The pattern covers just the bytes that will be sent: 15000 for the start of the file
            // and 40000 for its end.
            std::string bytes = numbered_bytes(55000);
            head = bytes.substr(0, 15000);
            tail = bytes.substr(15000);
            std::filesystem::remove(path);
            ASSERT_TRUE(kd_test_write_file(path, head));
            // Growing the file this way leaves a gap that reads as zeros, so a cut in the wrong
            // place would bring zeros into the body.
            std::filesystem::resize_file(path, (uintmax_t)c.size);
            // "r+b" keeps the contents; opening with "wb" would empty the file again.
            FILE* file = fopen(path.c_str(), "r+b");
            ASSERT_NE(nullptr, file);
            ASSERT_EQ(0, fseeko(file, (off_t)(c.size - 40000), SEEK_SET));
            ASSERT_EQ(40000u, fwrite(tail.data(), 1, tail.size(), file));
            ASSERT_EQ(0, fclose(file));
        }
        // Drops the requests of the opening and of earlier cases, so the count below belongs to
        // this upload.
        kdserver_clear_requests(server);
        report__crash_upload(handle, context.server_origin, path.c_str(), "progress_log", c.whole,
                             crash_id, "2.5.1");
        if (c.sent < 0) {
            EXPECT_TRUE(kdserver_requests(server).empty());
            continue;
        }
        ASSERT_EQ(1u, kdserver_requests(server).size());
        std::string body = last_request().body;
        EXPECT_EQ((size_t)c.sent, body.size());
        if (c.sent == 55018) {
            EXPECT_EQ(head.substr(0, 15000), body.substr(0, 15000));
            // The marker is 18 characters long, 14 for the words and 4 line feeds, so the tail
            // starts at 15018.
            EXPECT_EQ("\n\nMiddle Removed\n\n", body.substr(15000, 18));
            EXPECT_EQ(tail.substr(tail.size() - 40000), body.substr(15018));
        } else {
            EXPECT_EQ(head, body);
        }
    }
    std::filesystem::remove(path);
    kdserver_clear_requests(server);
    // A missing file sends no request at all, unlike an empty one.
    report__crash_upload(handle, context.server_origin, (folder + "/missing").c_str(),
                         "progress_log", 0, crash_id, "2.5.1");
    EXPECT_TRUE(kdserver_requests(server).empty());
}

// One test, in a process of its own, because a reported problem stays
// reported for the whole run.
TEST_F(RunStatus, AProblemReportKeepsTheRunMarkedAsNotEnded)
{
    if (kd_test_in_own_process())
        return;
    util_wx_config_write_text(config.get(), "/Status/State", "Running");
    // No problem has been reported yet, so this is the normal end: the state becomes "Exited" and
    // the level goes back to writing everything.
    report__session_end(config.get(), log_path.c_str());
    EXPECT_EQ("Exited", on_disk("/Status/State"));
    EXPECT_EQ(0u, kd_test_read_file(log_path).find("Closed: 20"));
    EXPECT_EQ(REPORT_LEVEL_ALL, report__get_level());

    // At this level ordinary lines are dropped, yet the report below must reach the log and leave
    // the level as it found it.
    report__set_level_quiet(REPORT_LEVEL_NONE);
    util_wx_config_write_text(config.get(), "/Status/State", "Running");
    // The end above left "Exited" in the file, so "Running" is written out before the report is
    // made.
    util_wx_config_flush(config.get());
    const char* message = "Save failed & retried #2";
    report__issue(&context, message, 1, 0);
    EXPECT_EQ(REPORT_LEVEL_NONE, report__get_level());

    auto requests = trouble_requests(server);
    // The problem itself, then the opening of a crash report, then the log. The log goes last and
    // already contains the message.
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("1", requests[0].param("issue"));
    EXPECT_EQ(message, requests[0].param("message"));
    // The raw query is checked as well. Without the escapes, "&" would start a new parameter and
    // "#" would end the query, cutting the message short.
    EXPECT_NE(std::string::npos, requests[0].query.find("message=Save%20failed%20%26%20retried%20%232"));
    EXPECT_EQ("1", requests[1].param("crash"));
    EXPECT_EQ("progress_log", requests[2].param("upload_what"));
    EXPECT_NE(std::string::npos, requests[2].body.find(message));

    std::string log = kd_test_read_file(log_path);
    EXPECT_NE(std::string::npos, log.find("report__issue: (20"));
    EXPECT_NE(std::string::npos, log.find(std::string("\n") + message + "\nreport__issue sent\n"
                                          "not actual crash, log with issue_report\n"));

    std::string reported;
    EXPECT_TRUE(report__issue_reported(&reported));
    EXPECT_EQ(message, reported);
    // After a reported problem the same call leaves the state at "Running". The next start then
    // treats this run as crashed and sends its log.
    report__session_end(config.get(), log_path.c_str());
    EXPECT_EQ("Running", on_disk("/Status/State"));
    log = kd_test_read_file(log_path);
    std::string ending = std::string("issue reported, delayed send (possible resend)\n"
                                     "repeat of message: ") + message + "\n";
    // Without this check a shorter log would make the subtraction below wrap round to a huge
    // offset.
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(ending, log.substr(log.size() - ending.size()));
}

// While a problem report waits for the server, other threads keep logging.
TEST_F(RunStatus, AProblemReportDoesNotHoldTheLogDuringItsRequest)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::delay;
    // Twice the limit checked below, so a line that had to wait for the request would clearly
    // exceed it.
    fault.delay_ms = 4000;
    kdserver_set_fault(server, "/trouble/", fault);

    // The reporting thread has its own handle, as every thread must.
    request_context reporter = context;
    reporter.curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    // Set by the reporting thread and read by this one, hence atomic.
    std::atomic<bool> report_done{false};
    std::thread thread([&] {
        report__issue(&reporter, "slow server", 0, 0);
        report_done = true;
    });
    // Waits up to two seconds for the request to arrive. The server lists it before the delay is
    // over, so from here on the reporter is known to be waiting.
    for (int i = 0; i < 200 && trouble_requests(server).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(trouble_requests(server).empty());

    // Held through the request, the lock would keep this line waiting for
    // the whole delay.
    auto before = std::chrono::steady_clock::now();
    report__log(log_path.c_str(), nullptr, 0, REPORT_TRACE, "written meanwhile", nullptr);
    auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    // Shows that the line was written while the request was still open. Had the report already
    // ended, the short wait would prove nothing.
    EXPECT_FALSE(report_done);
    // The thread uses the handle until it ends, so the handle is released after the join.
    thread.join();
    curl_easy_cleanup(reporter.curl);
    EXPECT_NE(std::string::npos, kd_test_read_file(log_path).find("written meanwhile"));
}
