// Create Item's labour rows: the same labour shown as a labour unit and as
// a production rate, in hours or minutes, kept in step as the user types;
// the labour preview; the company rate of a shared entry's item number; and
// the offer of a production rate to the other items of an item number.
// The item always holds hours per unit.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"
#include "ui/library/library_item_numbers.h"
#include "volume/kds_library.h"

#include <cstring>
#include <strings.h>

namespace {

// True when the labour unit sits in the top row and the production rate below it. Basic mode
// overrides the preference, so there the rate is on top. Captions, field values and typed text all
// take the row order from here, which keeps them in agreement.
bool labor_on_top(const ::session_info* s)
{
    return s->labor_unit_first && !s->basic_mode;
}

// Only for such an entry do the library and company rates matter: it gates the Save Labor Unit
// button in row_typed and the rate's origin in the preview.
bool shared_global(const ::session_info* s)
{
    return s->create_item_mode == CREATE_MODE_SHARED_ENTRY && s->create_item.global;
}

// Typing in one row: the other row follows, the Save Labor Unit button and
// the preview with it.
void row_typed(::session_info* s, wxWindow* dialog, bool top)
{
    const char* typed = top ? "labor_unit_top" : "labor_unit_bot";
    const char* other = top ? "labor_unit_bot" : "labor_unit_top";
    // Turns a row position into a meaning. With the rate on top, typing in the top row compares
    // true with false and gives a rate, while typing in the bottom row compares false with false
    // and gives a labour unit.
    const bool typed_is_labor = top == labor_on_top(s);
    std::string text = item_text(dialog, typed);
    double hours = group_item__labor_from_row(text, typed_is_labor, s->labor_minutes != 0);
    // The other row shows the reciprocal of the typed number (0 when it is
    // not one), in the unit shown.
    char reciprocal[64];
    // The fixed flags take the number as typed, with no rate or minutes conversion, so one call
    // serves both directions: 0.25 puts 4 in the other row, and 4 puts 0.25.
    group__format_reciprocal(group_item__labor_from_row(text, true, false), reciprocal,
                             sizeof reciprocal);
    item_set_text_quiet(dialog, other, wxString::FromUTF8(reciprocal));
    // company_labor is 0 when the company has no rate, so an entry of 0 then leaves the button
    // disabled too.
    if (shared_global(s))
        item_enable(dialog, "ID_save_labor", hours != s->company_labor);
    // The typed hours are passed separately because typing does not write them to the working
    // item; item->labor_unit may still hold the earlier value.
    group_item__update_labor_preview(s, &s->create_item, hours, dialog);
}

// The rows are read while labor_minutes still describes their text, and only then does the flag
// change. Flipping it first would take 30 typed as minutes for 30 hours. If the read fails, the
// unit, captions and fields stay as they were.
void switch_unit(KendavorFrame* frame, bool minutes)
{
    ::session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_CreateItem;
    if (!group_item__read_dlg(s, &s->create_item, true, dialog))
        return;
    s->labor_minutes = minutes ? 1 : 0;
    group_item__set_labor_labels(s, dialog);
    group_item__set_labor_fields(s, s->create_item.labor_unit, dialog);
}

} // namespace

void group_item__set_labor_labels(::session_info* s, wxWindow* dialog)
{
    std::string top, bottom;
    group_item__labor_captions(s->labor_minutes != 0, labor_on_top(s), &top, &bottom);
    item_set_label(dialog, "labor_top_label2", wxString::FromUTF8(top.c_str()));
    item_set_label(dialog, "labor_bot_label2", wxString::FromUTF8(bottom.c_str()));
}

// Takes hours per unit whatever unit is shown, and changes only the two fields, never the item.
void group_item__set_labor_fields(::session_info* s, double labor_unit, wxWindow* dialog)
{
    std::string labor, rate;
    group_item__labor_texts(labor_unit, s->labor_minutes != 0, &labor, &rate);
    const bool top = labor_on_top(s);
    item_set_text_quiet(dialog, "labor_unit_top", wxString::FromUTF8((top ? labor : rate).c_str()));
    item_set_text_quiet(dialog, "labor_unit_bot", wxString::FromUTF8((top ? rate : labor).c_str()));
}

// For an item of a group the preview is total labour: 0.25 hours per unit with a formula value of
// 30 shows 7.5 hours, and zero or less clears it. For a global shared entry it names where the
// rate comes from. Other library entries keep their label untouched.
void group_item__update_labor_preview(::session_info* s, const measure_item* item,
                                      double labor_unit, wxWindow* dialog)
{
    if (group_item__item_mode(s->create_item_mode)) {
        wxString text;
        if (labor_unit > 0)
            text = wxString::Format(wxGetTranslation("Item Labor: %.1f hours"),
                                    labor_unit * group_item__formula_value(item));
        item_set_label(dialog, "labor_preview", text);
        return;
    }
    if (!shared_global(s))
        return;
    // Zero is tested first because a missing company rate is also stored as 0. Library comes
    // before company, so a rate equal to both reads "Library Labor". With library 0.5 and company
    // 0.4, a rate of 0.3 reads "New Labor".
    const char* text = "";
    if (labor_unit == 0)
        text = "";
    else if (labor_unit == s->library_labor)
        text = "Library Labor";
    else if (labor_unit == s->company_labor)
        text = "Company Labor";
    else
        text = "New Labor";
    item_set_label(dialog, "labor_preview", text[0] ? wxGetTranslation(text) : wxString());
}

// Reloads the rate to show for the working item, replacing whatever labour it held. A server rate
// of 0.4 goes into both the item and company_labor; with 0, or a blank item number, which sends no
// request, the item falls back to library_labor. company_labor must be set before the preview,
// which compares against it.
void group_item__update_save_labor(::session_info* s, wxWindow* dialog)
{
    measure_item* item = &s->create_item;
    double company = item->item_num[0]
                         ? library__labor_from_server(s, item->item_num, wxGetTopLevelParent(dialog))
                         : 0;
    if (company != 0) {
        item->labor_unit = company;
        s->company_labor = company;
    } else {
        item->labor_unit = s->library_labor;
        s->company_labor = 0;
    }
    group_item__set_labor_fields(s, item->labor_unit, dialog);
    item_enable(dialog, "ID_save_labor", false);
    group_item__update_labor_preview(s, item, item->labor_unit, dialog);
}

// Items that already have labour are never changed, and nothing is asked when no item matches.
// other_items alters only the wording; it excludes nothing from the count. item_num should not be
// blank, since it would match every unlaboured item with a blank number; OnCreateItem_SaveLabor
// turns blanks away first.
void group_item__offer_prod_rate_to_like_items(::session_info* s, frame_info* f, ::view*,
                                               ::vector* v, const char* item_num,
                                               double labor_unit, bool other_items,
                                               wxWindow* parent)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !item_num)
        return;
    // Shared by the counting and the saving pass, so the question's number and the items updated
    // follow the same rule.
    auto like = [&](const measure_item& item) {
        return item.labor_unit <= 0 && strcasecmp(item.item_num, item_num) == 0;
    };
    int count = 0;
    for (int i = 0; i < store->item_count; i++)
        if (like(store->items[i]))
            count++;
    if (count == 0)
        return;
    wxString question;
    if (count == 1)
        question = wxGetTranslation(other_items ? "Would you like to save the Production Rate to "
                                                  "one other Item with the same Item #"
                                                : "Would you like to save the Production Rate to "
                                                  "one Item with the same Item #");
    else
        question = wxString::Format(
            wxGetTranslation(other_items ? "Would you like to save the Production Rate to %d "
                                           "other Items with the same Item #"
                                         : "Would you like to save the Production Rate to %d "
                                           "Items with the same Item #"),
            count);
    if (MessageBox_replace(question.utf8_str(), item_tr("Kendavor").c_str(),
                           MB_YES_NO | MB_ICON_QUESTION, parent) != MB_YES)
        return;
    for (int i = 0; i < store->item_count; i++) {
        if (!like(store->items[i]))
            continue;
        // The change is made on a copy and handed to group__update_item with its group and index,
        // rather than written into the store's array here.
        measure_item item;
        if (!vector_saved__get_item(store, i, &item))
            continue;
        item.labor_unit = labor_unit;
        // Matches can lie in any group of the store, so each item's own group and sheet are looked
        // up instead of using the current group.
        int group = vector_saved__find_group(store, item.group_id);
        group__update_item(s, f, v, &item, group, i, vector_saved__group_sheet_id(store, group),
                           parent);
    }
}

void KendavorFrame::OnCreateItem_Hours(wxCommandEvent&)
{
    switch_unit(this, false);
}

void KendavorFrame::OnCreateItem_Minutes(wxCommandEvent&)
{
    switch_unit(this, true);
}

void KendavorFrame::OnCreateItem_LaborTopChanged(wxCommandEvent&)
{
    row_typed(&session_info, DLG_CreateItem, true);
}

void KendavorFrame::OnCreateItem_LaborBotChanged(wxCommandEvent&)
{
    row_typed(&session_info, DLG_CreateItem, false);
}

void KendavorFrame::OnCreateItem_SaveLabor(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE, "OnCreateItem_SaveLabor", nullptr);
    measure_item* item = &s->create_item;
    // Brings the typed rate into item->labor_unit, which the request below sends.
    if (!group_item__read_dlg(s, item, true, DLG_CreateItem))
        return;
    if (!item->item_num[0]) {
        MessageBox_replace("Production Rates/Labor Units on external library entries\nare saved "
                           "for your company by Item #. Item # is blank.",
                           item_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                           DLG_CreateItem);
        return;
    }
    // The server's reply is shown by the request; a failure shows nothing,
    // and the fetch below then finds the old rate or none.
    kds_set_labor_unit(s, item->item_num, item->labor_unit, DLG_CreateItem);
    if (item->global)
        group_item__update_save_labor(s, DLG_CreateItem);
    // For a global entry the fetch above may have replaced item->labor_unit, so the rate offered
    // is the one now shown in the dialog.
    group_item__offer_prod_rate_to_like_items(s, &frame_info, &view, &vector, item->item_num,
                                              item->labor_unit, false, DLG_CreateItem);
}
