// The design grid dialog's handlers: the two spacing fields and the chained
// button keep Grid ON and Grid Counting to acceptable spacings; the close
// stores what is acceptable and switches the grid.
#include "app/kendavor_frame.h"
#include "core/util_config.h"
#include "imaging/view_refresh.h"
#include "imaging/view_regen.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_scale.h"
#include "ui/measure/grid_dialog.h"
#include "ui/measure/grid_dialog_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"

#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Each edit sends both field texts, the stored link and the sheet's minimum through the rules, and
// show_state applies the resulting state to the controls. The buttons only end the dialog with a
// code; OnGrid_ModalClose reads that code, stores the fields where it calls for that, switches the
// grid and redraws. The link of the fields is kept in the configuration under /Grid/Chained rather
// than in a member, so each handler that needs it reads it anew, linked by default. The fields
// must be stored before the redraw, which works from the engine's values.
const char* const k_dialog = "DLG_Grid";

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

std::string field_text(wxWindow* dialog, const char* name)
{
    // A missing field reads as empty text, which the rules do not take as a number.
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

// Shows a state of the rules on the dialog.
void show_state(KendavorFrame* frame, wxWindow* dialog, const grid_dialog_state& state)
{
    // ChangeValue sends no text event, so the copy does not start a second pass through
    // OnGrid_SpacingVText.
    if (state.copy_h_to_v)
        if (auto* v_field = ui_control<wxTextCtrl>(dialog, "ID_spacing_v"))
            v_field->ChangeValue(wxString::FromUTF8(field_text(dialog, "ID_spacing_h").c_str()));
    enable(dialog, "ID_grid_on", state.on_enabled);
    enable(dialog, "ID_grid_counting", state.counting_enabled);
    auto* explain = ui_control<wxStaticText>(dialog, "explain");
    if (!explain || state.explain == GRID_EXPLAIN_KEEP)
        return;
    if (state.explain == GRID_EXPLAIN_EMPTY) {
        explain->SetLabel(wxString());
        return;
    }
    char units[84] = "";
    meas_modify__scale_units(&frame->vector, frame->vector.current_phase,
                             vector__sheet_id(&frame->view), units, (int)sizeof units);
    // The format ends in a blank because the units follow it directly: a minimum of 0.5 reads
    // "0.500 " and then the units.
    explain->SetLabel(wxString::Format(wxGetTranslation("Currently the minimum spacing is %.03f "),
                                       vector_grid__min_spacing(&frame->view, &frame->vector)) +
                      wxString::FromUTF8(units));
}

void after_edit(KendavorFrame* frame, bool horizontal)
{
    wxDialog* dialog = measure_dialog(frame, k_dialog);
    unsigned char linked = 1;
    util_wx_config_read_bool(frame->session_info.config, "/Grid/Chained", &linked, 1);
    // The temporary strings live until the end of the full expression, so the c_str() pointers
    // stay valid during the call. Splitting the call up would need named strings.
    const grid_dialog_state state = grid_dialog__after_edit(
        field_text(dialog, "ID_spacing_h").c_str(), field_text(dialog, "ID_spacing_v").c_str(),
        horizontal, linked != 0, vector_grid__min_spacing(&frame->view, &frame->vector),
        frame->vector.tool);
    show_state(frame, dialog, state);
}

// A storing close: what the rules accept goes to the configuration and the
// engine; what they refuse keeps its old value.
void store(KendavorFrame* frame, wxDialog* dialog)
{
    vector* v = &frame->vector;
    wxConfigBase* config = frame->session_info.config;
    const grid_dialog_store values = grid_dialog__closing(
        field_text(dialog, "ID_spacing_h").c_str(), field_text(dialog, "ID_spacing_v").c_str(),
        field_text(dialog, "spacing_m").c_str(), vector_grid__min_spacing(&frame->view, v));
    // Each accepted value goes to the configuration and to the engine together, so the next
    // opening and the drawn grid agree.
    if (values.store_h) {
        util_wx_config_write_double(config, "/Grid/Horz", values.h);
        v->grid_h_spacing = values.h;
    }
    if (values.store_v) {
        util_wx_config_write_double(config, "/Grid/Vert", values.v);
        v->grid_v_spacing = values.v;
    }
    if (values.store_mark) {
        util_wx_config_write_double(config, "/Grid/Mark", values.mark);
        // grid_chain takes the mark spacing; it has nothing to do with the link of the two fields.
        v->grid_chain = values.mark;
    }
    // A kept spacing above 0 would win over the stored one at the next opening, so both are
    // cleared, even when a field was refused and its old value stands.
    v->grid_h_spacing_kept = v->grid_v_spacing_kept = 0;
    // The colour has no acceptance test: a storing close writes it whatever the spacing fields
    // hold.
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "grid_color")) {
        const wxColour c = picker->GetColour();
        v->grid_color = rgb_color{c.Red(), c.Green(), c.Blue()};
        util_wx_config_write_int(config, "/UserPreferences/Grid_Color/R", c.Red());
        util_wx_config_write_int(config, "/UserPreferences/Grid_Color/G", c.Green());
        util_wx_config_write_int(config, "/UserPreferences/Grid_Color/B", c.Blue());
    }
    util_wx_config_flush(config);
}

} // namespace

void KendavorFrame::OnGrid_SpacingHText(wxCommandEvent&)
{
    after_edit(this, true);
}

void KendavorFrame::OnGrid_SpacingVText(wxCommandEvent&)
{
    after_edit(this, false);
}

void KendavorFrame::OnGrid_Chained(wxCommandEvent&)
{
    wxDialog* dialog = measure_dialog(this, k_dialog);
    unsigned char linked = 1;
    util_wx_config_read_bool(session_info.config, "/Grid/Chained", &linked, 1);
    linked = !linked;
    util_wx_config_write_int(session_info.config, "/Grid/Chained", linked);
    util_wx_config_flush(session_info.config);
    grid_dialog__show_link(dialog, &vector, linked != 0);
    // Only linking changes the fields and buttons. Unlinking leaves both texts and the buttons as
    // they were and just frees the vertical field.
    if (linked)
        show_state(this, dialog,
                   grid_dialog__after_link(field_text(dialog, "ID_spacing_h").c_str(), vector.tool));
}

void KendavorFrame::OnGrid_On(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, GRID_END_ON);
}

void KendavorFrame::OnGrid_Counting(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, GRID_END_COUNTING);
}

void KendavorFrame::OnGrid_Off(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, GRID_END_OFF);
}

void KendavorFrame::OnGrid_Close(wxCommandEvent&)
{
    // This is a storing close too: OnGrid_ModalClose writes the fields for wxID_CANCEL but leaves
    // the grid's on and counting flags alone.
    measure_end_dialog(this, k_dialog, wxID_CANCEL);
}

void KendavorFrame::OnGrid_Help(wxCommandEvent&)
{
    measure_help_topic_open(&session_info, "designgrid.php");
}

void KendavorFrame::OnGrid_ModalClose(wxWindowModalDialogEvent& event)
{
    // While the frame is closing nothing is stored or redrawn.
    if (measure_frame_closing(this))
        return;
    wxDialog* dialog = event.GetDialog();
    // Without a dialog the code counts as a cancel, and the test below skips the storing because
    // there are no fields to read.
    const int code = dialog ? dialog->GetReturnCode() : wxID_CANCEL;
    const bool on = code == GRID_END_ON || code == GRID_END_COUNTING;
    if (dialog && (code == wxID_CANCEL || on))
        store(this, dialog);
    // GRID_END_COUNTING sets both flags, GRID_END_ON sets shown and clears counting, and
    // GRID_END_OFF clears both.
    if (on || code == GRID_END_OFF) {
        vector.grid_shown = on ? 1 : 0;
        vector.grid_counting = code == GRID_END_COUNTING ? 1 : 0;
        vector_grid__clear(&vector);
    }
    // The rest runs for a cancel as well, since that close may have stored new spacings or a new
    // colour.
    vector__show_status(&frame_info, &view, &vector);
    trace(this, __LINE__, "OnGrid_ModalClose, calling image__regen");
    image_regen(&session_info, &frame_info, &view, &vector);
    trace(this, __LINE__, "OnGrid_ModalClose, back from image__regen");
    image__refresh(&session_info, &frame_info, &view, nullptr, false);
}
