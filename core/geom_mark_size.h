// Sheet-dependent sizes of markers and cloud scallops.
//
// A sheet is large when its longer side divided by its DPI (integer
// division) is 23 inches or more.
#pragma once

#include "core/records/sheet_xform.h"

// The DPI used for sizing: `dpi`, or 150 when it is below 2.
int geom_sheet_dpi(unsigned int dpi);

// Default marker size (and default scallop radius) in sheet pixels: the
// sizing DPI x 0.13 on ordinary sheets, x 0.19 on large ones, truncated.
int geom_default_mark_size(const sheet_xform* xform);

// `size` when 0 < size < limit, else the limit (0 asks for the limit). The
// limit is the sizing DPI / 5 on ordinary sheets, / 4 on large ones.
int geom_clamp_mark_size(const sheet_xform* xform, int size);
