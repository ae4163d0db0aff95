// Least stand-ins for the measuring engine and annotations (see
// measuring_pending.h).
#include "app/measuring_pending.h"

#include "app/pending_calls.h"

#include <algorithm>
#include <string>
#include <cstdlib>

void vector_draw__paint(frame_info*, int, const sheet_xform*, int, int, vector*, int phy_w, int,
                        double, wxDC*, double)
{
    pending_call("vector_draw__paint", std::to_string(phy_w));
}

void vector__control_key(session_info*, frame_info*, view*, vector*, int down)
{
    pending_call("vector__control_key", std::to_string(down));
}

void vector__sync_rotation(view*, vector*)
{
    pending_call("vector__sync_rotation");
}

void mouse__wheel_rot(session_info*, frame_info*, view*, vector*, int peek, double*, int rotation)
{
    pending_call("mouse__wheel_rot", std::to_string(peek) + " " + std::to_string(rotation));
}

char* measure_write(vector*, int* length, int)
{
    *length = 0;
    pending_call("measure_write");
    return nullptr;
}

bool measure_server_save(session_info*, request_context*, vector*, char* text, int, int skip)
{
    free(text);
    if (skip)
        return skip;
    pending_call("measure_server_save");
    return pending_server_save_result() != 0;
}
