// A per-pixel reference of the polygon fill, for the tests and the fuzz
// target: slow and plain, sharing no code with the fill itself.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The per-pixel reference of the fill: a pixel of row y lies inside a group
// when an odd number of the group's edges crosses the row (an edge counts
// when min y < y <= max y, so a row on a top edge is out and on a bottom
// edge in) at a rounded x at or left of the pixel. Crossings are exact
// rationals rounded half away from zero. Coordinates must stay within
// +/- 1,000,000 so that the exact products fit 64 bits.
struct ref_polygon {
    std::vector<geom_point> points;
    rgb_color color;
    int alpha;
    int mode;
    bool join;
};

inline int64_t ref_rounded_crossing(geom_point p, geom_point c, int y)
{
    int64_t den = (int64_t)c.y - p.y;
    int64_t num = (int64_t)p.x * den + ((int64_t)y - p.y) * ((int64_t)c.x - p.x);
    if (den < 0) {
        den = -den;
        num = -num;
    }
    auto floor_div = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    if (num >= 0)
        return floor_div(2 * num + den, 2 * den);
    return -floor_div(-2 * num + den, 2 * den);
}

inline bool ref_group_covers(const std::vector<const ref_polygon*>& group, int x, int y)
{
    int count = 0;
    for (const ref_polygon* polygon : group) {
        const std::vector<geom_point>& v = polygon->points;
        for (size_t i = 0; i < v.size(); i++) {
            geom_point p = v[i], c = v[(i + 1) % v.size()];
            int lo = p.y < c.y ? p.y : c.y, hi = p.y < c.y ? c.y : p.y;
            if (lo < y && y <= hi && ref_rounded_crossing(p, c, y) <= x)
                count++;
        }
    }
    return count % 2 == 1;
}

struct ref_pixel {
    rgb_color color;
    int alpha;
    int mode;
};

inline std::vector<unsigned char> reference_raster(const std::vector<ref_polygon>& polygons, int width, int height,
                                            bool has_alpha, unsigned char background)
{
    std::vector<ref_pixel> state((size_t)width * height, ref_pixel{{0, 0, 0}, 0, 0});
    std::vector<const ref_polygon*> group;
    for (size_t k = 0; k < polygons.size(); k++) {
        group.push_back(&polygons[k]);
        if (k + 1 < polygons.size() && polygons[k + 1].join)
            continue;
        const ref_polygon& paint = polygons[k];
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                if (!ref_group_covers(group, x, y))
                    continue;
                ref_pixel& s = state[(size_t)y * width + x];
                if (paint.mode == 2 && s.mode != 0) {
                    s.color = {(s.color.r + paint.color.r) / 2, (s.color.g + paint.color.g) / 2,
                               (s.color.b + paint.color.b) / 2};
                    s.mode = s.mode == 1 ? 1 : 2;
                } else {
                    s.color = paint.color;
                    s.mode = paint.mode;
                }
                s.alpha = paint.alpha;
            }
        group.clear();
    }
    const int step = has_alpha ? 4 : 3;
    std::vector<unsigned char> pixels((size_t)width * height * step, background);
    for (size_t i = 0; i < state.size(); i++) {
        unsigned char* p = &pixels[i * step];
        const ref_pixel& s = state[i];
        if (s.mode == 0)
            continue;
        int channel[3] = {s.color.r, s.color.g, s.color.b};
        for (int c = 0; c < 3; c++)
            p[c] = (unsigned char)(s.mode == 1 || has_alpha ? channel[c] : channel[c] * p[c] / 255);
        if (has_alpha)
            p[3] = (unsigned char)(s.mode == 1 ? 255 : s.alpha);
    }
    return pixels;
}
