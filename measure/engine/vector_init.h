// The initial values of the measuring state, set when the main frame is
// built.
#pragma once

#include "core/records/vector.h"

class wxConfigBase;

// Zeroes `v` and sets the values that are not zero at the start: no
// current phase (-1), no current group (-1), no selection (-1), an empty
// context-menu record, the library
// list selection (-1, -1), the temporary colour (0, 0, 255), and from the configuration (null: the
// defaults) the unit system (/UserPreferences/System_of_Measure, "Metric"
// exactly gives 2, anything else 1), the grid colour
// (/UserPreferences/Grid_Color/R, G, B; default 0, 180, 30) and the
// place-point action (/UserPreferences/Place_Pt_Zoom_Action; default 0).
// Owns nothing yet, so nothing to free.
void vector__init(vector* v, wxConfigBase* config);
