// One phase of a project: its name and its position before the user's
// changes in the phase dialogs.
#pragma once

#include <cstdint>

struct phase_name {
    char name[26];      // at most 25 characters
    int32_t old_index;  // the phase's earlier position
};
