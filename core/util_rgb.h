// Comparing colours.
#pragma once

#include "core/records/rgb_color.h"

// True when either colour is missing (null) or their r, g or b differ.
bool util_rgb_differs(const rgb_color* a, const rgb_color* b);
