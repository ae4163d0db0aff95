// Checking a saved window rectangle against the displays, as plain code
// over the displays' rectangles so that any arrangement can be tested.
#pragma once

#include <cstdint>

// One display: its whole area and its client area (without task bars).
struct display_area {
    int32_t x, y, width, height;
    int32_t client_x, client_y, client_width, client_height;
};

// Corrects (x, y, width, height) in place against `displays[0..count)` and
// returns the index of the display to use; lines go to `log_path` at level
// 7. All four -1: the default rectangle (50, 100, 1000, 800) on display 0.
// A rectangle whose midpoint, top-left or bottom-right corner lies on no
// display is replaced by the middle of display 0's client area (an eighth
// off each side).
int window_pos__verify(const display_area* displays, int count, int32_t& x, int32_t& y,
                       int32_t& width, int32_t& height, const char* log_path);
