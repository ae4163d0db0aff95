// The Item Creator Options dialog (DLG_ItemCreatorOptions): the account's
// substitute names of the fourteen output units (kept on the server for
// the whole company), the labour column, the rows hidden when not used,
// mixed measurement types, rotation in archives, flexible imperial units
// and the scroll direction. Opened from the Item Creator's Options button
// while the Item Creator shows; closing it refreshes the Item Creator.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/meas_modify_sheet_copy.h"
#include "ui/items/group_dialog_rules.h"
#include "ui/items/group_dlg.h"
#include "ui/items/item_controls.h"
#include "ui/library/store/library_edit.h"
#include "volume/kds_account.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/utils.h>

namespace {

// The unit fields in the order of the account's unit slots, with their
// default names and typing limits.
struct unit_field {
    const char* field;
    const char* default_name;
    int max_characters;
};
const unit_field unit_fields[14] = {
    {"d_feet", "Feet", 12},         {"d_sq_feet", "Sq. Feet", 20},
    {"d_each", "Each", 12},         {"d_sheets", "Sheets", 12},
    {"d_meters", "Meters", 12},     {"d_sq_meters", "Sq. Meters", 20},
    {"d_cms", "Centimeters", 12},   {"d_sq_cms", "Sq. Centimeters", 20},
    {"d_inches", "Inches", 12},     {"d_sq_inches", "Sq. Inches", 20},
    {"d_truck_yards", "Truck Yards", 12}, {"d_cu_yards", "Cu. Yards", 12},
    {"d_cu_feet", "Cu. Feet", 12},  {"d_cu_meters", "Cu. Meters", 12}};

const char* const FLEXIBLE_KEY = "/UserPreferences/Specialty/FlexibleUnits";
const char* const REVERSE_KEY = "/UserPreferences/Specialty/ReverseScrollDirection";
const char* const BASIC_ROTATE_KEY = "/UserPreferences/Basic_Mode_Zad_Rotate";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

bool checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxCheckBox>(dialog, name);
    return box && box->GetValue();
}

void set_checked(wxWindow* dialog, const char* name, bool on)
{
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(on);
}

void end_dialog(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->DLG_ItemCreatorOptions;
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

void fill_units(session_info* s, wxWindow* dialog)
{
    for (int k = 0; k < 14; k++) {
        const unit_field& unit = unit_fields[k];
        item_set_max_length(dialog, unit.field, unit.max_characters);
        if (s->basic_mode) {
            item_set_text_quiet(dialog, unit.field, wxString());
            item_enable(dialog, unit.field, false);
            continue;
        }
        const wxString shown = s->custom_units[k][0] ? wxString::FromUTF8(s->custom_units[k])
                                                     : wxGetTranslation(unit.default_name);
        item_set_text_quiet(dialog, unit.field, shown);
        item_enable(dialog, unit.field, true);
    }
}

void store_units(session_info* s, wxWindow* dialog)
{
    for (int k = 0; k < 14; k++) {
        const unit_field& unit = unit_fields[k];
        const std::string name = options_unit_substitute(
            item_text(dialog, unit.field), item_tr(unit.default_name));
        util_strncpy(s->custom_units[k], name.c_str(), sizeof s->custom_units[k]);
    }
}

// The account's options as saved; the rows they hide come back while
// the library or an item of any phase uses them.
void store_account_options(KendavorFrame* frame, wxWindow* dialog)
{
    session_info* s = &frame->session_info;
    auto* prod_rate = ui_control<wxRadioButton>(dialog, "rad_col_prod_rate");
    s->labor_unit_first = prod_rate && prod_rate->GetValue() ? 0 : 1;
    s->hide_areas_count = checked(dialog, "hide_areas_measured") ? 1 : 0;
    s->show_areas_count = !s->hide_areas_count;
    s->hide_addend = checked(dialog, "hide_addend") ? 1 : 0;
    s->show_addend = !s->hide_addend;
    kds_set_specialty_options(s, frame);
    if (s->hide_areas_count || s->hide_addend) {
        library__update_feature_flags(s);
        meas_modify__scan_item_options(s, &frame->vector);
    }
}

} // namespace

void KendavorFrame::OnItemCreator_Options(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_Options");
    wxDialog* dialog = DLG_ItemCreatorOptions;
    if (!dialog)
        return;
    fill_units(s, dialog);
    const bool view_only = vector.basic_mode != 0;
    for (const char* name :
         {"rad_col_prod_rate", "rad_col_labor_unit", "hide_areas_measured", "hide_addend"})
        item_enable(dialog, name, !view_only);
    if (!view_only) {
        auto* labor = ui_control<wxRadioButton>(dialog, "rad_col_labor_unit");
        auto* rate = ui_control<wxRadioButton>(dialog, "rad_col_prod_rate");
        if (labor && rate)
            (s->labor_unit_first ? labor : rate)->SetValue(true);
        set_checked(dialog, "hide_areas_measured", s->hide_areas_count != 0);
        set_checked(dialog, "hide_addend", s->hide_addend != 0);
    }
    set_checked(dialog, "mixed_measurements", s->mixed_measurements != 0);
    set_checked(dialog, "zad_rotate", s->zad_rotate != 0);
    unsigned char flexible = 0;
    util_wx_config_read_bool(s->config, FLEXIBLE_KEY, &flexible, 0);
    set_checked(dialog, "flexible_units", flexible != 0);
    // reverse_scroll keeps the state it had when the dialog last closed.
    util_wx_fit_xrc_bitmap(1, "ID_close_item_creator_options", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnItemCreatorOptions_Save(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreatorOptions_Save");
    wxDialog* dialog = DLG_ItemCreatorOptions;
    if (!dialog)
        return;
    wxBusyCursor busy;
    if (!s->basic_mode) {
        store_units(s, dialog);
        kds_set_units(s, this);
    }
    s->mixed_measurements = checked(dialog, "mixed_measurements") ? 1 : 0;
    s->zad_rotate = checked(dialog, "zad_rotate") ? 1 : 0;
    if (vector.basic_mode)
        util_wx_config_write_int(s->config, BASIC_ROTATE_KEY, s->zad_rotate);
    else
        store_account_options(this, dialog);
    const bool reverse = checked(dialog, "reverse_scroll");
    util_wx_config_write_int(s->config, FLEXIBLE_KEY, checked(dialog, "flexible_units") ? 1 : 0);
    util_wx_config_write_int(s->config, REVERSE_KEY, reverse ? 1 : 0);
    util_wx_config_flush(s->config);
    // The start-up direction is kept in the session (its sign as
    // wheel_reversed, its size as wheel_factor); the wheel follows at once.
    wheel_correction = options_wheel_factor(reverse, s->wheel_reversed ? -1 : 1, s->wheel_factor);
    group_dlg_show_count_rows(s, DLG_ItemCreator);
    end_dialog(this, wxID_OK);
}

void KendavorFrame::OnItemCreatorOptions_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreatorOptions_Close");
    end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnItemCreatorOptions_ModalClose(wxWindowModalDialogEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreatorOptions_ModalClose");
    if (!session_info.running_marker[0])
        return;
    setup_group_dlg(&session_info, &frame_info, &view, &vector, true, DLG_ItemCreator);
}
