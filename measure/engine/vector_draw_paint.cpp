// The live overlay painter: the marks that follow the pointer, painted in
// one fixed order over the view bitmap on every repaint.
#include "measure/engine/vector_draw.h"

#include "core/bridge_text_extent.h"
#include "core/geom_angle.h"
#include "core/geom_cloud.h"
#include "core/geom_curve.h"
#include "core/geom_mark_size.h"
#include "core/geom_outline.h"
#include "core/geom_quarter_turn.h"
#include "imaging/label_geometry.h"
#include "imaging/rasterizer.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/find_hits_draw.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_move.h"
#include "measure/engine/vector_select.h"
#include "measure/engine/vector_ruler.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Paints what follows the pointer in numbered steps, whose order decides what covers what and
// where painting stops. vector_draw__paint packs its arguments into one paint record, settles pen
// and colour once a store is known, and passes the record to a helper for the larger steps. Grid
// hover, grid corners, a known-distance line and a row of count symbols each end the paint early.
// Painting is not free of side effects: it records the touch mark's place and the measured label
// width in the vector.
const rgb_color k_white{255, 255, 255}, k_black{0, 0, 0};

// Lives for one paint and borrows its pointers. The pen and colour given at construction are
// provisional until step 5, and width_cross changes the colour again for what follows it.
struct paint {
    frame_info* f;
    int sheet_id;
    const sheet_xform* xform;
    geom_point offset;
    vector* v;
    int client_w, client_h;
    void* dc;
    double scale;
    double pen;      // P
    rgb_color color; // C
};

// Expects a point already in the view's orientation. A point in sheet orientation must go through
// sheet_to_window, or it lands in the wrong place on a turned sheet.
geom_point to_window(const paint& p, geom_point view_point)
{
    geom_point out;
    image_sheet_to_screen(p.xform, p.offset, view_point, &out);
    return out;
}

geom_point sheet_to_window(const paint& p, geom_point sheet_point)
{
    geom_point turned;
    geom_rotate_point(p.xform, sheet_point, &turned);
    return to_window(p, turned);
}

void segment(const paint& p, geom_point a, geom_point b, double w)
{
    dc_draw_thick_segment(a, b, &p.color, w, p.dc, p.scale);
}

// Takes over pts and frees it even when nothing is drawn, so callers must pass a heap list and not
// touch it afterwards.
void join_list(const paint& p, geom_point* pts, int n, double w)
{
    for (int i = 0; pts && i + 1 < n && !geom_is_no_point(pts[i + 1]); i++)
        segment(p, pts[i], pts[i + 1], w);
    free(pts);
}

// Fills a white plus and then a smaller black one over it. Arms of 20 and 18 with half widths of 4
// and 2 leave a white rim 2 pixels wide on all sides, which keeps the mark visible on dark
// drawings.
void touch_mark(const paint& p)
{
    const geom_point c = p.v->pointer;
    auto plus = [&](int arm, int half, const rgb_color* color) {
        const int x = c.x, y = c.y;
        const geom_point pts[13] = {{x - arm, y - half}, {x - arm, y + half}, {x - half, y + half},
                                    {x - half, y + arm}, {x + half, y + arm}, {x + half, y + half},
                                    {x + arm, y + half}, {x + arm, y - half}, {x + half, y - half},
                                    {x + half, y - arm}, {x - half, y - arm}, {x - half, y - half},
                                    {x - arm, y - half}};
        dc_fill_polygon(pts, 13, color, 1, p.dc, p.scale);
    };
    plus(20, 4, &k_white);
    plus(18, 2, &k_black);
    // Keeps the place where the mark was last painted.
    p.v->touch_mark = c;
}

// The first matching case wins: annotation colour, blue for selecting, the temporary colour while
// there is no group to follow, then the current group's colour. A group that cannot be read falls
// back to the temporary colour.
rgb_color overlay_color(const vector* v, const vector_saved* store)
{
    if (v->annot_mode)
        return v->annot.color;
    if (v->select_multiple)
        return rgb_color{0, 0, 255};
    if (v->tmp_measure_mode || v->known_distance != 0 || v->current_group_index < 0)
        return v->tmp_color;
    measure_group group;
    if (store && vector_saved__get_group(store, v->current_group_index, &group))
        return group.color;
    return v->tmp_color;
}

void textbox_edit(paint& p)
{
    const annot& a = p.v->annot;
    // Only a real text box gets the two corner handles; other types being edited show just the
    // caret.
    if (a.type == ANNOT_TEXTBOX) {
        geom_point c1, c2;
        rasterizer__label_rect(&c1, &c2, a.rot, a.point, a.size, 0);
        const bool large = p.xform->wide_lines != 0;
        vector_draw__handle(sheet_to_window(p, c1), large, p.xform->zoom, false, p.dc, p.scale);
        vector_draw__handle(sheet_to_window(p, c2), large, p.xform->zoom, false, p.dc, p.scale);
    }
    // With focus the caret follows caret_shown, which hides it at times; without focus it is drawn
    // steadily.
    if (p.v->canvas_focus && !p.v->caret_shown)
        return;
    // Font pixels belong to the unzoomed sheet, so 20 of them at zoom 0.5 make a caret 10 high.
    // caret_point below gets only the canvas offset, so it must already be in zoomed view pixels.
    const int height = (int)(rasterizer__font_pixels(p.xform->dpi, (int)a.font) * p.xform->zoom);
    draw_text_caret(geom_point{p.offset.x + a.caret_point.x, p.offset.y + a.caret_point.y}, height,
                    p.dc, p.scale);
}

void arrow_head(const paint& p, geom_point base, geom_point tip, double size)
{
    geom_point head[3];
    if (geom_arrow_head(head, 3, size, base, tip))
        dc_fill_polygon(head, 3, &p.color, 1, p.dc, p.scale);
}

// The annotation rubber band by type, then its arrow heads.
void annot_band(paint& p, geom_point p1, geom_point p2)
{
    const annot& a = p.v->annot;
    const double P = p.pen, zoom = p.xform->zoom;
    // The scallop size is worked out for the sheet and then zoomed, so clouds keep their
    // proportion to the drawing.
    const int scallop = (int)(geom_default_mark_size(p.xform) * zoom);
    geom_point* pts = nullptr;
    int n = 0;
    switch (a.type) {
    case ANNOT_HIGH_RECT:
    case ANNOT_RECT: vector_draw__rect_outline(p1, p2, 0, &p.color, P, false, p.dc, p.scale); break;
    case ANNOT_HIGH_POLY:
    case ANNOT_LINE:
    case ANNOT_POLYLINE:
    case ANNOT_DIM:
    // For the many-point types this is just the live edge from the last fixed point to the
    // pointer.
    case ANNOT_POLYGON: segment(p, p1, p2, P); break;
    case ANNOT_HIGH_CIR:
    case ANNOT_CIRCLE: vector_draw__circle(p1, p2, &p.color, P, p.dc, p.scale); break;
    case ANNOT_HIGH_ELL:
    case ANNOT_ELLIPSE:
        // On success join_list frees the list; on failure this function has to. The cloud circle
        // and cloud ellipse below follow the same split.
        if (geom_ellipse_points_box(&pts, &n, 20, p1, p2))
            join_list(p, pts, n, P);
        else
            free(pts);
        break;
    case ANNOT_CLD_RECT: {
        // Sorting the corners makes the edges run the same way round whatever the direction of the
        // drag: from (50, 40) to (10, 10) the box still starts at (10, 10) and goes right first.
        const int x0 = std::min(p1.x, p2.x), x1 = std::max(p1.x, p2.x);
        const int y0 = std::min(p1.y, p2.y), y1 = std::max(p1.y, p2.y);
        const geom_point box[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        for (int i = 0; i < 4; i++)
            vector_draw__cloud_edge(box[i], box[i + 1], &p.color, P / 2, scallop, p.dc, p.scale);
        break;
    }
    case ANNOT_CLD_POLY: vector_draw__cloud_edge(p1, p2, &p.color, P / 2, scallop, p.dc, p.scale); break;
    case ANNOT_CLD_CIR:
        if (geom_cloud_ellipse_center(&pts, &n, p1, (int)(2 * geom_distance(p1, p2)), scallop))
            join_list(p, pts, n, P / 2);
        else
            free(pts);
        break;
    case ANNOT_CLD_ELL:
        if (geom_cloud_ellipse_points(&pts, &n, p1, p2, scallop))
            join_list(p, pts, n, P / 2);
        else
            free(pts);
        break;
    default: break;
    }
    if (a.type != ANNOT_LINE && a.type != ANNOT_POLYLINE && a.type != ANNOT_DIM)
        return;
    const int dpi = geom_sheet_dpi(p.xform->dpi);
    // The font size is in points, 72 to the inch. It is cut to whole window pixels before going
    // back to sheet pixels: 12 points at 200 dpi and zoom 0.5 give 33.3, then 16.7 cut to 16, then
    // 32. The clamp therefore works in sheet pixels, and its result is zoomed again.
    const int px = (int)((int)(a.font / 72 * dpi * zoom) / zoom);
    const double size = geom_clamp_mark_size(p.xform, px) * zoom;
    // A dimension gets both heads whatever its arrow flags say.
    if (a.type == ANNOT_DIM) {
        arrow_head(p, p2, p1, size);
        arrow_head(p, p1, p2, size);
        return;
    }
    if (a.arrow2)
        arrow_head(p, p2, p1, size);
    if (a.arrow1 && a.stored_point_count == 0)
        arrow_head(p, p1, p2, size);
}

void measuring_band(paint& p, geom_point p1, geom_point p2)
{
    vector* v = p.v;
    switch (v->tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        vector_draw__rect_outline(p1, p2, v->rect_angle, &p.color, p.pen, false, p.dc, p.scale);
        break;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        if (v->arc_mode) {
            // Without arc points this leaves only the switch, so the warning mark below is still
            // drawn.
            if (v->arc_point_count <= 0 || !v->arc_points) {
                printf("vector_arc__plot_arc failed\n");
                break;
            }
            // Arc points are used as they stand, so they must already be window pixels.
            for (int i = 0; i + 1 < v->arc_point_count; i++)
                segment(p, v->arc_points[i], v->arc_points[i + 1], p.pen);
        } else {
            segment(p, p1, p2, p.pen);
        }
        break;
    default: break;
    }
    // Only the two area tools can show the warning, at the moving end; a radius of 0 draws
    // nothing.
    if (v->tool == MEASURE_TOOL_RECTANGLE || v->tool == MEASURE_TOOL_POLYGON)
        vector_draw__not_allowed_mark(v->warn_radius, p2, p.dc, p.scale);
}

void annot_extras(paint& p, geom_point p1, geom_point p2, bool band)
{
    annot& a = p.v->annot;
    geom_point turned;
    // count_pointer is in sheet orientation here, so it is turned before the conversion to window
    // pixels.
    geom_rotate_point(p.xform, p.v->count_pointer, &turned);
    const geom_point at = to_window(p, turned);
    const double zoom = p.xform->zoom;
    const int font = (int)(a.font / 72 * geom_sheet_dpi(p.xform->dpi) * zoom);
    if (a.type == ANNOT_SYM) {
        vector_draw__annot_symbol(p.xform, p.v, at, p.dc, p.scale);
    } else if (a.type == ANNOT_LABEL) {
        // The width comes back in window pixels and is stored unzoomed: 60 pixels at zoom 0.5 make
        // a size of 120. Painting thus updates the label's size to fit its text.
        const int w = dc_draw_scaled_text(a.title, font, 0, at, &p.color, p.dc, p.scale);
        a.size = (int)(w / zoom);
    } else if (a.type == ANNOT_DIM && band) {
        // The length in the scale's units that the last motion measured,
        // not the line's length in sheet pixels.
        vector_annot__format_length(p.v, p.sheet_id, a.dim, a.title, (int)sizeof a.title);
        // The preview goes where the finished label will, so that it does
        // not jump when the Dimension is placed: the finished label's own
        // rule, in window pixels of the view's orientation.
        geom_point mid{(p2.x - p1.x) / 2 + p1.x, (p2.y - p1.y) / 2 + p1.y};
        const int h = rasterize__line_height(zoom, rasterizer__font_pixels(p.xform->dpi, (int)a.font));
        // The text width is measured for the same line height h that the nudge uses, and the
        // midpoint is moved before the text is drawn.
        rasterizer__nudge_label(&mid, p1, p2, rasterize__text_width(h, a.title), h, 0);
        const int w = dc_draw_scaled_text(a.title, font, 0, mid, &p.color, p.dc, p.scale);
        a.size = (int)(w / zoom);
    }
}

void regions(const paint& p)
{
    const vector* v = p.v;
    // No more than two regions are painted, whatever the count says; one that cannot be read is
    // skipped without stopping the other.
    for (int i = 0; i < v->region_count && i < 2; i++) {
        geom_rect r;
        if (!vector_select__region(v, p.xform->image_w, p.xform->image_h, &r, i))
            continue;
        const geom_point a = sheet_to_window(p, geom_point{r.x, r.y});
        const geom_point b = sheet_to_window(p, geom_point{r.x + r.width, r.y + r.height});
        vector_draw__rect_outline(a, b, 0, &p.color, p.pen, v->region_edit != 0, p.dc, p.scale);
        if (!v->region_edit)
            continue;
        // On a turned view the sheet's top-left corner need not stay top-left in the window, so
        // the outer corners are found again for placing the marks.
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
        // The mark's origin is its top-left, so a 20-pixel mark needs 25 here and 5 at the
        // opposite corner to stand 5 pixels clear of the region at both.
        dc_draw_mark(geom_point{x0 - 25, y0 - 25}, 1, &p.color, true, false, p.dc, p.scale);
        dc_draw_mark(geom_point{x1 + 5, y1 + 5}, 1, &p.color, true, false, p.dc, p.scale);
    }
}

void width_cross(paint& p, const vector_saved* store)
{
    vector* v = p.v;
    measure_group group;
    if (v->tool == MEASURE_TOOL_LINE && vector_saved__get_group(store, v->current_group_index, &group) &&
        group.line_width != 0) {
        const double factor = meas_modify__scale_factor(v, v->current_phase, p.sheet_id);
        // The group's line width becomes a length in window pixels: at 200 dpi, width 0.5, factor
        // 1 and zoom 0.5 give R = 50. A factor that is not positive gives 0, which also avoids
        // dividing by it.
        const double R = factor > 0 ? geom_sheet_dpi(p.xform->dpi) * (group.line_width / factor) *
                                          p.xform->zoom
                                    : 0;
        // Widths of 9 pixels or less get no cross. For R = 50, h is 25 and the upright runs from y
        // - 26 to y + 24, with the circle drawn around the same centre.
        if (R > 9) {
            const int x = v->width_preview.x, y = v->width_preview.y;
            const double h = R / 2;
            dc_draw_thick_segment(geom_point{x - 1, (int)(y - 1 + h - R)},
                                  geom_point{x - 1, (int)(y - 1 + h)}, &k_black, p.pen, p.dc, p.scale);
            dc_draw_thick_segment(geom_point{(int)(x - 1 + h - R), y - 1},
                                  geom_point{(int)(x - 1 + h), y - 1}, &k_black, p.pen, p.dc, p.scale);
            vector_draw__circle(geom_point{x - 1, y - 1}, geom_point{(int)(x + h), y}, &k_black, 1.5,
                                p.dc, p.scale);
        }
        // Applies even when the cross was too small to draw, so a copy ghost painted after it with
        // the line tool is black too.
        p.color = k_black;
    }
}

// Steps 15 and 16; false when painting ends.
bool row_copy_count(paint& p)
{
    vector* v = p.v;
    // Decides most of the results below: count symbols finish the measuring part in row and copy
    // mode, so the caller then skips the deduct polygon.
    const bool count_tool = v->tool == MEASURE_TOOL_COUNT;
    if (v->row_mode) {
        vector_draw__dashed_segment(to_window(p, v->row_start), to_window(p, v->row_end), &k_black,
                                    2, p.dc, p.scale);
        if (v->row_position_count > 0 && v->row_positions) {
            if (count_tool) {
                // Every symbol position is converted into a temporary list, so that the whole row
                // goes out in one call. If the list cannot be allocated, painting ends with the
                // dashed row line already drawn.
                geom_point* pts = (geom_point*)malloc(sizeof(geom_point) * v->row_position_count);
                if (!pts)
                    return false;
                for (int i = 0; i < v->row_position_count; i++)
                    pts[i] = to_window(p, v->row_positions[i]);
                vector_draw__symbols_at(p.xform, v, pts, v->row_position_count, p.dc, p.scale);
                free(pts);
                return false;
            }
            // The ghost receives the transform and offset and converts for itself, so unlike the
            // symbols its positions are passed unconverted.
            if (v->copy_mode && vector_copy__has_content(v))
                vector_draw__copy_ghost(p.xform, v, p.offset, v->row_positions, v->row_position_count,
                                        &p.color, p.pen, p.dc, p.scale);
        }
        return !count_tool;
    }
    if (v->copy_mode) {
        // A -1 in either coordinate means that the ghost has no place yet.
        if (vector_copy__has_content(v) && v->ghost_point.x != -1 && v->ghost_point.y != -1)
            vector_draw__copy_ghost(p.xform, v, p.offset, &v->ghost_point, 1, &p.color, p.pen, p.dc,
                                    p.scale);
        return !count_tool;
    }
    if (count_tool) {
        const geom_point at = to_window(p, v->count_pointer);
        vector_draw__symbols_at(p.xform, v, &at, 1, p.dc, p.scale);
    }
    return true;
}

} // namespace

void vector_draw__paint(frame_info* f, int sheet_id, const sheet_xform* xform, geom_point offset,
                        vector* v, int client_w, int client_h, double ruler_angle, void* dc,
                        double scale)
{
    if (!xform || !v)
        return;
    paint p{f, sheet_id, xform, offset, v, client_w, client_h, dc, scale, 1.5, v->tmp_color};
    // 1, 2: find hits, then the ruler or the touch mark.
    if (v->find_hit_count > 0)
        find_draw_hits(v, xform, offset, dc, scale);
    if (vector_ruler__shown(f)) {
        if (!v->grid_hover)
            vector_ruler__draw(f, sheet_id, xform, offset, v, client_w, client_h, ruler_angle, dc,
                              scale);
    } else if (!v->move_mode && v->pointer.y != v->pointer_raw.y) {
        touch_mark(p);
    }
    if (v->grid_hover)
        return;
    // 3, 4: a store and something to show.
    if (v->current_phase < 0 || !v->phase_stores || !v->phase_stores[0])
        return;
    const vector_saved* store = v->phase_stores[v->current_phase];
    if (!store)
        return;
    const int groups = vector_saved__group_count(store);
    // With no groups, painting goes on only if some other state has something to show, such as a
    // temporary measurement, an annotation or a region.
    if (groups == 0 && v->tmp_count == 0 && v->known_distance == 0 && !v->measuring &&
        !v->annot_mode && !v->textbox_active && !v->select_multiple && v->region_count == 0)
        return;
    // 5: pen and colour.
    p.pen = xform->wide_lines ? 2.5 : 1.5;
    p.color = overlay_color(v, store);
    // 6, 7: text box being edited; grid counting.
    if (v->textbox_active)
        textbox_edit(p);
    // Placing the grid shows its rectangle alone, so the rubber band and later steps are left out.
    if (v->grid_first_corner) {
        geom_point a = to_window(p, v->grid_corner_1), b = to_window(p, v->grid_corner_2);
        vector_draw__rect_outline(a, b, v->grid_angle, &p.color, p.pen, false, dc, scale);
        return;
    }
    // 8, 9: the rubber band.
    geom_point anchor = v->anchor, end = v->rubber_end;
    // Annotating and selecting keep their ends in sheet orientation, so these are turned first;
    // other modes hold them in view orientation, and turning those would misplace the band.
    if (v->annot_mode || v->select_multiple) {
        geom_rotate_point(xform, v->anchor, &anchor);
        geom_rotate_point(xform, v->rubber_end, &end);
    }
    const geom_point p1 = to_window(p, anchor), p2 = to_window(p, end);
    // Compares the stored ends and not the window ones, so a band whose ends fall on the same
    // pixel at low zoom still counts.
    const bool band = v->anchor.x != v->rubber_end.x || v->anchor.y != v->rubber_end.y;
    if (!band) {
        if (v->select_multiple)
            vector_draw__crosshair(v->width_preview, client_w, client_h, dc, scale);
        else if (v->deduct_mode && !v->row_mode &&
                 (v->tool == MEASURE_TOOL_RECTANGLE || v->tool == MEASURE_TOOL_POLYGON))
            vector_draw__not_allowed_mark(v->warn_radius, to_window(p, v->deduct_pointer), dc, scale);
    } else if (v->known_distance != 0) {
        segment(p, p1, p2, p.pen);
        return;
    } else if (v->measuring) {
        measuring_band(p, p1, p2);
    } else if (v->annot_mode) {
        annot_band(p, p1, p2);
    } else if (v->select_multiple) {
        vector_draw__crosshair(v->width_preview, client_w, client_h, dc, scale);
        vector_draw__rect_outline(p1, p2, 0, &p.color, p.pen, v->rect_purpose == 3, dc, scale);
    }
    // 10 to 12: annotation extras, regions, edit and move.
    if (v->annot_mode)
        annot_extras(p, p1, p2, band);
    regions(p);
    if (v->edit_mode)
        vector_edit__paint(sheet_id, xform, offset, v, p.pen, dc, scale);
    if (v->move_mode)
        vector_move__paint(sheet_id, xform, offset, v, p.pen, dc, scale);
    // 13 to 17: measuring with a current group.
    if (!v->measuring || groups == 0 || v->current_group_index < 0 || sheet_id == 0)
        return;
    width_cross(p, store);
    if (!row_copy_count(p))
        return;
    // Joins the corners fixed so far: 4 points give 3 segments, while the edge to the pointer has
    // already come from the rubber band. The second bound keeps the index inside the array even
    // for a count that is too large.
    if (v->deduct_mode && v->tool == MEASURE_TOOL_POLYGON && v->deduct_point_count >= 2)
        for (int i = 0; i + 1 < v->deduct_point_count && i + 1 < VECTOR_DEDUCT_POINTS; i++)
            segment(p, to_window(p, v->deduct_points[i]), to_window(p, v->deduct_points[i + 1]), p.pen);
}
