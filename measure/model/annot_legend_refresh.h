// Keeping a sheet's legend in step with its groups after a group or item
// change.
#pragma once

#include "core/records/vector.h"

// Brings the legend of the sheet in the current phase store up to date
// with the sheet's groups and stores it when it changed. The legend's rows
// are read afresh from the groups whenever it is drawn or picked, so only
// the box itself could change; its size is kept until the annotation tools
// lay it out again. 1 when the sheet has a legend, 0 when it has none or
// there is no current store.
int vector_annot_aux__legend_refresh(vector* v, int sheet_id);
