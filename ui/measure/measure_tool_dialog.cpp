// The Measure Tool dialog (DLG_MeasureTool): the tool of the current group
// and the attributes of the next measurements; Start, Apply + Continue,
// Stop and Scale end it with a code its close handler acts on. The rules
// are in measure_tool_rules.
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "app/measure_windows.h"
#include "app/feature_windows.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/model/group_current.h"
#include "measure/model/group_facts.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_tool_dialog.h"
#include "ui/measure/measure_tool_rules.h"
#include "ui/measure/measure_windows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

namespace {

// Prepares the Measure Tool dialog, shows it and carries out the choice that ended it. Opening
// passes a series of checks on phase, group, scale and variables before fill loads the settings
// into the controls. The buttons merely end the dialog with a code; OnMeasureTool_ModalClose then
// reads the controls through store and starts, continues or stops measuring, or opens the scale
// window. The frame's `vector` record and the user preferences carry the choices from one opening
// to the next.
const char* const k_dialog = "DLG_MeasureTool";

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

// The radio button of tool code `tool` (1..6).
const char* radio_of(int tool)
{
    // Slot 0 is empty so that the tool code can index the table directly.
    static const char* const by_code[7] = {nullptr, "tool_rect", "tool_poly", "tool_rect_line",
                                           "tool_poly_line", "tool_line", "tool_sym"};
    return tool >= 1 && tool <= 6 ? by_code[tool] : nullptr;
}

// A control missing from the dialog is passed over.
void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

wxConfigBase* config_of(KendavorFrame* frame)
{
    return frame->session_info.config;
}

// Refusal without a group: the user is sent to the Item Creator.
void refuse_without_group(KendavorFrame* frame)
{
    MessageBox_replace(wxGetTranslation("You must start by creating a Measurement Group."),
                       wxGetTranslation("Measure Tool"), wxOK | wxICON_INFORMATION, frame);
    m_run_item_creator_dlg(frame);
}

// A group whose variables are still to be asked (its flag2): the flag is
// cleared and, when a variable is still 0, the variables dialog opens in
// place of this one. True when it did.
bool asked_variables(KendavorFrame* frame)
{
    vector* v = &frame->vector;
    const int n = v->current_group_index;
    measure_group group{};
    // Basic mode is tested first, so the flag of a group is neither read nor cleared there.
    if (v->basic_mode || !vector_saved__get_group(meas_modify__current_store(v), n, &group) ||
        !group.flag2)
        return false;
    group.flag2 = 0;
    // The cleared flag is stored before the variables are examined. The question is therefore put
    // once, even if the user leaves the variables dialog without answering.
    meas_modify__set_group(v, n, &group);
    if (!group__has_unset_variables(&frame->session_info, v, n))
        return false;
    group_vars__open_dlg(frame);
    return true;
}

// Steps 9 to 14 of the opening: the tool, the sizes and the switches.
void fill(KendavorFrame* frame, wxDialog* dialog)
{
    vector* v = &frame->vector;
    session_info* s = &frame->session_info;
    wxConfigBase* config = config_of(frame);
    const int first = group__first_tool(v, v->current_group_index);
    const bool mixed = s->mixed_measurements != 0;
    int stored = 2;
    util_wx_config_read_int(config, "/UserPreferences/Tool", &stored, 2);
    // The stored tool is only a wish: measure_tool__opening_tool weighs it against the group's
    // first tool and the mixed-measurements setting. The result goes into `v->tool` before the
    // radio buttons are enabled, because that step depends on it.
    v->tool = measure_tool__opening_tool(stored, first, mixed);
    if (auto* radio = ui_control<wxRadioButton>(dialog, radio_of(v->tool)))
        radio->SetValue(true);
    for (int tool = 1; tool <= 6; tool++)
        enable(dialog, radio_of(tool), measure_tool__radio_enabled(tool, v->tool, first, mixed));

    // Both settings are whole thousandths, as the sliders need integers. The defaults 25 and 320
    // become 0.025 and 0.32 in the measuring record if the rules below leave them unchanged.
    int thickness = 25, size = 320;
    util_wx_config_read_int(config, "/UserPreferences/Line_Thickness", &thickness, 25);
    util_wx_config_read_int(config, "/UserPreferences/Symbol_Size", &size, 320);
    thickness = measure_tool__thickness(thickness);
    size = measure_tool__symbol_size(size);
    if (auto* slider = ui_control<wxSlider>(dialog, "ID_line_thickness"))
        slider->SetValue(thickness);
    if (auto* slider = ui_control<wxSlider>(dialog, "ID_symbol_size"))
        slider->SetValue(size);
    // The measuring record takes the values on opening, so they apply even if the dialog is then
    // cancelled.
    v->line_thickness = thickness / 1000.0;
    v->symbol_size = size / 1000.0;
    unsigned char single = 0;
    util_wx_config_read_bool(config, "/UserPreferences/Single_Lengths", &single, 0);
    v->single_lengths = single;
    if (auto* box = ui_control<wxCheckBox>(dialog, "ID_single_lengths"))
        box->SetValue(single != 0);

    if (auto* grid = ui_control<wxCheckBox>(dialog, "ID_design_grid")) {
        // In basic mode the box is shown unchecked and disabled, whatever `grid_shown` holds; the
        // field itself is not changed here.
        grid->SetValue(!v->basic_mode && v->grid_shown);
        grid->Enable(!v->basic_mode);
    }
    // Continue needs points that have already been placed, and Stop needs a measurement in
    // progress.
    enable(dialog, "ID_MeasureContinue", vector__has_points(v));
    enable(dialog, "ID_MeasureStop", v->measuring != 0);
}

// Step 15: the pictures fitted to their controls, once per run.
void fit_pictures(KendavorFrame* frame, wxDialog* dialog)
{
    // The flag lives in the frame, so later openings skip the fitting.
    if (frame->measure_tool_pictures_fitted)
        return;
    for (const char* name : {"gr_rect_tool", "gr_polygon_tool", "gr_line_tool", "gr_count_tool",
                             "gr_single_lines", "gr_grid", "gr_variable_count"})
        util_wx_refit_xrc_static_bitmap(name, dialog);
    util_wx_fit_xrc_bitmap(1, "ID_measure_tool_help", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_tool", dialog);
    frame->measure_tool_pictures_fitted = true;
}

// The units message of Start when the group's units are not the sheet's.
wxString units_message(const char* group_units, const char* sheet_units)
{
    // The sentence is looked up in three pieces with the unit names between them. Each literal,
    // including its quotes and line breaks, is a translation key, so changing one requires the
    // same change in the catalogs.
    return wxGetTranslation("You can not add to the current measurement because\nthe current units "
                            "do not match the existing measurement.\n\n  The units for the current "
                            "measurement are '") +
           wxString::FromUTF8(group_units) +
           wxGetTranslation("'\n  The current units for the sheet are '") +
           wxString::FromUTF8(sheet_units) +
           wxGetTranslation("'\n\nYou change the sheet units to match or you may\ncreate a new "
                            "measurement.");
}

// Closing with a storing code: the dialog's choices into the measuring
// state and the configuration.
void store(KendavorFrame* frame, wxDialog* dialog)
{
    // Runs before the engine calls that depend on these values. A missing slider or single-lengths
    // box leaves both its field and its setting untouched.
    vector* v = &frame->vector;
    wxConfigBase* config = config_of(frame);
    vector_copy__off(v);
    // The dialog is the source here, not `v->tool`, which still holds the tool chosen on opening.
    v->tool = measure_tool_selected_tool(dialog);
    util_wx_config_write_int(config, "/UserPreferences/Tool", v->tool);
    if (auto* slider = ui_control<wxSlider>(dialog, "ID_line_thickness")) {
        util_wx_config_write_int(config, "/UserPreferences/Line_Thickness", slider->GetValue());
        // The setting keeps the slider's integer while the record gets the fraction: 40 is written
        // as 40 and used as 0.04.
        v->line_thickness = slider->GetValue() / 1000.0;
    }
    if (auto* slider = ui_control<wxSlider>(dialog, "ID_symbol_size")) {
        util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", slider->GetValue());
        v->symbol_size = slider->GetValue() / 1000.0;
    }
    if (auto* box = ui_control<wxCheckBox>(dialog, "ID_single_lengths")) {
        v->single_lengths = box->GetValue() ? 1 : 0;
        util_wx_config_write_int(config, "/UserPreferences/Single_Lengths", v->single_lengths);
    }
    auto* grid = ui_control<wxCheckBox>(dialog, "ID_design_grid");
    // A missing box counts as off. In basic mode fill leaves the box unchecked, so storing there
    // switches the grid off.
    v->grid_shown = grid && grid->GetValue() ? 1 : 0;
    // Switching the grid off also ends counting by it and clears it, so neither continues without
    // a visible grid.
    if (!v->grid_shown) {
        v->grid_counting = 0;
        vector_grid__clear(v);
    }
}

} // namespace

// Reads the controls rather than the measuring record and returns 0 when no tool button is
// checked.
int measure_tool_selected_tool(wxWindow* dialog)
{
    for (int tool = 1; tool <= 6; tool++) {
        auto* radio = ui_control<wxRadioButton>(dialog, radio_of(tool));
        if (radio && radio->GetValue())
            return tool;
    }
    return 0;
}

// Each check can end the opening, and their order matters because some of them change state or
// open another window. The dialog is filled only after all of them have passed.
void m_run_measure_tool_dlg(KendavorFrame* frame, int from_shortcut)
{
    if (!frame) // a shell without its main window (start-up, tests of the key table)
        return;
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    trace(frame, __LINE__, "top of m_run_measure_tool_dlg");
    // Cleared ahead of the checks, so known-distance mode ends even when the dialog does not open.
    v->known_distance = 0;
    if (v->current_phase == -1 || !meas_modify__current_store(v))
        return;
    // A shortcut without a current group is refused before group__check runs. Other callers are
    // refused only if the index is still -1 afterwards.
    if (from_shortcut && !v->basic_mode && v->current_group_index == -1) {
        refuse_without_group(frame);
        return;
    }
    group__check(s, vector__sheet_id(&frame->view), v);
    if (!v->basic_mode && v->current_group_index == -1) {
        refuse_without_group(frame);
        return;
    }
    trace(frame, __LINE__, "m_run_measure_tool_dlg, checking the sheet scale");
    // The scale is checked before the variables. If this fails, asked_variables has not yet
    // cleared the group's flag, and the question remains for the next attempt.
    if (!m_check_sheet_scale(frame, 2))
        return;
    if (asked_variables(frame))
        return;
    wxDialog* dialog = measure_dialog(frame, k_dialog);
    if (!dialog)
        return;
    fill(frame, dialog);
    trace(frame, __LINE__, "m_run_measure_tool_dlg, showing");
    fit_pictures(frame, dialog);
    dialog->Centre(wxBOTH);
    // Returns without waiting for the user; the result arrives in OnMeasureTool_ModalClose.
    dialog->ShowWindowModal();
}

void KendavorFrame::OnMeasureTool_ToolRadio(wxCommandEvent&)
{
    wxDialog* dialog = measure_dialog(this, k_dialog);
    // `vector.tool` is still the tool set on opening, since a radio click does not store anything.
    // The comparison is thus between the new choice and the tool in use.
    enable(dialog, "ID_MeasureContinue",
           measure_tool__apply_enabled(measure_tool_selected_tool(dialog), vector.tool,
                                       vector__has_points(&vector)));
}

void KendavorFrame::OnMeasureTool_Start(wxCommandEvent&)
{
    // In this mode the dialog ends without comparing the units of sheet and group.
    if (vector.tmp_measure_mode) {
        measure_end_dialog(this, k_dialog, wxID_OK);
        return;
    }
    char sheet_units[52] = "", group_units[52] = "";
    // If either unit name cannot be read, the comparison is impossible: the failure is traced and
    // the dialog stays open.
    if (!meas_modify__scale_units(&vector, vector.current_phase, vector__sheet_id(&view),
                                  sheet_units, (int)sizeof sheet_units) ||
        !meas_modify__group_units(&vector, vector.current_group_index, group_units,
                                  (int)sizeof group_units)) {
        trace(this, __LINE__, "OnMeasureTool_Start: unexpected error");
        return;
    }
    if (measure_tool__units_match(sheet_units, group_units)) {
        measure_end_dialog(this, k_dialog, wxID_OK);
        return;
    }
    // The dialog is not ended here, so after the message the user can still pick Scale or close
    // it.
    MessageBox_replace(units_message(group_units, sheet_units), wxGetTranslation("Measure Tool"),
                       wxOK | wxICON_INFORMATION, measure_dialog(this, k_dialog));
}

void KendavorFrame::OnMeasureTool_Continue(wxCommandEvent&)
{
    // Only the code is set here; the points are handled in the close handler, after the choices
    // have been stored.
    measure_end_dialog(this, k_dialog, wxID_APPLY);
}

void KendavorFrame::OnMeasureTool_Stop(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, MEASURE_TOOL_END_STOP);
}

void KendavorFrame::OnMeasureTool_Scale(wxCommandEvent&)
{
    measure_end_dialog(this, k_dialog, MEASURE_TOOL_END_SCALE);
}

void KendavorFrame::OnMeasureTool_Close(wxCommandEvent&)
{
    // The cancel code makes the close handler return before it stores anything.
    measure_end_dialog(this, k_dialog, wxID_CANCEL);
}

void KendavorFrame::OnMeasureTool_Help(wxCommandEvent&)
{
    measure_help_topic_open(&session_info, "measuretool.php");
}

void KendavorFrame::OnMeasureTool_ModalClose(wxWindowModalDialogEvent& event)
{
    // While the main window is closing, the result is dropped before any control is read.
    if (measure_frame_closing(this))
        return;
    wxDialog* dialog = event.GetDialog();
    // A missing dialog is treated as cancelled, so store below always receives a dialog.
    const int code = dialog ? dialog->GetReturnCode() : wxID_CANCEL;
    trace(this, __LINE__, "top of OnMeasureTool_ModalClose");
    // The canvas gets the keyboard focus back on every outcome, including cancel.
    if (frame_info.canvas)
        frame_info.canvas->SetFocus();
    if (code == wxID_CANCEL)
        return;
    if (code == MEASURE_TOOL_END_STOP) {
        // Stop discards changes made in the dialog, because store runs only for the other codes.
        measure_off(this);
    } else {
        // The record must hold the new tool and sizes before a series is applied or measuring
        // starts.
        store(this, dialog);
        if (code == wxID_APPLY) {
            vector__apply_series(&session_info, &frame_info, &view, &vector);
        } else if (code == wxID_OK) {
            trace(this, __LINE__, "calling vector__measure_off");
            // The running measurement is ended first, so that Start begins a new one with the
            // stored choices.
            measure_off(this);
            vector_measure_on(&session_info, &frame_info, &view, &vector, false);
            unsigned char first = 0;
            util_wx_config_read_bool(session_info.config, "/UserPreferences/First/Measurement",
                                     &first, 0);
            // Written only on the first start; later starts find the setting already true.
            if (!first)
                util_wx_config_write_int(session_info.config, "/UserPreferences/First/Measurement", 1);
        } else if (code == MEASURE_TOOL_END_SCALE) {
            trace(this, __LINE__, "OnMeasureTool_ModalClose, opening the Measure Scale window");
            // The scale window opens once this dialog's loop has ended.
            CallAfter([this] { m_measure_scale_open(this, 1); });
        }
    }
    // Reached by every outcome except cancel and a closing main window.
    image__refresh(&session_info, &frame_info, &view, nullptr, false);
    trace(this, __LINE__, "done OnMeasureTool_ModalClose");
}
