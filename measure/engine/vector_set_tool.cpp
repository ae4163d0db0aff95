// Choosing the measuring tool and its sizes, and giving them to the
// measurement being drawn.
#include "measure/engine/vector_measure.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

// Takes over a tool with its line thickness and symbol size, remembers them in the user
// preferences and switches measuring on. The sizes come in as pixels and are held in inches, so
// that vector__apply_series can scale them to the resolution of the sheet in view. That second
// step writes them either into the last temporary shape or into the stored current measurement and
// its group style.
void vector__set_tool(session_info* s, frame_info* f, view* w, vector* v, const measure* m,
                      int tool, int dpi, bool resume)
{
    if (!v || !m) return;
    // A dpi below 2 is taken as not known and replaced by 150, which also avoids dividing by zero.
    // Three pixels then become 0.02 inch.
    const double d = dpi < 2 ? 150 : dpi;
    v->line_thickness = m->line_thickness / d;
    v->symbol_size = m->symbol_size / d;
    wxConfigBase* config = s ? s->config : nullptr;
    util_wx_config_read_bool(config, "/UserPreferences/Single_Lengths", &v->single_lengths, 0);
    v->tool = tool;
    // Stored as whole thousandths of an inch, the rest cut off: 0.02 becomes 20.
    util_wx_config_write_int(config, "/UserPreferences/Line_Thickness",
                             (int)(v->line_thickness * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", (int)(v->symbol_size * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Tool", tool);
    util_wx_config_flush(config);
    vector_measure_on(s, f, w, v, resume);
}

void vector__apply_series(session_info* s, frame_info* f, view* w, vector* v)
{
    const char* log = s ? s->log_path : nullptr;
    if (!meas_modify__current_store(v)) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector__apply_series", nullptr);
    // Turns inches back into pixels: 0.02 inch at 200 dpi is 4.
    const double d = vector__sheet_dpi(w);
    if (v->tmp_measure_mode) {
        measure* t = vector_tmp__last(v);
        if (t) {
            t->line_thickness = d * v->line_thickness;
            t->symbol_size = d * v->symbol_size;
            t->color = v->tmp_color;
            // A shape without points shows nothing, so no redraw is spent on it.
            if (t->point_count > 0) vector__regen_all(s, f, w, false);
        }
    } else {
        measure m{};
        if (!meas_modify__get_current_measure(v, &m)) {
            vector_saved__free_measure_copy(&m);
            return;
        }
        const double thick = d * v->line_thickness, size = d * v->symbol_size;
        bool ok = true;
        // `m` is a copy, so changed sizes reach the store only through the call below. Equal sizes
        // skip that write but still go on to the group's style.
        if (thick != m.line_thickness || size != m.symbol_size) {
            m.line_thickness = thick;
            m.symbol_size = size;
            ok = meas_modify__set_current_style(v, &m) != 0;
        }
        if (ok) {
            group__apply_style_to_measure(v, v->current_group_index,
                                          meas_modify__current_measure_index(v));
            if (m.point_count > 0) vector__regen_all(s, f, w, false);
        }
        // The copy is freed on success and failure alike, and only after its point count has been
        // read.
        vector_saved__free_measure_copy(&m);
        if (!ok) return;
    }
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector__apply_series", nullptr);
}
