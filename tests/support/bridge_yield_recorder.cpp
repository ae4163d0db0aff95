// Recording double of yield_check_cancel, kept apart from the message box
// double so that a toolkit test may link it beside the real message box.
#include "tests/support/bridge_recorder.h"

#include "core/bridge_yield_check_cancel.h"

namespace {
int yield_calls = 0;
int yield_answer = 0;
} // namespace

int bridge_recorder_yield_calls()
{
    return yield_calls;
}

void bridge_recorder_set_cancel(int cancel)
{
    yield_answer = cancel;
    yield_calls = 0;
}

int yield_check_cancel()
{
    yield_calls++;
    return yield_answer;
}
