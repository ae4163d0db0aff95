// Time-stamp titles of symbol stamps under real time zones, with an
// injected clock.
#include "ui/annot/store/annot_timestamp.h"

#include "core/records/session_info.h"
#include "core/records/vector_saved.h"
#include "core/report_issue.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

// 2026-07-04 13:05:00 UTC and 2026-01-15 14:07:00 UTC.
time_t g_now = 0;
time_t fixed_clock()
{
    return g_now;
}

// Sets TZ and the clock for one test. The destructor puts them back even when a failed ASSERT
// leaves the test early.
struct Zone {
    std::string saved;
    bool had = false;
    explicit Zone(const char* tz)
    {
        // Copied at once, because setenv below may invalidate the pointer getenv returned.
        if (const char* old = getenv("TZ")) {
            saved = old;
            had = true;
        }
        setenv("TZ", tz, 1);
        tzset();
        vector_annot__set_clock(fixed_clock);
    }
    ~Zone()
    {
        // An unset TZ and an empty one mean different things, so had decides between restoring and
        // removing.
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        vector_annot__set_clock(nullptr);
    }
};

std::string title(int option)
{
    session_info s{};
    annot a{};
    a.timestamp = option;
    // Starts filled, so the empty result for option 0 shows that the title is cleared.
    snprintf(a.title, sizeof a.title, "old");
    vector_annot__timestamp_title(&s, &a);
    return a.title;
}

} // namespace

TEST(AnnotTimestamp, TitlesInNewYork)
{
    Zone zone("America/New_York");
    g_now = 1783170300; // 2026-07-04 13:05 UTC, 09:05 EDT
    EXPECT_EQ("", title(0));
    EXPECT_EQ("2026-07-04", title(1));
    // The title holds a backslash and an n, two characters, not a line feed.
    EXPECT_EQ("2026-07-04\\n9:05 AM EDT", title(2));
    g_now = 1768486020; // 2026-01-15 14:07 UTC, 09:07 EST
    EXPECT_EQ("2026-01-15\\n9:07 AM EST", title(2));
    // Date and hour must both come from local time: UTC is already on the 16th.
    g_now = 1768521600; // 2026-01-16 00:00 UTC, 19:00 EST the day before
    EXPECT_EQ("2026-01-15\\n7:00 PM EST", title(2));
}

TEST(AnnotTimestamp, ALongZoneNameIsReportedAndReplacedByTheOffset)
{
    // POSIX form: the name in angle brackets, then the hours west of UTC, hence -0500.
    Zone zone("<ABCDEFGH>5");
    g_now = 1768486020; // 09:07 at UTC-5
    EXPECT_EQ("2026-01-15\\n9:07 AM -0500", title(2));
    std::string message;
    ASSERT_TRUE(report__issue_reported(&message));
    EXPECT_EQ("ABCDEFGH - missing time zone abbr", message);
}
