// Old measurement files (the configuration-file format that came before the
// line-oriented measurement text): converting one in place into the
// version 2 text, and marking the sheets an old file gives measurements.
// The functions are declared with the measurement model, which calls them
// when it meets an old file.
#pragma once

#include "measure/model/meas_legacy.h"
