// The engine's other modes, as the measuring lifecycle, pointer, key and
// undo handlers call them (every mode is built now; this header gathers
// them for those handlers).
#pragma once

#include "core/records/geom_types.h"
#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_move.h"
#include "measure/engine/vector_row.h"
#include "measure/engine/vector_ruler.h"
#include "measure/engine/vector_select.h"

