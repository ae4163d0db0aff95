// Edit Multiple Entries (DLG_EditItemMulti): opened from the library
// window's Edit Entry with two or more rows selected, it shows what the
// selected own entries share and "<Mixed>" where they differ; its close
// handler stores the changed fields, changes the input, or goes to the
// symbol chooser. Handlers are methods of the main frame; the rules are in
// ui/library/library_multi_rules.h and library_multi_apply.h.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/bridge_raw_select.h"
#include "ui/library/library_multi_apply.h"
#include "ui/library/library_multi_rules.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_window.h"
#include "ui/measure/symbol_images.h"
#include "ui/measure/symbol_select.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const char* const source_name = "library_multi";

// These are return codes for EndModal, beside 5100 for Save and 5101 for Close.
// OnEditItemMulti_ModalClose picks the follow-up by them, so every code must stay distinct.
enum { MULTI_END_SYMBOL = -31848, MULTI_END_INPUT = -31849 };

void trace(session_info* s, int line, const char* text)
{
    library_dialog_trace(s, source_name, line, text);
}

// The start of every control handler: false (the handler does nothing)
// once the main window is closing; otherwise the handler's trace line.
bool handler_starts(KendavorFrame* frame, int line, const char* handler)
{
    if (!library_dialog_running(&frame->session_info))
        return false;
    trace(&frame->session_info, line, handler);
    return true;
}

wxDialog* multi_window(KendavorFrame* frame)
{
    return frame->DLG_EditItemMulti;
}

// Without a text event; a text longer than the field's typing limit (the
// entries' units may be) is shown whole.
void set_text(wxWindow* dialog, const char* name, const std::string& text)
{
    // Since no event is sent, filling a field does not run its change handler. That lets
    // follow_upper and follow_lower write into each other's row without calling each other in
    // turn, and it means code that changes a field here must call validate itself.
    util_wx_text_write(ui_control<wxTextCtrl>(dialog, name), wxString::FromUTF8(text.c_str()),
                       false);
}

std::string get_text(wxWindow* dialog, const char* name)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    // A control that is not found reads as empty text, the same as a blank field.
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}

void set_label(wxWindow* dialog, const char* name, const std::string& text)
{
    if (auto* label = ui_control<wxStaticText>(dialog, name))
        label->SetLabel(wxString::FromUTF8(text.c_str()));
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

// The fields that hold the labour unit and the production rate: the upper
// row shows the labour unit unless the account shows rates first.
const char* labor_unit_field(const session_info* s)
{
    // The two rows keep their places and swap their meaning. With labor_unit_first set, the top
    // row holds hours per unit and the bottom row units per hour; otherwise it is the other way
    // round.
    return s->labor_unit_first ? "multi_labor_unit_top" : "multi_labor_unit_bot";
}

const char* rate_field(const session_info* s)
{
    // This must stay the exact opposite of labor_unit_field, or normal_fill would write both
    // quantities into the same row.
    return s->labor_unit_first ? "multi_labor_unit_bot" : "multi_labor_unit_top";
}

// The selected rows of the library list, in list order.
std::vector<library_listing> selected_listings(KendavorFrame* frame)
{
    const session_info* s = &frame->session_info;
    std::vector<library_listing> rows;
    for (long i : library__selected_rows(library_window(frame)))
        if (i >= 0 && i < s->lib_row_count)
            rows.push_back(library_listing{s->lib_rows[i].source_id, s->lib_rows[i].entry_id,
                                           s->lib_rows[i].alias_rowid});
    return rows;
}

// The selected own entries; false when one cannot be read.
bool selected_own_entries(KendavorFrame* frame, std::vector<measure_item>* entries)
{
    std::unique_ptr<measure_item> e(new measure_item());
    for (const library_listing& row : selected_listings(frame)) {
        // A failed read leaves the entries gathered so far in the vector, so the caller must go by
        // the result and not by the contents. One heap record is reused for all rows and copied
        // only when it is kept.
        if (!library_db__get_entry(&frame->session_info.item_db, row.source_id, row.entry_id,
                                   e.get()))
            return false;
        // Source 0 marks the own library. Rows from other sources are passed over without an
        // error, so the result can be shorter than the selection, or empty.
        if (e->source_id == 0)
            entries->push_back(*e);
    }
    return true;
}

// The symbol id has three cases: above 0 draws that symbol and shows its name, 0 shows a blank
// image and no name, and -1 shows a blank image labelled "<Mixed>". The colour is used only when
// has_color is exactly 1, so a mixed colour (-1) draws in black. The line argument and the what
// text go into the trace only.
void show_symbol(KendavorFrame* frame, int symbol_id, int has_color, rgb_color color, int line,
                 const char* what)
{
    ::session_info* s = &frame->session_info;
    wxDialog* dialog = multi_window(frame);
    char text[120];
    snprintf(text, sizeof text, "line: %d - updating symbol button, symbol_id = %d%s", line,
             symbol_id, what);
    trace(s, __LINE__, text);
    wxString name;
    std::unique_ptr<wxImage> image(
        symbol_id > 0 ? symbol_image_from_library(&frame->vector,
                                                  has_color == 1 ? color : rgb_color{0, 0, 0}, 60,
                                                  &name, symbol_id, 0)
                      : image_blank_white(60));
    snprintf(text, sizeof text, "  sample_symbol image = %p, IsOK as bmp = %d",
             (void*)image.get(), image && image->IsOk() ? 1 : 0);
    trace(s, __LINE__, text);
    // When no usable image came back, the button keeps the bitmap it had; the label below is still
    // updated.
    if (auto* button = ui_control<wxBitmapButton>(dialog, "ID_multi_symbol"))
        if (image && image->IsOk())
            button->SetBitmapLabel(wxBitmap(*image));
    if (auto* label = ui_control<wxStaticText>(dialog, "symbol_label"))
        label->SetLabel(symbol_id == -1 ? wxString(MULTI_MIXED) : symbol_id > 0 ? name : wxString());
}

void show_picker(wxWindow* dialog, int has_color, rgb_color color)
{
    // No colour (0) and mixed colours (-1) both show as mid grey. The picker cannot tell them
    // apart, so color_label carries the "<Mixed>" text.
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "multi_line_color"))
        picker->SetColour(has_color == 1 ? wxColour(color.r, color.g, color.b)
                                         : wxColour(128, 128, 128));
}

// Collects only what is typed. Precision, rounding, colour and symbol have no text field and are
// kept in session_info.multi_choice, so a complete comparison needs both.
multi_fields read_fields(KendavorFrame* frame)
{
    wxDialog* d = multi_window(frame);
    multi_fields f;
    f.mult_1 = get_text(d, "multi_multiplier_1");
    f.mult_2 = get_text(d, "multi_multiplier_2");
    f.div_1 = get_text(d, "multi_divisor_1");
    f.div_2 = get_text(d, "multi_divisor_2");
    f.addend = get_text(d, "multi_addend");
    f.units = get_text(d, "multi_item_units");
    // Only the row with the labour unit is read, never the production rate. A rate typed by the
    // user counts solely through the labour unit that follow_upper or follow_lower derives from
    // it.
    f.labor_unit = get_text(d, labor_unit_field(&frame->session_info));
    f.line_width = get_text(d, "ID_multi_line_width");
    return f;
}

// Save and the input pull-down follow whether anything changed; with
// `messages`, the first failing check is said. true when Save may go on.
bool validate(KendavorFrame* frame, bool messages)
{
    ::session_info* s = &frame->session_info;
    wxDialog* d = multi_window(frame);
    std::unique_ptr<measure_item> n(new measure_item());
    library_multi__read(read_fields(frame), &s->multi_ref, n.get());
    // The typed values in n and the button choices in multi_choice are compared together with the
    // shared values in multi_ref, so a change of either sort enables Save.
    const bool changed = library_multi__changed(&s->multi_ref, n.get(), &s->multi_choice);
    enable(d, "multi_save", changed);
    // The input pull-down is the opposite of Save. Changing the input ends the dialog without
    // reading the fields, so it is offered only while there are no edits to lose.
    enable(d, "multi_raw_select_pd", !changed);
    // With nothing changed the result is false even when messages are wanted, and no message
    // appears; Save then leaves the dialog open.
    if (!changed || !messages)
        return false;
    const std::string problem = library_multi__check(n.get());
    if (!problem.empty()) {
        MessageBox_replace(problem.c_str(), "Kendavor", MB_OK | MB_ICON_INFORMATION, d);
        return false;
    }
    return true;
}

// Each of these names plus "_pd" is the name of its pull-down button, and no_input_fill builds the
// button names that way. The line width is kept out of the list because its field and button names
// do not follow this pattern.
const char* const formula_fields[] = {"multi_multiplier_1", "multi_multiplier_2",
                                      "multi_divisor_1",    "multi_divisor_2",
                                      "multi_addend",       "multi_item_units"};
const char* const labor_widgets[] = {
    "multi_labor_top_label", "multi_labor_unit_top", "multi_labor_unit_top_pd",
    "multi_labor_top_label2", "multi_labor_bot_label", "multi_labor_unit_bot",
    "multi_labor_unit_bot_pd", "multi_labor_bot_label2"};
const char* const attribute_widgets[] = {
    "precision_0", "precision_1", "precision_2", "precision_3", "round_up_on", "round_up_off",
    "multi_label_color", "multi_line_color", "multi_remove_color", "multi_label_symbol",
    "ID_multi_symbol", "multi_remove_symbol", "multi_label_line_width", "ID_multi_line_width",
    "multi_line_width_pd", "multi_remove_line_width"};

void show_precision(wxDialog* d, int precision)
{
    set_label(d, "precision_label", library_multi__precision_label(precision));
    // The button of the current precision is disabled and the others stay available: for 2,
    // precision_2 goes grey while 0, 1 and 3 can be pressed. A value outside 0 to 3 leaves all
    // four enabled.
    for (int i = 0; i < 4; i++) {
        const std::string name = "precision_" + std::to_string(i);
        enable(d, name.c_str(), precision != i);
    }
}

void show_round_up(wxDialog* d, int round_up)
{
    set_label(d, "round_up_label", library_multi__round_up_label(round_up));
    // For 0 only the On button can be pressed, for 1 only Off. Any other value enables both, so
    // either can be chosen for all entries.
    enable(d, "round_up_off", round_up != 0);
    enable(d, "round_up_on", round_up != 1);
}

// Fills the dialog from multi_ref in two passes: first everything is enabled, undoing an earlier
// no_input_fill, then single buttons are disabled according to the values. Reversing the passes
// would switch those buttons on again.
void normal_fill(KendavorFrame* frame)
{
    ::session_info* s = &frame->session_info;
    wxDialog* d = multi_window(frame);
    const measure_item* m = &s->multi_ref;
    set_label(d, "raw_explain", "");
    for (const char* name : {"multi_label_mult_1", "multi_label_mult_2", "multi_label_div_1",
                             "multi_label_div_2", "multi_label_addend", "multi_label_units"})
        enable(d, name, true);
    for (const char* name : formula_fields)
        enable(d, name, true);
    for (const char* name : labor_widgets)
        enable(d, name, true);
    for (const char* name : attribute_widgets)
        enable(d, name, true);
    // Each row ties a field and its pull-down to a number and a variable name, since these values
    // can be either. The line width is stored in the same way and therefore shares the loop.
    const struct {
        const char* field;
        const char* pull_down;
        double value;
        const char* variable;
    } values[] = {
        {"multi_multiplier_1", "multi_multiplier_1_pd", m->mult_1, m->mult_var_1},
        {"multi_multiplier_2", "multi_multiplier_2_pd", m->mult_2, m->mult_var_2},
        {"multi_divisor_1", "multi_divisor_1_pd", m->divisor_1, m->divisor_var_1},
        {"multi_divisor_2", "multi_divisor_2_pd", m->divisor_2, m->divisor_var_2},
        {"multi_addend", "multi_addend_pd", m->addend, m->addend_var},
        {"ID_multi_line_width", "multi_line_width_pd", m->line_width, m->line_width_var},
    };
    for (const auto& v : values) {
        set_text(d, v.field, library_multi__value_text(v.value, v.variable));
        // The pull-down offers the differing values of the selected entries, so it is enabled only
        // for a mixed field. Where the entries agree there is nothing to choose between.
        enable(d, v.pull_down, strcmp(v.variable, MULTI_MIXED) == 0);
    }
    set_text(d, "multi_item_units", m->units);
    enable(d, "multi_item_units_pd", strcmp(m->units, MULTI_MIXED) == 0);
    // A labour unit of -1 stands for differing values, and both rows then show the mixed text,
    // since no reciprocal can be formed.
    if (m->labor_unit == -1) {
        set_text(d, "multi_labor_unit_top", MULTI_MIXED);
        set_text(d, "multi_labor_unit_bot", MULTI_MIXED);
    } else {
        char rate[64] = "";
        // The rate is the reciprocal of the stored labour unit: 0.25 hours per unit corresponds to
        // 4 units per hour. The unit field stays empty when the value is 0.
        group__format_reciprocal(m->labor_unit, rate, sizeof rate);
        set_text(d, labor_unit_field(s),
                 m->labor_unit > 0 ? library_multi__value_text(m->labor_unit, "") : "");
        set_text(d, rate_field(s), rate);
    }
    enable(d, "multi_labor_unit_top_pd", m->labor_unit == -1);
    enable(d, "multi_labor_unit_bot_pd", m->labor_unit == -1);
    show_precision(d, m->precision);
    show_round_up(d, m->round_up);
    // The test is for nonzero rather than 1, so a mixed colour (-1) can also be removed from all
    // entries at once. The symbol button below follows the same rule.
    enable(d, "multi_remove_color", m->has_color != 0);
    set_label(d, "color_label", m->has_color == -1 ? MULTI_MIXED : "");
    show_picker(d, m->has_color, rgb_color{m->r, m->g, m->b});
    enable(d, "multi_remove_symbol", m->symbol_id != 0);
    show_symbol(frame, m->symbol_id, m->has_color, rgb_color{m->r, m->g, m->b}, 5774, "");
    // A width counts as set when it has a variable or a nonzero number. A mixed width qualifies
    // through its variable text, which holds the mixed marker.
    enable(d, "multi_remove_line_width", m->line_width_var[0] || m->line_width != 0);
}

// Used when the selected entries have no input yet, so there is nothing the modifiers could act
// on. It replaces the description with a prompt and disables the fields; the caller then enables
// the input pull-down, which is the way forward from this state.
void no_input_fill(KendavorFrame* frame)
{
    wxDialog* d = multi_window(frame);
    set_label(d, "multi_raw_description", "Select Summed Qty. ->");
    set_label(d, "raw_explain", "");
    for (const char* name : formula_fields) {
        set_text(d, name, "");
        enable(d, name, false);
        enable(d, (std::string(name) + "_pd").c_str(), false);
    }
    for (const char* name : {"multi_label_mult_1", "multi_label_mult_2", "multi_label_div_1",
                             "multi_label_div_2", "multi_label_addend", "multi_label_units"})
        enable(d, name, false);
    for (const char* name : labor_widgets)
        enable(d, name, false);
    for (const char* name : attribute_widgets)
        enable(d, name, false);
    for (const char* name : {"precision_label", "round_up_label", "color_label", "symbol_label"})
        set_label(d, name, "");
    if (auto* button = ui_control<wxBitmapButton>(d, "ID_multi_symbol")) {
        std::unique_ptr<wxImage> blank(image_blank_white(60));
        if (blank)
            button->SetBitmapLabel(wxBitmap(*blank));
    }
}

void show_window(wxDialog* d)
{
    // Layout and Fit settle the final size before the dialog is centred. ShowWindowModal does not
    // wait for the user: the outcome arrives later in OnEditItemMulti_ModalClose, so nothing after
    // this call may rely on a result.
    d->Layout();
    d->Fit();
    d->CentreOnParent(wxBOTH);
    d->ShowWindowModal();
}

// The value menu of field `field` at the pointer; true with the picked text
// ("" for "<Blank>").
bool value_menu(KendavorFrame* frame, int field, std::string* picked)
{
    std::vector<measure_item> entries;
    if (!selected_own_entries(frame, &entries))
        return false;
    const std::vector<std::string> labels = library_multi__menu_labels(entries, field);
    // The first label is never accepted as a pick, so a menu needs at least two to offer a choice.
    if (labels.size() < 2)
        return false;
    wxMenu menu;
    for (size_t i = 0; i < labels.size(); i++)
        menu.Append((int)i + 1, wxString::FromUTF8(labels[i].c_str()));
    const int chosen = multi_window(frame)->GetPopupMenuSelectionFromUser(menu);
    // Menu ids are the label index plus 1. With three labels the ids are 1 to 3: id 1 is rejected
    // here, id 3 returns labels[2]. A dismissed menu gives a negative id and is rejected by the
    // same test.
    if (chosen < 2 || chosen > (int)labels.size())
        return false;
    *picked = labels[(size_t)chosen - 1] == "<Blank>" ? std::string() : labels[(size_t)chosen - 1];
    return true;
}

void pull_down(KendavorFrame* frame, int field, const char* name)
{
    trace(&frame->session_info, __LINE__, "value menu");
    std::string picked;
    if (!value_menu(frame, field, &picked))
        return;
    // The write sends no change event, so validate has to be called here to update Save and the
    // input pull-down.
    set_text(multi_window(frame), name, picked);
    validate(frame, false);
}

// The two labour rows show one quantity two ways. The upper field, read
// by its leading number, fills the lower with its reciprocal.
void follow_upper(KendavorFrame* frame)
{
    wxDialog* d = multi_window(frame);
    // atof stops at the first character that does not belong to a number, so "0.5 h" gives 0.5,
    // while an empty field or "<Mixed>" gives 0 and clears the lower row.
    const double value = atof(get_text(d, "multi_labor_unit_top").c_str());
    char other[64] = "";
    if (value > 0)
        group__format_reciprocal(value, other, sizeof other);
    set_text(d, "multi_labor_unit_bot", other);
}

// The lower field, read whole, fills the upper with 1 / it ("%g").
void follow_lower(KendavorFrame* frame)
{
    wxDialog* d = multi_window(frame);
    double value = 0;
    char other[64] = "";
    // A lower value of 4 writes "0.25" above, and 3 writes "0.333333", since "%g" keeps six
    // significant digits. When the labour unit is shown first, that rounded text is what
    // read_fields later picks up. Text that does not parse, zero and negative numbers clear the
    // upper row, which also avoids dividing by zero.
    if (util_wx_parse_double(get_text(d, "multi_labor_unit_bot").c_str(), &value) && value > 0)
        snprintf(other, sizeof other, "%g", 1 / value);
    set_text(d, "multi_labor_unit_top", other);
}

void choose_precision(KendavorFrame* frame, int precision)
{
    // The choice itself lives in multi_choice; the label and buttons only mirror it. It must be
    // stored before validate runs, which compares it with multi_ref.
    frame->session_info.multi_choice.prec = precision;
    show_precision(multi_window(frame), precision);
    validate(frame, false);
}

void choose_round_up(KendavorFrame* frame, int on)
{
    frame->session_info.multi_choice.round_up = on;
    show_round_up(multi_window(frame), on);
    validate(frame, false);
}

void end_multi(KendavorFrame* frame, int code)
{
    wxDialog* d = multi_window(frame);
    // EndModal may be called only on a dialog that is being shown modally, so a missing or already
    // ended one is left alone.
    if (d && d->IsModal())
        d->EndModal(code);
}

} // namespace

void library_multi__open_dlg(KendavorFrame* frame, int symbol_only)
{
    ::session_info* s = &frame->session_info;
    wxDialog* d = multi_window(frame);
    if (!library_dialog_running(s) || !d)
        return;
    trace(s, __LINE__, "library_multi__open_dlg");
    // With symbol_only set, the entries are not read again: multi_ref and the typed texts stay as
    // they were, and only the symbol is redrawn from multi_choice. validate then restores the
    // state of Save, because edits made earlier may still be pending.
    if (symbol_only) {
        const multi_choice_set& c = s->multi_choice;
        show_symbol(frame, c.symbol_id, c.has_color, rgb_color{c.r, c.g, c.b}, 5012, "");
        enable(d, "multi_remove_symbol", c.symbol_id != 0);
        validate(frame, false);
        d->CentreOnParent(wxBOTH);
        d->ShowWindowModal();
        return;
    }
    // The labour rows, by the account's choice of what shows first.
    for (const char* name : labor_widgets)
        if (wxWindow* w = ui_control<wxWindow>(d, name))
            w->Show();
    // The labels follow the same flag as labor_unit_field and rate_field. If they disagreed, a
    // number typed as a rate would be stored as hours.
    const bool unit_first = s->labor_unit_first != 0;
    set_label(d, "multi_labor_top_label", unit_first ? "Labor Unit:" : "Production Rate:");
    set_label(d, "multi_labor_top_label2", unit_first ? " Hours (per Unit)" : " Units (per Hour)");
    set_label(d, "multi_labor_bot_label", unit_first ? "Production Rate:" : "Labor Unit:");
    set_label(d, "multi_labor_bot_label2", unit_first ? " Units (per Hour)" : " Hours (per Unit)");
    util_wx_text_limit(ui_control<wxTextCtrl>(d, "multi_item_units"), 20);
    measure_item* m = &s->multi_ref;
    // The reference must be cleared before merging, because it still holds the values of the
    // previous opening.
    library_multi__ref_clear(m);
    std::unique_ptr<measure_item> e(new measure_item());
    bool first = true;
    // Folds the own entries one by one into multi_ref. The first flag drops only after an own
    // entry was merged, so leading rows from other libraries do not use it up. A failed read or
    // merge returns before the dialog is shown.
    for (const library_listing& row : selected_listings(frame)) {
        if (!library_db__get_entry(&s->item_db, row.source_id, row.entry_id, e.get()))
            return;
        if (e->source_id != 0)
            continue;
        if (!library_multi__merge(m, e.get(), first))
            return;
        first = false;
    }
    // The choices start out equal to the merged values, so validate finds no change until the user
    // makes one. The initialiser is positional and must keep the order of the struct's members.
    s->multi_choice = multi_choice_set{m->precision, m->round_up, m->has_color, m->r, m->g, m->b,
                                       m->symbol_id};
    // No own entry was among the selected rows, so there are no shared values to start from and
    // all choices begin at zero.
    if (first)
        s->multi_choice = multi_choice_set{0, 0, 0, 0, 0, 0, 0};
    char label[64];
    // A text starting with '<', such as "<Mixed>", is a marker meant for display and is shown as
    // it is; any other value is turned into a readable label.
    if (m->raw_what[0] == '<')
        util_strncpy(label, m->raw_what, sizeof label);
    else
        group__raw_kind_label(m->raw_what, label, sizeof label);
    set_label(d, "multi_raw_description", label);
    // This has to follow the description set above, because no_input_fill overwrites it with its
    // prompt.
    if (strcmp(m->raw_what, MULTI_UNDEFINED) == 0 || !m->raw_what[0])
        no_input_fill(frame);
    else
        normal_fill(frame);
    enable(d, "multi_raw_select_pd", true);
    // Filling the fields sent no change events and ran no validate, so the starting state is set
    // by hand: input can be changed, Save is off.
    enable(d, "multi_save", false);
    for (const char* name : {"multi_raw_select_pd", "multi_multiplier_1_pd", "multi_multiplier_2_pd",
                             "multi_divisor_1_pd", "multi_divisor_2_pd", "multi_addend_pd",
                             "multi_item_units_pd", "multi_labor_unit_top_pd",
                             "multi_labor_unit_bot_pd", "multi_line_width_pd"})
        util_wx_fit_xrc_bitmap(0, name, d);
    util_wx_fit_xrc_bitmap(0, "ID_close_multi_edit", d);
    show_window(d);
}

// #NAME gives the trace the same handler name that __func__ gives in the handlers written out
// below, and __LINE__ becomes the line where the macro is used.
#define MULTI_TEXT_HANDLER(NAME)                                                                   \
    void KendavorFrame::NAME(wxCommandEvent&)                                                      \
    {                                                                                              \
        if (handler_starts(this, __LINE__, #NAME))                                                 \
            validate(this, false);                                                                 \
    }

// These fields affect nothing else in the dialog, so a change only needs validate. The labour rows
// have handlers of their own because each must also refill the other.
MULTI_TEXT_HANDLER(OnEditItemMulti_Mult1Changed)
MULTI_TEXT_HANDLER(OnEditItemMulti_Mult2Changed)
MULTI_TEXT_HANDLER(OnEditItemMulti_Div1Changed)
MULTI_TEXT_HANDLER(OnEditItemMulti_Div2Changed)
MULTI_TEXT_HANDLER(OnEditItemMulti_AddendChanged)
MULTI_TEXT_HANDLER(OnEditItemMulti_UnitsChanged)
MULTI_TEXT_HANDLER(OnEditItemMulti_LineWidthChanged)

void KendavorFrame::OnEditItemMulti_LaborTopChanged(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // The other row must be refilled before validate reads the fields. When rates are shown first,
    // the labour unit sits in the lower row, and validating first would compare the old value.
    follow_upper(this);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_LaborBotChanged(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    follow_lower(this);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_Mult1PullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // The number selects the value that library_multi__menu_labels lists, and the name says where
    // the pick is written; the two must belong together. The formula fields use 1 to 6 in the
    // order of formula_fields, the line width uses 9, and the labour rows use 7 and 8.
    pull_down(this, 1, "multi_multiplier_1");
}

void KendavorFrame::OnEditItemMulti_Mult2PullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 2, "multi_multiplier_2");
}

void KendavorFrame::OnEditItemMulti_Div1PullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 3, "multi_divisor_1");
}

void KendavorFrame::OnEditItemMulti_Div2PullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 4, "multi_divisor_2");
}

void KendavorFrame::OnEditItemMulti_AddendPullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 5, "multi_addend");
}

void KendavorFrame::OnEditItemMulti_UnitsPullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 6, "multi_item_units");
}

void KendavorFrame::OnEditItemMulti_LineWidthPullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    pull_down(this, 9, "ID_multi_line_width");
}

void KendavorFrame::OnEditItemMulti_LaborTopPullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    const bool unit = session_info.labor_unit_first != 0;
    std::string picked;
    // Menu 8 lists labour units and 7 production rates, so the number follows what the upper row
    // shows. The shared pull_down helper is not used because the other row must be refilled before
    // validating.
    if (!value_menu(this, unit ? 8 : 7, &picked))
        return;
    set_text(multi_window(this), "multi_labor_unit_top", picked);
    follow_upper(this);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_LaborBotPullDown(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // The test is the reverse of the one for the upper row: the lower row holds the labour unit
    // exactly when rates are shown first.
    const bool unit = session_info.labor_unit_first == 0;
    std::string picked;
    if (!value_menu(this, unit ? 8 : 7, &picked))
        return;
    set_text(multi_window(this), "multi_labor_unit_bot", picked);
    follow_lower(this);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_Precision0(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_precision(this, 0);
}

void KendavorFrame::OnEditItemMulti_Precision1(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_precision(this, 1);
}

void KendavorFrame::OnEditItemMulti_Precision2(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_precision(this, 2);
}

void KendavorFrame::OnEditItemMulti_Precision3(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_precision(this, 3);
}

void KendavorFrame::OnEditItemMulti_RoundUpOn(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_round_up(this, 1);
}

void KendavorFrame::OnEditItemMulti_RoundUpOff(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    choose_round_up(this, 0);
}

void KendavorFrame::OnEditItemMulti_ColorSet(wxColourPickerEvent& event)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    multi_choice_set* c = &session_info.multi_choice;
    const wxColour colour = event.GetColour();
    // Picking a colour replaces both "none" (0) and "mixed" (-1) with one colour for all selected
    // entries, hence the label is emptied below.
    c->has_color = 1;
    c->r = colour.Red();
    c->g = colour.Green();
    c->b = colour.Blue();
    // Only an actual symbol is redrawn in the new colour. For none or mixed the button stays blank
    // and its label stays as it is.
    if (c->symbol_id > 0)
        show_symbol(this, c->symbol_id, 1, rgb_color{c->r, c->g, c->b}, 6714, "");
    set_label(multi_window(this), "color_label", "");
    enable(multi_window(this), "multi_remove_color", true);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_RemoveColor(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    multi_choice_set* c = &session_info.multi_choice;
    // Only the flag is cleared; r, g and b keep their old numbers, so code reading them has to
    // look at has_color first.
    c->has_color = 0;
    if (c->symbol_id > 0)
        show_symbol(this, c->symbol_id, 0, rgb_color{0, 0, 0}, 6743, ", color black");
    show_picker(multi_window(this), 0, rgb_color{0, 0, 0});
    set_label(multi_window(this), "color_label", "");
    enable(multi_window(this), "multi_remove_color", false);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_RemoveSymbol(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // 0 means no symbol for all selected entries, unlike -1, which stands for differing symbols;
    // removing a mixed symbol therefore counts as a change.
    session_info.multi_choice.symbol_id = 0;
    show_symbol(this, 0, 0, rgb_color{0, 0, 0}, 5012, "");
    enable(multi_window(this), "multi_remove_symbol", false);
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_RemoveLineWidth(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // Writing "0" also replaces a variable name or the mixed text in the field. No event follows
    // from set_text, so validate is called directly.
    set_text(multi_window(this), "ID_multi_line_width", "0");
    validate(this, false);
}

void KendavorFrame::OnEditItemMulti_Symbol(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // The choices made so far stay in session_info.multi_choice while the dialog is closed, which
    // is where a symbol_only reopening takes them from.
    end_multi(this, MULTI_END_SYMBOL);
}

void KendavorFrame::OnEditItemMulti_RawSelectPullDown(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!handler_starts(this, __LINE__, __func__))
        return;
    int chosen = 0;
    if (!raw_select_menu(s, &chosen, multi_window(this)))
        return;
    measure_item* m = &s->multi_ref;
    // Entries whose input is undefined have no modifiers to lose, so the question is skipped.
    // Otherwise choosing the kind already in use does nothing, and a different one needs a Yes.
    if (strcmp(m->raw_what, MULTI_UNDEFINED) != 0) {
        m->raw_kind = item_calc_unit_kind(m->raw_what);
        if (m->raw_kind == chosen)
            return;
        if (MessageBox_replace("You are about to change the input to these Entries.\nThis will "
                               "reset all modifiers to their defaults.\n\nDo you wish to proceed?",
                               "Edit Multiple Entries", MB_YES | MB_NO | MB_ICON_QUESTION,
                               multi_window(this)) != MB_YES)
            return;
    }
    // The chosen kind is carried to the close handler in multi_ref.raw_kind, so it must be set
    // before the dialog is ended.
    m->raw_kind = chosen;
    end_multi(this, MULTI_END_INPUT);
}

void KendavorFrame::OnEditItemMulti_Save(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    // A failed check has shown its message by now, and the dialog stays open with the typed values
    // intact.
    if (validate(this, true))
        end_multi(this, 5100);
}

void KendavorFrame::OnEditItemMulti_Close(wxCommandEvent&)
{
    if (!handler_starts(this, __LINE__, __func__))
        return;
    end_multi(this, 5101);
}

// Turns the return code into the next step. Each step runs through CallAfter, once this event has
// been handled, because it may open another window while this dialog is still closing. A code that
// matches no branch does nothing.
void KendavorFrame::OnEditItemMulti_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* d = event.GetDialog();
    if (!library_dialog_running(s) || !d)
        return;
    trace(s, __LINE__, "OnEditItemMulti_ModalClose");
    const int code = d->GetReturnCode();
    if (code == 5101) {
        CallAfter([this] { library__open_dlg(this); });
    } else if (code == 5100) {
        std::unique_ptr<measure_item> n(new measure_item());
        // The fields are read now and not in the deferred call, as they still hold what the user
        // saved.
        library_multi__read(read_fields(this), &s->multi_ref, n.get());
        const std::vector<library_listing> rows = selected_listings(this);
        // The deferred call outlives this function, and n is destroyed on return, so the lambda
        // takes the record by value. The rows are captured the same way and keep the selection as
        // it was at Save.
        const measure_item edited = *n;
        CallAfter([this, rows, edited] {
            library_multi__apply_save(&session_info, &vector, rows.data(), (int)rows.size(),
                                      &edited, this);
        });
    } else if (code == MULTI_END_SYMBOL) {
        const multi_choice_set c = s->multi_choice;
        symbol_def symbol = {};
        // The lookup runs only for an actual symbol; with none or mixed the zeroed struct is used,
        // so the chooser gets a zero checksum.
        if (c.symbol_id > 0 && !library__get_symbol_by_id(&vector, c.symbol_id, 0, &symbol))
            return;
        // With no colour chosen the chooser is given pure blue, although this dialog draws
        // uncoloured symbols in black.
        const rgb_color color = c.has_color ? rgb_color{c.r, c.g, c.b} : rgb_color{0, 0, 255};
        CallAfter([this, color, symbol] {
            m_run_select_symbol_dlg(this, 4, color, symbol.checksum);
        });
    } else if (code == MULTI_END_INPUT) {
        const std::vector<library_listing> rows = selected_listings(this);
        const int kind = s->multi_ref.raw_kind;
        CallAfter([this, rows, kind] {
            // Only when the new input was applied does the dialog open again, with 0 so that the
            // changed entries are read and merged afresh instead of showing the modifiers from
            // before.
            if (library_multi__apply_input(&session_info, &vector, rows.data(), (int)rows.size(),
                                           kind, session_info.raw_totals.units, this))
                library_multi__open_dlg(this, 0);
        });
    }
}
