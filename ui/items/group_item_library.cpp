// Create Item's library-entry fields: the colour, symbol and line width
// (the current group's own while an item of a group is edited, the entry's
// while a library entry is shown), the three boxes that send them to the
// library, the tag pull-downs, "Save to Library", "Create Item"'s sibling
// help button. A group's attributes change at once; an entry's only in the
// working item until it is saved.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_variables.h"
#include "measure/model/item_calc_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"
#include "ui/library/wx/library_tag_menu.h"
#include "ui/library/store/library_edit.h"
#include "ui/measure/measure_help.h"
#include "ui/measure/symbol_images.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

bool checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxCheckBox>(dialog, name);
    return box && box->GetValue();
}

void set_check(wxWindow* dialog, const char* name, bool value)
{
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(value);
}

rgb_color item_color(const measure_item* item)
{
    return rgb_color{(unsigned char)item->r, (unsigned char)item->g, (unsigned char)item->b};
}

// The symbol of a group: the store's, or the built-in cross for a store
// without symbols (as the dialog draws it). False when neither is there.
bool group_symbol(const vector_saved* store, const measure_group& group, symbol_def* symbol)
{
    return vector_saved__get_symbol(store, group.symbol_index, symbol) ||
           (group.symbol_index == 0 && meas_modify__symbol_cross_solid(symbol));
}

// A box that sends an attribute to the library: while an entry is shown it
// enables or disables the attribute's control when the entry has one.
void attribute_box_clicked(KendavorFrame* frame, const char* box, const char* control,
                           bool has_attribute)
{
    ::session_info* s = &frame->session_info;
    if (group_item__item_mode(s->create_item_mode) || !has_attribute)
        return;
    item_enable(frame->DLG_CreateItem, control, checked(frame->DLG_CreateItem, box));
}

void tag_pull_down(KendavorFrame* frame, int level)
{
    ::session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_CreateItem;
    std::string tag_1 = level > 1 ? item_text(dialog, "library_tag1") : std::string();
    std::string tag_2 = level > 2 ? item_text(dialog, "library_tag2") : std::string();
    std::string value;
    if (!library__choose_tag_value(s, dialog, tag_1.c_str(), tag_2.c_str(), level, &value))
        return;
    static const char* const fields[3] = {"library_tag1", "library_tag2", "library_tag3"};
    item_set_text_quiet(dialog, fields[level - 1], wxString::FromUTF8(value.c_str()));
}

// The line-width text checked as Create and Save to Library check it:
// with the not-well-formed message.
bool line_width_text_ok(wxWindow* dialog)
{
    double width = 0;
    char variable[VS_VAR_SIZE];
    return group__parse_factor(item_text(dialog, "ID_line_width_item").c_str(), &width, variable,
                               sizeof variable, dialog) != 0;
}

// What Save to Library hands the library besides the item.
struct entry_attributes {
    rgb_color color = {0, 0, 0};
    bool has_color = false;
    symbol_def symbol = {};
    bool has_symbol = false;
    double line_width = 0;
    char line_width_var[VS_VAR_SIZE] = "";
};

void take_line_width(double width, const char* variable, entry_attributes* a)
{
    util_strncpy(a->line_width_var, variable, sizeof a->line_width_var);
    // A width given by a variable is stored as 0 with its variable: the
    // value belongs to the group that uses the entry.
    a->line_width = variable[0] ? 0 : width;
}

// A shown library entry's attributes; the dialog goes on as a maker of
// library entries, whatever the library then does with the save.
void entry_mode_attributes(::session_info* s, ::vector* v, wxWindow* dialog, bool color,
                           bool symbol, bool line_width, entry_attributes* a)
{
    const measure_item* item = &s->create_item;
    if (color) {
        a->color = item_color(item);
        a->has_color = true;
    }
    if (symbol)
        a->has_symbol = library__get_symbol_by_id(v, item->symbol_id,
                                                  s->create_item_symbol_source, &a->symbol);
    if (line_width)
        take_line_width(item->line_width, item->line_width_var, a);
    item_enable(dialog, "ID_create_item", false);
    item_enable(dialog, "ID_item_del", false);
    item_set_label(dialog, "create_item_title", wxGetTranslation("Create Library Entries"));
}

// The current group's attributes, and the store's generic description of
// the item number for a library that has none. False when the group or its
// symbol cannot be copied out of the store.
bool group_mode_attributes(::session_info* s, ::vector* v, bool color, bool symbol,
                           bool line_width, entry_attributes* a)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    if (v->current_group_index < 0 || !vector_saved__get_group(store, v->current_group_index, &group))
        return false;
    if (color) {
        a->color = group.color;
        a->has_color = true;
    }
    if (symbol) {
        if (!group_symbol(store, group, &a->symbol))
            return false;
        a->has_symbol = true;
    }
    if (line_width)
        take_line_width(group.line_width, group.line_width_var, a);
    const measure_item* item = &s->create_item;
    char generic[250] = "";
    if (item->item_num[0] &&
        vector_saved__generic_desc(store, item->item_num, generic, sizeof generic) && generic[0] &&
        !library__get_generic_desc(v, item->item_num, nullptr, 0, nullptr))
        library__set_generic_desc(v, item->item_num, generic);
    return true;
}

} // namespace

void KendavorFrame::OnCreateItem_ColorSet(wxColourPickerEvent& event)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_ColorSet");
    if (!meas_modify__current_store(&vector))
        return;
    wxColour picked = event.GetColour();
    wxWindow* dialog = DLG_CreateItem;
    measure_item* item = &s->create_item;
    if (!group_item__item_mode(s->create_item_mode)) {
        item->has_color = 1;
        item->r = picked.Red();
        item->g = picked.Green();
        item->b = picked.Blue();
        item_enable(dialog, "color_to_lib", true);
        set_check(dialog, "color_to_lib", true);
        if (item->symbol_id != 0)
            item_set_button_image(dialog, "ID_up_group_symbol",
                                  symbol_image_from_library(&vector, item_color(item), 60, nullptr,
                                                            item->symbol_id,
                                                            s->create_item_symbol_source));
        return;
    }
    if (auto* picker = ui_control<wxColourPickerCtrl>(DLG_ItemCreator, "line_color"))
        picker->SetColour(picked);
    group_dlg_apply_field(s, &frame_info, &view, &vector, GROUP_FIELD_STYLE, DLG_ItemCreator);
    measure_group group;
    if (vector.current_group_index >= 0 &&
        vector_saved__get_group(meas_modify__current_store(&vector), vector.current_group_index,
                                &group))
        item_set_button_image(dialog, "ID_up_group_symbol",
                              symbol_image_from_store(&vector, group.symbol_index, group.color, 60,
                                                      nullptr));
}

void KendavorFrame::OnCreateItem_ColorToLib(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_ColorToLib");
    attribute_box_clicked(this, "color_to_lib", "group_line_color",
                          session_info.create_item.has_color != 0);
}

void KendavorFrame::OnCreateItem_SymbolToLib(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_SymbolToLib");
    attribute_box_clicked(this, "symbol_to_lib", "ID_up_group_symbol",
                          session_info.create_item.symbol_id != 0);
}

void KendavorFrame::OnCreateItem_LineWidthToLib(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_LineWidthToLib");
    attribute_box_clicked(this, "line_width_to_lib", "ID_line_width_item",
                          session_info.create_item.line_width != 0);
}

void KendavorFrame::OnCreateItem_LineWidthChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_LineWidthChanged");
    wxWindow* dialog = DLG_CreateItem;
    const std::string text = item_text(dialog, "ID_line_width_item");
    double width = 0;
    char variable[VS_VAR_SIZE] = "";
    group__parse_factor(text.c_str(), &width, variable, sizeof variable, nullptr);
    if (!variable[0] && width < 0) {
        MessageBox_replace("Line-Width must be zero or greater", item_tr("Kendavor").c_str(),
                           MB_OK | MB_ICON_INFORMATION, dialog);
        width = 0;
    }
    measure_item* item = &s->create_item;
    if (group_item__item_mode(s->create_item_mode)) {
        // The group takes the width at once, through the Item Creator's
        // fields, which its own refresh reads.
        item_set_text_quiet(DLG_ItemCreator, "ID_line_width", wxString::FromUTF8(text.c_str()));
        group_dlg_apply_field(s, &frame_info, &view, &vector, GROUP_FIELD_STYLE, DLG_ItemCreator);
        if (item->raw_kind == 1) {
            item->raw_quantity = s->raw_totals.area;
            if (group_item__read_dlg(s, item, true, dialog)) {
                group__apply_variables_to_record(s, &vector, vector.current_group_index, item,
                                                 dialog);
                item_calc_item_quantity(item);
                group_item__update_formula(s, &vector, item, dialog);
            }
        }
    } else {
        item->line_width = width;
        util_strncpy(item->line_width_var, variable, sizeof item->line_width_var);
    }
    const bool set = width != 0 || variable[0];
    set_check(dialog, "line_width_to_lib", set);
    item_enable(dialog, "line_width_to_lib", set);
    group_item__update_var_descs_button(s, dialog);
}

void KendavorFrame::OnCreateItem_Tag1PullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_Tag1PullDown");
    tag_pull_down(this, 1);
}

void KendavorFrame::OnCreateItem_Tag2PullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_Tag2PullDown");
    tag_pull_down(this, 2);
}

void KendavorFrame::OnCreateItem_Tag3PullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_Tag3PullDown");
    tag_pull_down(this, 3);
}

void KendavorFrame::OnCreateItem_CreateEntry(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_CreateEntry");
    wxWindow* dialog = DLG_CreateItem;
    if (!meas_modify__current_store(&vector) || !line_width_text_ok(dialog))
        return;
    measure_item* item = &s->create_item;
    if (!group_item__validate(s, dialog) || !group_item__read_dlg(s, item, true, dialog))
        return;
    const bool color = checked(dialog, "color_to_lib");
    const bool symbol = checked(dialog, "symbol_to_lib");
    const bool line_width = checked(dialog, "line_width_to_lib");
    char tags[3][204];
    static const char* const fields[3] = {"library_tag1", "library_tag2", "library_tag3"};
    for (int k = 0; k < 3; k++)
        util_strncpy(tags[k], item_text(dialog, fields[k]).c_str(), sizeof tags[k]);
    entry_attributes a;
    if (!group_item__item_mode(s->create_item_mode))
        entry_mode_attributes(s, &vector, dialog, color, symbol, line_width, &a);
    else if (!group_mode_attributes(s, &vector, color, symbol, line_width, &a))
        return;
    library__save_entry(&s->item_db, &vector, tags[0], tags[1], tags[2],
                        a.has_color ? &a.color : nullptr, a.line_width, a.line_width_var,
                        a.has_symbol ? &a.symbol : nullptr, item, 0, dialog);
}

void KendavorFrame::OnCreateItem_Help(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_Help");
    measure_help_open(&session_info, vector.basic_mode ? "/help_topics/createitem.php?mode=basic"
                                                       : "/help_topics/createitem.php");
}
