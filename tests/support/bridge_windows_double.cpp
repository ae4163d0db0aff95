// Doubles of the engine's windows (see bridge_windows_double.h).
#include "tests/support/bridge_windows_double.h"

#include "measure/engine/bridge_windows.h"

// Answers the engine's window calls without opening anything: each call adds to one shared record,
// and the scale checks return the answer the test stored there.
bridge_windows_record& bridge_windows_calls()
{
    static bridge_windows_record record;
    return record;
}

bool m_check_sheet_scale(wxFrame*, int request)
{
    bridge_windows_calls().scale_checks++;
    bridge_windows_calls().last_request = request;
    return bridge_windows_calls().scale_answer;
}

bool m_check_peek_sheet_scale(wxFrame*, int request)
{
    // Forwarded, so a peek check raises the same count and overwrites the same last request as a
    // plain check.
    return m_check_sheet_scale(nullptr, request);
}

void m_run_measure_known_dlg(session_info*, frame_info*, view*, vector*)
{
    bridge_windows_calls().known_distance_dialogs++;
}

void history_window_toggle(wxFrame*)
{
    bridge_windows_calls().history_toggles++;
}

void m_key_shortcut(int key, wxFrame*)
{
    bridge_windows_calls().shortcuts++;
    bridge_windows_calls().last_shortcut = key;
}
