// An annotation as polygons: highlight fills, clouds, marks, lines with
// arrow heads, symbol marks and the white boxes behind labels, stamps and
// text boxes.
#include "imaging/rasterizer_parts.h"

#include "core/bridge_text_extent.h"
#include "core/geom_angle.h"
#include "core/geom_cloud.h"
#include "core/geom_curve.h"
#include "core/geom_mark_size.h"
#include "core/geom_outline.h"
#include "imaging/bridge_text_draw.h"
#include "imaging/label_geometry.h"

#include <cstdlib>
#include <cstring>

namespace {

const rgb_color k_white{255, 255, 255};

// Everything the helpers below need to draw one annotation, filled once by rasterizer__draw_annot.
// Both pointers are borrowed, so the struct must not outlive that call.
struct annot_paint {
    const annot* a;
    const raster_call* call;
    double width;      // outline width after the minimum rule
    rgb_color color;   // the annotation colour
    double zoom;       // the set's zoom
};

// The number of points of the record before its closing (-1, -1).
int open_count(const annot* a)
{
    if (!a->points || a->point_count <= 0)
        return 0;
    // The points A, B, C, (-1, -1) with point_count 4 give 3. A list without the closing mark
    // gives its full point_count.
    int n = 0;
    while (n < a->point_count && !geom_is_no_point(a->points[n]))
        n++;
    return n;
}

// On false the outputs are left unset, so callers must test the result before they read the
// corners.
bool two_corners(const annot* a, geom_point* p, geom_point* q)
{
    if (!a->points || a->point_count < 2)
        return false;
    *p = a->points[0];
    *q = a->points[1];
    return true;
}

// Joins consecutive points of a list by outward-rounded bands.
void band_chain(const geom_point* pts, int n, double width, rgb_color color, fill_set* set)
{
    for (int i = 0; i + 1 < n; i++)
        rasterizer__add_segment_band(pts[i], pts[i + 1], color, width, set);
}

// A curve list made by a geometry helper, joined by bands, then freed. The
// list is read through its pointers here, after the helper that fills them
// has run: arguments are evaluated in no fixed order.
void band_curve(bool made, geom_point** pts, const int* n, double width, rgb_color color,
                fill_set* set)
{
    // The list is freed whether or not it was made, so the caller's pointer must start as null or
    // come from malloc. It is nulled afterwards so that it can't be freed twice.
    if (made)
        band_chain(*pts, *n, width, color, set);
    free(*pts);
    *pts = nullptr;
}

// Callers pass the neighbouring point as `base` and the line's end as `tip`. When geom_arrow_head
// returns false, nothing is added.
void add_arrow(geom_point base, geom_point tip, double size, rgb_color color, fill_set* set)
{
    geom_point head[3];
    if (geom_arrow_head(head, 3, size, base, tip))
        geom_fill_add_polygon(head, 3, color, 64, GEOM_PAINT_OPAQUE, true, false, set);
}

// The white box behind a label, outlined in the annotation colour.
void label_box(const annot_paint& p, geom_point center, int w, int h, int rotation,
               fill_set* set)
{
    // `w` and `h` are sheet pixels. Text is measured in output pixels, so callers divide by the
    // zoom first.
    geom_point c1, c2;
    rasterizer__label_rect_centered(&c1, &c2, rotation, center, w, h);
    geom_fill_add_rect(c1, c2, k_white, 64, GEOM_PAINT_OPAQUE, false, set);
    rasterizer__add_rect_outline(c1, c2, p.color, p.width, p.call->super, set);
}

// The symbol mark's areas of one pass at its position.
void symbol_pass(const annot_paint& p, int fill, rgb_color color, fill_set* set)
{
    // Called twice for a mark: with fill 1 from add_highlight, then with fill 0 from
    // add_symbol_mark. Each pass scales only the areas of its own kind and adds nothing when there
    // are none.
    symbol_def scaled;
    if (!symbol__scaled_copy(p.call->symbol, fill, p.a->size, &scaled))
        return;
    // Flip code 1 mirrors x, 2 mirrors y, 3 mirrors both, and other values mirror neither.
    const int code = p.a->flip;
    rasterizer__add_symbol(&scaled, fill, p.a->point, code == 1 || code == 3,
                           code == 2 || code == 3, p.a->rot, color, set);
}

// Without `solid` each channel moves halfway to white: 0 becomes 127, 100 becomes 177 and 255
// stays.
rgb_color highlight_color(const annot_paint& p)
{
    if (p.call->solid)
        return p.color;
    return rgb_color{(p.color.r + 255) / 2, (p.color.g + 255) / 2, (p.color.b + 255) / 2};
}

void add_highlight(const annot_paint& p, fill_set* set)
{
    const annot* a = p.a;
    const rgb_color color = highlight_color(p);
    const int alpha = p.call->solid ? 76 : 64;
    // `pts` starts as null because the circle and ellipse cases free it even when no list was
    // made.
    geom_point c1, c2, *pts = nullptr;
    int n = 0;
    switch (a->type) {
    case ANNOT_HIGH_RECT:
        if (two_corners(a, &c1, &c2))
            geom_fill_add_rect(c1, c2, color, alpha, GEOM_PAINT_TRANSLUCENT, false, set);
        break;
    case ANNOT_HIGH_POLY:
        // The closing mark counts here: a triangle is stored as three points plus (-1, -1), so
        // point_count must be at least 4 while the open count is at least 3.
        if (a->point_count > 3 && open_count(a) > 2)
            geom_fill_add_polygon(a->points, open_count(a), color, alpha, GEOM_PAINT_TRANSLUCENT,
                                  true, false, set);
        break;
    case ANNOT_HIGH_CIR:
        if (geom_ellipse_points_center(&pts, &n, 20, a->point, a->size))
            geom_fill_add_polygon(pts, n, color, alpha, GEOM_PAINT_TRANSLUCENT, true, false, set);
        free(pts);
        break;
    case ANNOT_HIGH_ELL:
        // two_corners has to come first, since it fills the corners the ellipse helper reads. If
        // it fails, the helper is not run and free gets null.
        if (two_corners(a, &c1, &c2) && geom_ellipse_points_box(&pts, &n, 20, c1, c2))
            geom_fill_add_polygon(pts, n, color, alpha, GEOM_PAINT_TRANSLUCENT, true, false, set);
        free(pts);
        break;
    case ANNOT_SYM: symbol_pass(p, 1, color, set); break;
    default: break;
    }
}

// The segments of the points placed so far, for the polygon-type tools.
void add_work_points(const annot_paint& p, double arrow, double radius, fill_set* set)
{
    const annot* a = p.a;
    const bool polygonal = a->type == ANNOT_HIGH_POLY || a->type == ANNOT_CLD_POLY ||
                           a->type == ANNOT_POLYLINE || a->type == ANNOT_POLYGON;
    if (!p.call->in_progress || !polygonal || !a->work_points || a->work_count <= 1)
        return;
    // The path stays open: no edge runs from the last placed point back to the first, even for
    // polygons.
    for (int i = 0; i + 1 < a->work_count; i++) {
        // The bulge side is fixed here, whereas add_polygon_cloud derives it from the winding of
        // the stored points.
        if (a->type == ANNOT_CLD_POLY)
            rasterizer__add_cloud_edge(a->work_points[i], a->work_points[i + 1], p.color, p.width,
                                       radius, true, set);
        else
            rasterizer__draw_line(a->work_points[i], a->work_points[i + 1], p.color, p.width,
                                  p.call->super, set);
    }
    if (a->type == ANNOT_POLYLINE && a->arrow1)
        add_arrow(a->work_points[1], a->work_points[0], arrow, p.color, set);
}

void add_polygon_cloud(const annot_paint& p, double radius, fill_set* set)
{
    const annot* a = p.a;
    const int n = open_count(a);
    if (a->point_count < 4 || n < 3)
        return;
    // A fan of triangles from the first point: four points give (0, 1, 2) and (0, 2, 3). The sign
    // of the summed areas tells which way round the polygon was drawn, and so which side the
    // scallops must bulge to.
    double sum = 0;
    for (int i = 0; i + 2 < n; i++)
        sum += geom_triangle_area(a->points[0], a->points[i + 1], a->points[i + 2]);
    // The second test is true only for NaN, which therefore counts as positive. A zero sum does
    // not flip.
    const bool flip = sum > 0 || sum != sum;
    for (int i = 0; i + 1 < n; i++)
        rasterizer__add_cloud_edge(a->points[i], a->points[i + 1], p.color, p.width, radius, flip,
                                   set);
    // The open list leaves out the closing mark, so the edge from the last point back to the first
    // is added separately.
    rasterizer__add_cloud_edge(a->points[n - 1], a->points[0], p.color, p.width, radius, flip, set);
}

// Lines, polylines and dimensions: the segments, arrow heads and the
// dimension's label box.
void add_lines(const annot_paint& p, int v, double arrow, fill_set* set)
{
    const annot* a = p.a;
    const int n = open_count(a);
    if (a->point_count <= 1 || n < 2)
        return;
    for (int i = 0; i + 1 < n; i++)
        rasterizer__draw_line(a->points[i], a->points[i + 1], p.color, p.width, p.call->super, set);
    const bool dim = a->type == ANNOT_DIM;
    // A dimension gets both heads whatever its arrow flags say. Each head takes its direction from
    // the neighbouring point; with two points, each end serves as the other's base.
    if (a->arrow1 || dim)
        add_arrow(a->points[1], a->points[0], arrow, p.color, set);
    if (a->arrow2 || dim)
        add_arrow(a->points[n - 2], a->points[n - 1], arrow, p.color, set);
    // The label needs exactly three stored entries and a font of at least 4 output pixels: 8
    // pixels at zoom 0.4 make 3.2, so no box is added. rasterizer__draw_annotation_text applies
    // the same limit to the text, and the two must stay in step or a box could appear without its
    // text.
    if (!dim || a->point_count != 3 || !a->title[0] || v * p.zoom < 4)
        return;
    const int h = rasterize__line_height(p.zoom, v);
    const int t = rasterize__text_width(h, a->title);
    const geom_point q0 = a->points[0], q1 = a->points[1];
    // Integer halves truncate toward the first point: from 10 to 15 gives 12, from 15 to 10 gives
    // 13. The text drawing computes its midpoint the same way, which keeps the text on its box.
    geom_point mid{q0.x + (q1.x - q0.x) / 2, q0.y + (q1.y - q0.y) / 2};
    rasterizer__nudge_label(&mid, q0, q1, t / p.zoom, h / p.zoom, a->rot);
    label_box(p, mid, (int)(t / p.zoom), (int)(h / p.zoom), a->rot, set);
}

void add_symbol_mark(const annot_paint& p, fill_set* set)
{
    const annot* a = p.a;
    symbol_pass(p, 0, p.color, set);
    // `timestamp` selects the label mode: 0 or less shows no label, and 2 is the two-line mode,
    // whose box is twice as high.
    if (a->timestamp <= 0 || !a->title[0])
        return;
    char text[VS_ANNOT_TITLE_SIZE];
    rasterizer__symbol_label_text(a, text, sizeof text);
    const int h = rasterize__line_height(p.zoom, a->size / 4);
    const int t = rasterize__text_width(h, text);
    const int height = a->timestamp == 2 ? 2 * h : h;
    geom_point center;
    // The distance from the mark's position to the label's centre: 0.53 of the symbol size plus
    // half the label height, brought from output to sheet pixels. Size 90, height 20 and zoom 2
    // give 47.7 + 5, truncated to 52.
    rasterizer__offset_point_down(&center, a->rot, a->point,
                                  (int)(a->size * 0.53 + height / 2.0 / p.zoom));
    label_box(p, center, (int)(t / p.zoom), (int)(height / p.zoom), a->rot, set);
}

// The laid-out height of a text box's text in output pixels.
int textbox_text_height(const annot_paint& p, int v)
{
    const annot* a = p.a;
    // An empty box is made two font heights tall: 12 font pixels at zoom 1.5 give 36 output
    // pixels.
    if (!a->text || !a->text[0])
        return (int)(v * 2.0 * p.zoom);
    if (!p.call->in_progress)
        return rasterizer__text_height(p.zoom, a->text, v);
    // The layout re-wraps in place: measure a private copy with room for a
    // mark per character.
    const size_t len = strlen(a->text), room = 2 * len + 1;
    char* copy = (char*)malloc(room);
    if (!copy)
        return rasterizer__text_height(p.zoom, a->text, v);
    memcpy(copy, a->text, len + 1);
    int height = 0;
    // With a null raster of size 0 by 0 there is nowhere to paint; the call is made for the height
    // alone. Width and font are those of the real drawing, so lines wrap alike.
    rasterize__draw_text(p.zoom, copy, room, v, geom_point{0, 0}, 0, a->size, &height,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    free(copy);
    return height;
}

} // namespace

void rasterizer__symbol_label_text(const annot* a, char* out, size_t size)
{
    size_t o = 0;
    // The bound `o + 1 < size` keeps one byte for the terminator, so a long title is cut short.
    // `size` must be at least 1, because the terminator is written in any case.
    for (size_t i = 0; i < sizeof a->title && a->title[i] && o + 1 < size; i++) {
        // In two-line mode the title A\nB, four characters, becomes three. In other modes the
        // backslash and the n are copied as they stand.
        if (a->timestamp == 2 && a->title[i] == '\\' && a->title[i + 1] == 'n') {
            out[o++] = '\n';
            i++;
        } else {
            out[o++] = a->title[i];
        }
    }
    out[o] = 0;
}

int rasterizer__annot_font_pixels(const annot* a, unsigned int dpi)
{
    switch (a->type) {
    case ANNOT_LINE:
    case ANNOT_POLYLINE:
    case ANNOT_DIM:
    case ANNOT_LABEL:
    case ANNOT_TEXTBOX: return rasterizer__font_pixels(dpi, (int)a->font);
    default: return 0;
    }
}

// Adds one annotation in three steps: translucent highlights, then the points placed so far, then
// the shape itself by type. Font pixels, arrow size and cloud radius are worked out once between
// the steps and shared by the helpers. Types without a case of their own go to add_lines.
void rasterizer__draw_annot(const annot* a, const raster_call* call, fill_set* set)
{
    annot_paint p{a, call, rasterizer__line_width(rasterizer__annot_line_width(a, set), call->super, set),
                  a->color, raster_call_zoom(*call)};
    // A record with a negative count is dropped whole, before any helper loops over its points.
    if (a->point_count < 0 || a->work_count < 0)
        return;
    add_highlight(p, set);
    report__log(call->log_path, "rasterizer", __LINE__, 1, "rasterizer__rast_vector_set", nullptr);
    const int v = rasterizer__annot_font_pixels(a, raster_call_dpi(*call));
    const double arrow = geom_clamp_mark_size(raster_mark_xform(call->xform), v);
    const double radius = geom_default_mark_size(raster_mark_xform(call->xform));
    add_work_points(p, arrow, radius, set);
    geom_point c1, c2, *pts = nullptr;
    int n = 0;
    switch (a->type) {
    case ANNOT_HIGH_RECT:
    case ANNOT_HIGH_POLY:
    case ANNOT_HIGH_CIR:
    case ANNOT_HIGH_ELL: break;
    case ANNOT_CLD_RECT: {
        if (!two_corners(a, &c1, &c2))
            break;
        // The corners may come in any order, but the cloud's bulge side depends on the direction
        // of travel. Sorting them makes the path run the same way each time: (30, 40) and (10, 20)
        // start at (10, 20) and go to (30, 20).
        const int x0 = c1.x < c2.x ? c1.x : c2.x, x1 = c1.x < c2.x ? c2.x : c1.x;
        const int y0 = c1.y < c2.y ? c1.y : c2.y, y1 = c1.y < c2.y ? c2.y : c1.y;
        const geom_point box[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        for (int i = 0; i < 4; i++)
            rasterizer__add_cloud_edge(box[i], box[i + 1], p.color, p.width, radius, true, set);
        break;
    }
    case ANNOT_CLD_POLY: add_polygon_cloud(p, radius, set); break;
    case ANNOT_CLD_CIR:
        // Curve outlines use the width cut to a whole number, so 2.7 becomes 2, while straight
        // outlines keep the fraction.
        band_curve(geom_cloud_ellipse_center(&pts, &n, a->point, a->size, radius), &pts, &n,
                   (int)p.width, p.color, set);
        break;
    case ANNOT_CLD_ELL:
        if (two_corners(a, &c1, &c2))
            band_curve(geom_cloud_ellipse_points(&pts, &n, c1, c2, radius), &pts, &n, (int)p.width,
                       p.color, set);
        break;
    case ANNOT_RECT:
        if (two_corners(a, &c1, &c2)) {
            const geom_point box[5] = {c1, {c2.x, c1.y}, c2, {c1.x, c2.y}, c1};
            band_chain(box, 5, p.width, p.color, set);
        }
        break;
    case ANNOT_POLYGON: {
        const int k = open_count(a);
        if (a->point_count < 4 || k < 3)
            break;
        band_chain(a->points, k, p.width, p.color, set);
        rasterizer__add_segment_band(a->points[k - 1], a->points[0], p.color, p.width, set);
        break;
    }
    case ANNOT_CIRCLE:
        band_curve(geom_ellipse_points_center(&pts, &n, 20, a->point, a->size), &pts, &n,
                   (int)p.width, p.color, set);
        break;
    case ANNOT_ELLIPSE:
        if (two_corners(a, &c1, &c2))
            band_curve(geom_ellipse_points_box(&pts, &n, 20, c1, c2), &pts, &n, (int)p.width,
                       p.color, set);
        break;
    case ANNOT_SYM: add_symbol_mark(p, set); break;
    case ANNOT_LABEL:
        if (a->title[0] && v * p.zoom >= 4) {
            const int h = rasterize__line_height(p.zoom, v);
            const int t = rasterize__text_width(h, a->title);
            label_box(p, a->point, (int)(t / p.zoom), (int)(h / p.zoom), a->rot, set);
        }
        break;
    case ANNOT_TEXTBOX:
        if (v * p.zoom >= 4) {
            // The height comes in output pixels and is divided by the zoom for the box, whereas
            // a->size, the box width, is already in sheet pixels.
            const int height = textbox_text_height(p, v);
            rasterizer__label_rect(&c1, &c2, a->rot, a->point, a->size, (int)(height / p.zoom));
            geom_fill_add_rect(c1, c2, k_white, 64, GEOM_PAINT_OPAQUE, false, set);
            rasterizer__add_rect_outline(c1, c2, p.color, p.width, call->super, set);
        }
        break;
    default: add_lines(p, v, arrow, set); break;
    }
}

void rasterizer__nudge_label(geom_point* anchor, geom_point p, geom_point q, double tw, double th,
                             int r)
{
    if (!geom_angle_near_axis(geom_direction(p, q), 0.28, r))
        return;
    // The label stays on the line when the length less three text heights still holds its width. A
    // line of 100 with text height 10 leaves 70: a width of 60 stays, a width of 80 does not.
    if ((int)geom_distance(p, q) - 3 * th >= tw)
        return;
    const int c = (int)(th * 1.5);
    if (c == 0)
        return;
    // These are sheet directions. reader_down in the text drawing works on turned points with the
    // rotation difference, so its signs for 1 and 3 are swapped: in an unturned view, rotation 1
    // here is 3 there, and both add to x. Change the two together, or the text leaves its box.
    switch (r) {
    case 0: anchor->y += c; break;
    case 1: anchor->x += c; break;
    case 2: anchor->y -= c; break;
    case 3: anchor->x -= c; break;
    default: break;
    }
}
