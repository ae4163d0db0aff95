// Placing a Measure Scale window (see scale_window_place.h).
#include "ui/measure/scale_window_place.h"

namespace {

// The right and bottom edges are excluded. A display at x 0 with width 1920 holds x 0 to 1919, and
// 1920 belongs to a neighbour starting there, so a point on a shared border counts for one display
// only.
bool on_display(const display_area& d, int x, int y)
{
    return x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
}

// The display that shows the frame: the one holding its centre, else the
// first.
int frame_display(const display_area* displays, int count, const scale_window_placing& p)
{
    const int cx = p.frame_x + p.frame_width / 2, cy = p.frame_y + p.frame_height / 2;
    for (int i = 0; i < count; i++)
        if (on_display(displays[i], cx, cy))
            return i;
    // Index 0 is valid only with at least one display; scale_window_position returns earlier when
    // there is none.
    return 0;
}

} // namespace

geom_point scale_window_position(const display_area* displays, int count,
                                 const scale_window_placing& p)
{
    const bool has_left = p.left != -1, has_top = p.top != -1;
    if (has_left && has_top) {
        const int cx = p.left + p.width / 2, cy = p.top + p.height / 2;
        for (int i = 0; i < count; i++)
            if (on_display(displays[i], cx, cy))
                return geom_point{p.left, p.top};
    } else if (has_left || has_top) {
        return geom_point{has_left ? p.left : p.x, has_top ? p.top : p.y};
    }
    if (count <= 0)
        return geom_point{p.x, p.y};
    const display_area& d = displays[frame_display(displays, count, p)];
    int top = p.frame_y + 90;
    // The bottom is fitted first and the top last, so a window taller than the work area keeps its
    // top visible. With a work area from 0 to 1040 and a frame at y 500, top starts at 590: a
    // height of 500 moves it up to 540, while a height of 1100 gives -60, which becomes 0.
    if (top + p.height > d.client_y + d.client_height)
        top = d.client_y + d.client_height - p.height;
    if (top < d.client_y)
        top = d.client_y;
    return geom_point{p.right_edge ? d.client_x + d.client_width - p.width - 2 : d.client_x + 2,
                      top};
}
