// Least stand-ins for the measuring engine and annotations (see
// measuring_pending.h).
#include "app/measuring_pending.h"

#include "app/pending_calls.h"

#include <algorithm>
#include <string>
#include <cstdlib>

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
