// Opening the fixed row spacing dialog for the row the engine prepared:
// the units, the smallest spacing and the remembered one. The rules are in
// fixed_space_rules.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_scale.h"
#include "ui/measure/fixed_space_dialog.h"
#include "ui/measure/fixed_space_rules.h"
#include "ui/measure/measure_windows.h"

#include <cmath>

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Turns the sheet's scale into the factor, resolution and zoom that the spacing rules calculate
// with, then fills and shows the dialog. The opening ends without a window when the units, a
// positive factor or the dialog itself is lacking. The smallest spacing follows from that scale
// and decides whether the remembered spacing is offered. Typing and the final answer are left to
// the frame's OnFixedSpace methods, which use the same scale function.
fixed_space_scale fixed_space__scale(const view* w, const vector* v)
{
    fixed_space_scale scale{0, 1, 1};
    if (!w || !v)
        return scale;
    const int sheet = vector__sheet_id(w);
    const double factor = meas_modify__scale_factor(v, v->current_phase, sheet);
    // A NaN factor would slip past the caller's test for 0 or less, so whatever is not finite and
    // positive becomes 0 here.
    scale.factor = std::isfinite(factor) && factor > 0 ? factor : 0;
    // The factor is per inch of the scale's DPI, or per pixel on a sheet
    // without a resolution.
    scale.dpi = meas_modify__factor_dpi(v, v->current_phase, sheet);
    // The threshold divides by the zoom, so a zoom of 0 or less is replaced by 1.
    scale.zoom = w->xform.zoom > 0 ? w->xform.zoom : 1;
    return scale;
}

void m_run_fixed_spacing_dlg(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!s || !f || !w || !v)
        return;
    report__log(s->log_path, "vector_dialog", __LINE__, REPORT_TRACE,
                "top of m_run_fixed_spacing_dlg", nullptr);
    char units[84] = "";
    if (!meas_modify__scale_units(v, v->current_phase, vector__sheet_id(w), units, (int)sizeof units))
        return;
    // A scale without a positive factor gives no spacing in pixels: no row.
    const fixed_space_scale scale = fixed_space__scale(w, v);
    if (scale.factor <= 0)
        return;
    auto* dialog = dynamic_cast<wxDialog*>(measure_window(f->main_frame, "DLG_Fixed_Space"));
    if (!dialog)
        return;
    // At zoom 0.5, 100 dpi and 4 units per inch, 5 screen pixels are 10 image pixels or 0.4 units;
    // t is then 0.41 and the label shows 0.42.
    const double t = fixed_space__threshold(scale.zoom, scale.dpi, scale.factor);
    if (auto* label = ui_control<wxStaticText>(dialog, "sp_units"))
        label->SetLabel(wxString::FromUTF8(units) + wxGetTranslation(" on center"));
    if (auto* label = ui_control<wxStaticText>(dialog, "sp_minimum"))
        label->SetLabel(wxString::Format(wxGetTranslation("Minimum: %.02f"), t + 0.01));
    if (wxWindow* button = ui_control<wxWindow>(dialog, "sp_continue"))
        button->Enable(false);
    if (auto* field = ui_control<wxTextCtrl>(dialog, "spacing_txt")) {
        util_wx_text_limit(field, 10);
        field->SetFocus();
        // ChangeValue sends no text event, so Continue stays disabled until the user types or
        // takes the last spacing.
        field->ChangeValue(wxString());
    }
    // The default of 0 is not offered, so the three controls stay hidden until a spacing has been
    // stored.
    double last = 0;
    util_wx_config_read_double(s->config, "/Last_Values/Fixed_Row_Spacing", &last, 0);
    const bool offered = fixed_space__offer_last(last, t);
    for (const char* name : {"sp_last_label", "sp_last", "sp_use_last"})
        if (wxWindow* w_last = ui_control<wxWindow>(dialog, name))
            w_last->Show(offered);
    if (offered)
        if (auto* label = ui_control<wxStaticText>(dialog, "sp_last"))
            label->SetLabel(wxString::Format(wxGetTranslation("%.02f"), last));
    util_wx_fit_xrc_bitmap(1, "ID_close_spacing", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    // The answer is not read here; OnFixedSpace_ModalClose receives it when the dialog ends.
    dialog->ShowWindowModal();
}
