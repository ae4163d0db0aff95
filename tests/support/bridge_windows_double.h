// Doubles of the windows the measuring engine opens (measure/engine/
// bridge_windows.h) for programs without the shell: the scale checks answer
// as the test says, the other calls are counted.
#pragma once

struct bridge_windows_record {
    bool scale_answer = true;     // what the scale checks answer
    int scale_checks = 0;         // m_check_sheet_scale and m_check_peek_sheet_scale calls
    int last_request = 0;         // the request of the last check
    int known_distance_dialogs = 0;
    int shortcuts = 0;            // m_key_shortcut calls
    int last_shortcut = 0;        // its last key
    int history_toggles = 0;      // history_window_toggle calls
};

// The record; a test resets it with `bridge_windows_calls() = {}`.
bridge_windows_record& bridge_windows_calls();
