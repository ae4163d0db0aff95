// Painting the text-search hits: each word's box widened a little, the
// current hit in its own colour with black bands that catch the eye on a
// busy sheet.
#include "measure/engine/find_hits_draw.h"

#include "core/geom_quarter_turn.h"
#include "core/records/rgb_color.h"
#include "core/records/sheet_xform.h"
#include "core/records/vector.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_draw.h"

#include <algorithm>
#include <cmath>

namespace {

// Each hit's rectangles go from sheet pixels through the sheet's turn and then the offset to
// screen corners, which are widened and painted. The painter only reads the hits, and takes its
// corners from the same function that other callers can use.
const rgb_color k_current{255, 104, 80}, k_other{150, 143, 8}, k_band{0, 0, 0};

geom_point to_screen(const sheet_xform* xform, geom_point offset, int x, int y)
{
    geom_point turned, out;
    geom_rotate_point(xform, geom_point{x, y}, &turned);
    image_sheet_to_screen(xform, offset, turned, &out);
    return out;
}

} // namespace

void find_hit_screen_corners(const sheet_xform* xform, geom_point offset, const find_rect& rect,
                             geom_point* top_left, geom_point* bottom_right)
{
    // The cast cuts toward zero and ceil rounds up, so the box grows before it is turned: left 10
    // and width 20 give 9 and 33. A left of 0 gives -0.6 and stays 0.
    const geom_point a = to_screen(xform, offset, (int)(rect.left - 0.6), (int)(rect.top - 0.6));
    const geom_point b = to_screen(xform, offset, (int)std::ceil(rect.left + rect.width + 2.4),
                                   (int)std::ceil(rect.top + rect.height + 2.4));
    // A turned sheet swaps the corners; the marking stays the same box.
    *top_left = geom_point{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 2};
    *bottom_right = geom_point{std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 3};
}

void find_draw_hits(vector* vec, const sheet_xform* xform, geom_point offset, void* dc,
                    double scale)
{
    if (!vec || !xform || vec->find_hit_count <= 0 || !vec->find_hits)
        return;
    for (int i = 0; i < vec->find_hit_count; i++) {
        const find_hit& hit = vec->find_hits[i];
        // find_hits starts at overall hit number find_first_hit: with 20 there and current hit 23,
        // entry 3 is the current one.
        const bool current = vec->find_first_hit + i == vec->find_current_hit;
        // A negative count paints nothing; 14 is held to 10.
        const int count = std::min(std::max(hit.rect_count, 0), 10);
        for (int r = 0; r < count; r++) {
            geom_point tl, br;
            find_hit_screen_corners(xform, offset, hit.rects[r], &tl, &br);
            if (!current) {
                vector_draw__highlight_rect(tl, br, &k_other, dc, scale);
                continue;
            }
            vector_draw__highlight_rect(tl, br, &k_current, dc, scale);
            // Painted after the highlight, so the black lies over the colour.
            vector_draw__fill_rect(tl, geom_point{br.x, tl.y + 1}, &k_band, dc, scale);
            vector_draw__fill_rect(geom_point{tl.x, br.y}, geom_point{br.x, br.y + 1}, &k_band, dc,
                                   scale);
        }
    }
}
