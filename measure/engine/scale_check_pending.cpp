// Least behaviour of the scale checks: a settable answer, calls counted.
#include "measure/engine/scale_check_pending.h"

bool& scale_check_pending_answer()
{
    static bool answer = true;
    return answer;
}

int& scale_check_pending_calls()
{
    static int calls = 0;
    return calls;
}

bool m_check_sheet_scale(wxFrame*, int)
{
    scale_check_pending_calls()++;
    return scale_check_pending_answer();
}

bool m_check_peek_sheet_scale(wxFrame*, int)
{
    scale_check_pending_calls()++;
    return scale_check_pending_answer();
}
