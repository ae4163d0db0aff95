// The texts of annotations (dimension labels, symbol mark labels, label
// stamps, text boxes), drawn straight into the raster after the polygons,
// in view orientation.
#include "imaging/rasterizer.h"

#include "core/bridge_text_extent.h"
#include "core/geom_angle.h"
#include "imaging/bridge_text_draw.h"
#include "imaging/label_geometry.h"

#include <cstring>

namespace {

int positive_mod4(int v)
{
    return ((v % 4) + 4) % 4;
}

// A view-oriented sheet point moved by d down the reader's page for the
// reading rotation r.
geom_point reader_down(geom_point p, int r, int d)
{
    switch (r) {
    case 0: p.y += d; break;
    case 1: p.x -= d; break;
    case 2: p.y -= d; break;
    case 3: p.x += d; break;
    default: break;
    }
    return p;
}

geom_point scaled(const sheet_xform* xform, geom_point offset, geom_point view_point)
{
    const double zoom = xform->zoom > 0 ? xform->zoom : 1.0;
    return geom_point{(int)((view_point.x + offset.x) * zoom), (int)((view_point.y + offset.y) * zoom)};
}

geom_point to_view(const sheet_xform* xform, geom_point p)
{
    geom_point v;
    rasterizer__rotate_point(xform, p, &v);
    return v;
}

// A Symbol Mark's degrees as quarter turns in the sheet's sense.
int degrees_to_quarter(int degrees)
{
    if (degrees == 90)
        return 3;
    if (degrees == 270)
        return 1;
    return degrees / 90;
}

} // namespace

void rasterizer__draw_annotation_text(const annot* a, const sheet_xform* xform, geom_point offset,
                                      unsigned char* raster, int raster_w, int raster_h,
                                      unsigned int dpi, bool multiply, bool super,
                                      geom_point* caret)
{
    if (!a || !xform)
        return;
    const double zoom = xform->zoom > 0 ? xform->zoom : 1.0;
    // A label or dimension resized by the size keys has tenths of a point:
    // its text keeps them, though its box is sized from whole points.
    const int f = rasterizer__font_pixels(dpi, a->font);
    const int r = positive_mod4(xform->rotation - a->rot);
    const geom_point P = to_view(xform, a->point);
    switch (a->type) {
    case ANNOT_TEXTBOX: {
        // A new box has no text until the first key, but its caret already
        // blinks where that key will go.
        if (f * zoom < 4 || (!a->text && (a->caret == -1 || !caret)))
            return;
        const int half = a->size / 2;
        geom_point start = P;
        switch (r) {
        case 0: start.x -= half; break;
        case 1: start.y -= half; break;
        case 2: start.x += half; break;
        default: start.y += half; break;
        }
        const geom_point corner = scaled(xform, offset, start);
        // Drawing reads the wrapped text without changing it.
        if (a->text)
            rasterize__draw_text(zoom, const_cast<char*>(a->text), strlen(a->text) + 1, f, corner,
                                 r, a->size, nullptr, a->color, raster, raster_w, raster_h,
                                 multiply);
        if (a->caret != -1 && caret) {
            int breaks = 0;
            rasterize__caret_position(super, zoom, a->text, f, corner, a->caret, &breaks, caret);
        }
        return;
    }
    case ANNOT_DIM: {
        if (f * zoom < 4 || !a->title[0] || a->point_count != 3 || !a->points)
            return;
        const geom_point q0 = a->points[0], q1 = a->points[1];
        geom_point mid = to_view(xform, geom_point{q0.x + (q1.x - q0.x) / 2, q0.y + (q1.y - q0.y) / 2});
        const double tw = rasterize__text_width((int)(f * zoom), a->title) / zoom;
        if (geom_angle_near_axis(geom_direction(q0, q1), 0.28, a->rot) &&
            (int)geom_distance(q0, q1) - 3 * f < tw)
            mid = reader_down(mid, r, (int)(f * 1.5));
        rasterize__label_text(zoom, a->title, f, scaled(xform, offset, mid), r, a->color, raster,
                              raster_w, raster_h, multiply);
        return;
    }
    case ANNOT_LABEL:
        if (f * zoom < 4 || !a->title[0])
            return;
        rasterize__label_text(zoom, a->title, f, scaled(xform, offset, P), r, a->color, raster,
                              raster_w, raster_h, multiply);
        return;
    case ANNOT_SYM: {
        const int size = a->size / 4;
        if (a->timestamp <= 0 || !a->title[0] || size * zoom < 4)
            return;
        char text[VS_ANNOT_TITLE_SIZE];
        rasterizer__symbol_label_text(a, text, sizeof text);
        const int reading = positive_mod4(xform->rotation - degrees_to_quarter(a->rot));
        const double line = rasterize__line_height(zoom, size) / zoom;
        const double down = a->size * 0.53 + (a->timestamp == 1 ? line / 2 : line);
        geom_point center;
        rasterizer__offset_point_down(&center, a->rot, a->point, (int)down);
        rasterize__label_text(zoom, text, size, scaled(xform, offset, to_view(xform, center)),
                              reading, a->color, raster, raster_w, raster_h, multiply);
        return;
    }
    default: return;
    }
}
