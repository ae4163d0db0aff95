// The context commands that delete: a measurement's shape (or every
// selected shape) and a deduction, each after a Yes. The context record is
// checked against the store before anything is deleted and reset after.
#include "app/kendavor_frame.h"
#include "core/records/vector.h"
#include "core/wx/message_box_wx.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/context_actions.h"
#include "ui/measure/measure_frame.h"

#include <wx/intl.h>

namespace {

bool confirmed(KendavorFrame* frame, const char* question)
{
    return MessageBox_replace(wxGetTranslation(question), wxGetTranslation("Kendavor"),
                              wxYES_NO | wxICON_QUESTION, frame) == wxYES;
}

void reset_measure(vector* v)
{
    v->context_group = v->context_measure = v->context_shape = -1;
}

// Deletes the context shape; its group's items are recalculated. False,
// with nothing done, when the context no longer names a shape (switching
// measuring off may have stored or dropped the shape in progress).
bool delete_single(KendavorFrame* frame)
{
    vector* v = &frame->vector;
    measure m{};
    if (!vector_context__measure_ok(&frame->view, v) ||
        !vector_saved__get_measure(context_store(frame), v->context_measure, &m)) {
        context_report(frame, "OnDeleteObj, error. vector_context:1082");
        return false;
    }
    int g = context_measure_group(frame);
    if (!meas_modify__delete_single(&frame->session_info, v, &g, v->context_measure,
                                    v->context_shape))
        context_report(frame, "meas_modify__delete_single errored. vector_context:1135");
    if (g != -1)
        group__recalc_items(vector__sheet_id(&frame->view), v, g);
    reset_measure(v);
    return true;
}

} // namespace

void KendavorFrame::OnDeleteObj(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDeleteObj, top");
    if (!context_store(this))
        return;
    m_modeless_close_all(true, true);
    const bool selection = vector.select_group_index != -1 && vector.select_count != 0;
    if (selection) {
        if (!confirmed(this, "Are you sure you want to delete\nthe multiple selected measurements?"))
            return;
    } else {
        if (!vector_context__measure_ok(&view, &vector)) {
            context_report(this, "OnDeleteObj, error. vector_context:1082");
            return;
        }
        if (!confirmed(this, "Are you sure you want to delete\nthe selected single measurement?"))
            return;
    }
    measure_off(this, false, true);
    if (selection)
        vector_select__delete_selected(&session_info, &frame_info, &view, &vector);
    else if (!delete_single(this))
        return;
    context_after_change(this);
    context_trace(this, __LINE__, "OnDeleteObj, bottom");
}

void KendavorFrame::OnDeductDelete(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDeductDelete, top");
    if (!vector_context__deduct_ok(&view, &vector)) {
        context_report(this, "OnDeductDelete, error. vector_context:1515");
        return;
    }
    if (!confirmed(this, "Are you sure you want to delete\nthe selected deduction?"))
        return;
    m_modeless_close_all(true, false);
    measure_off(this);
    // Switching measuring off may have stored or dropped the shape in
    // progress: the deduction is looked for again.
    if (!vector_context__deduct_ok(&view, &vector)) {
        context_report(this, "OnDeductDelete, error. vector_context:1515");
    } else if (!meas_modify__delete_deduct(session_info.log_path, &vector, vector.context_measure,
                                           vector.context_deduct_is_polygon != 0,
                                           vector.context_deduct)) {
        context_report(this, "meas_modify__delete_deduct errored. vector_context:1532");
    }
    if (vector_context__group_ok(&vector))
        group__recalc_items(vector__sheet_id(&view), &vector, vector.context_group);
    reset_measure(&vector);
    vector.context_deduct = -1;
    context_after_change(this);
    context_trace(this, __LINE__, "OnDeductDelete, bottom");
}
