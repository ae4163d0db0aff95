// Switching measuring off: the measurement in progress is kept or dropped.
#include "measure/engine/vector_measure.h"

#include "core/records/session_info.h"
#include "core/bridge_view_regen.h"
#include "core/report_log.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"

void vector__measure_off(session_info* s, frame_info* f, vector* v, bool keep_undo, bool)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v)
        return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector__measure_off", nullptr);
    if (!keep_undo)
        vector_undo__clear(v);
    v->annot_highlight = 0;
    vector_copy__free_saved(v);
    if (!v->measuring) {
        report__log(log, "vector", __LINE__, REPORT_TRACE, "returning, not on, vector__measure_off",
                    nullptr);
        return;
    }
    v->warn_radius = 0;
    v->rect_angle = 0;
    vector_saved* store = nullptr;
    saved_measure* record = meas_modify__progress_record(v, &store);
    if (record) {
        const int open = record->open_shape_points;
        if (open > 0) {
            record->point_count = open < record->point_count ? record->point_count - open : 0;
            record->open_shape_points = 0;
            v->rubber_band = 0;
        }
        if (record->point_count > 0) {
            if (keep_undo)
                vector_undo__push(v, store->in_progress);
            mea_read__calculate_measure(record);
        } else {
            meas_modify__drop_current(v);
        }
        meas_modify__clear_current(v);
    }
    v->measuring = 0;
    v->deduct_mode = 0;
    v->deduct_point_count = 0;
    bridge_view_regen_all(f);
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector__measure_off", nullptr);
}
