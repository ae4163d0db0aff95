// The release in the rectangle mode: completing the rubber rectangle and
// running its purpose's action, or a click of Select Multiple. Kept apart
// from the rest of the mode because the copy to the clipboard reaches into
// the main frame.
#include "measure/engine/vector_select.h"

#include "core/geom_mark_size.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_select.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>

namespace {

const geom_point k_none{-1, -1};

// The release of an open rubber rectangle: at least 1/12 inch a side,
// kept as a region while fewer than two are held, then the purpose's
// action.
void complete_rectangle(session_info* s, frame_info* f, view* w, vector* v, geom_point end)
{
    const int e = geom_sheet_dpi(w ? w->xform.dpi : 0) / 12;
    geom_point a = v->anchor;
    if (abs(a.x - end.x) < e) end.x = a.x >= end.x ? a.x - e : a.x + e;
    if (abs(a.y - end.y) < e) end.y = a.y >= end.y ? a.y - e : a.y + e;
    v->rubber_end = end;
    int width, height;
    if (v->region_count < 2 && vector_select__image_size(w, &width, &height)) {
        geom_rect r;
        vector__rect_from_points(a, end, &r);
        v->regions[v->region_count++] = vector_select__fractions(r, width, height);
    }
    v->press_point = v->anchor = v->rubber_end = k_none;
    switch (v->rect_purpose) {
    case RECT_PURPOSE_COPY:
        copy_view_rect_to_clipboard(s, f, w, v);
        break;
    case RECT_PURPOSE_SELECT: {
        geom_rect r;
        if (vector_select__image_size(w, &width, &height) && vector_select__region(v, width, height, &r, 0))
            vector_select__in_rect(s, f, w, v, &r);
        v->region_count = 0;
        break;
    }
    case RECT_PURPOSE_AUTO_TYPE:
        volume_auto__rect_added(s, f, v);
        break;
    default:
        break;
    }
    image__refresh_all(s, f, w, false);
}

// A click without a drag in Select Multiple: toggles the shape under the
// press point when a selection exists.
void select_click(session_info* s, frame_info* f, view* w, vector* v, const vector_saved* store)
{
    const geom_point p = v->press_point;
    v->press_point = k_none;
    if (v->select_group_index < 0 || v->select_count <= 0 || !w || geom_is_no_point(p)) return;
    const int kind = vector_saved__measure_kind(store, v->select_pairs[0].measure_index);
    measure_hit hit;
    if (!meas_hit__measure(&w->xform, w->sheet_id, v->select_group_index, kind, store, p, &hit) ||
        hit.measure_index < 0)
        return;
    vector_select__toggle(v, v->select_group_index, hit.measure_index, hit.shape_start, true);
    vector__regen_all(s, f, w, false);
}

} // namespace

void vector_select__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point sheet)
{
    if (!v) return;
    v->region_drag = 0;
    v->region_drag_index = -1;
    const vector_saved* store = meas_modify__current_store(v);
    if (!v->select_multiple || !store) return;
    if (!geom_is_no_point(v->anchor)) {
        complete_rectangle(s, f, w, v, sheet);
    } else if (v->rect_purpose == RECT_PURPOSE_SELECT) {
        select_click(s, f, w, v, store);
    } else {
        // The press is used up: the next press must note its own point.
        v->anchor = v->rubber_end = sheet;
        v->press_point = k_none;
    }
}
