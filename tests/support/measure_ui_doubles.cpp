// Recording doubles of the measuring windows the engine opens.
#include "tests/support/measure_ui_doubles.h"

#include "measure/engine/bridge_measure_dialogs.h"

// Made on first use with every count at zero; the returned reference lets a test read the counts
// or set them back.
measure_ui_double_calls& measure_ui_doubles()
{
    static measure_ui_double_calls calls{};
    return calls;
}

// Only counts the call, so no menu opens to wait for an answer.
void vector_right_up(session_info*, frame_info*, view*, vector*, geom_point, geom_point)
{
    measure_ui_doubles().context_menus++;
}

void m_run_grid_dlg(session_info*, frame_info*, view*, vector*)
{
    measure_ui_doubles().grid_dialogs++;
}

void m_run_fixed_spacing_dlg(session_info*, frame_info*, view*, vector*)
{
    measure_ui_doubles().fixed_spacing_dialogs++;
}
