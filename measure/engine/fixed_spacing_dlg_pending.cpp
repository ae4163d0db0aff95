// Least behaviour of the Fixed Spacing dialog: counted, never accepted.
#include "measure/engine/fixed_spacing_dlg_pending.h"

int& fixed_spacing_dlg_pending_calls()
{
    static int calls = 0;
    return calls;
}

void m_run_fixed_spacing_dlg(session_info*, frame_info*, view*, vector*)
{
    fixed_spacing_dlg_pending_calls()++;
}
