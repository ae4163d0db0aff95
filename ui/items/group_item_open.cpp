// Opening Create Item in one of its modes: a new item or an existing item
// of the current group (from the Item Creator), own library entries or a
// shared entry (from the Kenda-Library), or again after the symbol chooser
// (mode 0, which keeps what the user typed). Also the buttons that only
// end the dialog with their end code.
#include "app/basic_mode_tips.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "measure/model/item_calc_group.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"
#include "ui/library/store/library_db.h"
#include "ui/measure/symbol_images.h"
#include "volume/kds_library.h"

#include <cstring>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

namespace {

// The caller passes its own __LINE__, so the log shows where a step was reached and not this
// helper's line. `s` is read without a check, so test it before the first trace, as
// group_item__open_dlg does.
void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Shown when neither an entry nor a group supplies a colour; it is also the tint of the default
// symbol when there is no current group.
const rgb_color k_grey = {140, 140, 140};
// A group in exactly this colour leaves "color_to_lib" unticked in library_checks.
const rgb_color k_blue = {0, 0, 255};

// What the attribute steps found: the colour shown, whether the entry or
// group has one, whether a line width is set, the group symbol's checksum.
struct attributes {
    rgb_color color = k_grey;
    bool has_color = false;
    // True for a variable even when its value is 0, but for a plain number only when it is not 0.
    bool line_width_set = false;
    // Stays empty for library entries and when there is no current group; library_checks takes
    // empty as no symbol to offer.
    std::string symbol_cksum;
};

// The line-width field and its units label from a width and its variable.
void show_line_width(::session_info* s, wxWindow* dialog, const char* units_text,
                     const char* variable, double width, attributes* a)
{
    // The unit name is converted in a local copy, so the raw units held by the item or group stay
    // as they are.
    char units[VS_ITEM_UNITS_SIZE];
    util_strncpy(units, units_text, sizeof units);
    vector_aux__custom_unit_name(s, units, sizeof units);
    wxString unit_label = wxString::FromUTF8(units);
    // With a variable, its name goes into the field and its value into the label: width 2.5 with
    // units that stay "Feet" gives " Value: 2.5 Feet". A width of 0 shows the units alone, yet the
    // line width still counts as set.
    if (variable[0]) {
        item_set_text_quiet(dialog, "ID_line_width_item", wxString::FromUTF8(variable));
        item_set_label(dialog, "line_width_raw_units",
                       width != 0 ? wxString::Format(wxGetTranslation(" Value: %g "), width) +
                                        unit_label
                                  : unit_label);
        a->line_width_set = true;
    } else {
        // Without a variable the field holds the number itself, so 0 shows as "0" and counts as no
        // line width.
        item_set_text_quiet(dialog, "ID_line_width_item", wxString::Format("%g", width));
        item_set_label(dialog, "line_width_raw_units", unit_label);
        a->line_width_set = width != 0;
    }
}

void set_check(wxWindow* dialog, const char* name, bool checked)
{
    // A control that is not found, or is not a check box, is passed over, so a layout without it
    // still opens.
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(checked);
}

// The colour, symbol and line width of a library entry.
void entry_attributes(::session_info* s, ::vector* v, wxWindow* dialog, attributes* a)
{
    measure_item* item = &s->create_item;
    // This changes the working item and not just the dialog, and it happens again when an entry is
    // reopened with mode 0.
    item->quantity[0] = 0;
    // Without a colour of its own the entry keeps the grey default for the picker and the symbol,
    // and `has_color` stays false so that the grey is not taken for an attached colour.
    if (item->has_color) {
        a->color = rgb_color{(unsigned char)item->r, (unsigned char)item->g,
                             (unsigned char)item->b};
        a->has_color = true;
    }
    // A symbol id of 0 means the entry has no symbol: the button goes blank and the check box is
    // cleared and disabled. Otherwise the image is looked up by id together with
    // `create_item_symbol_source`, which a mode 0 reopen leaves as it was, and not with the item's
    // own `source_id`.
    if (item->symbol_id != 0) {
        wxString name;
        if (item_set_button_image(dialog, "ID_up_group_symbol",
                                  symbol_image_from_library(v, a->color, 60, &name,
                                                            item->symbol_id,
                                                            s->create_item_symbol_source)))
            item_set_label(dialog, "symbol_name", " " + name);
        else
            item_set_label(dialog, "symbol_name", wxString());
        // Ticked whenever the entry has a symbol id, even if the image could not be set and the
        // name was left empty.
        set_check(dialog, "symbol_to_lib", true);
        item_enable(dialog, "symbol_to_lib", true);
    } else {
        item_set_button_image(dialog, "ID_up_group_symbol", image_blank_white(60));
        item_set_label(dialog, "symbol_name", wxString());
        set_check(dialog, "symbol_to_lib", false);
        item_enable(dialog, "symbol_to_lib", false);
    }
    show_line_width(s, dialog, item->raw_units, item->line_width_var, item->line_width, a);
}

// The colour, symbol and line width of the current group. False when the
// group's symbol cannot be read: the dialog is then not shown.
bool group_attributes(::session_info* s, ::vector* v, wxWindow* dialog, attributes* a)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    // No current group is not a failure. `a` keeps its defaults (grey, no colour, no width, empty
    // checksum), so library_checks later leaves its boxes unticked, and the dialog still opens.
    // The index is tested for a negative value before the store is asked.
    if (v->current_group_index < 0 ||
        !vector_saved__get_group(store, v->current_group_index, &group)) {
        item_set_button_image(dialog, "ID_up_group_symbol", symbol_default_image(k_grey, 60));
        item_set_label(dialog, "symbol_name", wxString());
        item_set_label(dialog, "line_width_raw_units", wxString());
        item_set_text_quiet(dialog, "ID_line_width_item", "0");
        return true;
    }
    // Unlike a library entry, a group that was read counts as having a colour whatever its value.
    a->color = group.color;
    a->has_color = true;
    wxString name;
    if (item_set_button_image(dialog, "ID_up_group_symbol",
                              symbol_image_from_store(v, group.symbol_index, group.color, 60, &name)))
        item_set_label(dialog, "symbol_name", " " + name);
    else
        item_set_label(dialog, "symbol_name", wxString());
    symbol_def symbol;
    // A group of a store without symbols draws the built-in cross, as the
    // Item Creator's symbol button does.
    if (!vector_saved__get_symbol(store, group.symbol_index, &symbol) &&
        (group.symbol_index != 0 || !meas_modify__symbol_cross_solid(&symbol)))
        return false;
    // `symbol` was filled either by the store or, for index 0 only, by the built-in cross. An
    // unreadable symbol at index 3, for example, has already returned false, while index 0 arrives
    // here with the checksum of the cross and so leaves "symbol_to_lib" unticked.
    a->symbol_cksum = symbol.checksum;
    show_line_width(s, dialog, group.units, group.line_width_var, group.line_width, a);
    return true;
}

// The static box around the colour, symbol and line width: the one that
// holds the colour check box, else the one that carries either of its two
// labels.
wxStaticBox* attribute_box(wxWindow* window)
{
    // Climbs from the check box towards the dialog and stops there; if the check box is not found
    // the loop does not run and the label search below decides.
    for (wxWindow* w = ui_control<wxWindow>(window, "color_to_lib"); w && w != window;
         w = w->GetParent())
        if (auto* box = dynamic_cast<wxStaticBox*>(w))
            return box;
    // Looks only at direct children. Both captions have to be tried because titles() switches the
    // box between them, so it may still carry the one from an earlier opening. They are compared
    // as translated, so these texts must stay the same as those in titles().
    for (wxWindow* child : window->GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(child);
        if (box && (box->GetLabel() == wxGetTranslation("Measurement Group Attributes") ||
                    box->GetLabel() == wxGetTranslation("Attached Measurement Attributes")))
            return box;
    }
    // With no box found, titles() leaves the caption alone.
    return nullptr;
}

// Runs on every opening, mode 0 included, and puts the rows back to hours.
void labour_rows(::session_info* s, wxWindow* dialog)
{
    item_set_label(dialog, "labor_preview", wxString());
    // The session flag and the two radio buttons describe the same choice and must be changed
    // together.
    s->labor_minutes = 0;
    if (auto* hours = ui_control<wxRadioButton>(dialog, "rad_hours"))
        hours->SetValue(true);
    if (auto* minutes = ui_control<wxRadioButton>(dialog, "rad_minutes"))
        minutes->SetValue(false);
    for (const char* name : {"rad_hours", "rad_minutes", "labor_top_label", "labor_top_label2",
                             "labor_unit_top", "labor_bot_label", "labor_bot_label2",
                             "labor_unit_bot"})
        item_show(dialog, name, true);
    // Session basic mode overrules the user's preference: with `labor_unit_first` set, the labour
    // unit is on top only while `basic_mode` is 0; in every other case the production rate is.
    const bool labor_on_top = s->labor_unit_first && !s->basic_mode;
    item_set_label(dialog, "labor_top_label",
                   wxGetTranslation(labor_on_top ? "Labor Unit:" : "Production Rate:"));
    item_set_label(dialog, "labor_bot_label",
                   wxGetTranslation(labor_on_top ? "Production Rate:" : "Labor Unit:"));
    group_item__set_labor_labels(s, dialog);
}

void shared_entry_buttons(::session_info* s, int mode, wxWindow* dialog)
{
    // The mode alone is not enough: a shared entry that is not global gets neither the hide
    // buttons nor the source line.
    const bool shared = mode == CREATE_MODE_SHARED_ENTRY && s->create_item.global;
    for (const char* name : {"hide_entry", "hide_multiple", "show_hidden"})
        item_show(dialog, name, shared);
    if (!shared) {
        // Cleared so that no library name from an earlier opening is left in the label.
        item_set_label(dialog, "entry_source", wxString());
        return;
    }
    // The button is live only when there is at least one hidden entry to show.
    item_enable(dialog, "show_hidden", library_db__count_hides(&s->item_db) > 0);
    // Starts empty, so that a lookup that writes nothing leaves just the "Shared Entry: " caption.
    char name[244] = "";
    library_db__get_shared_name(&s->item_db, s->create_item.source_id, name, sizeof name);
    item_set_label(dialog, "entry_source",
                   wxGetTranslation("Shared Entry: ") + wxString::FromUTF8(name));
}

// Sets which attributes are ticked at first. For entries, "symbol_to_lib" is not touched here
// because entry_attributes has already set it from the symbol id.
void library_checks(int mode, wxWindow* dialog, const attributes& a)
{
    if (!group_item__item_mode(mode)) {
        set_check(dialog, "color_to_lib", a.has_color);
    } else {
        // For items only a colour that differs from the default blue is offered: a group with 0,
        // 0, 255 stays unticked, while 0, 0, 254 is ticked.
        set_check(dialog, "color_to_lib",
                  a.has_color && !(a.color.r == k_blue.r && a.color.g == k_blue.g &&
                                   a.color.b == k_blue.b));
        // The symbol follows the same idea: it is ticked only when its checksum differs from that
        // of the built-in cross, and not when no group symbol was read.
        symbol_def cross;
        meas_modify__symbol_cross_solid(&cross);
        set_check(dialog, "symbol_to_lib",
                  !a.symbol_cksum.empty() && a.symbol_cksum != cross.checksum);
    }
    set_check(dialog, "line_width_to_lib", a.line_width_set);
    // Disabled without a width, so that the user cannot tick an attribute that has no value.
    item_enable(dialog, "line_width_to_lib", a.line_width_set);
}

void titles(::session_info* s, ::vector* v, int mode, wxWindow* dialog)
{
    // Two different flags are passed: the session's `basic_mode` selects the basic mode titles,
    // while the one in `v` goes in as `view_only`. Swapping them would still compile.
    create_item_labels l =
        group_item__mode_labels(mode, s->basic_mode != 0, s->phase_count, v->basic_mode != 0,
                                s->create_entry_id, s->create_item.global != 0);
    item_set_label(dialog, "create_item_title", wxString::FromUTF8(l.title.c_str()));
    item_set_label(dialog, "ID_create_item", wxString::FromUTF8(l.create_label.c_str()));
    // Not final in a view-only phase, where enable_states decides again by `tmp_measure_mode`;
    // that is why titles() has to run first.
    item_enable(dialog, "ID_create_item", l.create_enabled);
    item_show(dialog, "ID_item_del", l.delete_shown);
    item_show(dialog, "ID_save_labor", l.save_labor_shown);
    // Starts disabled even when it is shown.
    item_enable(dialog, "ID_save_labor", false);
    if (wxStaticBox* box = attribute_box(dialog))
        box->SetLabel(wxGetTranslation(l.entry_labels ? "Attached Measurement Attributes"
                                                      : "Measurement Group Attributes"));
    item_set_label(dialog, "color_to_lib",
                   wxGetTranslation(l.entry_labels ? "Color Attached" : "Color to Library"));
    item_set_label(dialog, "symbol_to_lib",
                   wxGetTranslation(l.entry_labels ? "Symbol Attached" : "Symbol to Library"));
    item_set_label(dialog, "line_width_to_lib", wxGetTranslation(l.entry_labels
                                                                     ? "Line-Width Attached"
                                                                     : "Line-Width to Library"));
}

// The company's labour unit of a shared global entry's item number.
void company_labour(::session_info* s, KendavorFrame* frame)
{
    // Keeps the entry's own labour in `library_labor` before the company's value replaces it in
    // the working item. With 0.5 in the entry and 0.4 for the company, `library_labor` is 0.5 and
    // both `labor_unit` and `company_labor` are 0.4. A second run on the same item would record
    // 0.4 as the library value; the mode 0 path returns before reaching this.
    measure_item* item = &s->create_item;
    s->library_labor = item->labor_unit;
    double company = 0;
    if (kds_get_labor_unit(s, item->item_num, &company, frame)) {
        item->labor_unit = company;
        s->company_labor = company;
    } else {
        // Without a company value the item keeps the library's labour, and 0 marks that there is
        // none.
        s->company_labor = 0;
    }
}

// One list serves both the enabling and the greyed tips, so a control added here is switched in
// every branch of enable_states and explained in explain_greyed.
const char* const k_formula_inputs[] = {
    "item_num",       "item_description", "item_units",      "multiplier_1",     "multiplier_2",
    "divisor_1",      "divisor_2",        "addend",          "labor_unit_top",   "labor_unit_bot",
    "round_up",       "group_line_color", "ID_up_group_symbol", "ID_line_width_item",
    "ID_create_entry", "library_tag1",    "library_tag2",    "library_tag3",     "tag1_label",
    "tag2_label",     "tag3_label",       "ID_library_tag1_pd", "ID_library_tag2_pd",
    "ID_library_tag3_pd"};

// The inputs that a view-only phase greys; in basic mode their tips say why.
void explain_greyed(const ::session_info* s, wxWindow* dialog)
{
    // Called as the last step on both paths of enable_states, once the enabled states are settled.
    // The second list below names controls that k_formula_inputs does not hold.
    basic_mode_explain_greyed(dialog, s->basic_mode != 0, k_formula_inputs,
                              sizeof k_formula_inputs / sizeof k_formula_inputs[0]);
    basic_mode_explain_greyed(dialog, s->basic_mode != 0,
                              {"ID_raw_select_pd", "ID_create_item", "ID_item_del",
                               "ID_edit_generic", "color_to_lib", "symbol_to_lib",
                               "line_width_to_lib"});
}

void enable_states(::session_info* s, ::vector* v, int mode, wxWindow* dialog, bool has_color)
{
    measure_item* item = &s->create_item;
    // In a view-only phase almost everything is greyed. While measuring temporarily, the number,
    // the description and the create and delete buttons stay live, so temporary items can still be
    // named, saved and removed.
    if (v->basic_mode) {
        item_enable(dialog, "ID_raw_select_pd", false);
        for (const char* name : {"item_num", "item_description", "ID_create_item", "ID_item_del"})
            item_enable(dialog, name, v->tmp_measure_mode != 0);
        // The number and description are left out here, as this loop would otherwise undo the
        // state they were just given.
        for (const char* name : k_formula_inputs)
            if (strcmp(name, "item_num") != 0 && strcmp(name, "item_description") != 0)
                item_enable(dialog, name, false);
        for (const char* name : {"ID_edit_generic", "color_to_lib", "symbol_to_lib",
                                 "line_width_to_lib"})
            item_enable(dialog, name, false);
        explain_greyed(s, dialog);
        return;
    }
    item_enable(dialog, "ID_raw_select_pd", true);
    // An entry without a colour has nothing to attach, so its box is disabled; for items the user
    // may tick it whatever the colour.
    item_enable(dialog, "color_to_lib", group_item__item_mode(mode) || has_color);
    if (!group_item__item_mode(mode) && !item->raw_what[0]) {
        // New entries: nothing to type until a raw kind is chosen.
        for (const char* name : k_formula_inputs)
            item_enable(dialog, name, false);
        for (const char* name : {"ID_edit_generic", "ID_sq_units", "precision"})
            item_enable(dialog, name, false);
    } else {
        // Only the listed inputs are switched on again; "ID_edit_generic" and "ID_sq_units" keep
        // the state that earlier steps left.
        for (const char* name : k_formula_inputs)
            item_enable(dialog, name, true);
        // The number of decimals can be chosen only while the result is not rounded up.
        item_enable(dialog, "precision", !item->round_up);
    }
    item_enable(dialog, "ID_item_del", mode != CREATE_MODE_SHARED_ENTRY);
    explain_greyed(s, dialog);
}

void fit_and_show(::session_info* s, wxWindow* dialog_window)
{
    auto* dialog = dynamic_cast<wxDialog*>(dialog_window);
    // Before a raw kind is chosen a new entry has its text fields greyed, so the focus goes to the
    // button that chooses one.
    const char* focus = s->create_item.raw_what[0] ? "item_num" : "ID_raw_select_pd";
    if (wxWindow* control = ui_control<wxWindow>(dialog, focus))
        control->SetFocus();
    // The bitmaps are fitted before Layout and Fit, so that the dialog is measured with their
    // final sizes.
    for (const char* name : {"ID_item_units_pd", "ID_raw_select_pd", "ID_up_group_symbol",
                             "ID_library_tag1_pd", "ID_library_tag2_pd", "ID_library_tag3_pd"})
        util_wx_fit_xrc_bitmap(0, name, dialog);
    util_wx_fit_xrc_bitmap(1, "ID_create_item_help", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_createitem", dialog);
    if (!dialog)
        return;
    dialog->Layout();
    dialog->Fit();
    // Centred after Fit, because the position depends on the final size.
    dialog->CentreOnParent(wxBOTH);
    trace(s, __LINE__, "group_item__open_dlg, show modal");
    // On platforms with window-modal support this returns at once while the dialog is still open,
    // so code placed after it or after group_item__open_dlg must not expect the user's answer. The
    // end code arrives with the closing of the dialog.
    dialog->ShowWindowModal();
}

// Ends Create Item with `code` while it is shown.
void end_create_item(KendavorFrame* frame, int code)
{
    // `if_created` is tested first, so the dialog is reached through `->` only once it exists.
    // EndModal is valid only for a modal dialog; at other times the click does nothing.
    if (frame->DLG_CreateItem.if_created() && frame->DLG_CreateItem->IsModal())
        frame->DLG_CreateItem->EndModal(code);
}

} // namespace

wxWindow* group_item_window(KendavorFrame* frame)
{
    // A null frame gives a null window, on which group_item__open_dlg returns without showing
    // anything.
    return frame ? (wxWindow*)frame->DLG_CreateItem : nullptr;
}

void group_item__update_var_descs_button(::session_info* s, wxWindow* dialog)
{
    const measure_item* item = &s->create_item;
    // The formula must use a variable. A shared entry then also needs descriptions to show, while
    // items and own entries get the button even when there are none yet. The stored mode is read,
    // so it must be set before this is called.
    bool shown = group__item_uses_variables(item) &&
                 (item->var_desc[0] || s->create_item_mode != CREATE_MODE_SHARED_ENTRY);
    item_show(dialog, "var_descs", shown);
}

void group_item__open_dlg(::session_info* s, ::vector* v, wxWindow* dialog, int mode,
                          KendavorFrame* frame)
{
    // Returns without a message; nothing has been changed at this point.
    if (!s || !v || !dialog || !meas_modify__current_store(v))
        return;
    trace(s, __LINE__, "group_item__open_dlg");
    // Mode 0 leaves the stored mode and the symbol source alone, so the dialog comes back as the
    // kind it was opened as. Any other mode starts afresh from the item's own source.
    if (mode != CREATE_MODE_KEEP) {
        s->create_item_mode = mode;
        s->create_item_symbol_source = s->create_item.source_id;
    }
    // From here `m` is the kind of dialog and `mode` only tells whether this is a reopening.
    // Testing `mode` for the kind would treat every mode 0 reopen as a library entry.
    const int m = s->create_item_mode;
    group_item__update_var_descs_button(s, dialog);
    labour_rows(s, dialog);
    for (const char* name : {"addend_label", "addend_plus_label", "addend", "addend_var_val"})
        item_show(dialog, name, s->show_addend != 0);
    // Laid out again because the addend controls may just have been shown or hidden.
    dialog->Layout();
    attributes a;
    if (group_item__item_mode(m)) {
        // An unreadable group symbol ends the opening here, before any field is filled and with no
        // window shown.
        if (!group_attributes(s, v, dialog, &a))
            return;
    } else {
        entry_attributes(s, v, dialog, &a);
    }
    // Has to follow the attribute step, which fills `a`; this also gives a mode 0 reopen its
    // colour.
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "group_line_color"))
        picker->SetColour(wxColour(a.color.r, a.color.g, a.color.b));
    if (mode == CREATE_MODE_KEEP) {
        // The rows were set back to hours above while the user's text may
        // have been in minutes: they show the working item's labour again,
        // which the close that led here read in hours.
        group_item__set_labor_fields(s, s->create_item.labor_unit, dialog);
        fit_and_show(s, dialog);
        return;
    }
    trace(s, __LINE__, "group_item__open_dlg, fields");
    shared_entry_buttons(s, m, dialog);
    library_checks(m, dialog, a);
    const bool entry = !group_item__item_mode(m);
    const char* tags[3] = {s->create_item.tag_1, s->create_item.tag_2, s->create_item.tag_3};
    const char* tag_fields[3] = {"library_tag1", "library_tag2", "library_tag3"};
    for (int k = 0; k < 3; k++) {
        // Tags belong to library entries; for items the fields are emptied, so that no tags of an
        // earlier entry remain in them.
        item_set_text_quiet(dialog, tag_fields[k], entry ? wxString::FromUTF8(tags[k]) : wxString());
        item_set_max_length(dialog, tag_fields[k], 50);
    }
    // Replaces the item's labour unit, so it has to come before the item is handed to
    // group_item__fill_dlg.
    if (m == CREATE_MODE_SHARED_ENTRY && s->create_item.global)
        company_labour(s, frame);
    titles(s, v, m, dialog);
    for (const char* name : {"multiplier_1", "multiplier_2", "divisor_1", "divisor_2", "addend"})
        item_set_max_length(dialog, name, 27);
    item_set_max_length(dialog, "labor_unit_top", 12);
    item_set_max_length(dialog, "labor_unit_bot", 12);
    item_set_max_length(dialog, "item_num", 16);
    item_set_max_length(dialog, "item_description", 250);
    item_set_max_length(dialog, "item_units", 20);
    item_set_text_quiet(dialog, "item_num", wxString::FromUTF8(s->create_item.item_num));
    item_set_text_quiet(dialog, "item_description",
                        wxString::FromUTF8(s->create_item.description));
    group_item__update_formula(s, v, &s->create_item, dialog);
    group_item__fill_dlg(s, &s->create_item, dialog);
    // Comes after library_checks and titles, because a view-only phase must overrule the controls
    // that those enabled.
    enable_states(s, v, m, dialog, a.has_color);
    fit_and_show(s, dialog);
}

void group_item__new(::session_info* s, ::vector* v, KendavorFrame* frame)
{
    trace(s, __LINE__, "top of group_item__new");
    measure_item* item = &s->create_item;
    // Clears what the last item or entry left, including `source_id`, so the opening below records
    // 0 as the symbol source. This requires measure_item to remain plain data: a member such as
    // std::string would be corrupted.
    memset(item, 0, sizeof *item);
    // Set after the clearing and before the item is passed on for its raw values. The formula is
    // then reset with the units of the raw totals, and the quantity is worked out last from the
    // finished item.
    item->raw_kind = s->create_item_raw_kind;
    group__set_item_raw(&s->raw_totals, false, item);
    group__reset_item_formula(item, s->raw_totals.units, false);
    item_calc_item_quantity(item);
    group_item__open_dlg(s, v, group_item_window(frame), CREATE_MODE_NEW_ITEM, frame);
    trace(s, __LINE__, "bottom group_item__new");
}

void group_item__edit(::session_info* s, ::vector* v, int n, KendavorFrame* frame)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    measure_item* item = &s->create_item;
    bool copied = false;
    // The rows the Item Creator listed: the temporary items while measuring
    // temporarily in a view-only phase, else the store's.
    if (v->basic_mode && v->tmp_measure_mode) {
        // The temporary list is indexed directly, so the bounds are checked here: with 3 items,
        // rows 0 to 2 pass and 3 does not. The store's reader reports a bad row through its return
        // value instead.
        if (v->tmp_items && n >= 0 && n < v->tmp_item_count) {
            // Emptied before the copy, so that nothing of the previous working item shows through.
            memset(item, 0, sizeof *item);
            item_calc_copy_item(item, &v->tmp_items[n]);
            copied = true;
        }
    } else {
        copied = vector_saved__get_item(store, n, item) != 0;
    }
    if (!copied) {
        // No such item (the list changed under the row): back to the Item
        // Creator rather than no window at all.
        m_run_item_creator_dlg(frame);
        return;
    }
    group_item__open_dlg(s, v, group_item_window(frame), CREATE_MODE_EDIT_ITEM, frame);
}

void KendavorFrame::OnCreateItem_Close(wxCommandEvent&)
{
    // Closes without any check of the fields.
    end_create_item(this, wxID_CANCEL);
}

void KendavorFrame::OnCreateItem_Delete(wxCommandEvent&)
{
    // Nothing is deleted here; the end code only carries the request.
    end_create_item(this, CREATE_ITEM_DELETE);
}

void KendavorFrame::OnCreateItem_Symbol(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnCreateItem_Symbol");
    // The fields are not validated, so the symbol can be chosen while the item is still
    // incomplete.
    end_create_item(this, CREATE_ITEM_SYMBOL);
}

void KendavorFrame::OnCreateItem_HideMultiple(wxCommandEvent&)
{
    end_create_item(this, CREATE_ITEM_HIDE_MULTIPLE);
}

void KendavorFrame::OnCreateItem_ShowHidden(wxCommandEvent&)
{
    end_create_item(this, CREATE_ITEM_SHOW_HIDDEN);
}

void KendavorFrame::OnCreateItem_Create(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_Create");
    double width = 0;
    char variable[VS_VAR_SIZE];
    // The line width is parsed only to check it; the number and the variable are not kept here. If
    // this or the validation below fails, the dialog stays open with the user's text, and wxID_OK
    // is sent only after both have passed.
    if (!group__parse_factor(item_text(DLG_CreateItem, "ID_line_width_item").c_str(), &width,
                             variable, sizeof variable, DLG_CreateItem))
        return;
    if (!group_item__validate(s, DLG_CreateItem))
        return;
    end_create_item(this, wxID_OK);
}
