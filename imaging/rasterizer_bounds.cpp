// The sheet-pixel rectangles that a measurement or an annotation covers as
// drawn, for highlight frames and partial repaints.
#include "imaging/rasterizer_parts.h"

#include "core/bridge_text_extent.h"
#include "core/geom_mark_size.h"
#include "core/geom_outline.h"
#include "core/geom_rect.h"
#include "imaging/label_geometry.h"

#include <cmath>

namespace {

// Finds the box around a measurement or an annotation in sheet pixels by gathering drawn points
// into one rectangle and then widening it for the line width. The measurement path hands back two
// corners and the annotation path a rectangle; an item with nothing to show gives corners of (-1,
// -1) or a cleared rectangle. Text is measured in output pixels at the current zoom, and its size
// is divided by that zoom before its box is added. A missing view geometry counts as zoom 1 and
// DPI 0.
double zoom_of(const fill_set* set)
{
    return set && set->xform && set->xform->zoom > 0 ? set->xform->zoom : 1.0;
}

unsigned int dpi_of(const fill_set* set)
{
    return set && set->xform ? set->xform->dpi : 0;
}

// End markers are skipped rather than obeyed, so points after a marker count too. A caller that
// wants the first run alone passes the length from open_count.
void add_points_until_end(geom_rect* r, const geom_point* pts, int n)
{
    for (int i = 0; pts && i < n; i++)
        if (!geom_is_no_point(pts[i]))
            geom_rect_add_point(r, pts[i]);
}

void add_box(geom_rect* r, geom_point c1, geom_point c2)
{
    geom_rect_add_point(r, c1);
    geom_rect_add_point(r, c2);
}

// Length of the first run: stops at the first end marker, or at point_count when there is none,
// and gives 0 for a null list.
int open_count(const annot* a)
{
    int n = 0;
    while (a->points && n < a->point_count && !geom_is_no_point(a->points[n]))
        n++;
    return n;
}

void add_label_box(geom_rect* r, geom_point center, int w, int h, int rotation)
{
    geom_point c1, c2;
    rasterizer__label_rect_centered(&c1, &c2, rotation, center, w, h);
    add_box(r, c1, c2);
}

} // namespace

void rasterizer__measurement_bounds(const measure* m, bool super, const fill_set* set,
                                    geom_point* top_left, geom_point* bottom_right)
{
    *top_left = geom_point{-1, -1};
    *bottom_right = geom_point{-1, -1};
    if (!m || !m->points || m->point_count <= 0)
        return;
    geom_rect r;
    geom_rect_clear(&r);
    if (m->tool == MEASURE_TOOL_LINE && m->line_width != 0 && m->scale > 0) {
        // Line width over scale, times the DPI, is the band in sheet pixels: width 2 at scale 4
        // and a sheet DPI of 150 gives 75.
        const double band = std::round(m->line_width / m->scale * geom_sheet_dpi(dpi_of(set)));
        int start = 0;
        // Runs one step past the last point so that a run without an end marker is handled too.
        // For A, B, marker, C, D the segments are A-B and C-D; no band bridges the marker.
        for (int i = 0; i <= m->point_count; i++) {
            if (i < m->point_count && !geom_is_no_point(m->points[i]))
                continue;
            for (int k = start; k + 1 < i; k++) {
                geom_point corners[5];
                if (geom_thick_segment(corners, band, false, m->points[k], m->points[k + 1]))
                    add_points_until_end(&r, corners, 4);
            }
            start = i + 1;
        }
    } else {
        const double w = rasterizer__line_width(m->line_thickness, super, set);
        switch (m->tool) {
        case MEASURE_TOOL_RECTANGLE:
        case MEASURE_TOOL_RECTANGLE_LINE:
            add_points_until_end(&r, m->points, m->point_count);
            // An empty rectangle is not inflated, so it stays empty and both corners keep (-1,
            // -1).
            if (!geom_rect_is_empty(&r))
                geom_rect_inflate(&r, (int)(0.5 * w));
            break;
        case MEASURE_TOOL_COUNT: {
            const int half = (int)(m->symbol_size / 2);
            for (int i = 0; i < m->point_count; i++) {
                const geom_point p = m->points[i];
                // In a Count list an x of -1 or -2 is a rotation or mirror entry, not a position.
                // Taking one in would stretch the box to the sheet's origin.
                if (p.x == -1 || p.x == -2)
                    continue;
                geom_rect_add_xy(&r, p.x - half, p.y - half);
                geom_rect_add_xy(&r, p.x + half, p.y + half);
            }
            break;
        }
        default:
            add_points_until_end(&r, m->points, m->point_count);
            if (!geom_rect_is_empty(&r))
                geom_rect_inflate(&r, (int)w);
            break;
        }
    }
    if (geom_rect_is_empty(&r))
        return;
    *top_left = geom_point{r.x, r.y};
    *bottom_right = geom_point{r.x + r.width, r.y + r.height};
}

void rasterizer__annotation_bounds(const annot* a, bool super, const fill_set* set,
                                   geom_rect* out)
{
    geom_rect_clear(out);
    if (!a || a->point_count < 0)
        return;
    const double zoom = zoom_of(set);
    const double w = rasterizer__line_width(rasterizer__annot_line_width(a, set), super, set);
    const int rc = geom_default_mark_size(raster_mark_xform(set ? set->xform : nullptr));
    const int v = rasterizer__annot_font_pixels(a, dpi_of(set));
    const geom_point c = a->point;
    const int half = a->size / 2;
    // The two-point shapes read points[0] and points[1], so both must exist.
    const bool two = a->points && a->point_count >= 2;
    switch (a->type) {
    case ANNOT_HIGH_RECT:
    case ANNOT_HIGH_ELL:
    case ANNOT_CLD_RECT:
    case ANNOT_CLD_ELL:
    case ANNOT_RECT:
    case ANNOT_ELLIPSE:
        if (two)
            add_box(out, a->points[0], a->points[1]);
        break;
    case ANNOT_HIGH_POLY:
    case ANNOT_CLD_POLY:
    case ANNOT_POLYGON:
        // A count above 3 leaves room for three corners and an end marker; open_count then drops
        // the marker and whatever follows it.
        if (a->point_count > 3)
            add_points_until_end(out, a->points, open_count(a));
        break;
    case ANNOT_HIGH_CIR:
    case ANNOT_CLD_CIR:
    case ANNOT_CIRCLE:
    case ANNOT_SYM:
        geom_rect_add_xy(out, c.x - half, c.y - half);
        geom_rect_add_xy(out, c.x + half, c.y + half);
        break;
    default: break;
    }
    // Shapes that gathered no points leave here, before the inflation below can give an empty
    // rectangle a size. The test depends on the numeric order of the ANNOT_ values.
    if (geom_rect_is_empty(out) && a->type != ANNOT_SYM && a->type < ANNOT_LINE) {
        geom_rect_clear(out);
        return;
    }
    switch (a->type) {
    case ANNOT_CLD_RECT:
    case ANNOT_CLD_POLY:
    case ANNOT_CLD_CIR:
    case ANNOT_CLD_ELL: geom_rect_inflate(out, rc); break;
    case ANNOT_RECT:
    case ANNOT_POLYGON:
    case ANNOT_CIRCLE:
    // Half the line width plus one pixel, cut to a whole number: w of 3 gives 2.5, so 2.
    case ANNOT_ELLIPSE: geom_rect_inflate(out, (int)(0.5 * w + 1)); break;
    case ANNOT_SYM:
        if (a->timestamp > 0 && a->title[0]) {
            const int h = rasterize__line_height(zoom, a->size / 4);
            const int t = rasterize__text_width(h, a->title);
            const int height = a->timestamp == 2 ? 2 * h : h;
            geom_point center;
            // Lowers the caption's centre by 0.53 of the symbol size plus half the text height:
            // size 100, height 20 and zoom 2 give 53 + 5 = 58 sheet pixels.
            rasterizer__offset_point_down(&center, a->rot, c,
                                          (int)(a->size * 0.53 + height / 2.0 / zoom));
            add_label_box(out, center, (int)(t / zoom), (int)(height / zoom), a->rot);
        }
        break;
    case ANNOT_LABEL:
        // Text below 4 output pixels gets no box: v of 12 at zoom 0.25 is 3, so the rectangle
        // stays empty.
        if (a->title[0] && v * zoom >= 4) {
            const int h = rasterize__line_height(zoom, v);
            add_label_box(out, c, (int)(rasterize__text_width(h, a->title) / zoom), (int)(h / zoom),
                          a->rot);
        }
        break;
    case ANNOT_TEXTBOX:
        if (v * zoom >= 4) {
            // Without text the height is twice v: 20 at zoom 0.5 gives 20 output pixels, which the
            // division by the zoom turns into 40 sheet pixels.
            const int th = a->text && a->text[0] ? rasterizer__text_height(zoom, a->text, v)
                                                 : (int)(v * 2.0 * zoom);
            geom_point c1, c2;
            rasterizer__label_rect(&c1, &c2, a->rot, c, a->size, (int)(th / zoom));
            add_box(out, c1, c2);
        }
        break;
    case ANNOT_LINE:
    case ANNOT_POLYLINE:
    case ANNOT_DIM: {
        const int n = open_count(a);
        add_points_until_end(out, a->points, n);
        if (n >= 2) {
            const bool dim = a->type == ANNOT_DIM;
            const double arrow = geom_clamp_mark_size(raster_mark_xform(set ? set->xform : nullptr), v);
            geom_point head[3];
            // A dimension gets both heads whatever its arrow flags say. The first head lies on the
            // segment ending at points[0], the second on the last segment of the run.
            if ((a->arrow1 || dim) && geom_arrow_head(head, 3, arrow, a->points[1], a->points[0]))
                add_points_until_end(out, head, 3);
            if ((a->arrow2 || dim) &&
                geom_arrow_head(head, 3, arrow, a->points[n - 2], a->points[n - 1]))
                add_points_until_end(out, head, 3);
            if (dim && a->point_count == 3 && a->title[0] && v * zoom >= 4) {
                const int h = rasterize__line_height(zoom, v);
                const int t = rasterize__text_width(h, a->title);
                const geom_point q0 = a->points[0], q1 = a->points[1];
                geom_point mid{q0.x + (q1.x - q0.x) / 2, q0.y + (q1.y - q0.y) / 2};
                rasterizer__nudge_label(&mid, q0, q1, t / zoom, h / zoom, a->rot);
                add_label_box(out, mid, (int)(t / zoom), (int)(h / zoom), a->rot);
            }
        }
        // Inflated last, so the margin also goes round the heads and the text.
        if (!geom_rect_is_empty(out))
            geom_rect_inflate(out, (int)w);
        break;
    }
    default: break;
    }
}
