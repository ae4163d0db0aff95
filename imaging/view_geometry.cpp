// The geometry of a sheet view: derived sizes, mapping, pan and zoom steps.
#include "imaging/view_geometry.h"

#include "core/records/view.h"

#include <cmath>

namespace {

// True for the quarter turns that swap width and height.
bool turned(int rotation)
{
    return rotation == 1 || rotation == 3;
}

// The physical margin `margin` moved back to where the canvas can draw the
// sheet bitmap: with `scale` physical pixels to a logical one the bitmap
// is drawn at whole logical pixels, so the margin is the nearest at or
// before it that is a whole number of logical and of physical pixels
// alike; else a click would map to a sheet point off the one painted.
int drawable_margin(int margin, double scale)
{
    if (scale <= 0 || scale == 1.0)
        return margin;
    for (int logical = (int)(margin / scale); logical > 0 && margin - logical * scale < 8 * scale; logical--) {
        const double physical = logical * scale;
        if (std::fabs(physical - std::round(physical)) < 1e-9)
            return (int)std::round(physical);
    }
    return (int)((int)(margin / scale) * scale);
}

// The shown size `size` grown (up to `limit`) to one the canvas draws at
// the view's own scale: a whole number of logical and of physical pixels
// alike. A bitmap of another size is stretched to whole logical pixels
// when drawn, and its far side moves off the sheet points the clicks map to.
int drawable_size(int size, double scale, int limit)
{
    if (scale <= 0 || scale == 1.0)
        return size;
    for (int physical = size; physical <= limit && physical < size + 8 * scale; physical++) {
        const double logical = physical / scale;
        if (std::fabs(logical - std::round(logical)) < 1e-9)
            return physical;
    }
    return size;
}

// Shown size, margin and pan range of one view axis.
void axis_layout(int client, double scaled, double scale, int32_t* shown, int32_t* margin,
                 double* range)
{
    if (client > scaled) {
        *margin = drawable_margin((int)((client - scaled) * 0.5), scale);
        // What the bitmap shows beyond the sheet's edge is paper.
        *shown = drawable_size((int)scaled, scale, client - *margin);
        *range = scaled > *shown ? scaled - *shown : 0;
        return;
    }
    *shown = client;
    *margin = 0;
    *range = scaled - *shown;
}

// Holds a pan fraction to 0..1.
double clamp01(double f)
{
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

// The pan fraction of one axis (`range` canvas pixels at `zoom`) that
// shows sheet pixel `p` under canvas pixel `c` (counted from the shown
// sheet's edge): the whole-pixel origin that puts the pixel's centre
// nearest the canvas pixel's centre, held to the pan range. The fraction
// names the origin with half a pixel to spare, so that the truncation that
// reads the origin back finds it whatever the rounding of the product.
double pan_for_point(int p, int c, double zoom, double range)
{
    if (range <= 0 || zoom <= 0)
        return 0.5;
    const double origin = std::floor(p + 0.5 - (c + 0.5) / zoom + 0.5);
    return clamp01((origin + 0.5) * zoom / range);
}

} // namespace

bool image_is_loaded(const sheet_images* images)
{
    return images->color_image || images->half_image || images->quarter_image ||
           images->mono_image;
}

void image_update_geometry(view* v)
{
    sheet_xform* x = &v->xform;
    v->scaled_w = x->image_w * x->zoom;
    v->scaled_h = x->image_h * x->zoom;
    bool t = turned(x->rotation);
    v->rot_image_w = t ? x->image_h : x->image_w;
    v->rot_image_h = t ? x->image_w : x->image_h;
    v->scaled_rot_w = v->rot_image_w * x->zoom;
    v->scaled_rot_h = v->rot_image_h * x->zoom;
    axis_layout(v->phy_client_w, v->scaled_rot_w, v->content_scale, &v->shown_w, &v->margin_x,
                &x->pan_range_x);
    axis_layout(v->phy_client_h, v->scaled_rot_h, v->content_scale, &v->shown_h, &v->margin_y,
                &x->pan_range_y);
    if (t) {
        // The shown part in image orientation is the shown part turned: the
        // bitmap cut to it becomes the shown part when it is turned.
        v->shown_image_w = v->shown_h;
        v->shown_image_h = v->shown_w;
    } else {
        v->shown_image_w = v->shown_w;
        v->shown_image_h = v->shown_h;
    }
}

geom_point image_view_origin(const sheet_xform* x)
{
    if (x->zoom == 0)
        return geom_point{0, 0};
    return geom_point{(int)(x->pan_range_x / x->zoom * x->pan_x),
                      (int)(x->pan_range_y / x->zoom * x->pan_y)};
}

void image_sheet_to_screen(const sheet_xform* x, geom_point margin, geom_point p, geom_point* out)
{
    // The same arithmetic as the measurement layer's, so that a point and
    // the shape drawn through it land on one canvas pixel.
    const geom_point origin = image_view_origin(x);
    out->x = (int)(((double)p.x - origin.x) * x->zoom) + margin.x;
    out->y = (int)(((double)p.y - origin.y) * x->zoom) + margin.y;
}

void image_pixel_to_screen(const view* v, geom_point p, geom_point* out)
{
    const sheet_xform* x = &v->xform;
    const geom_point origin = image_view_origin(x);
    out->x = (int)std::floor((p.x - origin.x + 0.5) * x->zoom) + v->margin_x;
    out->y = (int)std::floor((p.y - origin.y + 0.5) * x->zoom) + v->margin_y;
}

bool image_screen_to_sheet(const view* v, geom_point c, geom_point* out)
{
    const sheet_xform* x = &v->xform;
    if (x->zoom == 0)
        return false;
    // The sheet pixel painted under the centre of canvas pixel c.
    const geom_point origin = image_view_origin(x);
    out->x = origin.x + (int)std::floor((c.x - v->margin_x + 0.5) / x->zoom);
    out->y = origin.y + (int)std::floor((c.y - v->margin_y + 0.5) / x->zoom);
    return true;
}

bool image_screen_to_sheet_clamped(const view* v, geom_point c, geom_point* out)
{
    if (!image_screen_to_sheet(v, c, out))
        return false;
    if (out->x < 0)
        out->x = 0;
    if (out->x >= v->rot_image_w)
        out->x = v->rot_image_w - 1;
    if (out->y < 0)
        out->y = 0;
    if (out->y >= v->rot_image_h)
        out->y = v->rot_image_h - 1;
    return true;
}

void image_pan_point_to_screen(view* v, geom_point p, geom_point c)
{
    sheet_xform* x = &v->xform;
    x->pan_x = pan_for_point(p.x, c.x - v->margin_x, x->zoom, x->pan_range_x);
    x->pan_y = pan_for_point(p.y, c.y - v->margin_y, x->zoom, x->pan_range_y);
}

void image_pan_to_point(view* v, geom_point p)
{
    image_pan_point_to_screen(v, p, geom_point{v->margin_x + v->shown_w / 2, v->margin_y + v->shown_h / 2});
}

void image_visible_rect(const view* v, geom_rect* out)
{
    const sheet_xform* x = &v->xform;
    *out = geom_rect{0, 0, 0, 0};
    if (x->zoom == 0)
        return;
    out->width = (int)(v->shown_image_w / x->zoom);
    out->height = (int)(v->shown_image_h / x->zoom);
    double ox = 0, oy = 0;
    image_shown_origin(v, &ox, &oy);
    out->x = (int)std::floor(ox);
    out->y = (int)std::floor(oy);
}

void image_shown_origin(const view* v, double* x_out, double* y_out)
{
    const sheet_xform* x = &v->xform;
    const geom_point o = image_view_origin(x);
    if (x->zoom == 0) {
        *x_out = *y_out = 0;
        return;
    }
    // The shown part's far edges in the view, as sheet pixels: a turn
    // counts the image's axes from the view's far side.
    const double right = o.x + v->shown_w / x->zoom;
    const double bottom = o.y + v->shown_h / x->zoom;
    switch (x->rotation) {
    case 1:
        *x_out = o.y;
        *y_out = x->image_h - right;
        break;
    case 2:
        *x_out = x->image_w - right;
        *y_out = x->image_h - bottom;
        break;
    case 3:
        *x_out = x->image_w - bottom;
        *y_out = o.x;
        break;
    default:
        *x_out = o.x;
        *y_out = o.y;
        break;
    }
}

double image_fit_zoom(const view* v)
{
    const sheet_xform* x = &v->xform;
    if (x->image_w <= 0 || x->image_h <= 0 || v->phy_client_w <= 0 || v->phy_client_h <= 0)
        return 0;
    bool t = turned(x->rotation);
    double zh = (double)v->phy_client_h / (t ? x->image_w : x->image_h);
    double zw = (double)v->phy_client_w / (t ? x->image_h : x->image_w);
    double z = zh < zw ? zh : zw;
    return z > 1 ? 1 : z;
}

double image_wheel_zoom(double zoom, int wheel)
{
    double z;
    if (wheel == VIEW_WHEEL_ACTUAL)
        z = 1;
    else if (wheel > 0)
        z = zoom * (1 + wheel * 0.0010417);
    else
        z = zoom * (1 + wheel * 0.0009259);
    return z > VIEW_ZOOM_MAX ? VIEW_ZOOM_MAX : z;
}

geom_point image_center_sheet_point(const view* v)
{
    geom_point p{0, 0};
    image_screen_to_sheet_clamped(v, geom_point{v->shown_w / 2, v->shown_h / 2}, &p);
    return p;
}

geom_point image_turn_point(geom_point p, int w, int h, bool clockwise)
{
    return clockwise ? geom_point{h - p.y, p.x} : geom_point{p.y, w - p.x};
}

geom_point image_vector_offset(const view* v)
{
    const geom_point origin = image_view_origin(&v->xform);
    return geom_point{-origin.x, -origin.y};
}

geom_point image_logical_to_physical(const view* v, int x, int y)
{
    const double scale = v && v->content_scale > 0 ? v->content_scale : 1.0;
    return geom_point{(int)std::floor((x + 0.5) * scale), (int)std::floor((y + 0.5) * scale)};
}

geom_point image_physical_to_logical(const view* v, geom_point p)
{
    const double scale = v && v->content_scale > 0 ? v->content_scale : 1.0;
    return geom_point{(int)std::floor((p.x + 0.5) / scale), (int)std::floor((p.y + 0.5) / scale)};
}
