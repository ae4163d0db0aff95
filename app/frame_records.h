// The main frame's program state as the shell's handlers see it: the four
// records, in the order every layer passes them, with the frame window and
// the two frame fields the handlers read. The frame builds one from its
// members for each handler call, so the handlers' work is plain functions
// that tests drive without a whole frame.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <cstdint>

class wxFrame;

struct frame_records {
    session_info* session;
    frame_info* frame;
    view* main_view;
    vector* measuring;
    wxFrame* window;           // the main frame; null in tests without one
    double* wheel_correction;  // the frame's mouse-wheel correction factor
    uint8_t* upgrade_required; // the frame's upgrade-required flag
};
