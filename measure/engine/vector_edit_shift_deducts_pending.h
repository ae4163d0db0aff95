// Shifting a measurement's deductions, shared by edit mode and move mode.
// Edit mode owns it; this file holds it until edit mode lands and replaces
// it.
#pragma once

#include "core/geom_types.h"

struct measure;

// Adds `offset` to every deduct rectangle corner and every deduct polygon
// point (end markers excepted) of a measure copy whose tool is Rectangle or
// Polygon; other tools are left alone.
void vector_edit__shift_deducts(measure* m, geom_point offset);
