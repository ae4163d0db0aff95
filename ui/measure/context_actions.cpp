// What the handlers of the sheet's context commands share.
#include "ui/measure/context_actions.h"

#include "app/kendavor_frame.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/measure_frame.h"

// Small helpers that let every context command handler trace, report and look up the store in one
// way. The group and DPI lookups both start from context_store, and context_after_change is the
// closing step once the store was changed.
void context_trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_context", line, text);
}

void context_report(KendavorFrame* frame, const char* text)
{
    report__issue(&frame->session_info, text, 1, 0);
}

vector_saved* context_store(KendavorFrame* frame)
{
    return meas_modify__current_store(&frame->vector);
}

int context_measure_group(KendavorFrame* frame)
{
    const vector_saved* store = context_store(frame);
    return vector_saved__find_group(
        store, vector_saved__measure_group_id(store, frame->vector.context_measure));
}

int context_group_dpi(KendavorFrame* frame, int g)
{
    const vector_saved* store = context_store(frame);
    // Preset, so that a lookup that writes no DPI yields -1.
    int dpi = -1;
    vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, g), &dpi, nullptr, nullptr);
    return dpi;
}

void context_after_change(KendavorFrame* frame)
{
    // The legend comes first, so that the regenerated sheet can already show the new one.
    vector_annot_aux__legend_refresh(&frame->vector, vector__sheet_id(&frame->view));
    measure_regenerate(frame);
    m_setup_tool_state(frame);
}
