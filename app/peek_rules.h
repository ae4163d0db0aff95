// The Peek window's plain rules: its font change, its status bar's widths,
// when a right-button drag starts and where Prior and Next step. No
// toolkit types.
#pragma once


// The change in points of the Peek window's base font: the main window's
// rule, except that the automatic case (font_sizing -1) measures the
// display that holds the window (`width` x `height` at `scale`) and, with
// no such display (`display_index` -1), adds 2.
int peek_font_change(int display_index, int font_sizing, int width, int height, double scale);

// The status bar of a display `display_width` pixels wide: its font pixel
// height (0: the default font) and its four field widths (-1, 220 f,
// 250 f, 75 f, truncated; f = pixel height / 23 + 0.15 with the larger
// font, else 1).
void peek_status_widths(int display_width, int* pixel_height, int widths[4]);

// A right-button drag pans once the pointer is at least 12 pixels from
// where the button went down.
bool peek_right_drag_starts(int anchor_x, int anchor_y, int x, int y);

// The sheet index Prior (`backward`) or Next steps to from `sheet_index`
// in a volume of `sheet_count` sheets; -1 at either end.
int peek_step_index(int sheet_index, int sheet_count, bool backward);
