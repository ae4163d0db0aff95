// Create Item's formula half: reading the fields into an item, the checks
// before an item is made, the live preview of how the quantity is worked
// out, the raw-kind and units pull-downs, "Square", and the handler that
// recomputes the preview as the user types.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_library.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_store.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Pointers to members let one loop serve all five factors, both when reading the fields and when
// filling them. The number and the variable name are separate members of the item; an empty name
// means the factor is a plain number.
struct factor_field {
    const char* name;
    double measure_item::*value;
    char (measure_item::*variable)[VS_VAR_SIZE];
    const char* label; // the label of its variable's value
};

const factor_field k_factors[5] = {
    {"multiplier_1", &measure_item::mult_1, &measure_item::mult_var_1, "mult1_var_val"},
    {"multiplier_2", &measure_item::mult_2, &measure_item::mult_var_2, "mult2_var_val"},
    {"divisor_1", &measure_item::divisor_1, &measure_item::divisor_var_1, "divisor1_var_val"},
    {"divisor_2", &measure_item::divisor_2, &measure_item::divisor_var_2, "divisor2_var_val"},
    {"addend", &measure_item::addend, &measure_item::addend_var, "addend_var_val"}};

// Tells which of the two labour rows counts as input. In basic mode the bottom row is read
// whatever `labor_unit_first` says.
bool labor_on_top(const ::session_info* s)
{
    return s->labor_unit_first && !s->basic_mode;
}

void notice(const char* text, wxWindow* parent)
{
    MessageBox_replace(text, item_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION, parent);
}

// A library entry's quantity means nothing: it has no group.
void drop_entry_quantity(::session_info* s, measure_item* item)
{
    if (!group_item__item_mode(s->create_item_mode))
        item->quantity[0] = 0;
}

// Whether `text` is one number and nothing else, in the user's locale.
bool whole_number(const std::string& text)
{
    double number = 0;
    return util_wx_parse_double(text.c_str(), &number) == 1;
}

} // namespace

// Reading goes on after a field fails, so the item takes the remaining fields even when the result
// is false. Callers that must not change the working item on failure pass a copy, as
// group_item__validate does.
bool group_item__read_dlg(::session_info* s, measure_item* item, bool quiet, wxWindow* dialog)
{
    bool ok = true;
    for (const factor_field& f : k_factors) {
        std::string text = item_text(dialog, f.name);
        // Both are taken before group__parse_factor overwrites the members. The old number may be
        // kept only when the factor was a plain number before and still is one; after a change to
        // or from a variable it has no bearing on the field.
        const double before = item->*f.value;
        const bool had_variable = (item->*f.variable)[0] != 0;
        if (!group__parse_factor(text.c_str(), &(item->*f.value), item->*f.variable, VS_VAR_SIZE,
                                 quiet ? nullptr : dialog))
            ok = false;
        // The field shows six decimals: a number that shows as the one
        // before it is that number (a stored 1/3 stays 1/3 until typed over).
        if (!had_variable && !(item->*f.variable)[0])
            item->*f.value = util_wx_field_number_kept(text.c_str(), item->*f.value, before);
    }
    std::string labor = item_text(dialog, labor_on_top(s) ? "labor_unit_top" : "labor_unit_bot");
    const double labor_before = item->labor_unit;
    item->labor_unit = strtod(labor.c_str(), nullptr);
    // The item keeps labour in hours, so 90 typed as minutes becomes 1.5.
    if (s->labor_minutes)
        item->labor_unit /= 60;
    std::string shown, shown_before, rate;
    // The old and the new hours are both put into the form the field shows. If the two texts
    // agree, the user has not changed the number, and the stored value with its full precision is
    // put back below. Otherwise each reading would replace it by its rounded display.
    group_item__labor_texts(item->labor_unit, s->labor_minutes != 0, &shown, &rate);
    group_item__labor_texts(labor_before, s->labor_minutes != 0, &shown_before, &rate);
    if (whole_number(labor) && shown == shown_before)
        item->labor_unit = labor_before;

    // The item number's field holds 243 bytes: the text is cut there at a
    // character boundary before it is made plain.
    if (group_item__plain_field(item_text(dialog, "item_num"), item->item_num,
                                sizeof item->item_num) > 16) {
        // Not tied to `quiet`, unlike the factor errors: a silent false would leave the preview
        // standing still with no reason given.
        notice("Item Number is too long.", dialog);
        ok = false;
    }
    if (group_item__plain_field(item_text(dialog, "item_description"), item->description,
                                sizeof item->description) > 250) {
        notice("Description is too long.", dialog);
        ok = false;
    }
    group_item__plain_field(item_text(dialog, "item_units"), item->units, sizeof item->units);
    // Items hold the standard unit name while the field shows the user's own one;
    // group_item__fill_dlg converts the other way. Skipping either step would let custom names
    // into the item.
    vector_aux__standard_unit_name(s, item->units, sizeof item->units);
    // Without the control the item keeps the precision it had.
    if (auto* precision = ui_control<wxRadioBox>(dialog, "precision"))
        item->precision = precision->GetSelection();
    if (auto* round = ui_control<wxCheckBox>(dialog, "round_up"))
        item->round_up = round->GetValue() ? 1 : 0;
    return ok;
}

bool group_item__validate(::session_info* s, wxWindow* dialog)
{
    // A copy takes the fields, so a failed check leaves the working item as it was.
    measure_item scratch = s->create_item;
    if (!group_item__read_dlg(s, &scratch, false, dialog))
        return false;
    // An empty message means the item passes. The check needs a complete reading, which is why a
    // failed one has already returned.
    std::string message = group_item__check_message(&scratch);
    if (message.empty())
        return true;
    MessageBox_replace(wxString::FromUTF8(message.c_str()), wxGetTranslation("Kendavor"),
                       wxOK | wxICON_INFORMATION, dialog);
    return false;
}

// Only displays: the quantity shown is the one already in `item`, so callers run
// item_calc_item_quantity first. Labels are set even when their text is empty, which clears what
// an earlier formula left there.
void group_item__update_formula(::session_info* s, ::vector* v, measure_item* item,
                                wxWindow* dialog)
{
    const bool view_only = v->basic_mode != 0;
    item_set_label(dialog, "raw_description",
                   item->raw_what[0]
                       ? wxString::FromUTF8(group_item__raw_kind_name(item->raw_kind).c_str())
                       : wxGetTranslation("Select Summed Qty. ->"));
    item_set_label(dialog, "raw_value_and_units",
                   wxString::FromUTF8(group_item__raw_value_text(item).c_str()));
    for (const factor_field& f : k_factors) {
        wxString label;
        // A variable's value appears only for an item of a group outside view-only, and a value of
        // 0 leaves the label empty.
        if (!view_only && group_item__item_mode(s->create_item_mode) && (item->*f.variable)[0] &&
            item->*f.value != 0)
            label = wxString::Format(wxGetTranslation(" Value: %g"), item->*f.value);
        item_set_label(dialog, f.label, label);
    }
    item_set_label(dialog, "result_value",
                   wxString::FromUTF8(group_item__result_text(item).c_str()));
    item_set_label(dialog, "item_quantity", wxString::FromUTF8(item->quantity));
    // Rounding up takes the place of a chosen precision, so the two are not offered together.
    item_enable(dialog, "precision", !view_only && !item->round_up);
    item_enable(dialog, "ID_sq_units", group_item__square_enabled(view_only, item->units));
    group_item__update_labor_preview(s, item, item->labor_unit, dialog);
    item_enable(dialog, "ID_edit_generic", item->item_num[0] != 0);
    // Starts empty so that the status label is cleared when the look-up writes nothing.
    char generic[VS_DESC_SIZE] = "";
    int own = 0;
    group__lookup_generic_desc(v, s->create_item_mode, item->item_num, &own, generic,
                               sizeof generic);
    item_set_label(dialog, "generic_status", generic[0] ? wxGetTranslation("Has") : wxString());
}

// The text fields are set quietly because a change event part-way would make the handler read a
// half-filled dialog back into the working item.
void group_item__fill_dlg(::session_info* s, const measure_item* item, wxWindow* dialog)
{
    for (const factor_field& f : k_factors)
        item_set_text_quiet(dialog, f.name,
                            wxString::FromUTF8(
                                group_item__factor_text(item->*f.value, item->*f.variable).c_str()));
    group_item__set_labor_fields(s, item->labor_unit, dialog);
    // The custom name is written in place, so it needs a copy: `item` is const and keeps the
    // standard name.
    char units[VS_ITEM_UNITS_SIZE];
    util_strncpy(units, item->units, sizeof units);
    vector_aux__custom_unit_name(s, units, sizeof units);
    item_set_text_quiet(dialog, "item_units", wxString::FromUTF8(units));
    // A precision outside 0 to 3 has no button and leaves the selection alone.
    if (auto* precision = ui_control<wxRadioBox>(dialog, "precision"))
        if (item->precision >= 0 && item->precision <= 3)
            precision->SetSelection(item->precision);
    if (auto* round = ui_control<wxCheckBox>(dialog, "round_up"))
        round->SetValue(item->round_up != 0);
}

// The menu ids are the raw kinds themselves, counted from 1, so the choice needs no mapping.
// `*raw_kind` is written only when the result is true.
bool raw_select_menu(::session_info* s, int* raw_kind, wxWindow* parent)
{
    if (!parent || !raw_kind)
        return false;
    wxMenu menu;
    // Kinds 4 and 5 are offered only with the count option and outside read-only.
    const int kinds = !s->read_only && s->show_areas_count ? 5 : 3;
    for (int k = 1; k <= kinds; k++)
        menu.Append(k, wxGetTranslation(wxString::FromUTF8(group_item__raw_kind_name(k).c_str())));
    int chosen = parent->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    // A dismissed menu returns wxID_NONE, which is negative and so fails the range test.
    if (chosen < 1 || chosen > kinds)
        return false;
    *raw_kind = chosen;
    return true;
}

// Reads straight into the working item, then works in a fixed order: variables get their values,
// the quantity is calculated from them, and the labels show it. When the reading fails the preview
// stays as it was, though the item may already hold some of the new fields.
void KendavorFrame::OnCreateItem_FieldChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    measure_item* item = &s->create_item;
    // Kept because the reading overwrites the number; the comparison at the end limits the
    // server's labour look-up to real changes of it, ignoring ASCII case.
    char old_number[VS_ITEM_NUM_SIZE];
    util_strncpy(old_number, item->item_num, sizeof old_number);
    if (!group_item__read_dlg(s, item, true, DLG_CreateItem))
        return;
    group_item__update_var_descs_button(s, DLG_CreateItem);
    if (group_item__item_mode(s->create_item_mode))
        group__apply_variables_to_record(s, &vector, vector.current_group_index, item,
                                         DLG_CreateItem);
    // Must follow the variables, or the quantity would be worked out from their old values.
    item_calc_item_quantity(item);
    drop_entry_quantity(s, item);
    group_item__update_formula(s, &vector, item, DLG_CreateItem);
    if (s->create_item_mode == CREATE_MODE_SHARED_ENTRY && item->global &&
        strcasecmp(old_number, item->item_num) != 0)
        group_item__update_save_labor(s, DLG_CreateItem);
}

void KendavorFrame::OnCreateItem_RawSelectPullDown(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_RawSelectPullDown");
    int kind = 0;
    if (!raw_select_menu(s, &kind, DLG_CreateItem))
        return;
    measure_item* item = &s->create_item;
    item->raw_kind = kind;
    // The raw value comes first, then the formula is reset for its units, then the quantity is
    // calculated from both. A library entry passes true here, having no group to take a sum from.
    group__set_item_raw(&s->raw_totals, !group_item__item_mode(s->create_item_mode), item);
    group__reset_item_formula(item, s->raw_totals.units, true);
    item_calc_item_quantity(item);
    drop_entry_quantity(s, item);
    group_item__update_formula(s, &vector, item, DLG_CreateItem);
    // The reset changed factors the user can see, so the fields must be filled again; otherwise
    // the next keystroke would read the old ones back.
    group_item__fill_dlg(s, item, DLG_CreateItem);
    // A choice of raw kind opens the inputs for use; a dismissed menu has returned above and
    // leaves their states alone.
    for (const char* name :
         {"item_num", "item_description", "item_units", "multiplier_1", "multiplier_2",
          "divisor_1", "divisor_2", "addend", "labor_unit_top", "labor_unit_bot", "precision",
          "round_up", "group_line_color", "ID_up_group_symbol", "ID_line_width_item",
          "ID_create_entry", "library_tag1", "library_tag2", "library_tag3", "tag1_label",
          "tag2_label", "tag3_label", "ID_library_tag1_pd", "ID_library_tag2_pd",
          "ID_library_tag3_pd"})
        item_enable(DLG_CreateItem, name, true);
}

void KendavorFrame::OnCreateItem_UnitsPullDown(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_UnitsPullDown");
    wxMenu menu;
    // The count must agree with `k_output_units` and the range test below. Ids start at 1, so
    // entry k has id k + 1.
    for (int k = 0; k < 14; k++) {
        char units[VS_ITEM_UNITS_SIZE];
        util_strncpy(units, k_output_units[k], sizeof units);
        vector_aux__custom_unit_name(s, units, sizeof units);
        menu.Append(k + 1, wxString::FromUTF8(units));
    }
    int chosen = DLG_CreateItem->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    if (chosen < 1 || chosen > 14)
        return;
    // The label is already the custom name, as the field shows it; GetLabelText drops any menu
    // mnemonics. The working item gets the unit when the fields are next read.
    wxString label = wxMenuItem::GetLabelText(menu.GetLabel(chosen));
    item_set_text(DLG_CreateItem, "item_units", label);
}

// The unit goes from custom to standard name, gets the prefix, and the whole goes back to a custom
// name: "Ft" gives "Sq. Ft" when neither has a custom name. Prefixing the custom name directly
// would miss a custom name set for the square unit.
void KendavorFrame::OnCreateItem_SqUnits(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_SqUnits");
    char units[VS_ITEM_UNITS_SIZE];
    group_item__plain_field(item_text(DLG_CreateItem, "item_units"), units, sizeof units);
    vector_aux__standard_unit_name(s, units, sizeof units);
    char square[VS_ITEM_UNITS_SIZE];
    util_strncpy(square, item_tr("Sq. ").c_str(), sizeof square);
    util_strncat(square, units, sizeof square);
    vector_aux__custom_unit_name(s, square, sizeof square);
    item_set_text(DLG_CreateItem, "item_units", wxString::FromUTF8(square));
}
