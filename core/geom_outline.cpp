// Arrow heads, thick-line bands and centred boxes.
#include "core/geom_outline.h"

#include "core/geom_angle.h"

#include <cassert>
#include <cmath>

// Computes small closed or three-point shapes in whole pixels and writes them to the caller's
// array, keeping no state. The arrow head turns a direction into two polar offsets from the tip,
// cut towards zero. The thick segment scales its own direction to the thickness and turns it into
// a normal, and the box halves its sizes as integers.
bool geom_arrow_head(geom_point* out, int n, double size, geom_point base, geom_point tip)
{
    if (!out || n != 3)
        return false;
    const double back = geom_direction(tip, base);
    out[0] = tip;
    const double barbs[2] = {back + 0.45, back - 0.45};
    for (int k = 0; k < 2; k++) {
        double dx, dy;
        geom_polar_offset(size, geom_angle_normalise(barbs[k]), &dx, &dy);
        out[k + 1] = geom_point{(int)(tip.x + dx), (int)(tip.y + dy)};
    }
    return true;
}

bool geom_thick_segment(geom_point out[5], double t, bool outward, geom_point p, geom_point q)
{
    assert(out);
    const double dx = std::fabs((double)q.x - p.x), dy = std::fabs((double)q.y - p.y);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return false;
    // For p (0,0), q (30,40) and t 10, k is 0.2, (ex, ey) is (6,8) and the normal (8,-6), giving
    // corners (-4,3), (4,-3), (34,37), (26,43).
    const double k = (t > 1 ? t : 1) / length;
    const double ex = dx * k, ey = dy * k;
    // The normal of length max(1, t), on the side that keeps x growing.
    const bool normal_y_negative = (q.x > p.x) == (q.y > p.y);
    const double nx = ey, ny = normal_y_negative ? -ex : ex;

    const geom_point c0{geom_round_half_away(p.x - ey / 2), geom_round_half_away(p.y - ny / 2)};
    const geom_point c3{geom_round_half_away(q.x - ey / 2), geom_round_half_away(q.y - ny / 2)};
    geom_point c1, c2;
    if (outward) {
        // Round the far side away from the segment: x up (nx >= 0), y in the
        // normal's direction.
        auto away_y = [&](double v) { return (int)(normal_y_negative ? std::floor(v) : std::ceil(v)); };
        // Starting from the rounded c0 keeps its rounding from narrowing the band: a horizontal
        // segment at t 2.2 spans -1 to 2, where plain rounding gives -1 to 1.
        c1 = geom_point{(int)std::ceil(c0.x + nx), away_y(c0.y + ny)};
        c2 = geom_point{(int)std::ceil(c3.x + nx), away_y(c3.y + ny)};
    } else {
        c1 = geom_point{geom_round_half_away(c0.x + nx), geom_round_half_away(c0.y + ny)};
        c2 = geom_point{geom_round_half_away(c3.x + nx), geom_round_half_away(c3.y + ny)};
    }
    out[0] = c0;
    out[1] = c1;
    out[2] = c2;
    out[3] = c3;
    out[4] = c0;
    return true;
}

void geom_centered_box(geom_point out[5], int w, int h, geom_point center)
{
    assert(out);
    // Halving truncates, so an odd width puts the extra pixel on the right: w 5 around 10 spans 8
    // to 13.
    const int x0 = center.x - w / 2, y0 = center.y - h / 2;
    out[0] = geom_point{x0, y0};
    out[1] = geom_point{x0 + w, y0};
    out[2] = geom_point{x0 + w, y0 + h};
    out[3] = geom_point{x0, y0 + h};
    out[4] = geom_point{x0, y0};
}
