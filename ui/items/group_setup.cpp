// Refreshing the Item Creator from the records (setup_group_dlg): the
// group list with its icons, the sheet-issues button, the enabled state of
// every control in the five situations of the dialog, and the current
// group's attributes, summed quantities and items.
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/group_library.h"
#include "measure/model/group_update.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "app/basic_mode_tips.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_rules.h"
#include "ui/items/item_controls.h"
#include "ui/measure/symbol_images.h"
#include "ui/measure/symbol_images.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

namespace {

// Brings the dialog's controls in line with the records. setup_group_dlg is the entry point: it
// refills the group list on request, applies the enable flags, then hands over to show_group or
// show_no_group, depending on whether a group is current. Both of these refresh the shared
// s->raw_totals first and then pass it to set_raw_quantities, so the sums shown belong to the
// present selection. The order matters, as later steps overwrite labels and states set by earlier
// ones. Controls are found by name, and a list, button or picker that is not found is skipped or
// ends its own step.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Used for the default symbol picture while no group is current.
const rgb_color k_blue = {0, 0, 255};

// Fills the group list; false when a group could not be read.
bool refill_group_list(session_info* s, view* w, vector* v, wxWindow* dialog)
{
    auto* list = ui_control<wxListCtrl>(dialog, "measurement_groups");
    // False also ends the refresh in setup_group_dlg, just as an incomplete list does.
    if (!list)
        return false;
    trace(s, __LINE__, "refilling group list");
    list->DeleteAllItems();
    // One placeholder row stands in for the list while measuring temporarily or without a current
    // group, even if the sheet has groups. Once tmp_cleared is set, temporary measuring is
    // labelled "<None>" too.
    if (v->tmp_measure_mode || v->current_group_index < 0) {
        const char* text = v->tmp_measure_mode && !v->tmp_cleared ? "  <Temporary>" : "      <None>";
        long row = list->InsertItem(0, wxString());
        list->SetItem(row, 2, wxGetTranslation(text));
        // -1 cannot be a store index, so the placeholder is distinguishable from the group rows,
        // which carry theirs.
        list->SetItemData(row, -1);
        return true;
    }
    std::vector<group_dlg_group_row> rows;
    bool complete = group_dlg__group_rows(v, w->sheet_id, &rows);
    auto* icons = new wxImageList(15, 15, false, (int)rows.size());
    for (const group_dlg_group_row& row : rows) {
        // A symbol index of -1 asks for the plain colour swatch instead of a symbol.
        const wxImage* icon =
            symbol_list_icon(true, v, row.count_content ? row.symbol_index : -1, row.color);
        wxImage picture = icon ? *icon : wxImage(15, 15);
        // A white square takes the place of a missing icon. Skipping it would shift the images
        // after it, because each row uses its own position as its image index.
        if (!icon)
            picture.SetRGB(wxRect(0, 0, 15, 15), 255, 255, 255);
        icons->Add(wxBitmap(picture));
    }
    // AssignImageList gives the list ownership of `icons`, which is why nothing is deleted here.
    // SetImageList would leave that to the caller.
    list->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    long current = -1;
    for (size_t r = 0; r < rows.size(); r++) {
        // Column 0 holds just the icon; the texts start at column 1.
        long row = list->InsertItem((long)r, wxString(), (int)r);
        list->SetItem(row, 1, wxString::FromUTF8(rows[r].number.c_str()));
        list->SetItem(row, 2, wxString::FromUTF8(rows[r].name.c_str()));
        list->SetItem(row, 3, wxString::FromUTF8(rows[r].summary.c_str()));
        // The store index travels with the row, since on a sheet with only some of the groups it
        // differs from the row number.
        list->SetItemData(row, rows[r].data);
        if (rows[r].current) {
            list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            current = row;
        }
    }
    // Scrolling waits until all rows are in, so the position is worked out on the finished list.
    if (current >= 0)
        list->EnsureVisible(current);
    return complete;
}

void refresh_sheet_issues(vector* v, view* w, wxWindow* dialog)
{
    auto* button = ui_control<wxButton>(dialog, "sheet_issues");
    if (!button)
        return;
    // Stays 0 without a store, without a sheet or during temporary measuring, and 0 hides the
    // button.
    int issues = 0;
    if (meas_modify__current_store(v) && w->sheet_id != 0 && !v->tmp_measure_mode)
        issues = group_dlg__sheet_issues(v, w->sheet_id);
    if (issues > 0) {
        button->SetLabel(wxString::Format("%d Sheet Issues", issues));
        button->Show();
    } else {
        button->Hide();
    }
}

void apply_enables(session_info* s, vector* v, wxWindow* dialog)
{
    const bool has_group = v->current_group_index >= 0;
    // Basic mode plays the part of view-only, and tmp_cleared below that of the reference-shapes
    // flag. A current group in basic mode gives GROUP_STATE_B, which leaves just review and the
    // two copy buttons on among the controls driven by the table.
    const int state = group_dlg__state(has_group, v->basic_mode != 0, v->tmp_measure_mode != 0);
    const group_dlg_enables e = group_dlg__enables(state, v->tmp_cleared != 0);
    for (const char* name : {"create_area", "create_length", "create_count"})
        item_enable(dialog, name, e.create_main);
    for (const char* name : {"create_area_count", "create_length_count"})
        item_enable(dialog, name, e.create_counts);
    for (const char* name : {"ID_group_location", "ID_group_location_pd", "ID_group_work_type",
                             "ID_group_work_type_pd", "ID_line_width", "ID_group_delete",
                             "line_color", "ID_library", "ID_group_symbol"})
        item_enable(dialog, name, e.group_fields);
    item_enable(dialog, "ID_group_measure", e.measure);
    item_enable(dialog, "ID_review_group", e.review);
    for (const char* name : {"copy_area_count", "copy_length_count"})
        item_enable(dialog, name, e.copy_counts);
    // prod_rates is true only in GROUP_STATE_A, and the short-circuit keeps
    // group__set_default_prod_rates from being called in any other state.
    item_enable(dialog, "default_prod_rates",
                e.prod_rates && group__set_default_prod_rates(s, v, false, dialog));
    // Off after every refresh, whatever the state: show_group and show_no_group empty the item
    // list, and its selection goes with the rows.
    item_enable(dialog, "ID_item_edit", false);
}

} // namespace

void group_dlg_fill_raw_totals(session_info* s, vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    const int n = v->current_group_index;
    // Filled and copied only for a valid group index. Otherwise the sums in s->raw_totals stay as
    // they were, and just the get_raw_used call below runs.
    group_totals totals;
    if (n >= 0 && n < vector_saved__group_count(store)) {
        raw_used& r = s->raw_totals;
        r.measure_count = item_calc_group_totals(store, n, &totals);
        r.count_points = totals.count_points;
        r.area_shapes = totals.area_shapes;
        r.line_shapes = totals.line_shapes;
        r.length = totals.length;
        r.area = totals.area;
        util_strncpy(r.units, totals.units, sizeof r.units);
    }
    // Runs after the sums are stored, because it is handed the same record.
    get_raw_used(s, v, n, &s->raw_totals);
}

namespace {

void show_group(session_info* s, vector* v, wxWindow* dialog)
{
    trace(s, __LINE__, "setup_group_dlg");
    // Must come before set_raw_quantities, which is given the record filled here.
    group_dlg_fill_raw_totals(s, v);
    set_raw_quantities(s->log_path, v->basic_mode != 0, &s->raw_totals, dialog);
    measure_group group;
    // If the group cannot be read, the sums have already been passed on, while the attribute
    // fields, symbol and items keep their earlier content.
    if (!vector_saved__get_group(meas_modify__current_store(v), v->current_group_index, &group))
        return;
    item_set_text_quiet(dialog, "ID_group_location", wxString::FromUTF8(group.location));
    item_set_text_quiet(dialog, "ID_group_work_type", wxString::FromUTF8(group.work_type));
    // A non-empty variable name takes the place of the number in the width field, and the number
    // moves to the label. With variable "W" and width 4 the field shows "W" and the label starts
    // with " Value: 4 "; without a variable the field shows "4" and the label just the units.
    const bool has_variable = group.line_width_var[0] != 0;
    item_set_text_quiet(dialog, "ID_line_width",
                        has_variable ? wxString::FromUTF8(group.line_width_var)
                                     : wxString::Format(wxGetTranslation("%g"), group.line_width));
    // Replaces the scale's units that setup_group_dlg may have put in this label, so the group's
    // own units win.
    item_set_label(dialog, "raw_units",
                   wxString::FromUTF8(group_dlg__line_width_units(s, group.units, has_variable,
                                                                  group.line_width)
                                          .c_str()));
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "line_color"))
        picker->SetColour(wxColour(group.color.r, group.color.g, group.color.b, 255));
    wxString name;
    // `name` is filled while the picture is being fetched, so it is read only after this call. If
    // no picture could be set, the label is cleared so that the previous group's symbol name does
    // not linger.
    if (item_set_button_image(dialog, "ID_group_symbol",
                              symbol_image_from_store(v, group.symbol_index, group.color, 60, &name)))
        item_set_label(dialog, "creator_symbol_name", name);
    else
        item_set_label(dialog, "creator_symbol_name", wxString());
    if (auto* list = ui_control<wxListCtrl>(dialog, "ID_group_quantity_items")) {
        list->DeleteAllItems();
        group_dlg_fill_item_list(s, v, list);
    }
    item_enable(dialog, "ID_item_edit", false);
    // Done after the symbol picture has been set, because ID_group_symbol is among the buttons
    // fitted.
    group_dlg_fit_bitmaps(dialog);
    trace(s, __LINE__, "bottom setup_group_dlg");
}

void show_no_group(session_info* s, view* w, vector* v, wxWindow* dialog)
{
    item_enable(dialog, "default_prod_rates", false);
    // A reference, so the calls below write straight into the session's totals and replace the
    // sums of the group shown before.
    raw_used& r = s->raw_totals;
    group__temp_raw_totals(w->sheet_id, v, &r);
    // -1 tells it that there is no current group; the temporary totals are already in the record
    // by then.
    get_raw_used(s, v, -1, &r);
    set_raw_quantities(s->log_path, v->basic_mode != 0, &r, dialog);
    item_set_text_quiet(dialog, "ID_group_location", wxString());
    item_set_text_quiet(dialog, "ID_group_work_type", wxString());
    item_set_text_quiet(dialog, "ID_line_width", "0");
    // White stands for the absence of a group colour.
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "line_color"))
        picker->SetColour(wxColour(255, 255, 255, 255));
    if (auto* list = ui_control<wxListCtrl>(dialog, "ID_group_quantity_items")) {
        list->DeleteAllItems();
        // Filled even without a group, since group_dlg__item_rows can still give the temporary
        // items then.
        group_dlg_fill_item_list(s, v, list);
    }
    item_set_button_image(dialog, "ID_group_symbol", symbol_default_image(k_blue, 60));
    item_set_label(dialog, "creator_symbol_name", wxString());
    group_dlg_fit_bitmaps(dialog);
}

} // namespace

void group_dlg_show_count_rows(session_info* s, wxWindow* dialog)
{
    // The labels, texts and buttons of both count rows switch together. A control added to either
    // row belongs in this list, or it would stay visible beside hidden neighbours.
    for (const char* name : {"label_area_count", "txt_area_count", "create_area_count",
                             "copy_area_count", "label_length_count", "txt_length_count",
                             "create_length_count", "copy_length_count"})
        item_show(dialog, name, s->show_areas_count != 0);
    // Hiding a control does not move the others; the sizers close or open the gap only when laid
    // out again.
    if (dialog)
        dialog->Layout();
}

void group_dlg_fit_bitmaps(wxWindow* dialog)
{
    util_wx_fit_xrc_bitmap(1, "ID_close_groups", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_item_creator_help", dialog);
    util_wx_fit_xrc_bitmap(0, "ID_group_location_pd", dialog);
    util_wx_fit_xrc_bitmap(0, "ID_group_work_type_pd", dialog);
    util_wx_fit_xrc_bitmap(0, "ID_current_location_pd", dialog);
    util_wx_fit_xrc_bitmap(0, "ID_group_symbol", dialog);
}

void group_dlg_basic_mode_tips(const session_info* s, wxWindow* dialog)
{
    // Apart from the current-location controls and ID_mini_creator, these are controls that
    // apply_enables switches by state. A control added to its lists may need adding here too. A
    // null session counts as not being in basic mode.
    basic_mode_explain_greyed(
        dialog, s && s->basic_mode,
        {"ID_current_location", "ID_current_location_pd", "ID_mini_creator", "create_area",
         "create_length", "create_count", "create_area_count", "create_length_count",
         "ID_group_location", "ID_group_location_pd", "ID_group_work_type", "ID_group_work_type_pd",
         "ID_line_width", "ID_group_delete", "line_color", "ID_library", "ID_group_symbol",
         "ID_group_measure", "ID_review_group", "copy_area_count", "copy_length_count"});
}

void setup_group_dlg(session_info* s, frame_info*, view* w, vector* v, bool refill_list,
                     wxWindow* dialog)
{
    // Without these the dialog is left untouched. The view is not among the tests, so the caller
    // has to supply one: its sheet_id is read below.
    if (!s || !v || !dialog || !meas_modify__current_store(v))
        return;
    trace(s, __LINE__,
          refill_list ? "top of setup_group, refill_list == true"
                      : "top of setup_group, refill_list == false");
    if (auto* items = ui_control<wxListCtrl>(dialog, "ID_group_quantity_items")) {
        wxListItem column;
        // With only the text in the mask, the column keeps its width and alignment. The caption
        // follows labor_unit_first, the option by which item_row chooses the number, so the two
        // must change together.
        column.SetMask(wxLIST_MASK_TEXT);
        column.SetText(wxGetTranslation(s->labor_unit_first ? "Labor" : "Prod."));
        items->SetColumn(3, column);
    }
    item_enable(dialog, "ID_vars", group__uses_variables(v));
    if (refill_list) {
        // A group that cannot be read stops the refresh there.
        if (!refill_group_list(s, w, v, dialog))
            return;
        // The count is refreshed only along with the list; a call with refill_list false leaves
        // the button as it was.
        refresh_sheet_issues(v, w, dialog);
    }
    auto* groups = ui_control<wxListCtrl>(dialog, "measurement_groups");
    // Placed after the refill because it reads the number of rows. An empty current location also
    // keeps the button off, as there is nothing to apply.
    item_enable(dialog, "ID_location_apply",
                groups && groups->GetItemCount() > 0 && v->current_location[0] != 0);
    char units[52];
    // The label changes only if the scale has units. This text lasts while no group is current;
    // show_group writes its own.
    if (meas_modify__scale_units(v, v->current_phase, w->sheet_id, units, sizeof units) &&
        units[0])
        item_set_label(dialog, "raw_units", wxString::FromUTF8(units));
    // Precedes the two show functions, which switch single controls off afterwards. Run later, it
    // could turn default_prod_rates back on.
    apply_enables(s, v, dialog);
    if (v->current_group_index < 0)
        show_no_group(s, w, v, dialog);
    else
        show_group(s, v, dialog);
    group_dlg_basic_mode_tips(s, dialog);
    // Labels, pictures and the visibility of the issues button may have changed above, so the
    // sizers are run once at the end.
    dialog->Layout();
}
