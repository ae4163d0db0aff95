// Recording double of the shell's annotation window close, for core tests
// that run without the shell.
#include "tests/support/bridge_recorder.h"

struct frame_info;
struct session_info;
struct vector;
struct view;
class wxWindow;

namespace {
int annot_closes = 0;
} // namespace

int& bridge_recorder_annot_closes()
{
    return annot_closes;
}

void annot_close(session_info*, frame_info*, view*, vector*, wxWindow*)
{
    annot_closes++;
}
