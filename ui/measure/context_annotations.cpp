// The context commands of annotations and of the other windows: drawing,
// editing or un-hiding an annotation, showing hidden ones, jumping back
// along the link history, and opening Zizar Avir, the Find window and the
// compare selection.
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/vector.h"
#include "measure/engine/vector_context_record.h"
#include "measure/model/meas_modify_annot.h"
#include "ui/annot/store/annot_links.h"
#include "ui/measure/context_actions.h"
#include "ui/measure/measure_frame.h"

// Each handler traces its start and, except for the Find window and the compare selection,
// switches measuring off before it acts. The annotation to work on is passed through
// vector.context_annotation, which is set to -1 for drawing a new one. vector.show_hidden decides
// whether an edit opens the annotation or restores it.
void KendavorFrame::OnDrawAnnot(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnDrawAnnot, top");
    measure_off(this);
    m_modeless_close_all(false, false);
    // annot_open gets only the frame, so an index left by an earlier menu has to be cleared before
    // the call.
    vector.context_annotation = -1;
    annot_open(this);
    context_trace(this, __LINE__, "OnDrawAnnot, bottom");
}

void KendavorFrame::OnEditAnnot(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnEditAnnot, top");
    // Switching measuring off ends the display of hidden annotations.
    const bool showing_hidden = vector.show_hidden != 0;
    measure_off(this);
    m_modeless_close_all(false, false);
    // No annotation in the context is a silent return; an index that fails the check below is
    // reported.
    if (vector.context_annotation == -1)
        return;
    if (!vector_context__annotation_ok(&view, &vector)) {
        context_report(this, "OnEditAnnot, error. vector_context:1615");
        return;
    }
    if (!showing_hidden) {
        annot_open(this);
    } else {
        meas_modify__restore_annot_rev(&vector, vector.context_annotation, session_info.user_id);
        vector.show_hidden = 0;
        measure_regenerate(this);
    }
    context_trace(this, __LINE__, "OnEditAnnot, bottom");
}

void KendavorFrame::OnHiddenAnnot(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnHiddenAnnot, top");
    // Read before measure_off, which ends the display of hidden annotations. Read after it, the
    // flag would be 0 and the toggle could only switch the display on, not off.
    const bool showing_hidden = vector.show_hidden != 0;
    measure_off(this);
    m_modeless_close_all(false, false);
    vector.show_hidden = showing_hidden ? 0 : 1;
    measure_regenerate(this);
    context_trace(this, __LINE__, "OnHiddenAnnot, bottom");
}

void KendavorFrame::OnJumpBack(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnJumpBack, top");
    measure_off(this);
    vector_annot_aux__jump_back(&session_info, &frame_info, &view, &vector);
    context_trace(this, __LINE__, "OnJumpBack, bottom");
}

void KendavorFrame::OnTurboEdit(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnTurboEdit, top");
    measure_off(this);
    m_modeless_close_all(false, false);
    m_open_turbo_edit(this);
}

void KendavorFrame::OnFindText(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnFindText, top");
    m_open_find_window(this);
}

void KendavorFrame::OnCompareSelect(wxCommandEvent&)
{
    context_trace(this, __LINE__, "OnCompareSelect, top");
    __overlay_select(this);
}
