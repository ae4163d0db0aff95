// Stand-ins for the sheet view's geometry, zoom and repaint calls that the
// measuring engine makes, with the interface the sheet view will have.
// They hold the least working behaviour (the coordinate maps are the real
// ones; the place-point zoom only saves and restores the zoom and pan;
// repaints, wheel zooms and the magnifier do nothing) and go away
// when the sheet view lands.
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
