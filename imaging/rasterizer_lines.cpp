// The line primitives of the rasterizer: the minimum width rule, segments
// with their halo, bands, rectangle outlines and cloud edges.
#include "imaging/rasterizer.h"

#include "core/geom_cloud.h"
#include "core/geom_mark_size.h"
#include "core/geom_outline.h"
#include "core/geom_quarter_turn.h"

#include <cstdlib>

namespace {

// Turns strokes into four-cornered polygons and adds them to the fill set. Ordinary lines are
// turned, shifted and zoomed here and added with the transform off, while super lines and cloud
// edges stay in sheet coordinates and are added with it on. The coordinates and that flag must
// agree, or the view geometry is applied twice or not at all. Raising thin widths to the minimum
// is a separate step that the drawing routines do not repeat.
double set_zoom(const fill_set* set)
{
    return set && set->xform && set->xform->zoom > 0 ? set->xform->zoom : 1.0;
}

const rgb_color k_halo_white{255, 255, 255};

// Mixes in one third of white: a channel of 0 becomes 85, 150 becomes 185 and 255 stays 255.
rgb_color halo_color(rgb_color c)
{
    return rgb_color{(2 * c.r + k_halo_white.r) / 3, (2 * c.g + k_halo_white.g) / 3,
                     (2 * c.b + k_halo_white.b) / 3};
}

// Adds the band of p-q at thickness t (four corners) with or without
// transform.
void add_band(geom_point p, geom_point q, double t, bool outward, rgb_color color, bool transform,
              fill_set* set)
{
    geom_point band[5];
    if (!geom_thick_segment(band, t, outward, p, q))
        return;
    geom_fill_add_polygon(band, 4, color, 64, GEOM_PAINT_OPAQUE, transform, false, set);
}

} // namespace

double rasterizer__line_width(double width, bool super, const fill_set* set)
{
    double zoom = set_zoom(set);
    // Super halves the zoom used for the test, so the minimum doubles in sheet pixels: at zoom 1
    // it is 3 instead of 1.5.
    if (super)
        zoom *= 0.5;
    const bool wide = set && set->xform && set->xform->wide_lines;
    const double least = wide ? 2.5 : 1.5;
    // The minimum is in output pixels, the result in sheet pixels: width 1 at zoom 0.5 shows as
    // 0.5, so 1.5 / 0.5 = 3 is returned.
    if (width * zoom < least)
        return least / zoom;
    return width;
}

double rasterizer__annot_line_width(const annot* a, const fill_set* set)
{
    const unsigned int dpi = set && set->xform ? set->xform->dpi : 0;
    const int sizing_dpi = geom_sheet_dpi(dpi);
    // Integer division gives a whole number: font 35 at a sizing DPI of 144 is 70 / 20 = 3. Small
    // fonts give 0, which rasterizer__line_width raises.
    if (a->type == ANNOT_DIM || a->type == ANNOT_LABEL)
        return (double)((int)(sizing_dpi / 72.0 * (int)a->font) / 20);
    return sizing_dpi / 75.0;
}

geom_point rasterizer__to_output(const sheet_xform* xform, geom_point offset, geom_point p)
{
    geom_point turned = p;
    double zoom = 1;
    if (xform) {
        rasterizer__rotate_point(xform, p, &turned);
        if (xform->zoom > 0)
            zoom = xform->zoom;
    }
    // The offset is added after the turn and before the zoom: (10, 20) with offset (5, 5), zoom 2
    // and no turn lands on (30, 50). The casts cut towards zero.
    return geom_point{(int)(((double)turned.x + offset.x) * zoom),
                      (int)(((double)turned.y + offset.y) * zoom)};
}

geom_point rasterizer__output_point(const fill_set* set, geom_point p)
{
    return rasterizer__to_output(set->xform, set->offset, p);
}

void rasterizer__rotate_point(const sheet_xform* xform, geom_point point, geom_point* out)
{
    const int w = xform->image_w, h = xform->image_h;
    // Sizes are those of the unturned image. For width 100 and height 50, rotation 1 takes (10,
    // 20) to (30, 10) and rotation 3 takes it to (20, 90).
    switch (xform->rotation) {
    case 1: *out = geom_point{h - point.y, point.x}; break;
    case 2: *out = geom_point{w - point.x, h - point.y}; break;
    case 3: *out = geom_point{point.y, w - point.x}; break;
    default: *out = point; break;
    }
}

void rasterizer__add_line(geom_point p, geom_point q, rgb_color color, double width, fill_set* set)
{
    const geom_point a = rasterizer__output_point(set, p), b = rasterizer__output_point(set, q);
    const double w = width * set_zoom(set);
    if (a.x == b.x && a.y == b.y)
        return;
    // Lines thinner than 5 output pixels get a paler band first, so the line itself follows it in
    // the set.
    if (w < 5)
        add_band(a, b, w, true, halo_color(color), false, set);
    add_band(a, b, w, false, color, false, set);
}

void rasterizer__add_segment_band(geom_point p, geom_point q, rgb_color color, double width,
                                  fill_set* set)
{
    add_band(p, q, width, true, color, true, set);
}

void rasterizer__draw_line(geom_point p, geom_point q, rgb_color color, double width, bool super,
                           fill_set* set)
{
    if (super)
        rasterizer__add_segment_band(p, q, color, width, set);
    else
        rasterizer__add_line(p, q, color, width, set);
}

// Adds one straight band from a to b, differing from rasterizer__add_segment_band just in passing
// outward as false.
void rasterizer__add_ellipse(geom_point a, geom_point b, rgb_color color, double thickness,
                             fill_set* set)
{
    add_band(a, b, thickness, false, color, true, set);
}

void rasterizer__add_rect_outline(geom_point a, geom_point b, rgb_color color, double width,
                                  bool super, fill_set* set)
{
    const geom_point corners[5] = {a, {a.x, b.y}, b, {b.x, a.y}, a};
    for (int i = 0; i < 4; i++)
        rasterizer__draw_line(corners[i], corners[i + 1], color, width, super, set);
}

void rasterizer__add_cloud_edge(geom_point p, geom_point q, rgb_color color, double width,
                                double radius, bool flip, fill_set* set)
{
    geom_point* points = nullptr;
    int count = 0;
    if (!geom_cloud_points(&points, &count, p, q, radius, flip))
        return;
    for (int i = 0; i + 1 < count && !geom_is_no_point(points[i + 1]); i++)
        rasterizer__add_segment_band(points[i], points[i + 1], color, width, set);
    // The point array belongs to this function once geom_cloud_points succeeds, so it is released
    // here after the last band.
    free(points);
}
