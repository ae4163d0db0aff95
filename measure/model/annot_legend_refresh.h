// Keeping a sheet's legend in step with its groups after a group or item
// change.
#pragma once

#include "core/records/vector.h"

// Refits the font of the sheet's legend in the current phase store to its
// box after its groups or items changed (the rows are read afresh from the
// groups whenever it is drawn), and stores it when the size changed;
// nothing is stored while the phase may not be changed. 1 when the sheet
// has a legend, 0 when it has none or there is no current store.
int vector_annot_aux__legend_refresh(vector* v, int sheet_id);
