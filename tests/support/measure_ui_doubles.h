// Recording doubles of the measuring windows the engine opens (the context
// menu, the design grid and fixed row spacing dialogs), for the engine's own
// test programs, which have no main frame: each call is counted. A program
// compiles measure_ui_doubles.cpp into itself, so the doubles stand in for
// the measurement tools UI's real ones.
#pragma once

struct measure_ui_double_calls {
    int context_menus;           // vector_right_up
    int grid_dialogs;            // m_run_grid_dlg
    int fixed_spacing_dialogs;   // m_run_fixed_spacing_dlg
};

// The calls since the last reset; tests reset it with `= {}`.
measure_ui_double_calls& measure_ui_doubles();
