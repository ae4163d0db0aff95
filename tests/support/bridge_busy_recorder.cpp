// Recording double of the busy cursor bridge, in a file of its own so that
// a program pulls it in only when its code shows the busy cursor (and the
// toolkit's busy cursor then stays out of it).
#include "tests/support/bridge_recorder.h"

#include "core/bridge_busy_cursor.h"

int& bridge_recorder_busy_begins()
{
    static int begins = 0;
    return begins;
}

int& bridge_recorder_busy_ends()
{
    static int ends = 0;
    return ends;
}

void bridge_busy_cursor_begin()
{
    bridge_recorder_busy_begins()++;
}

void bridge_busy_cursor_end()
{
    bridge_recorder_busy_ends()++;
}
