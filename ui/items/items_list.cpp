// The Item Summary's list control: columns and rows (items_list.h).
#include "ui/items/items_list.h"

#include "core/records/session_info.h"
#include "core/records/summary_row.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_item_formula.h"
#include "ui/items/items_rows.h"
#include "ui/measure/symbol_images.h"
#include "volume/loaded_sheets.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

namespace {

enum { ICON_SIDE = 15 };

const double SHARED_WIDTH = 0.3686;

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, nullptr);
}

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// The row's icon: its symbol in its colour (from the store of the row's
// phase, whose symbol list its index belongs to), or a swatch.
const wxImage* row_icon(vector* v, const summary_row& row)
{
    // The lookup borrows current_phase, so it must be put back before returning: current_group_row
    // later compares the rows' phases with it.
    const int kept = v->current_phase;
    if (row.symbol_index >= 0 && v->phase_stores && row.phase_index >= 0 &&
        row.phase_index < 12 && v->phase_stores[row.phase_index])
        v->current_phase = row.phase_index;
    const wxImage* icon = symbol_list_icon(true, v, row.symbol_index, row.color);
    v->current_phase = kept;
    return icon;
}

void set_icons(session_info* s, vector* v, wxGenericListCtrl* list)
{
    // Temporary rows are inserted with image -1, so they need no image list.
    if (v->tmp_measure_mode) {
        list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        return;
    }
    // Row k shows image k, so each row must add exactly one image, even when it has no valid icon.
    // Such a row repeats `last`, the picture of the nearest earlier row that had one, or the white
    // square if there was none. Skipping it would shift the icons of all later rows.
    auto* images = new wxImageList(ICON_SIDE, ICON_SIDE, true, s->summary_row_count);
    wxBitmap last(ICON_SIDE, ICON_SIDE);
    {
        wxImage blank(ICON_SIDE, ICON_SIDE);
        blank.SetRGB(wxRect(0, 0, ICON_SIDE, ICON_SIDE), 255, 255, 255);
        last = wxBitmap(blank);
    }
    for (int k = 0; k < s->summary_row_count; k++) {
        const wxImage* icon = row_icon(v, s->summary_rows[k]);
        if (icon && icon->IsOk())
            last = wxBitmap(*icon);
        images->Add(last);
    }
    // AssignImageList hands the images to the control, which deletes them; they must not be
    // deleted here.
    list->AssignImageList(images, wxIMAGE_LIST_SMALL);
}

wxString labor_text(const session_info* s, double labor_unit)
{
    if (labor_unit == 0)
        return wxString();
    // The same flag picks the column title "Labor" or "Prod." in items__setup_columns, so the two
    // must change together. A labour unit of 0 has no reciprocal and was already answered with an
    // empty text.
    if (s->labor_unit_first)
        return wxString::Format("%g", labor_unit);
    char rate[64];
    group__format_reciprocal(labor_unit, rate, sizeof rate);
    return utf8(rate);
}

wxString quantity_text(const session_info* s, const summary_row& row)
{
    // The unit name is replaced in a local copy, so the row keeps its stored unit.
    char units[sizeof row.units];
    util_strncpy(units, row.units, sizeof units);
    vector_aux__custom_unit_name(s, units, sizeof units);
    return utf8(row.quantity) + wxGetTranslation(" ") + utf8(units);
}

// The cells of row k.
void fill_row(session_info* s, const frame_info* f, const vector* v, wxGenericListCtrl* list,
              const items_columns& c, long k, const wxColour& band, int* band_counter,
              int* last_group)
{
    const summary_row& row = s->summary_rows[k];
    // Temporary rows carry the session's combine-by too and may look like full-list rows, but they
    // have no sheet, group or phase to show; hence the second test.
    const bool full = row.combine_by == ITEMS_FULL_LIST && !v->tmp_measure_mode;
    if (full) {
        if (const sheet_record* sheet = volume_sheet__loaded_sheet(s, f, row.sheet_index))
            list->SetItem(k, 1, utf8(sheet->description));
        // The counter starts at -1 and rises whenever the group differs from the row before.
        // Groups 5, 5, 7, 9 give 0, 0, 1, 2, so only the row of group 7 is tinted. After sorting,
        // a group whose rows are apart gets a new band each time.
        if (row.group_index != *last_group) {
            ++*band_counter;
            *last_group = row.group_index;
        }
        if (*band_counter % 2 == 1)
            list->SetItemBackgroundColour(k, band);
    }
    // A combined row fills only the place columns it was combined by, as its items may differ in
    // the others. An index of -1 means the column is hidden.
    const int combine = row.combine_by;
    if (c.phase >= 0 && full)
        list->SetItem(k, c.phase, utf8(row.phase_name));
    if (c.location >= 0 && (full || combine == ITEMS_COMBINE_DESC_LOC ||
                            combine == ITEMS_COMBINE_LOC || combine == ITEMS_COMBINE_LOC_WORK))
        list->SetItem(k, c.location, utf8(row.location));
    if (c.work_type >= 0 && (full || combine == ITEMS_COMBINE_WORK_TYPE ||
                             combine == ITEMS_COMBINE_LOC_WORK))
        list->SetItem(k, c.work_type, utf8(row.work_type));
    // A row for a group without items ends here; otherwise its quantity cell would get the blank
    // that joins number and unit.
    if (full && row.item_index == -1)
        return;
    list->SetItem(k, c.item_num, utf8(row.item_num));
    list->SetItem(k, c.description, utf8(row.description));
    list->SetItem(k, c.quantity, quantity_text(s, row));
    if (row.labor_unit != 0)
        list->SetItem(k, c.labor, labor_text(s, row.labor_unit));
    // Only full-list rows are given a percentage, so the column stays empty for combined and
    // temporary rows.
    if (row.comp_pct[0])
        list->SetItem(k, c.comp, utf8(row.comp_pct) + "%");
}

// The first row of the current group: in the full list a row of the shown
// phase with the group's index, in a combined list the row of index 0
// (combined rows name no group).
long current_group_row(const session_info* s, const vector* v)
{
    if (v->current_group_index == -1)
        return -1;
    for (long k = 0; k < s->summary_row_count; k++) {
        const summary_row& row = s->summary_rows[k];
        // Group indexes count within one phase's store, so group 3 can exist in several phases;
        // the phase test picks the one being shown.
        bool full = row.combine_by == ITEMS_FULL_LIST && !v->tmp_measure_mode;
        if (row.group_index == v->current_group_index &&
            (!full || row.phase_index == v->current_phase))
            return k;
    }
    return -1;
}

} // namespace

items_columns items__columns(const session_info* s)
{
    items_columns c{};
    // Columns 0 and 1 are fixed. With only Location shown, it gets 2, Item # 3, Description 4,
    // Quantity 5, labour 6, Comp. 7, and count is 8. The order must match the table in
    // items__setup_columns, which has to run again after a display setting changes and before rows
    // are filled.
    int next = 2;
    c.phase = s->summary_show_phase ? next++ : -1;
    c.location = s->summary_show_location ? next++ : -1;
    c.work_type = s->summary_show_work_type ? next++ : -1;
    c.item_num = next++;
    c.description = next++;
    c.quantity = next++;
    c.labor = next++;
    c.comp = next++;
    c.count = next;
    return c;
}

void items__column_shares(int shown, double* sheet, double* each_optional)
{
    // Each entry shares out the same width: with two optional columns, 0.1382 + 2 * 0.1152 =
    // 0.3686. Changing one share means adjusting the other in that entry.
    static const double sheet_share[4] = {SHARED_WIDTH, 0.1843, 0.1382, 0.1152};
    static const double optional_share[4] = {0, 0.1843, 0.1152, 0.0845};
    if (shown < 0)
        shown = 0;
    if (shown > 3)
        shown = 3;
    *sheet = sheet_share[shown];
    *each_optional = optional_share[shown];
}

void items__setup_columns(session_info* s, wxGenericListCtrl* list)
{
    trace(s, __LINE__, "items__setup_columns");
    if (!list)
        return;
    const int width = list->GetClientSize().GetWidth();
    // Deleting from the right keeps the remaining indexes valid, and stopping at 1 spares the icon
    // column.
    for (int column = list->GetColumnCount() - 1; column >= 1; column--)
        list->DeleteColumn(column);
    // Inserted only into a list without columns, so later calls leave its width as it is.
    if (list->GetColumnCount() == 0)
        list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, (int)(width * 0.024));
    const int shown = (s->summary_show_phase ? 1 : 0) + (s->summary_show_location ? 1 : 0) +
                      (s->summary_show_work_type ? 1 : 0);
    double sheet = 0, optional = 0;
    items__column_shares(shown, &sheet, &optional);
    // The shares and the icon column's 0.024 add up to about 0.9765, which leaves a little of the
    // client width free.
    struct column {
        bool shown;
        const char* title;
        double share;
    } columns[] = {
        {true, "Sheet", sheet},
        {s->summary_show_phase != 0, "Phase", optional},
        {s->summary_show_location != 0, "Location", optional},
        {s->summary_show_work_type != 0, "Work Type", optional},
        {true, "Item #", 0.0952},
        {true, "Description", 0.2839},
        {true, "Quantity", 0.0998},
        {true, s->labor_unit_first ? "Labor" : "Prod.", 0.0553},
        {true, "Comp.", 0.0497},
    };
    // Advances only for shown columns, so hidden ones leave no gap in the numbering.
    int at = 1;
    for (const column& c : columns)
        if (c.shown)
            list->InsertColumn(at++, wxGetTranslation(c.title), wxLIST_FORMAT_LEFT,
                               (int)(width * c.share));
}

void items__build_list(session_info* s, frame_info* f, vector* v, wxGenericListCtrl* list,
                       bool* has_unnumbered)
{
    trace(s, __LINE__, "items__build_list, top");
    // Rows gathered before a failure stay in the session and are still listed. The rows are
    // collected even when `list` is null.
    if (!items__collect_rows(s, f, v, has_unnumbered))
        trace(s, __LINE__, "items__build_list: a store record could not be read");
    if (!list)
        return;
    list->Freeze();
    list->DeleteAllItems();
    const wxColour band = s->dark_background ? wxColour(60, 60, 60) : wxColour(230, 230, 230);
    // The icons are built from the rows just collected and set before the items that refer to them
    // by index.
    set_icons(s, v, list);
    const items_columns columns = items__columns(s);
    int band_counter = -1, last_group = -1;
    for (long k = 0; k < s->summary_row_count; k++) {
        list->InsertItem(k, wxString(), v->tmp_measure_mode ? -1 : (int)k);
        fill_row(s, f, v, list, columns, k, band, &band_counter, &last_group);
    }
    list->Thaw();
    long selected = current_group_row(s, v);
    if (selected >= 0) {
        list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Scrolls to ten rows past the selection so that rows after it come into view, but not
        // beyond the last: of 50 rows, selecting 20 shows 30 and selecting 45 shows 49.
        long shown = selected + 10 < s->summary_row_count ? selected + 10 : s->summary_row_count - 1;
        list->EnsureVisible(shown);
    }
    trace(s, __LINE__, "items__build_list, bottom");
}
