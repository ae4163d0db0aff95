// Counting with the alignment grid: corners snap to the grid's cell
// corners; two clicks on opposite corners add a count point at every node
// of the block between them. Also the hover test and counting preview of
// pointer motion.
#include "measure/engine/vector_grid.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_pointer.h"

#include <cfloat>

namespace {

// Lattice points one loop may visit: far above the ~15,000 cells a grid
// has at its minimum spacing, so only a damaged block is cut short.
const long k_max_points = 200000;

geom_point window_of(const view* w, geom_point sheet)
{
    return vector__to_window(w, sheet);
}

// Repaints `r` (at once or deferred) after marking the view for
// regeneration.
void repaint(session_info* s, frame_info* f, view* w, geom_rect r, bool immediate)
{
    vector__regen_rect(s, f, w, &r, immediate);
}

} // namespace

// Visits the lattice corners row by row and keeps the closest. Distance is measured after a corner
// is pulled onto the image, so one lying just outside competes at its clamped position.
geom_point vector_grid__nearest_corner(const view* w, const vector* v, const grid_lattice* g,
                                       geom_point q, int skip_col, int skip_row, geom_point* cell)
{
    const int W = w->rot_image_w, H = w->rot_image_h;
    const double hs = g->column_px, vs = g->row_px;
    geom_point best = {-1, -1}, best_cell = {-1, -1};
    double best_d = DBL_MAX;
    long visited = 0;
    // The bound runs past the far edge so the last half cell is included: with a height of 100 and
    // a row spacing of 20, i goes from 0 to 6, as 5.5 * 20 = 110 is within 111.
    for (int i = 0; (i - 0.5) * vs <= v->grid_height + vs / 2 + 1; i++) {
        for (int j = 0; (j - 0.5) * hs <= v->grid_width + hs / 2 + 1; j++) {
            // The jump leaves both loops at once and still returns the best corner found so far.
            if (++visited > k_max_points) goto done;
            geom_point c = vector_grid__corner(v, g, j, i);
            // Corners up to half a cell outside the image stay in play. With a width of 1000 and a
            // spacing of 40, x = 1010 is kept and becomes 999, while x = 1030 is dropped.
            if (c.x < -hs / 2 || c.x > W + hs / 2 || c.y < -vs / 2 || c.y > H + vs / 2) continue;
            if (c.x < 0) c.x = 0;
            if (c.y < 0) c.y = 0;
            if (c.x > W) c.x = W - 1;
            if (c.y > H) c.y = H - 1;
            // A match in either column or row is enough to skip. Passing the first corner's cell
            // therefore gives a second corner that differs in both, so the block between them is
            // never flat.
            if ((skip_col != -1 && j == skip_col) || (skip_row != -1 && i == skip_row)) continue;
            const double d = geom_distance(c, q);
            // The strict comparison keeps the earlier corner on a tie, that is the lower row, then
            // the lower column.
            if (d < best_d) {
                best_d = d;
                best = c;
                best_cell = geom_point{j, i};
            }
        }
    }
done:
    if (cell) *cell = best_cell;
    return best;
}

geom_rect vector_grid__counting_rect(const view* w, const vector* v)
{
    geom_rect r;
    geom_rect_clear(&r);
    geom_rect_add_point(&r, window_of(w, v->grid_corner_1));
    geom_rect_add_point(&r, window_of(w, v->grid_corner_2));
    geom_rect_inflate(&r, 5);
    // The marked corners of a turned grid do not bound the block, so the margin grows by half the
    // longer side: 210 by 90 is inflated by a further 105.
    if (v->grid_angle != 0) geom_rect_inflate(&r, r.height / 2 > r.width / 2 ? r.height / 2 : r.width / 2);
    return r;
}

bool vector_grid__click(session_info* s, frame_info* f, view* w, vector* v, geom_point q)
{
    if (!v->grid_counting || !w) return false;
    grid_lattice g;
    if (!vector_grid__lattice(w, v, &g)) return false;
    if (!v->grid_first_corner) {
        v->grid_first_corner = 1;
        v->grid_corner_1 = vector_grid__nearest_corner(w, v, &g, q, -1, -1, &v->grid_corner_1_cell);
        // The second corner is preset at once, so the preview has a block to show before the
        // pointer moves.
        v->grid_corner_2 = vector_grid__nearest_corner(w, v, &g, q, v->grid_corner_1_cell.x,
                                                       v->grid_corner_1_cell.y, &v->grid_corner_2_cell);
    } else {
        v->grid_first_corner = 0;
        // The second click takes the cell that the first click or the latest motion stored; q is
        // not consulted here.
        const geom_point a = v->grid_corner_1_cell, b = v->grid_corner_2_cell;
        // The corners may be picked in any order, so the cells are sorted first. Cells (2, 5) and
        // (5, 3) give columns 2 to 4 and rows 3 to 4, at most six count points, because the upper
        // ends are exclusive.
        const int c0 = a.x < b.x ? a.x : b.x, c1 = a.x < b.x ? b.x : a.x;
        const int r0 = a.y < b.y ? a.y : b.y, r1 = a.y < b.y ? b.y : a.y;
        geom_rect added;
        geom_rect_clear(&added);
        long visited = 0;
        // Corners reach half a cell past the grid's far edges, but nodes
        // (where the marks are drawn) stop before them.
        for (int l = r0; l < r1 && l * g.row_px < v->grid_height && visited < k_max_points; l++) {
            for (int k = c0; k < c1 && k * g.column_px < v->grid_width && ++visited <= k_max_points; k++) {
                const geom_point p = vector_grid__node(v, &g, k, l);
                // A shifted or turned grid can have nodes outside the image, and those get no
                // count point.
                if (p.x >= 0 && p.x < w->rot_image_w && p.y >= 0 && p.y < w->rot_image_h)
                    vector__add_point(s, f, w, v, p, &added);
            }
        }
    }
    repaint(s, f, w, vector_grid__counting_rect(w, v), false);
    return true;
}

bool vector_grid__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window_pt,
                         bool in_magnifier)
{
    if (!w || !v) return false;
    // This is more than a test: a hit also sets the drag mode and press fields. With `release`
    // false it can neither open the dialog nor save spacings.
    v->grid_hover = vector_grid__handle_hit(s, f, w, v, false, false, window_pt, in_magnifier);
    if (!v->grid_counting || !v->grid_first_corner) return false;
    grid_lattice g;
    if (!vector_grid__lattice(w, v, &g)) return false;
    // The old block is measured before the corner changes and joined to the new one below;
    // otherwise a shrinking preview would leave its former outline behind.
    const geom_rect r0 = vector_grid__counting_rect(w, v);
    const geom_point q = vector__sheet_point(w, v, window_pt, in_magnifier);
    const geom_point before = v->grid_corner_2;
    v->grid_corner_2 = vector_grid__nearest_corner(w, v, &g, q, v->grid_corner_1_cell.x,
                                                   v->grid_corner_1_cell.y, &v->grid_corner_2_cell);
    const bool touch = s && s->touch_mode;
    // While the pointer stays nearest to the same corner, nothing is regenerated; in touch mode
    // only the area around the pointer and the touch mark is refreshed.
    if (v->grid_corner_2.x == before.x && v->grid_corner_2.y == before.y) {
        if (touch) {
            geom_rect r;
            geom_rect_set_point(&r, window_pt);
            if (v->touch_mark.x != 0 && v->touch_mark.y != 0) geom_rect_add_point(&r, v->touch_mark);
            geom_rect_inflate(&r, 36);
            image__refresh_rect(s, f, w, &r, true);
        }
        return true;
    }
    geom_rect r = vector_grid__counting_rect(w, v);
    if (touch) geom_rect_inflate(&r, 36);
    geom_rect_add_rect(&r, &r0);
    repaint(s, f, w, r, true);
    return true;
}
