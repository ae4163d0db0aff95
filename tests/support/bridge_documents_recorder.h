// What the recording doubles of the converter's event bridge and the Find
// window's controls saw, and what they answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct documents_recording {
    std::vector<int> event_modes;        // the mode of each converter_events_begin
    int event_steps = 0;                 // converter_events_process calls
    int event_ends = 0;
    std::function<void()> during_events; // run at each converter_events_process
    std::string find_text;               // what the find_text control holds
    std::string find_status;             // the last status text set
    bool steps_enabled = false;          // find_prior and find_next
    int reopens = 0;                     // find_window_reopen calls
};

// The recording; tests reset it by assigning a fresh one.
documents_recording& bridge_recorder_documents();
