// The context commands that copy: a measurement's shape or the selection
// into the copy buffer (placed with the pointer), a deduction, and texts to
// the clipboard (the information lines, a text box's text).
#include "app/kendavor_frame.h"
#include "core/records/vector.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_clipboard.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/engine/vector_status.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/context_actions.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"

#include <cstdlib>

#include <wx/intl.h>

namespace {

// The most selected pairs one copy takes.
const int k_copy_limit = 1000;

void tell(KendavorFrame* frame, const wxString& text)
{
    MessageBox_replace(text, wxGetTranslation("Kendavor"), wxOK | wxICON_INFORMATION, frame);
}

// Takes the tool of stored measurement n, which switches measuring on.
// False when the measurement cannot be read.
bool take_tool(KendavorFrame* frame, int n)
{
    vector* v = &frame->vector;
    const vector_saved* store = context_store(frame);
    measure m{};
    if (!vector_saved__get_measure(store, n, &m))
        return false;
    const int dpi = context_group_dpi(frame, vector_saved__find_group(store, m.group_id));
    vector__set_tool(&frame->session_info, &frame->frame_info, &frame->view, v, &m, m.tool, dpi,
                     false);
    return true;
}

// While measuring, with something in the copy buffer: copy mode on, the
// ghost at the pointer and the status line.
void start_placing(KendavorFrame* frame)
{
    vector* v = &frame->vector;
    if (!v->measuring || !vector_copy__has_content(v))
        return;
    v->copy_mode = 1;
    vector_copy__follow_pointer(&frame->session_info, &frame->frame_info, &frame->view, v);
    vector__show_status(&frame->frame_info, &frame->view, v);
}

void copy_selection(KendavorFrame* frame)
{
    vector* v = &frame->vector;
    if (v->select_count > k_copy_limit) {
        tell(frame, wxGetTranslation("Too many measurements selected for copy. Max ") +
                        wxString::Format("%d", k_copy_limit));
        return;
    }
    if (vector_select__scales_differ(v)) {
        tell(frame, wxGetTranslation(
                        "The selected measurements have more than one scale, can not copy."));
        return;
    }
    vector_select__end(v, true);
    int first = -1;
    vector_copy__from_selection(v, &first);
    vector_copy__reset_positions(v);
    measure_off(frame);
    if (take_tool(frame, first))
        start_placing(frame);
}

void copy_single(KendavorFrame* frame, int g)
{
    vector* v = &frame->vector;
    measure_off(frame);
    // Switching measuring off may have stored or dropped the shape in
    // progress: the context is checked again.
    if (!vector_context__measure_ok(&frame->view, v)) {
        context_report(frame, "OnCopyObject, error. vector_context:1551");
        return;
    }
    const int n = v->context_measure;
    vector_copy__last_single(frame->session_info.log_path, v, false, n, v->context_shape);
    vector_copy__reset_positions(v);
    if (!take_tool(frame, n))
        return;
    // The source of the copy, so that a row or a repeat knows where it came
    // from: its group and the measurement that taking the tool started.
    v->copy_from_menu = 1;
    v->copy_source_group_id = vector_saved__group_id(context_store(frame), g);
    v->copy_start_measure = meas_modify__current_measure_index(v);
    start_placing(frame);
}

} // namespace

void KendavorFrame::OnCopyObject(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCopyObject, top");
    if (!vector_context__measure_ok(&view, &vector)) {
        context_report(this, "OnCopyObject, error. vector_context:1551");
        return;
    }
    m_modeless_close_all(true, true);
    if (!context_store(this))
        return;
    const int g = context_measure_group(this);
    if (g < 0) {
        context_trace(this, __LINE__, "OnCopyObject error");
        return;
    }
    group__set_current(&vector, g);
    if (vector.select_group_index != -1 && vector.select_count != 0)
        copy_selection(this);
    else
        copy_single(this, g);
    context_trace(this, __LINE__, "OnCopyObject, bottom");
}

void KendavorFrame::OnDeductCopy(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDeductCopy, top");
    if (!vector_context__deduct_ok(&view, &vector)) {
        context_report(this, "OnCopyDeduct, error. vector_context:1589");
        return;
    }
    m_modeless_close_all(false, false);
    vector_deduct__start_copy(&session_info, &frame_info, &view, &vector, vector.context_measure,
                              vector.context_deduct_is_polygon ? 1 : 0, vector.context_deduct,
                              false);
    context_trace(this, __LINE__, "OnCopyDeduct, bottom");
}

void KendavorFrame::OnCopyItemText(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCopyItemText, top");
    if (!session_info.context_copy_text)
        return;
    util_wx_clipboard_put(wxString::FromUTF8(session_info.context_copy_text));
    free(session_info.context_copy_text);
    session_info.context_copy_text = nullptr;
    context_trace(this, __LINE__, "OnCopyItemText, bottom");
}

void KendavorFrame::OnCopyText(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCopyText, top");
    if (measure_window_shown(this, "WIN_Annotation")) {
        const annot& a = vector.annot;
        if (a.type == ANNOT_TEXTBOX && a.text && a.text[0])
            util_wx_clipboard_put(wxString::FromUTF8(a.text));
        return;
    }
    if (!vector_context__annotation_ok(&view, &vector))
        return;
    annot copy{};
    if (vector_saved__get_annot(context_store(this), vector.context_annotation, &copy) &&
        copy.type == ANNOT_TEXTBOX && copy.text && copy.text[0])
        util_wx_clipboard_put(wxString::FromUTF8(copy.text));
    vector_saved__free_annot(&copy);
    context_trace(this, __LINE__, "OnCopyText, bottom");
}
