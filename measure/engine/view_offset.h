// The sheet view's geometry, zoom and repaint calls that the measuring
// engine makes (the sheet view defines them), and the canvas offset of the
// sheet image.
#pragma once

#include "core/records/geom_types.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_magnifier.h"
#include "imaging/view_refresh.h"

struct view;

// The canvas offset of the sheet image (its margin), for drawing sheet
// points on the canvas.
geom_point image_offset(const view* w);
