// The tool options (DLG_MeasureOptions), opened by the Measure Tool's
// Options button: the place-point method and the magnifier with counts.
// Choosing "Off" asks first; any answer but Yes shows the dialog again with
// the method in force.
#include "app/kendavor_frame.h"
#include "core/util_config.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_tool_rules.h"
#include "ui/measure/measure_windows.h"
#include "volume/kds_account.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/radiobox.h>

namespace {

const char* const k_dialog = "DLG_MeasureOptions";

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

void show(wxDialog* dialog)
{
    util_wx_fit_xrc_bitmap(1, "ID_close_tooloptions", dialog);
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

// Puts the radio box on the method in force.
void select_method(wxDialog* dialog, int code)
{
    if (auto* box = ui_control<wxRadioBox>(dialog, "place_pt_option"))
        box->SetSelection(place_point__item_of_code(code));
}

} // namespace

void KendavorFrame::OnMeasureTool_ToolOptions(wxCommandEvent&)
{
    trace(this, __LINE__, "top of OnMeasureTool_ToolOptions");
    wxDialog* dialog = measure_dialog(this, k_dialog);
    if (!dialog)
        return;
    select_method(dialog, vector.place_pt_zoom_action);
    if (auto* box = ui_control<wxCheckBox>(dialog, "magnify_count"))
        box->SetValue(session_info.magnify_count != 0);
    show(dialog);
}

void KendavorFrame::OnMeasureOptions_Save(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, wxID_OK);
}

void KendavorFrame::OnMeasureOptions_Close(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, wxID_CANCEL);
}

void KendavorFrame::OnMeasureOptions_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog || dialog->GetReturnCode() != wxID_OK || measure_frame_closing(this))
        return;
    trace(this, __LINE__, "top of OnMeasureOptions_ModalClose");
    auto* box = ui_control<wxRadioBox>(dialog, "place_pt_option");
    const int code = place_point__code_of_item(box ? box->GetSelection() : 0);
    if (code == PLACE_POINT_OFF && vector.place_pt_zoom_action != PLACE_POINT_OFF) {
        const wxString question = wxGetTranslation(
            "A Place Point method is highly recommended\nfor accuracy.\n\nAt small zoom levels, a "
            "vector will look\naccurately drawn but when you zoom in, it\nmay be way off, along "
            "with your quantities.\n\n      Not using a place point method can\n      decrease "
            "your accuracy by 5-10%!!\n\nAre you sure you want to disable place point?");
        if (MessageBox_replace(question, wxGetTranslation("Kendavor Volumes"),
                               wxYES_NO | wxICON_QUESTION, this) != wxYES) {
            select_method(dialog, vector.place_pt_zoom_action);
            // Shown again once this dialog's loop has ended.
            CallAfter([this] {
                if (wxDialog* again = measure_dialog(this, k_dialog))
                    show(again);
            });
            return;
        }
    }
    vector.place_pt_zoom_action = code;
    util_wx_config_write_int(session_info.config, "/UserPreferences/Place_Pt_Zoom_Action", code);
    auto* magnify = ui_control<wxCheckBox>(dialog, "magnify_count");
    session_info.magnify_count = magnify && magnify->GetValue() ? 1 : 0;
    // A volume shown from a project link keeps the switch for this run only.
    if (!vector.basic_mode)
        kds_set_specialty_options(&session_info, this);
    trace(this, __LINE__, "done OnMeasureOptions_ModalClose");
}
