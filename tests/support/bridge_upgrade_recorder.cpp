// Recording double of the upgrade notice bridge, kept in its own object file
// so that only the programs that show the notice pull it in.
#include "core/bridge_upgrade_required.h"
#include "tests/support/bridge_recorder.h"

namespace {
std::vector<std::string> upgrade_notices;
} // namespace

std::vector<std::string>& bridge_recorder_upgrade_notices()
{
    return upgrade_notices;
}

void show_upgrade_required(const char* message, int, wxWindow*)
{
    upgrade_notices.push_back(message ? message : "");
}
