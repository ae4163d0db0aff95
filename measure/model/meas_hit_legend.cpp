// Finding the row of the sheet legend under a point of the view.
#include "measure/model/meas_hit.h"

#include "core/geom_quarter_turn.h"
#include "measure/model/label_geometry.h"
#include "measure/model/legend_lines.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>

// Lays the rows out in sheet pixels, turned with the view, then converts each row's box to view
// pixels to compare it with p.
int meas_hit__legend_row(const sheet_xform* xform, int sheet_id, const vector_saved* store,
                         geom_point p)
{
    sheet_legend legend;
    if (!xform || !vector_saved__get_legend(store, sheet_id, &legend))
        return -1;
    const int f = rasterizer__font_pixels(xform->dpi, legend.font);
    if (f == 0 || f * xform->zoom < 4)
        return -1;
    // Quarter turns from the legend's own rotation to the view's, kept from going negative: view 1
    // and legend 3 give -2, hence 2.
    int r = xform->rotation - legend.rotation;
    if (r < 0)
        r += 4;
    geom_point center, start = {0, 0};
    geom_rotate_point(xform, geom_point{legend.center_x, legend.center_y}, &center);
    rasterizer__offset_point(center, &start, r, -legend.width / 2, 0);

    int count = 0;
    legend_line* lines = legend__collect_lines(store, sheet_id, &count);
    if (!lines)
        return -1;
    const double zoom = xform->zoom;
    const int ox = (int)(xform->pan_range_x / zoom * xform->pan_x);
    const int oy = (int)(xform->pan_range_y / zoom * xform->pan_y);
    // Rows start one and a half font heights from the start point: with f 20 the first spans 30 to
    // 50, the next 50 to 70.
    const int y0 = (int)(1.5 * f);
    auto to_view = [&](geom_point q) {
        return geom_point{(int)((q.x - ox) * zoom), (int)((q.y - oy) * zoom)};
    };
    int result = -1;
    for (int i = 0; i < count; i++) {
        geom_point a = start, b = start;
        rasterizer__offset_point(start, &a, r, 0, y0 + i * f);
        rasterizer__offset_point(start, &b, r, legend.width, y0 + (i + 1) * f);
        if (label_box_holds(to_view(a), to_view(b), p)) {
            result = lines[i].group_index;
            // Leaving by break, not return, lets the line list reach the free below; where boxes
            // meet, the earlier row wins.
            break;
        }
    }
    free(lines);
    return result;
}
