// Starting deduct mode, preparing its target, writing finished deducts and
// starting a copy of one deduct.
#include "measure/engine/vector_deduct.h"

#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// Puts the vector into deduct mode on one measurement and stores what is then drawn as a rectangle
// or polygon deduct. Starting records the target in deduct_measure_index, deduct_shape_start and
// deduct_shape_count. Both finish functions first run vector_deduct__prepare_target, which may
// replace all three, then push an undo entry, note the kind and the earlier deduct count, and add
// the shape. Starting a copy uses the same fields, but fills the copy buffer from an existing
// deduct.
const char k_src[] = "vector_deduct.c";

void trace(const session_info* s, const char* line)
{
    report__log(s ? s->log_path : nullptr, k_src, __LINE__, REPORT_TRACE, line, nullptr);
}

// The group index of measurement n and the DPI of its sheet's scale; -1
// when the group is not found.
int group_of(const vector_saved* store, int n, int* dpi)
{
    // A missing group leaves *dpi at -1, so callers test the returned index before they use the
    // DPI.
    const int g = vector_saved__find_group(store, vector_saved__measure_group_id(store, n));
    *dpi = -1;
    if (g >= 0)
        vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, g), dpi, nullptr, nullptr);
    return g;
}

int image_w(const view* w)
{
    return w ? w->xform.image_w : 0;
}

int image_h(const view* w)
{
    return w ? w->xform.image_h : 0;
}

} // namespace

void vector__start_deduct(session_info* s, frame_info* f, view* w, vector* v, int kind, int n,
                          int start, int count)
{
    const vector_saved* store = meas_modify__current_store(v);
    // Kind 1 is a rectangle and kind 2 a polygon; with another kind, or no store, nothing has been
    // changed yet.
    if ((kind != 1 && kind != 2) || !store)
        return;
    int dpi;
    const int g = group_of(store, n, &dpi);
    if (g < 0) {
        trace(s, "vector__start_deduct error");
        return;
    }
    trace(s, "calling vector__measure_off");
    // The group lookup comes first, so an unknown measurement leaves the running tool alone. The
    // store pointer fetched above is still used after this call, and the deduct fields are set
    // only once the old measuring is off.
    vector__measure_off(s, f, w, v, true, false);
    vector_undo__clear(v);
    trace(s, "vector__start_deduct");
    group__set_current(v, g);
    measure m{};
    if (!vector_saved__get_measure_copy(store, n, &m)) {
        // The copy is released on this path too; m starts zeroed, so the release sees defined
        // fields.
        vector_saved__free_measure_copy(&m);
        return;
    }
    v->deduct_mode = 1;
    v->deduct_measure_index = n;
    v->deduct_shape_start = start;
    // A count of -1 stands for the measurement's own point count: with 12 points it stores 12, and
    // with start 0 the later target check then sees the whole measurement.
    v->deduct_shape_count = count == -1 ? m.point_count : count;
    vector__set_tool(s, f, w, v, &m, kind == 1 ? MEASURE_TOOL_RECTANGLE : MEASURE_TOOL_POLYGON, dpi, true);
    vector_saved__free_measure_copy(&m);
    trace(s, "OnDrawDeductRect, bottom");
}

bool vector_deduct__prepare_target(session_info* s, vector* v)
{
    measure m{};
    if (!vector_saved__get_measure(meas_modify__current_store(v), v->deduct_measure_index, &m))
        return false;
    // The range already covers the measurement, so there is nothing to split off. Start 0 and
    // count 5 of 5 points return here; start 5 and count 5 of 10 go on to isolate that shape.
    if (v->deduct_shape_start == 0 && v->deduct_shape_count == m.point_count)
        return true;
    const int single = meas_modify__isolate_single(s ? s->log_path : nullptr, v, v->deduct_measure_index,
                                                   v->deduct_shape_start);
    if (single == -1)
        return false;
    // The index and range change together to describe the isolated measurement as a whole, so the
    // next deduct on it passes the test above and does not isolate again.
    v->deduct_measure_index = single;
    v->deduct_shape_start = 0;
    measure now{};
    v->deduct_shape_count = vector_saved__get_measure(meas_modify__current_store(v), single, &now)
                                ? now.point_count
                                : 0;
    return true;
}

bool vector_deduct__finish_rect(session_info* s, view* w, vector* v)
{
    if (!v || !vector_deduct__prepare_target(s, v))
        return false;
    // Read only after the target is prepared, since isolating a shape changes the index.
    const int n = v->deduct_measure_index;
    const geom_point a = vector__stored_point(w, v->anchor);
    const geom_point b = vector__stored_point(w, v->rubber_end);
    if (v->rect_angle == 0) {
        vector_undo__push_deduct(v, 0, n);
        v->last_deduct_kind = 0;
        // Counted before the add: with 2 rectangles already stored this becomes 2.
        v->last_deduct_start = meas_modify__deduct_rect_count(v, n);
        return meas_modify__add_deduct_rect(v, n, a, b, image_w(w), image_h(w)) != 0;
    }
    geom_point c1, c2;
    // A turned rectangle cannot be kept as two corners, so it is stored as a polygon. The corners
    // are worked out from the drawn points and converted afterwards; a, c1, b, c2 walks round the
    // outline, and the (-1, -1) marker is included in the count of 5.
    geom_turned_rect_corners(v->anchor, v->rubber_end, v->rect_angle, &c1, &c2);
    const geom_point list[5] = {a, vector__stored_point(w, c1), b, vector__stored_point(w, c2), {-1, -1}};
    vector_undo__push_deduct(v, 1, n);
    const int before = meas_modify__deduct_polygon_count(v, n);
    v->last_deduct_kind = 1;
    v->last_deduct_start = before < 0 ? 0 : before;
    return meas_modify__add_deduct_polygon(v, n, list, 5, image_w(w), image_h(w)) != 0;
}

bool vector_deduct__finish_polygon(session_info* s, view* w, vector* v)
{
    // The end marker needs a free slot: a full list is never closed past
    // its end.
    if (!v || v->deduct_point_count < 3 || v->deduct_point_count >= VECTOR_DEDUCT_POINTS)
        return false;
    if (!vector_deduct__prepare_target(s, v))
        return false;
    const int n = v->deduct_measure_index;
    vector_undo__push_deduct(v, 1, n);
    // With 4 points the marker goes into slot 4 and 5 entries are passed on; deduct_point_count
    // itself stays 4.
    const int k = v->deduct_point_count;
    v->deduct_points[k] = {-1, -1};
    const int before = meas_modify__deduct_polygon_count(v, n);
    v->last_deduct_kind = 1;
    v->last_deduct_start = before < 0 ? 0 : before;
    return meas_modify__add_deduct_polygon(v, n, v->deduct_points, k + 1, image_w(w), image_h(w)) != 0;
}

bool vector_deduct__start_copy(session_info* s, frame_info* f, view* w, vector* v, int n, int kind,
                               int start, bool keep_undo)
{
    trace(s, "OnCopyDeduct");
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return false;
    int dpi;
    const int g = group_of(store, n, &dpi);
    if (g < 0) {
        trace(s, "vector_deduct__start_copy error");
        return false;
    }
    group__set_current(v, g);
    trace(s, "calling vector__measure_off");
    vector__measure_off(s, f, w, v, keep_undo, false);
    trace(s, "vector_deduct__start_copy");
    vector_copy__deduct(s ? s->log_path : nullptr, v, n, kind == 1, start);
    vector_copy__reset_positions(v);
    measure m{};
    if (!vector_saved__get_measure(store, n, &m))
        return false;
    // The tool is set from the measurement first, because the test below needs the measuring
    // state. An empty copy buffer also stops here, before any copy field is set.
    vector__set_tool(s, f, w, v, &m, m.tool, dpi, false);
    if (!v->measuring || !vector_copy__has_content(v))
        return false;
    v->copy_mode = 1;
    v->deduct_measure_index = n;
    v->deduct_mode = 1;
    v->deduct_shape_start = 0;
    v->deduct_shape_count = m.point_count;
    v->copy_from_menu = 1;
    v->copy_source_group_id = vector_saved__group_id(store, g);
    v->copy_start_measure = meas_modify__current_measure_index(v);
    // Kind 1 stores 2 and kind 2 stores 3, so the deduct's kind replaces the measurement's own
    // tool. This must follow vector__set_tool, and the pointer and status calls below come after
    // all the mode fields.
    v->tool = kind + 1;
    vector_copy__follow_pointer(s, f, w, v);
    vector__show_status(f, w, v);
    return true;
}
