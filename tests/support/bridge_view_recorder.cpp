// Recording double of the sheet view's regenerate-and-repaint bridge.
#include "core/bridge_view_regen.h"
#include "tests/support/bridge_recorder.h"

namespace {
int view_regens = 0;
} // namespace

int& bridge_recorder_view_regens()
{
    return view_regens;
}

void bridge_view_regen_all(frame_info*)
{
    view_regens++;
}
