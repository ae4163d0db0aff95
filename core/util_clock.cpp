// The replaceable wall clock.
#include "core/util_clock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<long long (*)()> test_clock{nullptr};
}

long long util_clock_now()
{
    // Loaded once, so a switch on another thread cannot fall between the null test and the call.
    long long (*now)() = test_clock.load();
    return now ? now() : (long long)time(nullptr);
}

void util_clock_set(long long (*now)())
{
    test_clock.store(now);
}
