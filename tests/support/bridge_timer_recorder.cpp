// Recording doubles of the timer bridge, for core tests that run without
// the shell (the annotation window's close has a file of its own, so that
// a program with its own timer doubles can still take it).
#include "core/bridge_timer.h"
#include "tests/support/bridge_recorder.h"

namespace {
std::vector<std::string> timer_calls;
} // namespace

std::vector<std::string>& bridge_recorder_timer_calls()
{
    return timer_calls;
}

void timer_stop(wxTimer*)
{
    timer_calls.push_back("stop");
}

int timer_start_continuous(wxTimer*, int milliseconds)
{
    timer_calls.push_back("continuous " + std::to_string(milliseconds));
    return 1;
}

int timer_start_once(wxTimer*, int milliseconds)
{
    timer_calls.push_back("once " + std::to_string(milliseconds));
    return 1;
}
