// Sizing the annotation in progress by key, its arrow ends, the overlay
// test, the text box's least width, the dimension texts and the
// recomputation of dimensions after a scale change.
#include "ui/annot/store/annot_draw.h"

#include "core/geom_angle.h"
#include "core/geom_mark_size.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_kinds.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Works on the annotation in progress, kept in v->annot. A resize key scales its size or font by
// about a tenth, repaints and stores the new value in the configuration, while toggling an arrow
// rebuilds the flip code and regenerates the view. The in-progress test and the text box's least
// width read the same record together with the anchor and the rubber end. Updating dimensions
// works on the saved annotations instead: lengths on the view's sheet are computed again from
// their points and the current scale, then written back through meas_modify.
wxConfigBase* config(const session_info* s)
{
    return s ? s->config : nullptr;
}

// Repaints the squares of side `side` around the stamp before and after a
// resize (grown by 3 pixels), or the whole view.
void refresh_stamp(session_info* s, frame_info* f, view* w, const vector* v, int before, int after,
                   bool whole)
{
    if (!w) return;
    if (whole || (s && s->touch_mode)) {
        image__refresh_all(s, f, w, true);
        return;
    }
    const geom_point c = annot_window_point(w, v->count_pointer);
    geom_rect r;
    geom_rect_clear(&r);
    // The larger side covers both the old and the new drawing, so a shrinking stamp leaves no
    // remains: from 30 to 27 the square reaches 15 pixels each way, plus the 3 of the inflation.
    const int side = std::max(before, after);
    geom_rect_add_point(&r, geom_point{c.x - side / 2, c.y - side / 2});
    geom_rect_add_point(&r, geom_point{c.x + side / 2, c.y + side / 2});
    geom_rect_inflate(&r, 3);
    image__refresh_rect(s, f, w, &r, true);
}

void resize_symbol(session_info* s, frame_info* f, view* w, vector* v, bool grow, int dpi)
{
    annot& a = v->annot;
    int size;
    // Growth stops at four times the dpi and shrinking at a fortieth of it. At 200 dpi a size of 5
    // grows to 6, since 5.5 is cut back to 5, and 100 grows to 110.
    if (grow) {
        // A tenth of a small symbol rounds to nothing: grow by a pixel at least.
        size = std::min(std::max((int)(a.size * 1.1), a.size + 1), 4 * dpi);
    } else {
        size = std::max((int)(a.size * 0.909090909), (int)(dpi * 0.025));
    }
    if (size == a.size) return;
    const double zoom = w ? w->xform.zoom : 1;
    // Both sides must be worked out while a.size still holds the old value. The square is half as
    // wide again as the zoomed symbol: size 100 at zoom 0.5 gives 50, then 75.
    const int before = (int)((int)(a.size * zoom) * 1.5), after = (int)((int)(size * zoom) * 1.5);
    a.size = size;
    refresh_stamp(s, f, w, v, before, after, false);
    // Stored as thousandths of size over dpi, so the preference does not depend on the sheet's
    // resolution: 110 at 200 dpi is written as 550.
    util_wx_config_write_int(config(s), "/UserPreferences/Annot_Symbol_Size", (int)((double)size / dpi * 1000));
}

void resize_text(session_info* s, frame_info* f, view* w, vector* v, bool grow, int dpi)
{
    annot& a = v->annot;
    double points = a.font;
    // A font of 0 means no size has been set yet, so the step starts from the last font used, or
    // from 14 when none is stored.
    if (points == 0) util_wx_config_read_double(config(s), "/UserPreferences/Annot/Last_Font", &points, 14);
    const double size = grow ? std::min(points * 1.1, 72.0) : std::max(points * 0.909090909, 3.6);
    // At a limit (72 or 3.6 points) the clamped size equals the old one, and neither the repaint
    // nor the configuration write is needed.
    if (size == points) return;
    const double zoom = w ? w->xform.zoom : 1;
    // The square's side is ten times the font height on screen, leaving room for text wider than
    // it is high: 14 points at 200 dpi and zoom 1 gives 388 pixels. A dimension repaints the whole
    // view instead.
    refresh_stamp(s, f, w, v, (int)(points / 72 * dpi * zoom * 10), (int)(size / 72 * dpi * zoom * 10),
                  a.type == ANNOT_DIM);
    a.font = size;
    util_wx_config_write_double(config(s), "/UserPreferences/Annot_Label_Size", size);
}

void resize_arrow(session_info* s, frame_info* f, view* w, vector* v, bool grow, int dpi)
{
    annot& a = v->annot;
    double points = a.font;
    if (points == 0)
        util_wx_config_read_double(config(s), "/UserPreferences/Annot/Last_Arrow_Size", &points, 14);
    const sheet_xform* xform = w ? &w->xform : nullptr;
    // The head as it is drawn now, after clamping; growing compares against this value and not
    // against the point size.
    const int head = geom_clamp_mark_size(xform, (int)(points / 72 * dpi));
    double size;
    if (grow) {
        size = points * 1.1;
        int grown;
        if (size > 72) {
            size = 72;
            grown = geom_clamp_mark_size(xform, dpi);
        } else {
            grown = geom_clamp_mark_size(xform, (int)(size / 72 * dpi));
        }
        // When both sizes clamp to the same head the key is ignored, so the stored size cannot
        // keep climbing while the drawn arrow stays as it is.
        if (grown == head) return;
    } else {
        size = std::max(points * 0.909090909, 3.6);
    }
    a.font = size;
    if (w) image__refresh_all(s, f, w, true);
    util_wx_config_write_double(config(s), "/UserPreferences/Annot/Last_Arrow_Size", size);
}

} // namespace

void vector_annot__resize_by_key(session_info* s, frame_info* f, view* w, vector* v, bool grow)
{
    if (!annot_store(v)) return;
    const int dpi = annot_view_dpi(w);
    const annot& a = v->annot;
    // Each kind keeps its size elsewhere: symbols in `size`, texts and arrow heads in `font`. A
    // line without a head has nothing to resize and ignores the key.
    if (a.type == ANNOT_SYM)
        resize_symbol(s, f, w, v, grow, dpi);
    else if (a.type == ANNOT_LABEL || a.type == ANNOT_DIM)
        resize_text(s, f, w, v, grow, dpi);
    else if ((a.type == ANNOT_LINE || a.type == ANNOT_POLYLINE) && (a.arrow1 || a.arrow2))
        resize_arrow(s, f, w, v, grow, dpi);
}

void vector_annot__toggle_arrow(session_info* s, frame_info* f, view* w, vector* v, bool at_start)
{
    if (!annot_store(v)) return;
    if (at_start)
        v->arrow_at_start = !v->arrow_at_start;
    else
        v->arrow_at_end = !v->arrow_at_end;
    // The flip code is a pair of bits, 1 for the start and 2 for the end, so heads at both ends
    // give 3. It is rebuilt from the two flags on each toggle and must not be set apart from them.
    v->annot.flip = (v->arrow_at_start ? 1 : 0) + (v->arrow_at_end ? 2 : 0);
    vector_annot__regen(s, f, w, false);
}

bool vector_annot__in_progress(const vector* v)
{
    if (!v) return false;
    // Typing counts as in progress even when annotation mode is off, so this test has to come
    // before the one for the mode.
    if (v->textbox_active) return true;
    if (!v->annot_mode) return false;
    const int t = v->annot.type;
    // A stamp needs no anchor, so it is accepted before the anchor is looked at. The other kinds
    // count only once a first point is set.
    if (annot_kind_stamp(t)) return true;
    if (geom_is_no_point(v->anchor)) return false;
    // Code 11 is left out of both ranges; outside typing it counts only if annot_kind_stamp
    // accepts it.
    return (t >= 1 && t <= 10) || (t >= 12 && t <= 15) || t == ANNOT_TEXTBOX;
}

int vector_annot__min_box_extent(const view* w)
{
    const int dpi = w ? (int)w->xform.dpi : 0;
    // A missing view counts as 0 dpi and gets 40 as well. Above 100 dpi the least extent is a
    // third of the dpi: 200 gives 66.
    return dpi <= 100 ? 40 : dpi / 3;
}

void vector_annot__min_box_size(const view* w, vector* v)
{
    if (!v) return;
    annot& a = v->annot;
    const int least = vector_annot__min_box_extent(w);
    const int rot = annot_view_rotation(w);
    const geom_point b = v->anchor;
    geom_point& e = v->rubber_end;
    a.rot = rot;
    // With rotation 1 or 3 the text runs along y, so the y distance is the box's width; otherwise
    // it is the x distance.
    if (rot == 1 || rot == 3) {
        if (std::abs(b.y - e.y) < least) e.y = b.y + (e.y < b.y ? -least : least);
        const int h = std::abs(b.y - e.y);
        // Halving an odd extent rounds towards the smaller y for rotation 3 and towards the larger
        // y for rotation 1: between 100 and 167 the middle is 133 or 134.
        a.point = geom_point{b.x, rot == 3 ? std::min(b.y, e.y) + h / 2 : std::max(b.y, e.y) - h / 2};
        a.size = h;
    } else {
        // A short drag is stretched on the side it went to. With the anchor at 100, the end at 110
        // and a least extent of 66, the end moves to 166, the width is 66 and the point's x is
        // 133.
        if (std::abs(b.x - e.x) < least) e.x = b.x + (e.x < b.x ? -least : least);
        const int wd = std::abs(b.x - e.x);
        a.point = geom_point{std::min(b.x, e.x) + wd / 2, b.y};
        a.size = wd;
    }
}

void vector_annot__format_length(const vector* v, int sheet_id, double length, char* out, int size)
{
    if (!out || size <= 0) return;
    out[0] = 0;
    char number[64];
    vector_aux__format_number(length, number, (int)sizeof number, 2);
    // The units stay empty without a vector, and the text then ends in the blank after the number.
    char units[52] = "";
    if (v) meas_modify__scale_units(v, v->current_phase, sheet_id, units, (int)sizeof units);
    util_strncpy(out, number, size);
    util_strncat(out, " ", size);
    util_strncat(out, units, size);
}

bool vector_annot__sheet_has_dimension(const view* w, const vector* v)
{
    const vector_saved* store = annot_store(v);
    if (!store || !w) return false;
    const int n = vector_saved__annot_count(store);
    for (int i = 0; i < n; i++) {
        annot a{};
        if (!vector_saved__peek_annot(store, i, &a)) return false;
        if (a.sheet_id == w->sheet_id && a.type == ANNOT_DIM) return true;
    }
    return false;
}

int vector_annot__update_dimensions(session_info* s, frame_info* f, view* w, vector* v)
{
    const vector_saved* store = annot_store(v);
    if (!store || !w) return 0;
    const double factor = meas_modify__scale_factor(v, v->current_phase, w->sheet_id);
    int dpi = -1;
    vector_saved__scale_dpi(store, w->sheet_id, &dpi, nullptr, nullptr);
    // No scale record (-1) or a damaged one (0): the sheet's own DPI, not
    // an endless length.
    if (dpi < 1) dpi = annot_view_dpi(w);
    int updated = 0;
    const int n = vector_saved__annot_count(store);
    for (int i = 0; i < n; i++) {
        annot a{};
        if (!vector_saved__get_annot(store, i, &a)) break;
        // Only the first two of the three points are measured; a dimension with another number of
        // points keeps its stored length.
        if (a.sheet_id == w->sheet_id && a.type == ANNOT_DIM && a.point_count == 3 && a.points) {
            // Pixels over dpi give the length on the sheet, and the factor turns it into the real
            // one: 600 pixels at 200 dpi are 3, and a factor of 48 makes 144.
            a.dim = geom_distance(a.points[0], a.points[1]) / dpi * factor;
            a.scale = factor;
            vector_annot__format_length(v, w->sheet_id, a.dim, a.title, (int)sizeof a.title);
            if (meas_modify__update_dim_annot(v, i, &a)) updated++;
        }
        // The copy is released on each pass, also for annotations the test above skipped.
        vector_saved__free_annot(&a);
    }
    // One regeneration after the loop serves all changes. It also runs when the loop broke off
    // early but something had already been updated.
    if (updated) vector_annot__regen(s, f, w, false);
    return updated;
}
