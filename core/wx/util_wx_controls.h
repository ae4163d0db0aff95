// Small toolkit helpers shared by dialogs and drawing code: list
// selection, the plain Ctrl test, growing a rectangle by a point, toolkit
// colours from `rgb_color`, images the core holds, and a safe yield.
#pragma once

#include "core/records/rgb_color.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxImage;
class wxGenericListCtrl;

// Clears the selected state of every item; null does nothing.
void util_wx_list_deselect_all(wxGenericListCtrl* list);

// 1 when Ctrl is down and Shift, Alt and Meta are all up, else 0.
int util_wx_ctrl_only();

// Grows `rect` (x, y, width, height; empty when x and y are both -1) to
// include (x, y): an empty rectangle becomes (x, y, 0, 0). Returns `rect`.
wxRect& util_wx_rect_add_point(wxRect& rect, int x, int y);

// The toolkit colour of `color`, alpha 255 (black for null).
wxColour util_wx_colour(const rgb_color* color);

// Width and height of `image`, 0 and 0 for null.
void util_wx_image_size(const wxImage* image, int* width, int* height);

// Deletes `image`; null does nothing.
void util_wx_image_delete(wxImage* image);

// Processes pending events with user input to the windows disabled.
void util_wx_safe_yield();
