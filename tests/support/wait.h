// Bounded waits for tests of threads and child programs: every wait ends,
// and says whether what it waited for happened.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

using kd_test_clock = std::chrono::steady_clock;

// Milliseconds since `since`.
inline long long kd_test_elapsed_ms(kd_test_clock::time_point since)
{
    return (long long)std::chrono::duration_cast<std::chrono::milliseconds>(kd_test_clock::now() - since)
        .count();
}

// Limit of a wait for what a background thread does on its own pace (a
// request reaching the stand-in server, an upload or download finished).
// Only a thread that never gets there waits this long; 5 s ran out with ten
// runs of the thread tests at once under ThreadSanitizer on a busy machine.
// Waits that check how fast something happens keep their own limits.
constexpr int KD_TEST_THREAD_WAIT_MS = 30000;

// Limit of a stop or a cancel of a transfer that the stand-in server holds
// for a minute: far below the minute, so an abort is told from a wait for
// the transfer's end, and far above what a busy machine's scheduling adds
// (2 s ran out with many test programs at once).
constexpr int KD_TEST_ABORT_LIMIT_MS = 15000;

// Polls `done` every `poll_ms` until it holds or `limit_ms` have passed.
// True when it held.
inline bool kd_test_wait_for(const std::function<bool()>& done, int limit_ms, int poll_ms = 20)
{
    auto start = kd_test_clock::now();
    while (!done()) {
        if (kd_test_elapsed_ms(start) > limit_ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return true;
}
