// The geometry of a sheet view: derived sizes, mapping, pan and zoom steps.
#include "imaging/view_geometry.h"

#include "core/records/view.h"

namespace {

// True for the quarter turns that swap width and height.
bool turned(int rotation)
{
    return rotation == 1 || rotation == 3;
}

// Shown size, margin and pan range of one view axis.
void axis_layout(int client, double scaled, int32_t* shown, int32_t* margin, double* range)
{
    if (client > scaled) {
        *shown = (int)scaled;
        *margin = (int)((client - scaled) * 0.5);
    } else {
        *shown = client;
        *margin = 0;
    }
    *range = scaled - *shown;
}

// The smaller of two.
int min_int(int a, int b)
{
    return a < b ? a : b;
}

// Holds a pan fraction to 0..1.
double clamp01(double f)
{
    return f < 0 ? 0 : (f > 1 ? 1 : f);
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
    axis_layout(v->phy_client_w, v->scaled_rot_w, &v->shown_w, &v->margin_x, &x->pan_range_x);
    axis_layout(v->phy_client_h, v->scaled_rot_h, &v->shown_h, &v->margin_y, &x->pan_range_y);
    if (t) {
        v->shown_image_w = min_int(v->phy_client_h, (int)v->scaled_w);
        v->shown_image_h = min_int(v->phy_client_w, (int)v->scaled_h);
    } else {
        v->shown_image_w = v->shown_w;
        v->shown_image_h = v->shown_h;
    }
}

void image_sheet_to_screen(const sheet_xform* x, geom_point margin, geom_point p, geom_point* out)
{
    out->x = (int)(p.x * x->zoom - x->pan_range_x * x->pan_x) + margin.x;
    out->y = (int)(p.y * x->zoom - x->pan_range_y * x->pan_y) + margin.y;
}

bool image_screen_to_sheet(const view* v, geom_point c, geom_point* out)
{
    const sheet_xform* x = &v->xform;
    if (x->zoom == 0)
        return false;
    out->x = (int)((c.x - v->margin_x + x->pan_range_x * x->pan_x + 0.5) / x->zoom);
    out->y = (int)((c.y - v->margin_y + x->pan_range_y * x->pan_y + 0.5) / x->zoom);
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
    x->pan_x = x->pan_range_x == 0 ? 0.5 : clamp01((p.x * x->zoom - c.x) / x->pan_range_x);
    x->pan_y = x->pan_range_y == 0 ? 0.5 : clamp01((p.y * x->zoom - c.y) / x->pan_range_y);
}

void image_pan_to_point(view* v, geom_point p)
{
    image_pan_point_to_screen(v, p, geom_point{v->shown_w / 2, v->shown_h / 2});
}

void image_visible_rect(const view* v, geom_rect* out)
{
    const sheet_xform* x = &v->xform;
    *out = geom_rect{0, 0, 0, 0};
    if (x->zoom == 0)
        return;
    out->width = (int)(v->shown_image_w / x->zoom);
    out->height = (int)(v->shown_image_h / x->zoom);
    double rx = x->pan_range_x / x->zoom;
    double ry = x->pan_range_y / x->zoom;
    double fx = x->pan_x;
    double fy = x->pan_y;
    switch (x->rotation) {
    case 1:
        out->x = (int)(ry * fy);
        out->y = (int)(rx * (1 - fx));
        break;
    case 2:
        out->x = (int)(rx * (1 - fx));
        out->y = (int)(ry * (1 - fy));
        break;
    case 3:
        out->x = (int)(ry * (1 - fy));
        out->y = (int)(rx * fx);
        break;
    default:
        out->x = (int)(rx * fx);
        out->y = (int)(ry * fy);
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
    const sheet_xform* x = &v->xform;
    if (x->zoom == 0)
        return geom_point{0, 0};
    return geom_point{-(int)(x->pan_range_x / x->zoom * x->pan_x),
                      -(int)(x->pan_range_y / x->zoom * x->pan_y)};
}
