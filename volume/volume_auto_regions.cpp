// The Auto-Type regions in pixels, held inside the sheet.
#include "volume/volume_auto.h"

#include "measure/engine/vector_select.h"

#include <cmath>

namespace {

// Moves one axis of a region (start, size) by `delta` so that it stays
// inside 0..limit: the far edge is pulled back first, then the near edge
// pushed in by the first delta's overshoot.
int keep_inside(int start, int size, int delta, int limit)
{
    const int first = delta;
    if (start + delta + size > limit)
        delta = limit - size - start;
    if (start + first <= 0)
        delta += -(start + first);
    return delta;
}

} // namespace

bool volume_auto__region_rect(const vector* v, int width, int height, const double offset[2],
                              int region, geom_rect* out)
{
    geom_rect r = {1, 1, 0, 0};
    bool ok = (region == 1 || region == 2) && v &&
              vector_select__region(v, width, height, &r, region - 1) && r.width > 0 &&
              r.height > 0;
    if (!ok) {
        r.height = r.width = 1;
        *out = r;
        return false;
    }
    r.x += (int)offset[0];
    r.y += (int)offset[1];
    *out = r;
    return true;
}

void volume_auto__region_rects(const vector* v, int width, int height, double offsets[4],
                               double scale)
{
    if (!v || !(scale > 0))
        return;
    for (int region = 0; region < 2; ++region) {
        geom_rect r;
        if (!vector_select__region(v, width, height, &r, region) || r.width <= 0 || r.height <= 0)
            continue;
        double* offset = offsets + 2 * region;
        int dx = (int)std::floor(offset[0] * scale);
        int dy = (int)std::floor(offset[1] * scale);
        dx = keep_inside(r.x, r.width, dx, width);
        dy = keep_inside(r.y, r.height, dy, height);
        offset[0] = dx / scale;
        offset[1] = dy / scale;
    }
}
