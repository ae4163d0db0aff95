/*
 * Drives the idle close with hand-made clock values and reads the outcome from the recorded calls.
 * Whether a close has already happened is kept outside app_state, so idle_close_reset must run
 * before a fresh case. The last test swaps the clock source itself.
 */
#include "app/idle_close.h"

#include "tests/app/app_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// 2026-12-13 at the given local time, the last click 31 minutes before
// 02:10.
idle_clock at(int hour, int minute)
{
    // The hour travels beside the seconds, so the result does not hang on the machine's time zone.
    long long midnight = 1796774400; // any day's midnight will do
    return {midnight + hour * 3600 + minute * 60, hour};
}

} // namespace

TEST(IdleClose, ClosesOnceAtTwoWithNoProjectOpen)
{
    struct row {
        int hour, minute, kind;
        bool closes;
    } rows[] = {{1, 59, 0, false}, {2, 10, 0, true}, {3, 0, 0, false}, {2, 10, 3, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.hour) + ":" + std::to_string(r.minute) + " kind " +
                     std::to_string(r.kind));
        idle_close_reset();
        app_state state(kd_test_make_dir("idle"));
        state.session->project_kind = r.kind;
        idle_clock clock = at(r.hour, r.minute);
        state.session->last_input_time = at(2, 10).now - 31 * 60;
        idle_close_check(&state.records, clock);
        // A repeat at the same moment must add no second close_window. The 03:00 row has been idle
        // for 81 minutes, but its hour rules it out.
        idle_close_check(&state.records, clock);
        EXPECT_EQ(r.closes ? std::vector<std::string>{"close_window"} : std::vector<std::string>{},
                  recorded_calls());
    }
}

TEST(IdleClose, RecentInputAndArchivingHoldItOff)
{
    idle_close_reset();
    app_state state(kd_test_make_dir("idle_recent"));
    // 29 idle minutes fall short, where 31 were enough above.
    state.session->last_input_time = at(2, 10).now - 29 * 60;
    idle_close_check(&state.records, at(2, 10));
    state.session->last_input_time = 0;
    state.session->archiving = 1;
    idle_close_check(&state.records, at(2, 10));
    EXPECT_TRUE(recorded_calls().empty());
}

TEST(IdleClose, TheInjectedClockIsTheOneOnIdleReads)
{
    idle_clock_set([] { return at(2, 30); });
    EXPECT_EQ(2, idle_clock_now().local_hour);
    idle_clock_set(nullptr);
    EXPECT_GT(idle_clock_now().now, 1700000000LL);
}
