// Finding the annotation record under a sheet point, and which records
// were shown at an earlier time of the annotation history.
#include "measure/model/meas_hit.h"

#include "core/bridge_text_extent.h"
#include "core/geom_angle.h"
#include "core/geom_mark_size.h"
#include "measure/model/label_geometry.h"
#include "measure/model/vector_saved_access.h"

#include <cstring>

// Looks up revision r + 1 and compares strictly, so at the very second the successor was made it
// has already taken over. With r made at 100 and r + 1 at 200, r is current at 199 and no longer
// at 200.
bool meas_hit__annot_rev_current_at(const vector_saved* store, unsigned int t, int annot_id,
                                    int sheet_id, int r)
{
    annot next{};
    const bool replaced = vector_saved__find_annot_rev(store, sheet_id, annot_id, r + 1, &next);
    // The time is copied out before the record is released, so the comparison below doesn't depend
    // on what the release leaves in it.
    const unsigned int when = next.when;
    vector_saved__free_annot(&next);
    return !replaced || t < when;
}

bool meas_hit__annot_visible_at(const vector_saved* store, unsigned int t, const annot* a)
{
    if (!a)
        return false;
    // The shown span is half open, and a when_hid of 0 means not hidden: made at 100 and hidden at
    // 300, the record shows from 100 through 299. The revision lookup comes last, so it is spared
    // when the times already rule the record out.
    return a->when <= t && (a->when_hid == 0 || t < a->when_hid) &&
           meas_hit__annot_rev_current_at(store, t, a->annot_id, a->sheet_id, a->rev);
}

namespace {

// The first two points of a record drawn from a point list.
bool first_two(const saved_annot& a, geom_point* p0, geom_point* p1)
{
    // On false the outs stay unset; callers must test the result before they use the points.
    if (a.point_count < 2 || !a.points)
        return false;
    *p0 = a.points[0];
    *p1 = a.points[1];
    return true;
}

// Thick segments of consecutive points from the first, up to an end
// marker or the last point.
bool polyline_hit(const saved_annot& a, geom_point p, double w)
{
    if (a.point_count < 2 || !a.points)
        return false;
    for (int k = 0; k + 1 < a.point_count; k++) {
        const geom_point q = a.points[k + 1];
        // The marker is no place on the sheet. Without the break a band would run from the last
        // real point towards (-1, -1).
        if (q.x == -1 && q.y == -1)
            break;
        if (meas_hit__segment(a.points[k], q, p, w))
            return true;
    }
    return false;
}

bool within(geom_point p, geom_point center, int reach)
{
    return geom_distance(p, center) <= reach;
}

// The date or time stamp box below a symbol mark.
bool stamp_hit(const saved_annot& a, geom_point p)
{
    if (!a.timestamp || !a.title[0])
        return false;
    // Both stamp boxes begin about 0.53 of the mark size below its centre, just clear of the
    // symbol's half size. With size 40, q is 10: timestamp 2 gives a box 62 by 20 centred 31
    // below, other values one 54 by 10 centred 26 below, and both start 21 below.
    const int q = a.size / 4;
    int w, h, down;
    if (a.timestamp == 2) {
        w = (int)(1.55 * a.size);
        h = 2 * q;
        down = (int)(q + 0.53 * a.size);
    } else {
        w = (int)(1.35 * a.size);
        h = q;
        down = (int)(q / 2.0 + 0.53 * a.size);
    }
    geom_point center, c1, c2;
    rasterizer__offset_point_down(&center, a.rot, a.point, down);
    rasterizer__label_rect_centered(&c1, &c2, a.rot, center, w, h);
    return label_box_holds(c1, c2, p);
}

bool dimension_hit(const sheet_xform* xform, const saved_annot& a, unsigned int dpi, int f,
                   geom_point p, double w)
{
    if (polyline_hit(a, p, w))
        return true;
    // The label lies at the middle of the first two points and is tested just for a list of
    // exactly three entries.
    if (a.point_count != 3 || !a.points)
        return false;
    const geom_point mid{(a.points[0].x + a.points[1].x) / 2, (a.points[0].y + a.points[1].y) / 2};
    if (meas_hit__label(mid, a.font, a.size, a.rot, dpi, p))
        return true;
    // The stored width missed, so a second box takes its width from the title itself; an empty
    // title or a zero font or line height leaves nothing to measure.
    if (!a.title[0] || f == 0)
        return false;
    const int h = rasterize__line_height(xform->zoom, f);
    return h != 0 && meas_hit__label(mid, a.font, rasterize__text_width(h, a.title), a.rot, dpi, p);
}

bool annot_hit(const sheet_xform* xform, const saved_annot& a, geom_point p)
{
    // This tolerance widens the line, dimension and circle tests; the other types are tested
    // without it.
    const double w = meas_hit__tolerance(xform, a.line_thickness);
    const unsigned int dpi = (unsigned int)geom_sheet_dpi(xform->dpi);
    const int m = geom_default_mark_size(xform);
    geom_point p0, p1;
    switch (a.type) {
    case ANNOT_HIGH_RECT:
    case ANNOT_HIGH_ELL:
    case ANNOT_CLD_ELL:
    case ANNOT_RECT:
    case ANNOT_ELLIPSE:
        return first_two(a, &p0, &p1) && meas_hit__rect(p0, p1, p, 0);
    case ANNOT_HIGH_POLY:
    case ANNOT_POLYGON:
        // The last stored entry is not passed as a vertex: 5 entries give 4 corners. A count of 0
        // or 1 gives n <= 0, which the polygon test answers with false.
        return a.points && meas_hit__polygon(a.points, a.point_count - 1, p, 0);
    case ANNOT_HIGH_CIR:
    case ANNOT_CIRCLE:
        // The cast binds before the division, so both halves are whole numbers: w 9.6 and size 50
        // reach 4 + 25 = 29.
        return within(p, a.point, (int)w / 2 + a.size / 2);
    case ANNOT_CLD_RECT:
        // The rectangle test grows each side by half the width it is given, so 2 * m grows it by
        // one full mark size.
        return first_two(a, &p0, &p1) && meas_hit__rect(p0, p1, p, 2 * m);
    case ANNOT_CLD_POLY:
        return a.points && meas_hit__polygon(a.points, a.point_count - 1, p, 2 * m);
    case ANNOT_CLD_CIR:
        return within(p, a.point, m / 2 + a.size / 2);
    case ANNOT_LINE:
    case ANNOT_POLYLINE:
        return polyline_hit(a, p, w);
    case ANNOT_DIM:
        return dimension_hit(xform, a, dpi, rasterizer__font_pixels(dpi, (int)a.font), p, w);
    case ANNOT_SYM:
        return meas_hit__count_point(a.point, a.size, p) || stamp_hit(a, p);
    case ANNOT_LABEL:
        return meas_hit__label(a.point, a.font, a.size, a.rot, dpi, p);
    case ANNOT_TEXTBOX: {
        const int f = rasterizer__font_pixels(dpi, (int)a.font);
        const int th = a.text && a.text[0] ? rasterizer__text_height(xform->zoom, a.text, f) : 0;
        // The text height is measured at the current zoom and divided back to sheet pixels, 60 at
        // zoom 2 giving 30; the check keeps a zero zoom from dividing.
        const int height = xform->zoom > 0 ? (int)(th / xform->zoom) : 0;
        geom_point c1, c2;
        rasterizer__label_rect(&c1, &c2, a.rot, a.point, a.size, height);
        return label_box_holds(c1, c2, p);
    }
    default:
        return false;
    }
}

} // namespace

int meas_hit__annot(const sheet_xform* xform, int sheet_id, bool show_hidden,
                    unsigned int history_time, const vector_saved* store, geom_point p)
{
    if (!xform || !store)
        return -1;
    // Every pointer motion runs this over all the sheet's records: they are
    // read where they are stored, never copied.
    for (int i = vector_saved__annot_count(store) - 1; i >= 0; i--) {
        if (vector_saved__annot_sheet_id(store, i) != sheet_id)
            continue;
        const saved_annot& a = store->annotations[i];
        bool shown;
        // show_hidden takes precedence: history_time is ignored when both are given.
        if (show_hidden) {
            shown = a.last && a.hidden;
        } else if (history_time) {
            annot plain{};
            shown = vector_saved__peek_annot(store, i, &plain) &&
                    meas_hit__annot_visible_at(store, history_time, &plain);
        } else {
            shown = !a.hidden;
        }
        // Visibility is settled before the shape test, so a record that isn't shown never blocks
        // an older one beneath it.
        if (shown && annot_hit(xform, a, p))
            return i;
    }
    return -1;
}
