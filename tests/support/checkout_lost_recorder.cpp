// The recording double of the lost check-out's close. A file of its own:
// a program that takes the toolkit's message box still links this double
// without a second message box definition coming along with it.
#include "tests/support/bridge_recorder.h"

#include "core/bridge_checkout_lost.h"

std::vector<std::string>& bridge_recorder_checkouts_lost()
{
    static std::vector<std::string> lost;
    return lost;
}

void project_checkout_lost(session_info*, frame_info*, view*, vector*, const char* text)
{
    bridge_recorder_checkouts_lost().push_back(text ? text : "");
}
