// The known-distance dialog DLG_MeasureKnown: shown once both ends of the
// line are placed on the sheet, it proposes the line's length at the
// provisional scale; Continue with the true length stores the calibrated
// scale, offers it to the sheet's measurements and starts the action that
// had asked for a scale again.
#include "ui/measure/known_distance.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/geom_angle.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/scale_apply.h"
#include "ui/measure/scale_rules.h"
#include "ui/measure/scale_window.h"

#include <cmath>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

const char k_caption[] = "Measure Scale";

void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "vector_dialog", line, REPORT_TRACE, text, nullptr);
}

int sheet_dpi(KendavorFrame* frame)
{
    int dpi = -1;
    vector_saved__scale_dpi(meas_modify__current_store(&frame->vector), frame->view.sheet_id, &dpi,
                            nullptr, nullptr);
    return dpi;
}

double line_length(const ::vector& v)
{
    return geom_distance(v.anchor, v.rubber_end);
}

double typed_length(KendavorFrame* frame)
{
    return scale_read_number(
        measure_field_text(frame->DLG_MeasureKnown, "ID_length", SCALE_NUMBER_SIZE - 1).c_str());
}

// Ends the known-distance mode: the drawn line goes from the canvas.
void end_mode(KendavorFrame* frame)
{
    vector__known_distance(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                           nullptr);
}

// Stores the calibrated factor; false (with the message) when the store
// refuses it.
bool store_factor(KendavorFrame* frame, double factor, wxWindow* parent)
{
    ::vector& v = frame->vector;
    const int sheet = frame->view.sheet_id;
    char units[VS_UNITS_SIZE];
    if (!meas_modify__scale_units(&v, v.current_phase, sheet, units, sizeof units))
        return false;
    if (!meas_modify__set_scale(&v, sheet, factor, units, frame->view.xform.image_w,
                                frame->view.xform.image_h, true)) {
        measure_message(_("Could not set sheet scale.").utf8_str(), k_caption,
                        MB_OK | MB_ICON_INFORMATION, parent);
        return false;
    }
    return true;
}

} // namespace

void m_run_measure_known_dlg(KendavorFrame* frame)
{
    trace(frame, __LINE__, "top of m_run_measure_known_dlg");
    bridge_status_text(frame, 0, "");
    frame->frame_info.measuring_cursor = 0;
    KendavorDialog* dialog = frame->DLG_MeasureKnown;
    ::vector& v = frame->vector;
    if (!dialog || !meas_modify__current_store(&v))
        return;
    const int dpi = sheet_dpi(frame);
    if (auto* length = ui_control<wxTextCtrl>(dialog, "ID_length"))
        length->SetMaxLength(9);
    const double pixels = line_length(v);
    char units[VS_UNITS_SIZE];
    if (!meas_modify__scale_units(&v, v.current_phase, frame->view.sheet_id, units,
                                  sizeof units)) {
        // Without a scale there is nothing to calibrate: the line goes, and
        // the canvas is not left waiting in the known-distance mode.
        end_mode(frame);
        return;
    }
    char text[200];
    known_distance_intro(pixels, dpi, v.unit_system, units, text, sizeof text);
    measure_control_label(dialog, "ID_intro", wxString::FromUTF8(text));
    known_distance_proposal(pixels, dpi,
                            meas_modify__scale_factor(&v, v.current_phase, frame->view.sheet_id),
                            text, sizeof text);
    measure_field_change(dialog, "ID_length", text);
    measure_control_label(dialog, "ID_units",
                          wxString::Format(" %s long.", wxString::FromUTF8(units)));
    util_wx_fit_xrc_bitmap(1, "ID_close_known_distance", dialog);
    dialog->Layout();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnMeasureKnown_Continue(wxCommandEvent&)
{
    if (!known_distance_length_ok(typed_length(this))) {
        measure_message(_("Please enter Calibrate Length. (Greater than zero.)").utf8_str(),
                        k_caption, MB_OK | MB_ICON_INFORMATION, DLG_MeasureKnown);
        return;
    }
    DLG_MeasureKnown->EndModal(wxID_OK);
}

void KendavorFrame::OnMeasureKnown_Close(wxCommandEvent&)
{
    if (wxDialog* dialog = DLG_MeasureKnown.if_created())
        dialog->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnMeasureKnown_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "top of OnMeasureKnown_ModalClose");
    ::vector& v = vector;
    wxDialog* dialog = event.GetDialog();
    if (!dialog || !session_info.running_marker[0] || !meas_modify__current_store(&v))
        return;
    const int code = dialog->GetReturnCode();
    const int dpi = sheet_dpi(this);
    const double stored = meas_modify__scale_factor(&v, v.current_phase, view.sheet_id);
    const double pixels = line_length(v);
    end_mode(this);
    if (dpi < 1) {
        report__issue(&session_info, "vecter_dialog:1001", 1, 0);
        return;
    }
    if (code == wxID_CANCEL)
        return;
    if (pixels == 0) {
        report__issue(&session_info, "vector_dialog:1031, no raw_length", 1, 0);
        return;
    }
    const double factor = known_distance_factor(typed_length(this), pixels, dpi);
    if (std::isinf(factor)) {
        report__issue(&session_info, "vector_dialog:1045", 1, 0);
        return;
    }
    if (factor != stored) {
        if (!store_factor(this, factor, dialog))
            return;
        apply_new_sheet_scale(&session_info, &frame_info, &view, &v, this);
        char text[201] = "";
        vector_aux__describe_scale(&view, &v, -1, text, sizeof text);
        bridge_status_text(this, 1, text);
    } else if (!meas_modify__scale_is_set(&v, v.current_phase, view.sheet_id)) {
        // The length confirmed the provisional scale: it becomes the
        // sheet's scale, or the action resumed below would ask again.
        if (!store_factor(this, stored, dialog))
            return;
    }
    // The ruler (5) is not switched on again after a calibration.
    scale_resume_request(this, vector.scale_resume_action, false);
}
