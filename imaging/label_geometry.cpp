// Label and text-box boxes, turned offsets and text heights on the sheet.
#include "imaging/label_geometry.h"

#include "core/geom_mark_size.h"

#include <algorithm>
#include <cassert>

// Works out where turned labels sit, using integer corners and offsets in which width and height
// trade axes at quarter turns 1 and 3.
int rasterizer__font_pixels(unsigned int dpi, double points)
{
    // At 150 dpi, 10 points give 150 / 72.0 x 10 = 20.83, cut to 20.
    return (int)(geom_sheet_dpi(dpi) / 72.0 * points);
}

void rasterizer__label_rect(geom_point* c1, geom_point* c2, int rotation, geom_point anchor, int w,
                            int h)
{
    assert(c1 && c2);
    const int x = anchor.x, y = anchor.y, hw = w / 2;
    // With anchor (100, 100), w 40 and h 10, rotation 1 gives (100, 120) and (110, 80): the width
    // now runs along y.
    switch (rotation) {
    case 1:
        *c1 = geom_point{x, y + hw};
        *c2 = geom_point{x + h, y - hw};
        break;
    case 2:
        *c1 = geom_point{x + hw, y};
        *c2 = geom_point{x - hw, y - h};
        break;
    case 3:
        *c1 = geom_point{x, y - hw};
        *c2 = geom_point{x - h, y + hw};
        break;
    default:
        *c1 = geom_point{x - hw, y};
        *c2 = geom_point{x + hw, y + h};
        break;
    }
}

void rasterizer__label_rect_centered(geom_point* c1, geom_point* c2, int rotation,
                                     geom_point center, int w, int h)
{
    assert(c1 && c2);
    const int x = center.x, y = center.y, hw = w / 2, hh = h / 2;
    // For center (100, 100), w 40 and h 10, rotation 1 or 90 gives (95, 120) and (105, 80).
    switch (rotation) {
    case 1:
    case 90:
        *c1 = geom_point{x - hh, y + hw};
        *c2 = geom_point{x + hh, y - hw};
        break;
    case 2:
    case 180:
        *c1 = geom_point{x + hw, y + hh};
        *c2 = geom_point{x - hw, y - hh};
        break;
    case 3:
    case 270:
        *c1 = geom_point{x + hh, y - hw};
        *c2 = geom_point{x - hh, y + hw};
        break;
    default:
        *c1 = geom_point{x - hw, y - hh};
        *c2 = geom_point{x + hw, y + hh};
        break;
    }
}

// point is a copy, so out may be the address of the caller's own point.
void rasterizer__offset_point(geom_point point, geom_point* out, int rotation, int dx, int dy)
{
    assert(out);
    switch (rotation) {
    case 0:
        *out = geom_point{point.x + dx, point.y + dy};
        break;
    case 1:
        *out = geom_point{point.x - dy, point.y + dx};
        break;
    case 2:
        *out = geom_point{point.x - dx, point.y - dy};
        break;
    case 3:
        *out = geom_point{point.x + dy, point.y - dx};
        break;
    default:
        break;
    }
}

void rasterizer__offset_point_down(geom_point* out, int rotation, geom_point point, int d)
{
    assert(out);
    // Here 90 goes with 3 and 270 with 1, whereas rasterizer__label_rect_centered pairs 90 with 1,
    // so a degree value means different turns in the two.
    switch (rotation) {
    case 1:
    case 270:
        *out = geom_point{point.x + d, point.y};
        break;
    case 2:
    case 180:
        *out = geom_point{point.x, point.y - d};
        break;
    case 3:
    case 90:
        *out = geom_point{point.x - d, point.y};
        break;
    default:
        *out = geom_point{point.x, point.y + d};
        break;
    }
}

// Taking the smaller and larger coordinate lets the unordered corners of the box functions be
// passed directly; points on the edge count as inside.
bool label_box_holds(geom_point a, geom_point b, geom_point p)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}
