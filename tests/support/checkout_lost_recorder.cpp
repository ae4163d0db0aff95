// The recording double of the lost-checkout bridge. A file of its own: a
// program that links the session library's real bridge and needs only the
// other recorders must not pull a second definition of it along with them.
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
