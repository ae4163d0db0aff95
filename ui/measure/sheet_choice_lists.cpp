// The volume and sheet lists shared by the link and compare dialogs.
#include "ui/measure/sheet_choice_lists.h"

#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "imaging/wx/view_regen_wx.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/measure/annot_link_rules.h"
#include "volume/volume_aux.h"

#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>

// One static object, made on the first call, serves both dialogs. sheet_choice_fill puts a
// volume's sheets into it and sheet_choice_preview later draws from that same table, so a fill for
// one list also changes what the other would read.
sheet_choice& sheet_choice_state()
{
    static sheet_choice state;
    return state;
}

void sheet_choice_forget()
{
    // Clearing the pointer and count after the free lets this be called twice and leaves an empty
    // table for the next fill. The filter and with_marks stay as they are.
    sheet_choice& c = sheet_choice_state();
    free(c.sheets);
    c.sheets = nullptr;
    c.count = 0;
    c.volume_index = -1;
}

int sheet_choice_load_volumes(KendavorFrame* frame, wxListCtrl* list, bool plans_only,
                              wxWindow* parent)
{
    frame_info& f = frame->frame_info;
    // The list selects the row of list_volume_id: here the loaded volume,
    // without changing what Select Sheet remembers.
    const int remembered = f.list_volume_id;
    f.list_volume_id = f.volume_id;
    sheet_choice_state().filling = true;
    int selected = -1;
    const bool ok = m_load_volume_list(&frame->session_info, &f, &frame->view, &frame->vector,
                                       plans_only ? 1 : 0, &selected, list, parent);
    sheet_choice_state().filling = false;
    // Put back before the result is looked at, so a failed load also leaves the remembered volume
    // unchanged.
    f.list_volume_id = remembered;
    return ok ? selected : -2;
}

void sheet_choice_fill(KendavorFrame* frame, int volume_index, wxListCtrl* list,
                       const std::string& current_suffix, wxWindow* parent)
{
    frame_info& f = frame->frame_info;
    sheet_choice& c = sheet_choice_state();
    // The list is emptied and the listed volume forgotten before the index is checked, so a bad
    // index leaves an empty list and volume_index -1. The sheet table itself is not touched on
    // that path.
    list->DeleteAllItems();
    c.volume_index = -1;
    if (volume_index < 0 || !f.tmp_volumes || volume_index >= f.tmp_volume_ct)
        return;
    const volume_record& volume = f.tmp_volumes[volume_index];
    volume_aux__load_sheets_for_kd_volume(&frame->session_info, &f, volume_index, &c.sheets,
                                          &c.count, 1, parent);
    // The marks go into the table before link_sheet_rows reads it; the other way round the rows
    // would show the state before marking.
    meas_write__mark_sheets(&frame->session_info, &frame->vector, volume.volume_id, c.count,
                            c.sheets, 0);
    // For a volume other than the loaded one -1 is passed as the current sheet, so a sheet that
    // merely has the same index there does not get the suffix.
    const bool loaded = volume_index == f.volume_index;
    const std::vector<link_sheet_row> rows =
        link_sheet_rows(c.sheets, c.count, c.filter.c_str(), c.with_marks,
                        frame->vector.current_phase, loaded ? frame->view.sheet_index : -1,
                        current_suffix);
    for (const link_sheet_row& r : rows) {
        const long row = list->InsertItem(list->GetItemCount(),
                                          r.mark.empty() ? wxString() : wxGetTranslation("*"));
        list->SetItem(row, 1, wxString::FromUTF8(r.name.c_str()));
        // The row carries the sheet's index as item data, because row numbers no longer match the
        // table once the filter leaves sheets out.
        list->SetItemData(row, r.index);
    }
    c.volume_index = volume_index;
}

long sheet_choice_selected_data(wxListCtrl* list)
{
    const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    return row < 0 ? -1 : (long)list->GetItemData(row);
}

bool sheet_choice_select_data(wxListCtrl* list, long data)
{
    // The old selection goes first, so a result of false leaves no row selected.
    sheet_choice_select_none(list);
    for (long row = 0; list && row < list->GetItemCount(); row++) {
        if ((long)list->GetItemData(row) != data)
            continue;
        sheet_choice_state().filling = true;
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        sheet_choice_state().filling = false;
        list->EnsureVisible(row);
        return true;
    }
    return false;
}

void sheet_choice_select_none(wxListCtrl* list)
{
    // The flag ends as false whatever it was before, so a caller that needs it raised must set it
    // after this call, as sheet_choice_select_data does.
    sheet_choice_state().filling = true;
    for (long row = 0; list && row < list->GetItemCount(); row++)
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    sheet_choice_state().filling = false;
}

bool sheet_choice_is_current(KendavorFrame* frame, int volume_index, int sheet_index)
{
    // A sheet index counts within its volume, so both indexes must match.
    return volume_index == frame->frame_info.volume_index &&
           sheet_index == frame->view.sheet_index;
}

void sheet_choice_grey(wxStaticBitmap* preview, geom_point size)
{
    if (!preview || size.x < 1 || size.y < 1)
        return;
    // The false skips clearing the new image, since SetRGB then paints every pixel.
    wxImage grey(size.x, size.y, false);
    grey.SetRGB(wxRect(0, 0, size.x, size.y), 94, 94, 94);
    preview->SetBitmap(wxBitmap(grey));
}

// The sheet table belongs to the volume sheet_choice_fill listed last, so `volume_index` must be
// that volume: its id comes from tmp_volumes while the sheet comes from the table. When rendering
// fails, the picture already in `preview` stays, and the caller can put the grey one there.
bool sheet_choice_preview(KendavorFrame* frame, int volume_index, int sheet_index,
                          geom_point size, wxStaticBitmap* preview, wxWindow* parent)
{
    frame_info& f = frame->frame_info;
    sheet_choice& c = sheet_choice_state();
    if (!preview || volume_index < 0 || !f.tmp_volumes || volume_index >= f.tmp_volume_ct)
        return false;
    wxImage image = image_render_sheet_preview(
        &frame->session_info, &f, &frame->view, &frame->vector, volume_index,
        f.tmp_volumes[volume_index].volume_id, c.sheets, c.count, sheet_index, size.x, size.y,
        true, parent);
    if (!image.IsOk())
        return false;
    preview->SetBitmap(wxBitmap(image));
    return true;
}
