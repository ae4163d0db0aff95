// Scripted double of the keyboard's modifier state.
#include "core/bridge_key_state.h"
#include "tests/support/bridge_recorder.h"

namespace {
bool ctrl_alone = false;
} // namespace

void bridge_recorder_set_ctrl_alone(bool held)
{
    ctrl_alone = held;
}

bool bridge_ctrl_alone()
{
    return ctrl_alone;
}
