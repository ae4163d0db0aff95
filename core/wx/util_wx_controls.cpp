// Small toolkit helpers: lists, keys, rectangles, colours, images, yield.
#include "core/wx/util_wx_controls.h"

#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

// Stateless helpers that wrap single toolkit tasks for dialogs and drawing code. The list is
// cleared item by item with a mask of the selected state alone, so other states such as focus
// stay.
void util_wx_list_deselect_all(wxGenericListCtrl* list)
{
    if (!list)
        return;
    int count = list->GetItemCount();
    for (int item = 0; item < count; item++)
        list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
}

int util_wx_ctrl_only()
{
    wxMouseState state = wxGetMouseState();
    return state.ControlDown() && !state.ShiftDown() && !state.AltDown() && !state.MetaDown();
}

wxRect& util_wx_rect_add_point(wxRect& rect, int x, int y)
{
    // The corner (-1, -1) marks an empty rectangle, so the first point replaces it instead of
    // stretching it.
    if (rect.x == -1 && rect.y == -1) {
        rect = wxRect(x, y, 0, 0);
        return rect;
    }
    if (x < rect.x) {
        // The width grows before x moves, which keeps the right edge in place: x 10, width 5 and a
        // point at 7 give x 7, width 8, still ending at 15.
        rect.width += rect.x - x;
        rect.x = x;
    } else if (x > rect.x + rect.width) {
        rect.width = x - rect.x;
    }
    if (y < rect.y) {
        rect.height += rect.y - y;
        rect.y = y;
    } else if (y > rect.y + rect.height) {
        rect.height = y - rect.y;
    }
    return rect;
}

wxColour util_wx_colour(const rgb_color* color)
{
    if (!color)
        return wxColour(0, 0, 0, 255);
    return wxColour((unsigned char)color->r, (unsigned char)color->g, (unsigned char)color->b, 255);
}

void util_wx_image_size(const wxImage* image, int* width, int* height)
{
    int w = 0, h = 0;
    // An image that holds no valid data reports 0 by 0, like a null one.
    if (image && image->IsOk()) {
        w = image->GetWidth();
        h = image->GetHeight();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void util_wx_image_delete(wxImage* image)
{
    delete image;
}

void util_wx_safe_yield()
{
    // Null means no window is exempt from the disabling of input during the yield.
    wxSafeYield(nullptr, false);
}
