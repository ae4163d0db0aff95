// Recording doubles of sheet stepping (measure/engine/bridge_sheet_steps.h)
// and of the toolbar's phase label for programs without the volume and
// sheet windows: each call is counted with the arguments passed.
#pragma once

struct sheet_step_record {
    int next_sheets;       // m_next_sheet calls
    int prior_sheets;      // m_prior_sheet calls
    bool last_to_end;      // to_first / to_last of the last call
    bool last_marked_only;
    bool last_had_initial; // the last m_next_sheet passed an initial view
    int phase_labels;      // update_toolbar_sheet_name calls
};
// The record; tests clear it with `sheet_step_calls() = sheet_step_record{}`.
sheet_step_record& sheet_step_calls();
