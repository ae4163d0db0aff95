/*
 * Checks the progress log by writing to a private file and comparing the text that arrives there.
 * The level is shared by the whole process, so the fixture saves and restores it, and the tests
 * set the level they need before they log. Lines are appended, which is why the tables delete the
 * file before each case. The last test writes from several threads at once and then takes the file
 * apart line by line.
 */
#include "core/report_log.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

class TraceLog : public testing::Test {
protected:
    void SetUp() override
    {
        saved_level = report__get_level();
        log_path = kd_test_make_dir("log") + "/progress_log.txt";
    }
    // Without a path the level changes silently; with one, the call would write its own line to
    // that file.
    void TearDown() override { report__set_level(saved_level, nullptr); }

    std::string contents() const { return kd_test_read_file(log_path); }

    int saved_level = REPORT_LEVEL_MEDIUM;
    std::string log_path;
};

} // namespace

TEST_F(TraceLog, LineFormats)
{
    report__set_level(REPORT_LEVEL_ALL, nullptr);
    // Source and line number go together: without a source the number is dropped, and with one
    // even 0 is written. The comma appears when a message follows. The space before the extra text
    // stays even without a message, which gives " abc".
    struct {
        const char* source;
        int line;
        const char* message;
        const char* extra;
        const char* expected;
    } cases[] = {
        {"group", 104, "set_raw_quantities", nullptr, "group:104, set_raw_quantities\n"},
        {nullptr, 0, "Importing file:", "/plans/a.pdf", "Importing file: /plans/a.pdf\n"},
        {"vector", 633, nullptr, nullptr, "vector:633\n"},
        {nullptr, 0, nullptr, "abc", " abc\n"},
        {"image", 0, nullptr, nullptr, "image:0\n"},
        {"image", 12, "msg", "extra", "image:12, msg extra\n"},
        {nullptr, 0, nullptr, nullptr, "\n"},
        // A __FILE__ path gives the module's bare name, never the build path.
        {"/home/builder/kendavor/imaging/file_cache_disk.cpp", 376, "store", nullptr,
         "file_cache_disk:376, store\n"},
        {__FILE__, 7, nullptr, nullptr, "report_log_test:7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::remove(log_path.c_str());
        report__log(log_path.c_str(), c.source, c.line, REPORT_TRACE, c.message, c.extra);
        EXPECT_EQ(c.expected, contents());
    }
}

TEST_F(TraceLog, LevelsFilterLines)
{
    // The level is a threshold, and a higher value lets fewer lines through. The unnamed value 3
    // acts like medium here: detail lines are dropped and trace lines are kept.
    struct {
        int report_level;
        bool detail_written;
        bool trace_written;
    } cases[] = {
        {REPORT_LEVEL_ALL, true, true},
        {REPORT_LEVEL_MEDIUM, false, true},
        {3, false, true},
        {REPORT_LEVEL_NONE, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report_level);
        report__set_level(c.report_level, nullptr);
        EXPECT_EQ(c.report_level, report__get_level());
        std::remove(log_path.c_str());
        report__log(log_path.c_str(), nullptr, 0, REPORT_DETAIL, "detail", nullptr);
        report__log(log_path.c_str(), nullptr, 0, REPORT_TRACE, "trace", nullptr);
        std::string expected = std::string(c.detail_written ? "detail\n" : "") +
                               (c.trace_written ? "trace\n" : "");
        EXPECT_EQ(expected, contents());
    }
}

TEST_F(TraceLog, SettingTheLevelAlwaysWritesItsLine)
{
    struct {
        int level;
        const char* expected;
    } cases[] = {
        {10, "report_level set to = 10 (none, set by user)\n"},
        {5, "report_level set to = 5 (medium)\n"},
        {0, "report_level set to = 0 (all)\n"},
        {3, "report_level set to = 3\n"},
    };
    for (const auto& c : cases) {
        // Starts from the level that drops trace lines, so a line in the file shows that the
        // announcement does not go through the filter. This holds even for the change to 10
        // itself.
        report__set_level(REPORT_LEVEL_NONE, nullptr);
        std::remove(log_path.c_str());
        report__set_level(c.level, log_path.c_str());
        EXPECT_EQ(c.expected, contents());
    }
}

TEST_F(TraceLog, NoPathOrUnopenableFileWritesNothing)
{
    report__set_level(REPORT_LEVEL_ALL, nullptr);
    report__log(nullptr, "a", 1, REPORT_TRACE, "x", nullptr);
    report__log("", "a", 1, REPORT_TRACE, "x", nullptr);
    std::string missing_folder = kd_test_home() + "/no/such/folder/log.txt";
    report__log(missing_folder.c_str(), "a", 1, REPORT_TRACE, "x", nullptr);
    // The missing folder is not created for the log. Reading a file that does not exist gives an
    // empty text.
    EXPECT_EQ("", kd_test_read_file(missing_folder));
}

TEST_F(TraceLog, Stopwatches)
{
    report__set_level(REPORT_LEVEL_ALL, nullptr);
    // Stopwatch numbers 0 and 21 are out of range, so neither the start nor the delay writes a
    // line.
    report__stopwatch_start(log_path.c_str(), "bench", 7, REPORT_TRACE, 0);
    report__stopwatch_delay(log_path.c_str(), "bench", 8, REPORT_TRACE, 21);
    EXPECT_EQ("", contents());

    report__stopwatch_start(log_path.c_str(), "bench", 9, REPORT_TRACE, 3);
    report__stopwatch_delay(log_path.c_str(), "bench", 10, REPORT_TRACE, 3);
    std::string text = contents();
    // The measured time differs from run to run, so the comparison ends just before it.
    EXPECT_EQ(0u, text.find("bench:9, starting stopwatch 3\nbench:10, stopwatch 3 delay (millis): "));
    // The delay line carries its own line feed, so an empty line follows it.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ("\n\n", text.substr(text.size() - 2));

    // Below the level a stopwatch does nothing.
    report__set_level(REPORT_LEVEL_MEDIUM, nullptr);
    // Clears the lines of stopwatch 3, so an empty file afterwards speaks for stopwatch 4 alone.
    std::remove(log_path.c_str());
    report__stopwatch_start(log_path.c_str(), "bench", 11, REPORT_DETAIL, 4);
    EXPECT_EQ("", contents());
}

TEST_F(TraceLog, ConcurrentWritersNeverMixLines)
{
    report__set_level(REPORT_LEVEL_ALL, nullptr);
    const int threads = 8;
    const int lines_each = 400;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        // t is captured by value because the loop changes it while the threads run. The other
        // variables may be captured by reference, as they live until after the joins.
        workers.emplace_back([&, t] {
            // Each thread repeats a letter of its own 200 times, so a line made of two writers'
            // text fails the comparison below.
            std::string message(200, (char)('a' + t));
            for (int i = 0; i < lines_each; i++)
                report__log(log_path.c_str(), "thread", t, REPORT_TRACE, message.c_str(), nullptr);
        });
    }
    for (auto& w : workers)
        w.join();

    std::string text = contents();
    int counts[threads] = {0};
    size_t start = 0;
    int total = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ASSERT_NE(std::string::npos, end);
        std::string line = text.substr(start, end - start);
        ASSERT_EQ(0u, line.find("thread:"));
        // "thread:" has 7 characters, so index 7 holds the thread number. One digit is enough for
        // 8 threads.
        int t = line[7] - '0';
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        ASSERT_EQ("thread:" + std::to_string(t) + ", " + std::string(200, (char)('a' + t)), line);
        counts[t]++;
        total++;
        start = end + 1;
    }
    // 8 threads with 400 lines each make 3200. The counts per thread also catch a line lost by one
    // and doubled by another.
    EXPECT_EQ(threads * lines_each, total);
    for (int t = 0; t < threads; t++)
        EXPECT_EQ(lines_each, counts[t]);
}
