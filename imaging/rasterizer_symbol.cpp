// Symbols on the sheet: scaled copies of a symbol's design and their
// placement, mirrored and turned, at each count point.
#include "imaging/rasterizer.h"

#include "core/geom_angle.h"

#include <cmath>
#include <cstring>

// Prepares a symbol's design for one pass, fill or outline, and adds it to the fill set at a given
// point. The design is first copied into a scratch symbol at the wanted size, and that copy can
// then be placed many times. Placing mirrors a point, then turns it, then moves it to the centre.
// The tint for fills is one third colour and two thirds white, so a channel of 0 becomes 170.
rgb_color rasterizer__lightened(rgb_color c)
{
    return rgb_color{(c.r + 510) / 3, (c.g + 510) / 3, (c.b + 510) / 3};
}

bool symbol__scaled_copy(const symbol_def* symbol, int fill, double size, symbol_def* scratch)
{
    // Areas of the other pass keep the zero point count set here, so placing skips them.
    memset(scratch, 0, sizeof *scratch);
    if (!symbol)
        return false;
    int areas = symbol->area_count;
    if (areas < 0)
        areas = 0;
    if (areas > VS_SYMBOL_AREAS)
        areas = VS_SYMBOL_AREAS;
    scratch->area_count = areas;
    // A size of 101 keeps the design's coordinates; 202 doubles them, so (10, -7) becomes (20,
    // -14). Fractions are cut towards zero.
    const double k = size / 101.0;
    bool matched = false;
    for (int i = 0; i < areas; i++) {
        const symbol_area& in = symbol->areas[i];
        symbol_area& out = scratch->areas[i];
        out.t_flag = in.t_flag;
        out.w_flag = in.w_flag;
        // fill must be exactly 0 or 1, since it is compared with the flag reduced to those values.
        if ((in.t_flag ? 1 : 0) != fill)
            continue;
        matched = true;
        int n = in.point_count;
        if (n < 0)
            n = 0;
        if (n > VS_SYMBOL_AREA_POINTS)
            n = VS_SYMBOL_AREA_POINTS;
        out.point_count = n;
        for (int p = 0; p < n; p++)
            out.points[p] = geom_point{(int)(in.points[p].x * k), (int)(in.points[p].y * k)};
    }
    return matched;
}

void rasterizer__mirror_point(bool mirror_x, bool mirror_y, geom_point point, geom_point* out)
{
    *out = geom_point{mirror_x ? -point.x : point.x, mirror_y ? -point.y : point.y};
}

void rasterizer__rotate_point_degrees(double degrees, geom_point point, geom_point* out)
{
    // The factor turns degrees into radians. At 30 degrees (100, 0) becomes (87, 50) after
    // rounding.
    const double a = degrees * 0.017453293;
    const double c = std::cos(a), s = std::sin(a);
    *out = geom_point{geom_round_half_away(point.x * c - point.y * s),
                      geom_round_half_away(point.x * s + point.y * c)};
}

void rasterizer__add_symbol(const symbol_def* scaled, int fill, geom_point center, bool mirror_x,
                            bool mirror_y, int degrees, rgb_color color, fill_set* set)
{
    const rgb_color white{255, 255, 255};
    const bool turn = degrees != 0 || mirror_x || mirror_y;
    for (int i = 0; i < scaled->area_count && i < VS_SYMBOL_AREAS; i++) {
        const symbol_area& area = scaled->areas[i];
        if ((area.t_flag ? 1 : 0) != fill || area.point_count < 1)
            continue;
        // Sized for the limit that symbol__scaled_copy puts on the point count, so the symbol
        // passed in must come from there.
        geom_point points[VS_SYMBOL_AREA_POINTS];
        for (int p = 0; p < area.point_count; p++) {
            geom_point v = area.points[p];
            if (turn) {
                // Mirroring comes before turning; swapping them would change the result at 90
                // degrees.
                rasterizer__mirror_point(mirror_x, mirror_y, v, &v);
                if (degrees > 0 && degrees % 90 != 0) {
                    rasterizer__rotate_point_degrees(degrees, v, &v);
                } else if (degrees > 0) {
                    // Quarter turns swap coordinates exactly, with no rounding: 270 gives case 3,
                    // and (10, 0) becomes (0, -10).
                    switch ((degrees / 90) % 4) {
                    case 1: v = geom_point{-v.y, v.x}; break;
                    case 2: v = geom_point{-v.x, -v.y}; break;
                    case 3: v = geom_point{v.y, -v.x}; break;
                    default: break;
                    }
                }
            }
            points[p] = geom_point{center.x + v.x, center.y + v.y};
        }
        // The paint mode is the pass number plus one, so it depends on the numeric values of the
        // paint constants.
        geom_fill_add_polygon(points, area.point_count, area.w_flag ? white : color, 64, fill + 1,
                              true, false, set);
    }
}
