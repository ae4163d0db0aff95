// Where a Measure Scale window goes when it opens, as plain code over the
// displays' rectangles so that any arrangement of displays can be tested.
#pragma once

#include "app/window_position.h"
#include "core/records/geom_types.h"

#include <vector>

struct scale_window_placing {
    int left, top;              // the remembered position; -1 when absent
    int width, height;          // the window's size
    int x, y;                   // where the window is now
    int frame_x, frame_y;       // the frame it belongs to
    int frame_width, frame_height;
    bool right_edge = false;    // by default at the work area's right edge, not its left
};

// The window's new top-left corner. Both remembered coordinates are used
// when the window's centre then lies on a display; one alone moves the
// window in that coordinate only. Otherwise the window goes to the work
// area of the display that shows the frame (the first display when none
// does): 2 pixels from its left edge (or right edge) and 90 below the frame's top, raised
// to end at the work area's bottom when it would pass it, and never above
// the work area's top.
// The displays' rectangles and work areas, from the toolkit (defined in
// measure_windows.cpp).
std::vector<display_area> measure_displays();

geom_point scale_window_position(const display_area* displays, int count,
                                 const scale_window_placing& p);
