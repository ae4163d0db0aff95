// The fixed row spacing dialog's handlers: the spacing field keeps the
// row's spacing in pixels and Continue to acceptable spacings; Use takes
// the remembered spacing; Continue starts the row.
#include "app/kendavor_frame.h"
#include "core/util_config.h"
#include "core/wx/util_wx_text_limit.h"
#include "measure/engine/vector_row.h"
#include "ui/measure/fixed_space_dialog.h"
#include "ui/measure/fixed_space_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

const char* const k_dialog = "DLG_Fixed_Space";

// The spacing field's number in sheet units (0 when not acceptable).
double typed_spacing(wxWindow* dialog)
{
    auto* field = ui_control<wxTextCtrl>(dialog, "spacing_txt");
    return field ? fixed_space__read(field->GetValue().utf8_str()) : 0;
}

} // namespace

void KendavorFrame::OnFixedSpace_SpacingText(wxCommandEvent&)
{
    wxDialog* dialog = measure_dialog(this, k_dialog);
    const fixed_space_scale scale = fixed_space__scale(&view, &vector);
    vector.row_spacing =
        fixed_space__pixels(typed_spacing(dialog), scale.factor, scale.dpi, scale.zoom);
    if (wxWindow* button = ui_control<wxWindow>(dialog, "sp_continue"))
        button->Enable(vector.row_spacing > 0);
}

void KendavorFrame::OnFixedSpace_UseLast(wxCommandEvent&)
{
    double last = 0;
    util_wx_config_read_double(session_info.config, "/Last_Values/Fixed_Row_Spacing", &last, 0);
    // Written as typed, so the field's handler checks it; whole even
    // where it is longer than typing allows.
    util_wx_text_write(ui_control<wxTextCtrl>(measure_dialog(this, k_dialog), "spacing_txt"),
                       wxString::Format(wxGetTranslation("%.02f"), last), true);
}

void KendavorFrame::OnFixedSpace_Continue(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, wxID_OK);
}

void KendavorFrame::OnFixedSpace_Close(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, wxID_CANCEL);
}

void KendavorFrame::OnFixedSpace_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog || dialog->GetReturnCode() == wxID_CANCEL)
        return;
    // Continue is enabled only for an acceptable spacing; a spacing that
    // is not (the dialog ended another way) starts no row.
    if (!(vector.row_spacing > 0))
        return;
    util_wx_config_write_double(session_info.config, "/Last_Values/Fixed_Row_Spacing",
                                typed_spacing(dialog));
    vector.row_mode = 1;
    vector.row_fixed = 1;
    vector.row_count = 0;
    vector.row_spacing_start = vector.row_spacing;
    vector.row_rotation = view.xform.rotation;
    vector_row__follow_pointer(&session_info, &frame_info, &view, &vector);
}
