// Switching measuring on for the current group and tool.
#include "measure/engine/vector_measure.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

// The last step of switching on: the flag, sizes, rubber band and cursor.
static void turn_on(session_info* s, frame_info* f, view* w, vector* v)
{
    // The flag goes up before the series, rubber band and status calls, so they already run with
    // measuring on.
    v->measuring = 1;
    vector__apply_series(s, f, w, v);
    vector__clear_rubber_band(s, f, w, v, nullptr);
    // Both points start at the (-1, -1) placeholder, so the first motion has no old width box to
    // repaint and no earlier count to measure a distance from.
    v->width_preview = v->last_count_point = geom_point{-1, -1};
    vector__show_status(f, w, v);
    if (f) f->measuring_cursor = 1;
    m_setup_tool_state(vector__main_frame(f));
}

void vector_measure_on(session_info* s, frame_info* f, view* w, vector* v, bool resume)
{
    const char* log = s ? s->log_path : nullptr;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector_measure_on", nullptr);
    const vector_saved* store = meas_modify__current_store(v);
    if (!store) return;
    v->annot_highlight = 0;
    v->last_deduct_start = -1;
    // Known-distance mode is ended before the already-on test, so it goes even when measuring is
    // on and nothing further is started.
    if (v->known_distance) {
        v->known_distance = 0;
        vector__show_status(f, w, v);
    }
    if (v->measuring) {
        report__log(log, "vector", __LINE__, REPORT_TRACE, "returning, already on, vector_measure_on",
                    nullptr);
        return;
    }
    const int sheet = vector__sheet_id(w);
    if (w) group__check(s, sheet, v);
    // Outside basic mode a measurement needs a current group; with index -1 the function leaves
    // before any record is made, and measuring stays off.
    if (!v->basic_mode && v->current_group_index == -1) return;
    const double scale = meas_modify__scale_factor(v, v->current_phase, sheet);
    // Temporary measurements live in their own list and ignore the resume flag. A negative result
    // from the append leaves measuring off.
    if (v->tmp_measure_mode) {
        measure* last = vector_tmp__last(v);
        if (last && last->point_count == 0) {
            // An empty record is reused; it draws with the tool chosen now.
            last->tool = v->tool;
            last->scale = scale;
        } else if (vector_tmp__append(v, scale, v->tool) < 0) {
            return;
        }
    } else if (!resume) {
        // Resuming skips this step and the grid call below, so drawing goes on without a new
        // record. If no record can be made, measuring is not switched on.
        const int group_id = vector_saved__group_id(store, v->current_group_index);
        if (!meas_modify__new_measure(v, sheet, group_id, scale, v->tool)) return;
    }
    turn_on(s, f, w, v);
    if (!resume) vector_grid__measure_on(s, f, w, v);
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector_measure_on", nullptr);
}
