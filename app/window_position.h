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

// Where a tool window with a remembered place opens: `left`, `top` as
// remembered (-1 when not), `width` x `height` its size and (`now_x`,
// `now_y`) where it is. Both remembered and the window's centre there on
// display `centre_display` (-1: on none): that place. One of them -1: the
// other taken, the -1 coordinate left as it is. Neither, or the centre on
// no display: beside the main window on `main_display` (its client area
// left + 2; main top + 90, or client height - 605 when main top + 694
// reaches the client height). The place goes to *x, *y.
void tool_window__open_position(int32_t left, int32_t top, int32_t now_x, int32_t now_y,
                                int centre_display, const display_area& main_display,
                                int32_t main_top, int32_t* x, int32_t* y);

class wxConfigBase;
class wxWindow;

// tool_window__open_position for `window` over `main` with its place
// remembered under the integer settings `left_key` and `top_key` of
// `config`, as the displays are now. Returns (x, y) through the pointers.
void tool_window_open_position(wxWindow* main, wxWindow* window, wxConfigBase* config,
                               const char* left_key, const char* top_key, int* x, int* y);
