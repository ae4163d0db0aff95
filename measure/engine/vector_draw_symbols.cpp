// Symbols and the copy ghost in the live overlay: the count symbol under
// the pointer, the Symbol Mark preview, and the copy buffer drawn at the
// pointer or along a row.
#include "measure/engine/vector_draw.h"

#include "core/geom_mark_size.h"
#include "core/geom_quarter_turn.h"
#include "imaging/rasterizer.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/model/vector_saved_access.h"

namespace {

// Draws symbols and the copy ghost as filled polygons and thick segments. The symbol entry points
// look up colour and symbol definition in the current phase's store, draw nothing when a lookup
// fails, and otherwise go through draw_symbol, which scales the definition per pass and leaves the
// turning and filling to vector_draw__symbol_areas. The ghost walks the copy entries for each
// position, maps sheet points with window_of and hands count entries to vector_draw__copy_symbol.
// The enum's negative x values mark list points that carry control data instead of a location.
enum { COPY_SEPARATOR = -65001, COPY_MIRROR = -65002, COPY_ANGLE = -65003 };

const vector_saved* current_store(const vector* v)
{
    // A negative phase means none is selected. Otherwise current_phase must be a valid index of
    // phase_stores, as no upper bound is tested here.
    if (v->current_phase < 0 || !v->phase_stores)
        return nullptr;
    return v->phase_stores[v->current_phase];
}

// The current group's colour and symbol; false when either is missing.
bool group_symbol(const vector* v, rgb_color* color, symbol_def* symbol)
{
    const vector_saved* store = current_store(v);
    measure_group group;
    if (!store || v->current_group_index < 0 ||
        !vector_saved__get_group(store, v->current_group_index, &group))
        return false;
    *color = group.color;
    // The colour is already written when this lookup fails, so callers may use the outputs only
    // after a true result.
    return vector_saved__get_symbol(store, group.symbol_index, symbol) != 0;
}

// Both passes of a symbol at each position: translucent areas first.
void draw_symbol(const symbol_def* symbol, double size, const geom_point* at, int n, bool mh,
                 bool mv, int degrees, const rgb_color* color, void* dc, double scale)
{
    symbol_def scaled;
    // Pass 1 takes the areas with t_flag set, pass 0 the rest. Scaling is done once per pass and
    // the result is shared by the n positions.
    for (int pass = 1; pass >= 0; pass--) {
        if (!symbol__scaled_copy(symbol, pass, size, &scaled))
            continue;
        for (int i = 0; i < n; i++)
            vector_draw__symbol_areas(&scaled, pass, at[i], mh, mv, degrees, color, dc, scale);
    }
}

int view_degrees(const sheet_xform* xform, int degrees)
{
    // One subtraction is enough while rotation is 0 to 3 and degrees is below 360: rotation 3 with
    // 180 degrees gives 450, which becomes 90. A negative sum is not wrapped.
    const int d = xform->rotation * 90 + degrees;
    return d >= 360 ? d - 360 : d;
}

geom_point window_of(const sheet_xform* xform, geom_point offset, geom_point sheet)
{
    geom_point turned, out;
    // The stored point is turned to the view's rotation while still in sheet units; swapping the
    // two steps would turn window coordinates instead.
    geom_rotate_point(xform, sheet, &turned);
    image_sheet_to_screen(xform, offset, turned, &out);
    return out;
}

} // namespace

void vector_draw__symbol_areas(const symbol_def* scaled, int pass, geom_point q, bool mirror_h,
                               bool mirror_v, int degrees, const rgb_color* color, void* dc,
                               double scale)
{
    const rgb_color white{255, 255, 255};
    // A zeroed transform has no image size, so the quarter turn below involves the rotation alone
    // and not the sheet's dimensions.
    const sheet_xform origin{};
    for (int a = 0; a < scaled->area_count && a < VS_SYMBOL_AREAS; a++) {
        const symbol_area& area = scaled->areas[a];
        // Any nonzero t_flag is brought to 1 before comparing, so an area belongs to exactly one
        // of the two passes.
        if ((area.t_flag ? 1 : 0) != pass || area.point_count < 1)
            continue;
        geom_point pts[VS_SYMBOL_AREA_POINTS];
        for (int i = 0; i < area.point_count; i++) {
            geom_point p = area.points[i];
            // Mirroring comes before turning, so that a flip follows the symbol's own axes.
            // Flipping horizontally and then turning by 90 degrees gives a different picture from
            // the reverse order.
            if (mirror_h || mirror_v)
                rasterizer__mirror_point(mirror_h, mirror_v, p, &p);
            if (degrees == 90 || degrees == 180 || degrees == 270) {
                sheet_xform turn = origin;
                // Quarter turns go through the view rotation code, 90 becoming 1 and 270 becoming
                // 3; other nonzero angles take the general routine.
                turn.rotation = degrees / 90;
                rasterizer__rotate_point(&turn, p, &p);
            } else if (degrees != 0) {
                rasterizer__rotate_point_degrees(degrees, p, &p);
            }
            // The shift to q comes last, because the mirror and the turn work on coordinates
            // relative to the symbol's origin.
            pts[i] = geom_point{p.x + q.x, p.y + q.y};
        }
        dc_fill_polygon(pts, area.point_count, area.w_flag ? &white : color, pass + 1, dc, scale);
    }
}

void vector_draw__symbols_at(const sheet_xform* xform, vector* v, const geom_point* positions,
                             int count, void* dc, double scale)
{
    rgb_color color;
    symbol_def symbol;
    if (!group_symbol(v, &color, &symbol))
        return;
    // symbol_size is multiplied by the sheet's dpi here, unlike the copy and annotation sizes,
    // which take the zoom alone. With a size of 0.25, a dpi of 200 and zoom 2 the result is 100.
    const double size = v->symbol_size * geom_sheet_dpi(xform->dpi) * xform->zoom;
    draw_symbol(&symbol, size, positions, count, v->symbol_flip_h, v->symbol_flip_v,
                view_degrees(xform, v->symbol_angle), &color, dc, scale);
}

void vector_draw__copy_symbol(const sheet_xform* xform, vector* v, geom_point q, int angle,
                              double size, bool mirror_h, bool mirror_v, void* dc, double scale)
{
    rgb_color color;
    symbol_def symbol;
    if (!group_symbol(v, &color, &symbol))
        return;
    draw_symbol(&symbol, size * xform->zoom, &q, 1, mirror_h, mirror_v, view_degrees(xform, angle),
                &color, dc, scale);
}

// Symbol index, size, angle and colour come from v->annot, so this works without a current group;
// just the store is needed.
void vector_draw__annot_symbol(const sheet_xform* xform, vector* v, geom_point q, void* dc,
                               double scale)
{
    const vector_saved* store = current_store(v);
    symbol_def symbol;
    if (!store || !vector_saved__get_symbol(store, v->annot.symbol_index, &symbol))
        return;
    draw_symbol(&symbol, v->annot.size * xform->zoom, &q, 1, v->annot_flip_h, v->annot_flip_v,
                view_degrees(xform, v->annot.rot), &v->annot.color, dc, scale);
}

void vector_draw__copy_ghost(const sheet_xform* xform, vector* v, geom_point offset,
                             const geom_point* positions, int count, const rgb_color* color,
                             double w, void* dc, double scale)
{
    // The position is added in sheet units before the mapping, so the ghost's spacing follows the
    // view's zoom and rotation.
    auto at = [&](geom_point p, geom_point r) {
        return window_of(xform, offset, geom_point{p.x + r.x, p.y + r.y});
    };
    auto separator = [](geom_point p) { return p.x == COPY_SEPARATOR; };
    for (int e = 0; e < v->copy_entry_count && e < VECTOR_COPY_ENTRIES; e++) {
        const copy_entry& entry = v->copy_entries[e];
        const geom_point* pts = entry.points;
        for (int k = 0; k < count; k++) {
            const geom_point r = positions[k];
            switch (entry.tool) {
            case MEASURE_TOOL_POLYGON:
            case MEASURE_TOOL_POLYGON_LINE:
            case MEASURE_TOOL_LINE: {
                int first = 0;
                // Stops one short because pts[i + 1] is read. For A, B, C, separator it draws A-B
                // and B-C, then at C sees the separator, draws C-A and jumps to the next shape. A
                // last shape without a separator stays open.
                for (int i = 0; pts && i < entry.point_count - 1;) {
                    if (separator(pts[i + 1])) {
                        // Lines are open shapes, so they get no segment back to the first point.
                        if (entry.tool != MEASURE_TOOL_LINE)
                            dc_draw_thick_segment(at(pts[i], r), at(pts[first], r), color, w, dc, scale);
                        first = i + 2;
                        i += 2;
                    } else {
                        if (!separator(pts[i]))
                            dc_draw_thick_segment(at(pts[i], r), at(pts[i + 1], r), color, w, dc, scale);
                        i++;
                    }
                }
                break;
            }
            case MEASURE_TOOL_RECTANGLE:
            case MEASURE_TOOL_RECTANGLE_LINE:
                for (int i = 0; pts && i + 1 < entry.point_count; i += 2)
                    vector_draw__rect_outline(at(pts[i], r), at(pts[i + 1], r), 0, color, w, false,
                                              dc, scale);
                break;
            case MEASURE_TOOL_COUNT: {
                // Angle and mirror points change this state for the symbols after them, until
                // another such point; both start afresh for each entry and position.
                int angle = 0, size_index = 0;
                bool mh = false, mv = false;
                for (int i = 0; pts && i < entry.point_count; i++) {
                    if (pts[i].x == COPY_ANGLE) {
                        angle = pts[i].y;
                    } else if (pts[i].x == COPY_MIRROR) {
                        // The y of a mirror point is 1 for horizontal, 2 for vertical and 3 for
                        // both; other values clear both flags.
                        mh = pts[i].y == 1 || pts[i].y == 3;
                        mv = pts[i].y == 2 || pts[i].y == 3;
                    } else {
                        // The size index advances per symbol, not per list point, since control
                        // points have no size. With sizes 20 and 30 and the list angle, P1, P2,
                        // the symbols get 20 and 30. When the sizes run out, 0 is passed.
                        const double size = entry.shape_sizes && size_index < entry.shape_count
                                                ? entry.shape_sizes[size_index++]
                                                : 0;
                        vector_draw__copy_symbol(xform, v, at(pts[i], r), angle, size, mh, mv, dc,
                                                 scale);
                    }
                }
                break;
            }
            default: break;
            }
            // Deducts are drawn just for these two tools; the others go straight to the next
            // position.
            if (entry.tool != MEASURE_TOOL_RECTANGLE && entry.tool != MEASURE_TOOL_POLYGON)
                continue;
            const geom_point* dr = entry.deduct_rects;
            for (int i = 0; dr && i + 1 < entry.deduct_rect_count; i += 2)
                if (!separator(dr[i]))
                    vector_draw__rect_outline(at(dr[i], r), at(dr[i + 1], r), 0, color, w, false,
                                              dc, scale);
            const geom_point* dp = entry.deduct_polys;
            int first = 0;
            for (int i = 0; dp && i < entry.deduct_poly_count - 1; i++) {
                if (separator(dp[i]))
                    continue;
                // The last point of a deduct polygon joins back to its first. The next polygon
                // starts after the separator, which the test above skips when the walk reaches it.
                if (separator(dp[i + 1])) {
                    dc_draw_thick_segment(at(dp[i], r), at(dp[first], r), color, w, dc, scale);
                    first = i + 2;
                } else {
                    dc_draw_thick_segment(at(dp[i], r), at(dp[i + 1], r), color, w, dc, scale);
                }
            }
        }
    }
    // Drawn after the ghosts so that it lies on top of them; count must be positive because
    // positions[0] is read.
    if (!v->place_allowed && count > 0) {
        const geom_point q = v->row_mode ? [&] {
            geom_point out;
            // row_end is mapped without the rotation step, so it has to be in view orientation
            // already, unlike the positions.
            image_sheet_to_screen(xform, offset, v->row_end, &out);
            return out;
        }()
                                         : window_of(xform, offset, positions[0]);
        vector_draw__not_allowed_mark(v->warn_radius, q, dc, scale);
    }
}
