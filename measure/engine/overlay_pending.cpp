// Least behaviour of the overlay's calls into modes not built yet.
#include "measure/engine/overlay_pending.h"

#include "core/records/sheet_xform.h"
#include "core/records/vector.h"

#include <cstdio>

void find_draw_hits(vector*, const sheet_xform*, void*, double) {}
