// Item labels of review mode: per shape of a group, the quantities it adds
// to the group's items (or a running count number), in a white framed box
// moved aside until it overlaps no label placed before it.
#include "measure/engine/bridge_item_labels.h"
#include "measure/engine/wx/rasterize_labels.h"
#include "measure/engine/wx/rasterize_text.h"

#include "core/geom_hit.h"
#include "core/geom_measure.h"
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/rasterizer.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/vector_saved_access.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returned by try_move in place of a distance. Callers test with <, so a real move has to total
// less than this.
const double k_impossible = 100000;

// Boxes that only touch do not overlap: x 0 with width 10 and x 10 give 10 < 10, which is false.
// try_move relies on this, as it stops a box flush against a label.
bool overlaps(const geom_rect& a, const geom_rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The first placed label the box overlaps, or -1.
int first_overlap(const label_list* placed, const geom_rect& box)
{
    for (int i = 0; i < placed->count; i++)
        if (overlaps(box, placed->items[i]))
            return i;
    return -1;
}

// The distance the box travels in direction `dir` (0 left, 1 right, 2 up,
// 3 down) until it overlaps no placed label; k_impossible when it leaves
// the raster. The moved box is written to `out`.
double try_move(const label_list* placed, geom_rect box, int dir, int rw, int rh, geom_rect* out)
{
    double moved = 0;
    // Clearing one label can push the box onto another, so the test is repeated, for at most 100
    // moves, always in the same direction.
    for (int step = 0; step < 100; step++) {
        const int i = first_overlap(placed, box);
        if (i < 0)
            break;
        const geom_rect& o = placed->items[i];
        int d = 0;
        switch (dir) {
        // An overlap makes d positive, and moving by it brings the edges together. A box at x 50
        // with width 30 against a label at x 60 gives d = 20; it lands at x 30 with its right edge
        // on 60.
        case 0: d = box.x + box.width - o.x; box.x -= d; break;
        case 1: d = o.x + o.width - box.x; box.x += d; break;
        case 2: d = box.y + box.height - o.y; box.y -= d; break;
        default: d = o.y + o.height - box.y; box.y += d; break;
        }
        moved += d;
        // Only the edge that leads the move is tested, so a box that already hangs over another
        // side may still move.
        if ((dir == 0 && box.x < 0) || (dir == 1 && box.x + box.width > rw) ||
            (dir == 2 && box.y < 0) || (dir == 3 && box.y + box.height > rh))
            return k_impossible;
    }
    *out = box;
    return moved;
}

} // namespace

geom_rect rasterize__place_label(const label_list* placed, geom_rect box, int rw, int rh)
{
    if (first_overlap(placed, box) < 0)
        return box;
    geom_rect to[4] = {box, box, box, box};
    double d[4];
    for (int dir = 0; dir < 4; dir++)
        d[dir] = try_move(placed, box, dir, rw, rh, &to[dir]);
    const double left = d[0], right = d[1], up = d[2], down = d[3];
    // Left has to be strictly the shortest. On equal distances down wins over up, up over right
    // and right over left: with left 5, right 5, up 9 and down 9 the box goes right.
    if (left < k_impossible && left < right && left < up && left < down)
        return to[0];
    if (right < k_impossible && right < up)
        return down <= right ? to[3] : to[1];
    if (up < k_impossible && up < down)
        return to[2];
    if (down < k_impossible)
        return to[3];
    return box;
}

// Each line starts and ends with a space, which serves as margin inside the box. Number 12,
// description Paint, quantity 40 and units SF give " 12, Paint, 40 SF " with show_items and " 40
// SF " without.
std::string rasterize__label_lines(const session_info* s, const measure_item* items, int count,
                                   bool show_items)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        const measure_item& it = items[i];
        std::string line;
        if (show_items) {
            if (it.item_num[0]) {
                line += " ";
                line += it.item_num;
                if (it.expanded_description[0])
                    line += ",";
            }
            if (it.expanded_description[0]) {
                line += " ";
                line += it.expanded_description;
            }
            line += ",";
        }
        line += " ";
        line += it.quantity;
        // The custom name replaces the text in this local buffer, so the caller's items keep their
        // own units.
        char units[VS_ITEM_UNITS_SIZE];
        util_strncpy(units, it.units, sizeof units);
        vector_aux__custom_unit_name(s, units, (int)sizeof units);
        line += " ";
        line += units;
        line += " ";
        // The line feed goes before every line but the first, so no empty last line adds to the
        // height of the box.
        if (i)
            text += "\n";
        text += line;
    }
    return text;
}

// A label that has nothing to show or lies outside the raster is skipped and still returns true;
// then *anchor and the placed list stay as they were. With a running number the items are not
// touched and may be null.
bool rasterize__item_label(session_info* s, const sheet_xform* xform, measure_item* items,
                           int count, const measure* totals, int dpi, geom_point* anchor,
                           int label_px, label_list* placed, bool show_items, int number,
                           unsigned char* rgb, int w, int h)
{
    std::string text;
    if (number > 0) {
        text = wxString::Format(wxGetTranslation("# %d "), number).utf8_str().data();
    } else {
        // Rewrites the quantities in items to this shape's share, which is why the caller passes a
        // scratch copy.
        item_calc_items_share(items, count, totals, dpi);
        text = rasterize__label_lines(s, items, count, show_items);
    }
    // Truncated to whole pixels: size 12 at zoom 0.5 draws at 6, and at zoom 0.05 it comes to 0
    // and is left out.
    const int pixels = (int)(label_px * xform->zoom);
    if (pixels <= 0 || text.empty())
        return true;
    const wxFont font = rasterize__label_font(pixels);
    wxMemoryDC measure_dc;
    measure_dc.SetFont(font);
    const wxString label = wxString::FromUTF8(text.c_str());
    wxCoord tw = 0, th = 0;
    measure_dc.GetMultiLineTextExtent(label, &tw, &th);
    // The initialiser order is height, width, x, y, as for the raster below.
    geom_rect box{(int)th, (int)tw, anchor->x, anchor->y};
    const geom_rect raster{h, w, 0, 0};
    if (tw <= 0 || th <= 0 || !overlaps(box, raster))
        return true;
    box = rasterize__place_label(placed, box, w, h);
    // Tested again because placement checks just the edge that leads a move, or may leave the box
    // where it was.
    if (!overlaps(box, raster))
        return true;
    if (!util_array_reserve(placed->count + 1, &placed->items, &placed->capacity))
        return false;
    // The final box is recorded, so that labels drawn later with the same list keep clear of it.
    placed->items[placed->count++] = box;
    *anchor = geom_point{box.x, box.y};
    wxBitmap bitmap(box.width, box.height, 24);
    {
        // This inner scope ends the drawing context, and so releases the bitmap, before its pixels
        // are read below.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 0, box.width, box.height);
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(label, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* src = image.GetData();
    // Copies 3 bytes per pixel and leaves out rows and columns beyond the raster, so a box may
    // hang over an edge. The casts to size_t keep the offsets of large rasters from overflowing
    // int.
    for (int row = 0; row < box.height; row++) {
        const int y = box.y + row;
        if (y < 0 || y >= h)
            continue;
        for (int col = 0; col < box.width; col++) {
            const int x = box.x + col;
            if (x >= 0 && x < w)
                memcpy(rgb + ((size_t)y * w + x) * 3, src + ((size_t)row * box.width + col) * 3, 3);
        }
    }
    return true;
}

// Walks the group's measurements on this sheet, splits each into its shapes and draws a label per
// shape through one lambda. Totals are worked out for the single shape, the items are shared out
// by them, and the text is placed against the labels already in the list. The first failure ends
// the walk, and both buffers are freed on the way out.
void rasterize__group_labels(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                             int group_index, int label_px, label_list* placed,
                             unsigned char* rgb, int w, int h, geom_point offset)
{
    if (!v || v->current_phase < 0 || !v->phase_stores || !v->phase_stores[v->current_phase])
        return;
    const vector_saved* store = v->phase_stores[v->current_phase];
    const bool numbers = s->review_number_counts != 0;
    // Running numbers imply count labels. In that mode no items are fetched, items stays null, and
    // rectangles, polygons and lines get no label.
    const bool counts = s->review_label_counts != 0 || numbers;
    int item_count = 0;
    measure_item* items = nullptr;
    if (!numbers) {
        items = item_calc_group_items(store, group_index, !s->review_label_counts, &item_count);
        if (!items || item_count <= 0) {
            free(items);
            return;
        }
    }
    int dpi = -1;
    vector_saved__scale_dpi(store, sheet_id, &dpi, nullptr, nullptr);
    if (dpi <= 0)
        dpi = (int)xform->dpi;
    const int group_id = vector_saved__group_id(store, group_index);
    // Every label starts from a fresh copy of the group's items, because working out one shape's
    // share overwrites the quantities.
    measure_item* scratch = items ? (measure_item*)malloc(sizeof(measure_item) * item_count) : nullptr;
    const double zoom = xform->zoom;
    int number = 0;
    bool ok = !items || scratch;
    for (int i = 0; ok && i < vector_saved__measure_count(store); i++) {
        if (vector_saved__measure_sheet_id(store, i) != sheet_id ||
            vector_saved__measure_group_id(store, i) != group_id)
            continue;
        measure m;
        if (!vector_saved__get_measure(store, i, &m)) {
            ok = false;
            break;
        }
        const saved_measure& r = store->measurements[i];
        // Borrowed from the stored record for the deduction step below; m does not own these
        // arrays and must not free them.
        m.deduct_rects = r.deduct_rects;
        m.deduct_polys = r.deduct_polys;
        auto label = [&](const geom_point* shape, int n, bool rect, geom_point at, int shift) {
            // t keeps the measurement's tool and other settings, but its points are narrowed to
            // one shape and its totals start from zero.
            measure t = m;
            t.points = const_cast<geom_point*>(shape);
            t.point_count = n;
            geom_measure_reset(&t);
            if (m.tool == MEASURE_TOOL_COUNT) {
                t.count_points = 1;
            } else {
                const bool added = rect ? geom_measure_add_rect(shape[0], shape[1], &t, 100, false)
                                        : geom_measure_add_shape(shape, n, &t, 100, false);
                if (!added || !geom_measure_add_deductions(&t, 100))
                    return false;
            }
            geom_point anchor = rasterizer__to_output(xform, offset, at);
            // The shift is added after the conversion and so is in raster pixels, while the half
            // label size in the calls below is added before it, in sheet units.
            anchor.x += shift;
            anchor.y += shift;
            if (items)
                memcpy(scratch, items, sizeof(measure_item) * item_count);
            return rasterize__item_label(s, xform, scratch, item_count, &t, dpi, &anchor, label_px,
                                         placed, s->review_label_items != 0,
                                         numbers ? ++number : 0, rgb, w, h);
        };
        const int half = label_px / 2;
        if ((m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) && !numbers) {
            // Corners come in pairs; a last corner without its partner gets no label.
            for (int k = 0; r.points && k + 1 < r.point_count && ok; k += 2)
                ok = label(r.points + k, 2, true,
                           geom_point{r.points[k].x + half, r.points[k].y + half}, 0);
        } else if (m.tool >= MEASURE_TOOL_POLYGON && m.tool <= MEASURE_TOOL_LINE &&
                   m.tool != MEASURE_TOOL_RECTANGLE_LINE && !numbers) {
            // An unfinished run with fewer points than its tool needs is passed over: 3 for a
            // polygon, 2 for the others.
            const int least = m.tool == MEASURE_TOOL_POLYGON ? 3 : 2;
            int start = 0;
            // k runs one past the last point, so the end of the array closes a shape just as an
            // end mark does. For A B C end D E F, labels come at k = 3 (points 0 to 2) and k = 7
            // (points 4 to 6).
            for (int k = 0; r.points && k <= r.point_count && ok; k++) {
                if (k < r.point_count && !geom_is_no_point(r.points[k]))
                    continue;
                if (k - start >= least)
                    ok = label(r.points + start, k - start, false,
                               geom_point{r.points[start].x + half, r.points[start].y + half}, 0);
                start = k + 1;
            }
        } else if (m.tool == MEASURE_TOOL_COUNT && counts) {
            for (int k = 0; r.points && k < r.point_count && ok; k++) {
                const geom_point p = r.points[k];
                // Slots with x of -1 or -2 are markers and not counted points; they get no label
                // and use up no number.
                if (p.x == -1 || p.x == -2)
                    continue;
                ok = label(&r.points[k], 1, false, p, (int)(label_px * zoom));
            }
        }
    }
    free(scratch);
    free(items);
}
