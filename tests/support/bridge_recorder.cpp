// Recording doubles of the bridge functions.
#include "tests/support/bridge_recorder.h"

#include "core/bridge_message_box.h"

namespace {
// Message boxes are answered at once from a scripted value and kept in order, so nothing waits for
// a user.
std::vector<recorded_message_box> message_boxes;
int message_box_answer = MB_OK;
} // namespace

std::vector<recorded_message_box>& bridge_recorder_message_boxes()
{
    return message_boxes;
}

void bridge_recorder_set_answer(int answer)
{
    // Holds for every later box, not just the next one, until it is set again or reset.
    message_box_answer = answer;
}

void bridge_recorder_reset()
{
    message_boxes.clear();
    message_box_answer = MB_OK;
}

int MessageBox_replace(const char* message, const char* caption, int style, wxWindow*)
{
    message_boxes.push_back({message ? message : "", caption ? caption : "", style});
    return message_box_answer;
}
