// Recording doubles of the timer bridge and of the shell's annotation
// window close, for core tests that run without the shell.
#include "core/bridge_timer.h"
#include "tests/support/bridge_recorder.h"

struct frame_info;
struct vector;
struct view;
class wxWindow;

namespace {
std::vector<std::string> timer_calls;
int annot_closes = 0;
} // namespace

std::vector<std::string>& bridge_recorder_timer_calls()
{
    return timer_calls;
}

int& bridge_recorder_annot_closes()
{
    return annot_closes;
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

void annot_close(session_info*, frame_info*, view*, vector*, wxWindow*)
{
    annot_closes++;
}
