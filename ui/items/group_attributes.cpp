// The current group's attributes in the Item Creator: location, work type,
// line width (a number or a variable) and colour, each stored into the
// group as it is edited, and the pop-up menus of the locations and work
// types already used.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/model/group_facts.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_update.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_rules.h"
#include "ui/items/item_controls.h"
#include "ui/measure/symbol_images.h"

#include <cstring>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    // The file name logged is always this one, so callers pass their own __LINE__ for the entry to
    // point at the right place.
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Takes the value of the line-width variable into the group: its values
// text becomes that variable's pair (nothing for a zero value) and the line
// width its value.
void take_line_width_variable(::session_info* s, ::vector* v, measure_group* group)
{
    // Opens the variable lookup that group__take_variable_value reads below. Nothing returns
    // between here and group__free_variables, so the collected variables are released on every
    // path.
    group__collect_variables(s, v, v->current_group_index);
    // Emptied first because the pair is appended: at most the one current variable remains, and a
    // former variable's pair does not linger.
    group->values[0] = 0;
    char name[32];
    int position = 0;
    // The scan starts at position 0 and runs once, so only the first variable named in the text is
    // taken.
    if (item_calc_next_variable(group->line_width_var, nullptr, &position, name, sizeof name)) {
        double value = group__take_variable_value(s, name);
        group__append_nonzero_value(group->values, sizeof group->values, name, value);
    }
    // Has to follow the filling of `values`, as the group is all this call is given to work from.
    item_calc_group_line_width(group);
    group__free_variables(s);
}

// Returns true with an empty `text` when the blank entry is chosen, and false with `text`
// untouched when nothing was chosen, so a caller can tell clearing a field from leaving it.
bool menu_choice(::vector* v, wxWindow* parent, bool locations, std::string* text)
{
    if (!meas_modify__current_store(v) || !parent)
        return false;
    std::vector<std::string> entries = group_dlg_menu_entries(v, locations);
    // The blank entry is always present, so fewer than two entries means no group has a text to
    // offer and no menu is opened.
    if (entries.size() < 2)
        return false;
    wxMenu menu;
    for (size_t k = 0; k < entries.size(); k++)
        menu.Append((int)k + 1, wxString::FromUTF8(entries[k].c_str()));
    // Menu ids are the entry index plus one, because wxWidgets reports a dismissed menu as a
    // negative id. With entries "<blank>", "Roof", "Wall", choosing "Roof" gives 2 and reads
    // entries[1], while 1 is the blank entry.
    int chosen = parent->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    if (chosen < 1 || chosen > (int)entries.size())
        return false;
    *text = chosen == 1 ? std::string() : entries[(size_t)chosen - 1];
    return true;
}

} // namespace

// Works on a copy of the current group and writes it back whole. All attribute controls are read
// whatever `kind` says, so they must already show this group's values, or an edit to one field
// would overwrite the others. `kind` only decides what is refreshed after storing.
void group_dlg_apply_field(::session_info* s, frame_info*, ::view* w, ::vector* v, int kind,
                           wxWindow* dialog)
{
    vector_saved* store = meas_modify__current_store(v);
    const int n = v->current_group_index;
    measure_group group;
    if (v->basic_mode || n < 0 || !store || !vector_saved__get_group(store, n, &group))
        return;
    util_strncpy(group.location, item_text(dialog, "ID_group_location").c_str(),
                 sizeof group.location);
    util_strncpy(group.work_type, item_text(dialog, "ID_group_work_type").c_str(),
                 sizeof group.work_type);
    double width = 0;
    group__parse_factor(item_text(dialog, "ID_line_width").c_str(), &width,
                        group.line_width_var, sizeof group.line_width_var, nullptr);
    // A negative number is stored as zero: -3 becomes 0. This comes before the variable is taken,
    // which then replaces the parsed number with the variable's value.
    group.line_width = width < 0 ? 0 : width;
    if (group.line_width_var[0])
        take_line_width_variable(s, v, &group);
    // Without a colour picker in the dialog, the copy keeps the colour read from the store.
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "line_color")) {
        wxColour colour = picker->GetColour();
        group.color = rgb_color{colour.Red(), colour.Green(), colour.Blue()};
    }
    // If the group cannot be stored, the list and the totals are left as they were.
    if (!meas_modify__set_group(v, n, &group))
        return;
    // A location change ends here, with neither a list row nor the group's update to follow.
    if (kind == GROUP_FIELD_LOCATION)
        return;
    if (kind == GROUP_FIELD_WORK_TYPE) {
        auto* list = ui_control<wxListCtrl>(dialog, "measurement_groups");
        long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
        // The item data holds the group index, which is compared instead of the row number. The
        // text is changed only if the selected row belongs to the group just stored.
        if (row >= 0 && (int)(long)list->GetItemData(row) == n) {
            std::string name = group.work_type;
            // A group without a work type is listed under its item description instead, so
            // clearing the field does not leave the row empty.
            if (name.empty()) {
                char description[VS_DESC_SIZE];
                group__single_item_desc(v, group.group_id, description, sizeof description);
                name = description;
            }
            list->SetItem(row, 2, wxString::FromUTF8(group_dlg__cut_chars(name, 30).c_str()));
        }
    }
    // Runs after the group is stored, for work type and style changes alike.
    group__update(s, w->sheet_id, v, n);
    // Only a style change refreshes the quantities, and only when there are measurements in the
    // totals. The totals are refilled before they are shown.
    if (kind == GROUP_FIELD_STYLE && s->raw_totals.measure_count > 0) {
        group_dlg_fill_raw_totals(s, v);
        set_raw_quantities(s->log_path, v->basic_mode != 0, &s->raw_totals, dialog);
        group_dlg_fill_item_list(s, v, ui_control<wxListCtrl>(dialog, "ID_group_quantity_items"));
    }
}

// Collects each distinct non-empty text in order of first use, after the blank entry. Groups
// located at "Roof", "", "Wall", "Roof" give "<blank>", "Roof", "Wall".
std::vector<std::string> group_dlg_menu_entries(const ::vector* v, bool locations)
{
    // menu_choice recognises this entry by its place at the front, not by its translated text, so
    // it must stay first.
    std::vector<std::string> entries{item_tr("<blank>")};
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return entries;
    for (int n = 0; n < store->group_count; n++) {
        const char* text = locations ? store->groups[n].location : store->groups[n].work_type;
        if (!text[0])
            continue;
        bool known = false;
        // Starts at 1 to leave the blank label out of the comparison: a group whose text happens
        // to equal that label still gets an entry. The match is exact, so "roof" and "Roof" are
        // both listed.
        for (size_t k = 1; k < entries.size() && !known; k++)
            known = entries[k] == text;
        if (!known)
            entries.push_back(text);
    }
    return entries;
}

bool group_dlg_location_menu(::vector* v, wxWindow* parent, std::string* text)
{
    return menu_choice(v, parent, true, text);
}

bool group_dlg_work_type_menu(::vector* v, wxWindow* parent, std::string* text)
{
    return menu_choice(v, parent, false, text);
}

void KendavorFrame::OnItemCreator_LocationChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_LocationChanged");
    if (vector.current_group_index >= 0)
        group_dlg_apply_field(&session_info, &frame_info, &view, &vector, GROUP_FIELD_LOCATION,
                              DLG_ItemCreator);
}

void KendavorFrame::OnItemCreator_WorkTypeChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_WorkTypeChanged");
    if (vector.current_group_index >= 0)
        group_dlg_apply_field(&session_info, &frame_info, &view, &vector, GROUP_FIELD_WORK_TYPE,
                              DLG_ItemCreator);
}

void KendavorFrame::OnItemCreator_LocationPullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_LocationPullDown");
    std::string text;
    // Choosing the blank entry clears the field, while a dismissed menu leaves it alone.
    if (group_dlg_location_menu(&vector, DLG_ItemCreator, &text))
        item_set_text(DLG_ItemCreator, "ID_group_location", wxString::FromUTF8(text.c_str()));
}

void KendavorFrame::OnItemCreator_WorkTypePullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_WorkTypePullDown");
    std::string text;
    if (group_dlg_work_type_menu(&vector, DLG_ItemCreator, &text))
        item_set_text(DLG_ItemCreator, "ID_group_work_type", wxString::FromUTF8(text.c_str()));
}

void KendavorFrame::OnItemCreator_LineWidthChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_LineWidthChanged");
    double width = 0;
    char variable[VS_VAR_SIZE];
    // Parsed here only to decide on the message; group_dlg_apply_field reads the control again for
    // the value it stores.
    group__parse_factor(item_text(DLG_ItemCreator, "ID_line_width").c_str(), &width, variable,
                        sizeof variable, nullptr);
    // The message does not end the handler: the edit is still applied, with the negative width
    // stored as zero.
    if (!variable[0] && width < 0)
        MessageBox_replace("Line-Width must be zero or greater", item_tr("Kendavor").c_str(),
                           MB_OK | MB_ICON_INFORMATION, DLG_ItemCreator);
    // Needs no index check of its own, since the call returns at once when no group is current.
    group_dlg_apply_field(s, &frame_info, &view, &vector, GROUP_FIELD_STYLE, DLG_ItemCreator);
    measure_group group;
    // The group is read back after storing, so the units label reflects the width as stored,
    // including a variable's value, and not the typed text.
    if (vector.current_group_index >= 0 &&
        vector_saved__get_group(meas_modify__current_store(&vector), vector.current_group_index,
                                &group))
        item_set_label(DLG_ItemCreator, "raw_units",
                       wxString::FromUTF8(group_dlg__line_width_units(
                                              s, group.units, group.line_width_var[0] != 0,
                                              group.line_width)
                                              .c_str()));
}

void KendavorFrame::OnItemCreator_ColorSet(wxColourPickerEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_ColorSet");
    group_dlg_apply_field(s, &frame_info, &view, &vector, GROUP_FIELD_STYLE, DLG_ItemCreator);
    measure_group group;
    // The symbol is drawn from the stored group, so it takes the new colour only because the edit
    // was applied first.
    if (vector.current_group_index >= 0 &&
        vector_saved__get_group(meas_modify__current_store(&vector), vector.current_group_index,
                                &group))
        item_set_button_image(DLG_ItemCreator, "ID_group_symbol",
                              symbol_image_from_store(&vector, group.symbol_index, group.color, 60,
                                                      nullptr));
    // Comes last, when the new colour is already in the store, and runs even if no group is
    // current.
    setup_group_dlg(s, &frame_info, &view, &vector, true, DLG_ItemCreator);
}
