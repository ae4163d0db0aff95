// Panning to the current text-search hit.
#include "ui/documents/find_show.h"

#include "core/geom_mark_size.h"
#include "core/geom_rect.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Tests the start before the end, so when both stick out the start wins. With 100 to 300 visible,
// an area starting at 50 gives 50, and one from 280 to 320 gives 300 - 320 = -20.
int axis_distance(int start, int extent, int visible_start, int visible_extent)
{
    if (start < visible_start)
        return visible_start - start;
    if (start + extent > visible_start + visible_extent)
        return (visible_start + visible_extent) - (start + extent);
    return 0;
}

} // namespace

geom_rect find_hit_view_rect(const find_hit& hit, unsigned int dpi)
{
    geom_rect joined;
    geom_rect_clear(&joined);
    const int count = std::min(std::max(hit.rect_count, 0), 10);
    for (int i = 0; i < count; i++) {
        const find_rect& r = hit.rects[i];
        // The fields go height, width, x, y. A left of 100 and a width of 30 become x 99 and width
        // 33, so the box runs from 99 to 132 around a word from 100 to 130.
        geom_rect box{(int)std::ceil(r.height + 2.4), (int)std::ceil(r.width + 2.4),
                      (int)(r.left - 0.6), (int)(r.top - 0.6)};
        geom_rect_add_rect(&joined, &box);
    }
    // Returned before growing: an inflated empty area would no longer count as empty, and
    // find_show_hit would pan to it.
    if (geom_rect_is_empty(&joined))
        return joined;
    geom_rect_inflate(&joined, geom_sheet_dpi(dpi) / 3);
    return joined;
}

geom_point find_pan_distance(const geom_rect& wanted, const geom_rect& visible)
{
    // Left and top first: a hit wider than the view starts at its edge.
    return geom_point{axis_distance(wanted.x, wanted.width, visible.x, visible.width),
                      axis_distance(wanted.y, wanted.height, visible.y, visible.height)};
}

void find_show_hit(session_info* session, frame_info* frame, view* v, vector* vec)
{
    // Hit numbers run over the whole text, while the list holds one page's hits: with first hit 8,
    // current hit 10 is entry 2.
    const int index = vec->find_current_hit - vec->find_first_hit;
    if (!vec->find_hits || index < 0 || index >= vec->find_hit_count)
        return;
    const geom_rect wanted = find_hit_view_rect(vec->find_hits[index], v->xform.dpi);
    if (geom_rect_is_empty(&wanted))
        return;
    geom_rect visible;
    image_visible_rect(v, &visible);
    const geom_point distance = find_pan_distance(wanted, visible);
    // Sheet pixels times zoom; a move of less than one pixel truncates to 0.
    const int dx = (int)(distance.x * v->xform.zoom);
    const int dy = (int)(distance.y * v->xform.zoom);
    if (dx != 0 || dy != 0)
        image__pan(session, frame, v, vec, false, dx, dy, false);
}
