// The recording double of the library window for the library tests that
// run without the toolkit.
#pragma once

#include "ui/library/library_window_calls.h"

struct library_window_record {
    int fills;
    int opens;
};
// How often the library window was refilled or opened; tests reset it.
library_window_record& library_window_calls();
