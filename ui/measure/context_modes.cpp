// The context commands that start or end a mode of the measuring engine
// on the context measurement or group: deductions, drawing more like it,
// edit mode, moving, the multiple selection, the Item Creator on its group,
// moving its group to the back, and the switches (formulas, status, scale,
// measuring off).
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/feature_windows.h"
#include "core/records/vector.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_move.h"
#include "measure/engine/vector_select.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/context_actions.h"
#include "ui/measure/measure_frame.h"

namespace {

// The context measurement checked, else the handler's report.
bool measure_checked(KendavorFrame* frame, const char* report)
{
    // Tests the record the right release left in the vector, so it has to be asked again after any
    // call that may change that record or the store.
    if (vector_context__measure_ok(&frame->view, &frame->vector))
        return true;
    context_report(frame, report);
    return false;
}

// Shared by both deduct commands: `kind` is 1 for the rectangle and 2 for the polygon. The context
// measurement, shape and first hit value go on to the engine, so a stale record must stop here,
// before any window is closed.
void draw_deducts(KendavorFrame* frame, int kind, const char* report)
{
    if (!measure_checked(frame, report))
        return;
    vector* v = &frame->vector;
    frame->m_modeless_close_all(true, false);
    vector__start_deduct(&frame->session_info, &frame->frame_info, &frame->view, v, kind,
                         v->context_measure, v->context_shape, v->context_hit_value_1);
}

// Makes the clicked count (copy `m` of the context measurement) the
// pattern of the next counts: its size (held within 0.025 to 4 inches),
// turn and mirrors, where it came from and where it stands, so that a row
// can start from it.
void take_count_pattern(KendavorFrame* frame, int g, const measure& m)
{
    vector* v = &frame->vector;
    // The limits are written back to the vector itself, so a size of 0.01 becomes 0.025 and 6
    // becomes 4. This has to come before `resume_size` is taken below, or the two sizes could
    // differ.
    if (v->symbol_size < 0.025) v->symbol_size = 0.025;
    if (v->symbol_size > 4) v->symbol_size = 4;
    v->symbol_angle = v->context_hit_value_2;
    v->symbol_flip_h = v->context_point_flag_1;
    v->symbol_flip_v = v->context_point_flag_2;
    v->resume_angle = v->context_hit_value_2;
    v->resume_size = v->symbol_size;
    v->resume_flip_h = v->context_point_flag_1;
    v->resume_flip_v = v->context_point_flag_2;
    // The source is kept as a group id, while `g` is an index into the store.
    v->copy_source_group_id = vector_saved__group_id(context_store(frame), g);
    v->copy_start_measure = meas_modify__current_measure_index(v);
    // For a count, the context shape is the index of the clicked point. With 3 points, 0 to 2 give
    // that point's position; -1 or 3 gives (-1, -1), which stands for no origin.
    const int at = v->context_shape;
    v->copy_origin = at >= 0 && at < m.point_count ? m.points[at] : geom_point{-1, -1};
}

} // namespace

void KendavorFrame::OnDrawDeductRect(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDrawDeductRect, top");
    draw_deducts(this, 1, "OnDrawDeductRect, error. vector_context:1484");
}

void KendavorFrame::OnDrawDeductPoly(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDrawDeductPoly, top");
    draw_deducts(this, 2, "OnDrawDeductPoly, error. vector_context:1503");
}

void KendavorFrame::OnCancelDeduct(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCancelDeduct, top");
    measure_off(this);
}

void KendavorFrame::OnStopMeasuring(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnStopMeasuring, top");
    measure_off(this);
}

// Draws more like the context measurement: its group becomes the current one and its own tool is
// started with its settings. A count also hands on its pattern.
void KendavorFrame::OnDrawObj(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDrawObj, top");
    if (!measure_checked(this, "OnDrawObj, error. vector_context:1386") || !context_store(this))
        return;
    const int g = context_measure_group(this);
    if (g < 0) {
        context_trace(this, __LINE__, "OnDrawObj error");
        return;
    }
    m_modeless_close_all(true, false);
    // The running mode ends before the group is switched. Since both calls work on the same
    // vector, the context measurement is checked again before it is read.
    measure_off(this, true, false);
    group__set_current(&vector, g);
    if (!measure_checked(this, "OnDrawObj, error. vector_context:1386"))
        return;
    // Zeroed first, because the copy is released below even when fetching it failed.
    measure m{};
    if (vector_saved__get_measure_copy(context_store(this), vector.context_measure, &m)) {
        vector__set_tool(&session_info, &frame_info, &view, &vector, &m, m.tool,
                         context_group_dpi(this, g), false);
        // Comes after the tool is set, so the clicked count's size, turn and mirrors are the last
        // values written.
        if (m.tool == MEASURE_TOOL_COUNT)
            take_count_pattern(this, g, m);
    }
    vector_saved__free_measure_copy(&m);
    context_trace(this, __LINE__, "OnDrawObj, bottom");
}

void KendavorFrame::OnEditMode(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnEditMode, top");
    if (!measure_checked(this, "OnEditMode, error. vector_context:1334"))
        return;
    m_modeless_close_all(true, false);
    if (!context_store(this))
        return;
    // The group is looked up before measuring is switched off, so starting the edit does not
    // depend on the context record afterwards.
    const int g = context_measure_group(this);
    vector.edit_mode = 0;
    measure_off(this);
    // Without a group the old mode has still ended, but no edit starts.
    if (g >= 0)
        vector_edit__start(&session_info, &frame_info, &view, &vector, g);
    context_trace(this, __LINE__, "OnEditMode, bottom");
}

void KendavorFrame::OnMoveObject(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnMoveObject, top");
    if (!measure_checked(this, "OnMoveObject, error. vector_context:1703") || !context_store(this))
        return;
    // Unlike drawing and editing, moving neither closes the modeless windows nor calls measure_off
    // first.
    const int g = context_measure_group(this);
    if (g >= 0)
        vector_move__start(&session_info, &frame_info, &view, &vector, g);
    context_trace(this, __LINE__, "OnMoveObject, bottom");
}

void KendavorFrame::OnSelectMultiple(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnSelectMultiple, top");
    const char* const report = "OnSelectMultiple, error. vector_context:1722";
    if (!measure_checked(this, report))
        return;
    m_modeless_close_all(true, false);
    measure_off(this);
    // The first pair of the selection must name a shape of its group.
    const int g = vector_context__measure_ok(&view, &vector) ? context_measure_group(this) : -1;
    // On this path measuring is already off and the windows are closed; only the selection is not
    // started.
    if (g < 0) {
        context_report(this, report);
        return;
    }
    vector.context_group = g;
    // The selection mode starts first, then the clicked shape is toggled into it as its first
    // pair.
    vector_select__start_rect(&frame_info, &view, &vector);
    vector_select__toggle(&vector, g, vector.context_measure, vector.context_shape, false);
    measure_regenerate(this);
    context_trace(this, __LINE__, "OnSelectMultiple, bottom");
}

// Needs no context measurement, since the menu of a multiple selection opens without a hit on it.
void KendavorFrame::OnCancelMultiple(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCancelMultiple, top");
    vector_select__clear(&session_info, &frame_info, &view, &vector);
}

void KendavorFrame::OnEditObj(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnEditObj, top");
    measure_off(this);
    if (!context_store(this))
        return;
    // Either index being set means a measurement was hit: measure 7 with shape -1 still goes this
    // way, and the check decides. Only when both are -1 does the group alone count.
    if (vector.context_measure != -1 || vector.context_shape != -1) {
        if (!measure_checked(this, "OnEditObj, error. vector_context:1190"))
            return;
        group__set_current(&vector, context_measure_group(this));
        m_run_item_creator_dlg(this);
        // Forgets the measurement once the dialog call returns, so that a later command cannot act
        // on the old indexes.
        vector.context_measure = vector.context_shape = vector.context_group = -1;
    } else if (vector.context_group != -1) {
        // A legend row: its group, which stays the context.
        if (!vector_context__group_ok(&vector)) {
            context_report(this, "OnEditObj, error. vector_context:1190");
            return;
        }
        group__set_current(&vector, vector.context_group);
        m_run_item_creator_dlg(this);
    }
    context_trace(this, __LINE__, "OnEditObj, bottom");
}

void KendavorFrame::OnMoveToBack(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnMoveToBack, top");
    if (!measure_checked(this, "OnMoveToBack, error. vector_context:1249") || !context_store(this))
        return;
    // Read before measuring is switched off, and as an id, which is what the move takes. -1 means
    // no group, and nothing is changed.
    const int group_id = vector_saved__measure_group_id(context_store(this), vector.context_measure);
    if (group_id == -1)
        return;
    measure_off(this);
    // Fetched only to see that the measurement can still be read after measure_off; its contents
    // are not used.
    measure m{};
    if (!vector_saved__get_measure(context_store(this), vector.context_measure, &m))
        return;
    // A failed move is reported but does not return: the record is still cleared and the sheet and
    // tool state are still refreshed.
    if (!meas_modify__move_to_back(session_info.log_path, &vector, group_id))
        context_report(this, "meas_modify__move_to_back errored. vector_context:1286");
    vector.context_measure = vector.context_shape = vector.context_group = -1;
    measure_regenerate(this);
    m_setup_tool_state(this);
    context_trace(this, __LINE__, "OnMoveToBack, bottom");
}

void KendavorFrame::OnShowFormulas(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnShowFormulas, top");
    // Only flips the switch; nothing is redrawn here.
    session_info.show_formulas = !session_info.show_formulas;
}

void KendavorFrame::OnSetStatus(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnSetStatus, top");
    item_status__open_dlg(this);
}

void KendavorFrame::OnSetScale(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnSetScale, top");
    m_modeless_close_all(false, false);
    measure_off(this);
    m_measure_scale_open(this, session_info.organizer_mode ? 4 : 1);
}
