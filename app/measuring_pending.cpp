// Least stand-ins for the measuring engine and annotations (see
// measuring_pending.h).
#include "app/measuring_pending.h"

#include "app/pending_calls.h"

#include <algorithm>
#include <string>
#include <cstdlib>

// Answers the measuring calls made by the window code without measuring anything. Apart from the
// annotation test, which reads annot_mode, the functions report their name to pending_call and
// return. The two save functions work as a pair: measure_write hands out a null text of length 0,
// and measure_server_save takes such a text back and frees it.
bool vector_annot__in_progress(const vector* vec)
{
    return vec->annot_mode != 0;
}

void vector_annot__key_char(session_info*, frame_info*, view*, vector*, int key_code, int modifiers)
{
    pending_call("vector_annot__key_char",
                 std::to_string(key_code) + " " + std::to_string(modifiers));
}

void vector_annot__window_close(session_info*, frame_info*, view*, vector*)
{
    pending_call("vector_annot__window_close");
}

void vector_annot_aux__preview_timer(session_info*, frame_info*, view*, vector*, KendavorFrame*)
{
    pending_call("vector_annot_aux__preview_timer");
}

void vector_annot__caret_blink(session_info*, frame_info*, view*, vector*, KendavorFrame*)
{
    pending_call("vector_annot__caret_blink");
}

char* measure_write(vector*, int* length, int)
{
    *length = 0;
    pending_call("measure_write");
    return nullptr;
}

bool measure_server_save(session_info*, request_context*, vector*, char* text, int, int skip)
{
    // Freed before the skip test, so the text is released on both paths; free accepts the null
    // that measure_write returns.
    free(text);
    // A nonzero skip counts as success and leaves the call unrecorded.
    if (skip)
        return skip;
    pending_call("measure_server_save");
    return pending_server_save_result() != 0;
}
