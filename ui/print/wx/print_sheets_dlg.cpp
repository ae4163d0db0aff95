// The Print Multiple Sheets dialog: the filtered list of the volume's
// sheets and phases, the scale of the run, and the run itself, one page per
// selected row in one job.
#include "ui/print/wx/print_dialogs.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "core/bridge_message_box.h"
#include "core/bridge_translate.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/measure/measure_frame.h"
#include "ui/print/print_dialog_rules.h"
#include "ui/print/print_fit.h"
#include "ui/print/print_printers.h"
#include "ui/print/wx/print_page.h"
#include "volume/loaded_sheets.h"
#include "volume/projects_aux.h"
#include "volume/volume_sheet_set.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Looks a control up by name inside the dialog. The result may be null, and the callers test for
// that.
template <class T>
T* sheets_control(KendavorFrame* frame, const char* name)
{
    return ui_find<T>(frame->DLG_PrintSheets, name, nullptr);
}

KendavorGenericList* sheets_list(KendavorFrame* frame)
{
    return sheets_control<KendavorGenericList>(frame, "ID_print_sheets_list");
}

void enable_now(KendavorFrame* frame, bool on)
{
    if (auto* now = sheets_control<wxButton>(frame, "ID_print_sheets_now"))
        now->Enable(on);
}

// A missing list counts as nothing selected, which keeps the print button disabled.
bool any_selected(KendavorFrame* frame)
{
    KendavorGenericList* list = sheets_list(frame);
    return list && list->GetSelectedItemCount() > 0;
}

bool is_kdv(KendavorFrame* frame)
{
    return frame->session_info.kdv_loaded > 0;
}

// Gathers plain data for print_sheet_rows, which decides the rows to show without touching the
// window or the session.
print_sheet_list_input list_input(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    print_sheet_list_input in;
    // Limits the phases to 1 to 12: a count of 0 gives 1, 5 stays 5, and 20 gives 12. With a count
    // of 0 the marks of one phase are still read below, but no phase name is added.
    int phases = s->phase_count > 0 ? (s->phase_count < 12 ? s->phase_count : 12) : 1;
    for (int p = 0; s->phase_count > 0 && p < phases; ++p)
        in.phase_names.push_back(s->phases[p].name);
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(s, f, &count);
    for (int k = 0; k < count; ++k) {
        print_sheet_entry entry;
        entry.description = sheets[k].description;
        // One flag per phase, in the same order as phase_names, so both can be read with the same
        // index.
        for (int p = 0; p < phases; ++p)
            entry.phase_has_meas.push_back(sheets[k].phase_marks[p][1] != 0);
        in.sheets.push_back(entry);
    }
    in.filter = f->print_sheet_filter;
    in.only_with_meas = f->print_sheet_filter_meas != 0;
    in.kdv = is_kdv(frame);
    in.current_sheet = frame->view.sheet_index;
    in.current_phase = frame->vector.current_phase;
    return in;
}

// The map comes from calloc in m_print_fill_sheets, hence free. Pointer and count are reset
// together, so calling this again does no harm.
void release_row_map(frame_info* f)
{
    std::free(f->print_row_map);
    f->print_row_map = nullptr;
    f->print_row_count = 0;
}

// The run over the selected rows, one page each, then the sheet of before.
void print_selected(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    print_info* info = f->print_ctx;
    KendavorGenericList* list = sheets_list(frame);
    if (!info || !list)
        return;
    // The scale of the run is remembered here and put back before each page, so that what fitting
    // one sheet leaves in info does not carry over to the next.
    int32_t choice = info->scale_choice;
    double scale = info->scale;
    // A scale choice without a scale cannot be applied, so the run uses choice 0 instead.
    if (choice != 0 && scale == 0)
        choice = 0;
    // Read before the loop, which changes both the sheet and the phase, so that the end of the run
    // can return to them.
    const int32_t before_sheet = frame->view.sheet_index;
    const int32_t before_phase = frame->vector.current_phase;
    print_trace(frame, __LINE__, "calling vector_measure_off");
    measure_off(frame);
    info->include_view = 0;
    // The selected rows are collected before the first page, so a change of selection during the
    // run does not alter what is printed.
    std::vector<long> rows;
    for (long k = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); k >= 0;
         k = list->GetNextItem(k, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(k);
    for (long row : rows) {
        // The item data holds only the sheet. When a row map exists it supplies the phase too and
        // takes precedence; without one the phase is 0.
        int32_t sheet = int32_t(list->GetItemData(row));
        int32_t phase = 0;
        if (f->print_row_map && row < f->print_row_count) {
            sheet = f->print_row_map[row].sheet;
            phase = f->print_row_map[row].phase;
        }
        // A negative phase in the map stands for the phase the vector holds at this moment.
        if (phase < 0)
            phase = frame->vector.current_phase;
        // A sheet that does not load must not print the sheet shown before
        // it under its name: that page is skipped and named.
        if (volume_sheet__set(s, 0, f, &frame->view, &frame->vector, sheet, phase, nullptr) != 1 ||
            frame->view.sheet_index != sheet || !print_has_sheet(frame)) {
            // The record may be missing for the same reason the sheet did not load, so the name
            // falls back to an empty string.
            const sheet_record* record = volume_sheet__loaded_sheet(s, f, sheet);
            const char* name = record ? record->description : "";
            std::string text = std::string(bridge_translate("Error - could not load sheet ")) +
                               name + bridge_translate(", it was not printed.");
            print_message(s->organizer_mode, text.c_str(), frame);
            info->keep_settings = 0;
            continue;
        }
        print_trace(frame, __LINE__, "calling wxSafeYield");
        // Lets waiting window events such as repaints run between pages while user input is
        // disabled. The second argument avoids an error when a yield is already in progress.
        wxSafeYield(nullptr, true);
        print_trace(frame, __LINE__, "back from wxSafeYield");
        info->scale_choice = choice;
        info->scale = scale;
        print_fit_sheet(info, &frame->view);
        // False means the job cannot go on, so the remaining rows are dropped. The sheet of before
        // is still restored below.
        if (!print_sheet(s, f, &frame->view, &frame->vector, frame))
            break;
    }
    // A negative index means no sheet was shown before the run, so there is nothing to go back to.
    if (before_sheet >= 0)
        volume_sheet__set(s, 0, f, &frame->view, &frame->vector, before_sheet, before_phase,
                          nullptr);
    // The sheet of before comes back with no annotation redraw pending.
    f->busy_cursor_on = 0;
    f->annot_cursor = 0;
}

}  // namespace

// Rebuilds the rows and the row map together, since print_selected looks the map up by row number.
// The old map is released first, so no early step can leave it beside a new list.
void m_print_fill_sheets(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    KendavorGenericList* list = sheets_list(frame);
    if (!list)
        return;
    list->DeleteAllItems();
    release_row_map(f);
    // This has to come before list_input, which reads the phase marks of the sheets.
    if (!is_kdv(frame) && f->volume_id >= 0) {
        vector__save_to_server(s, f, &frame->vector, false, nullptr);
        meas_write__mark_sheets(s, &frame->vector, f->volume_id, f->sheet_ct, f->sheets, 1);
    }
    std::vector<print_sheet_row> rows = print_sheet_rows(list_input(frame));
    // Only a volume with several phases needs the map. If the allocation fails, the pointer stays
    // null and the count 0, and print_selected then falls back to the sheet number in the item
    // data.
    if (!is_kdv(frame) && s->phase_count > 1 && !rows.empty()) {
        f->print_row_map =
            static_cast<sheet_phase_row*>(std::calloc(rows.size(), sizeof(sheet_phase_row)));
        f->print_row_count = f->print_row_map ? int32_t(rows.size()) : 0;
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const print_sheet_row& row = rows[k];
        long at = list->InsertItem(long(k), row.marked ? "*" : "");
        list->SetItem(at, 1, wxString::FromUTF8(row.description.c_str()));
        list->SetItem(at, 2, wxString::FromUTF8(row.phase_name.c_str()));
        // The sheet number goes with the row because a filtered list does not match the sheet
        // order: row 0 may well be sheet 7.
        list->SetItemData(at, row.sheet);
        if (row.shaded)
            list->SetItemBackgroundColour(at, wxColour(230, 230, 230));
        if (row.selected)
            list->SetItemState(at, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Entry k must describe list row k, as the run indexes the map by row.
        if (f->print_row_map)
            f->print_row_map[k] = sheet_phase_row{row.sheet, row.phase};
    }
}

void print_sheets_open(KendavorFrame* frame)
{
    frame_info* f = &frame->frame_info;
    print_info* info = f->print_ctx;
    if (!info)
        return;
    // The stored filter and the controls are both reset before the list is filled, so the dialog
    // opens with the full list and controls that agree with it. ChangeValue sends no text event,
    // so the filter handler does not fill the list an extra time.
    f->print_sheet_filter_meas = 0;
    f->print_sheet_filter[0] = 0;
    if (auto* filter = sheets_control<wxTextCtrl>(frame, "print_filter"))
        filter->ChangeValue(wxString());
    if (auto* meas = sheets_control<wxCheckBox>(frame, "print_with_meas")) {
        meas->SetValue(false);
        meas->Enable(!is_kdv(frame) &&
                     projects_aux__is_project_kind(uint32_t(frame->session_info.project_kind)));
    }
    m_print_fill_sheets(frame);
    if (auto* scale = sheets_control<wxTextCtrl>(frame, "prt_scale")) {
        // The scale is stored as a fraction and shown in percent: 0.5 becomes "50.0". With choice
        // 0 or a scale of 0 the field stays empty.
        char text[32] = "";
        if (info->scale_choice != 0 && info->scale != 0)
            std::snprintf(text, sizeof text, "%.1f", info->scale * 100);
        scale->ChangeValue(wxString::FromUTF8(text));
    }
    enable_now(frame, true);
    util_wx_fit_xrc_bitmap(1, "ID_close_print_sheets", frame->DLG_PrintSheets);
    frame->DLG_PrintSheets->Layout();
    frame->DLG_PrintSheets->Fit();
    frame->DLG_PrintSheets->Centre(wxBOTH);
    // Returns at once while the dialog stays open. The outcome arrives later in
    // OnPrintSheets_ModalClose.
    frame->DLG_PrintSheets->ShowWindowModal();
}

void KendavorFrame::OnPrintSheets_Filter(wxCommandEvent&)
{
    auto* filter = sheets_control<wxTextCtrl>(this, "print_filter");
    if (!filter)
        return;
    // The copy is bounded by the size of the buffer in the frame record, where list_input picks
    // the filter up during the refill.
    util_strncpy(frame_info.print_sheet_filter, filter->GetValue().utf8_str(),
                 sizeof frame_info.print_sheet_filter);
    std::string line = std::string("sheets filter change: '") + frame_info.print_sheet_filter + "'";
    print_trace(this, __LINE__, line.c_str());
    m_print_fill_sheets(this);
}

void KendavorFrame::OnPrintSheets_WithMeas(wxCommandEvent&)
{
    auto* meas = sheets_control<wxCheckBox>(this, "print_with_meas");
    // A missing check box counts as not ticked.
    frame_info.print_sheet_filter_meas = meas && meas->GetValue() ? 1 : 0;
    m_print_fill_sheets(this);
}

void KendavorFrame::OnPrintSheets_List(wxListEvent&)
{
    enable_now(this, any_selected(this));
}

void KendavorFrame::OnPrintSheets_UnselectAll(wxCommandEvent&)
{
    KendavorGenericList* list = sheets_list(this);
    if (!list)
        return;
    // The mask names only the selected state, so the focus of a row is left as it is.
    for (long k = 0; k < list->GetItemCount(); ++k)
        list->SetItemState(k, 0, wxLIST_STATE_SELECTED);
}

// Takes over the scale while the user types. An empty field leaves the scale as it was and only
// refreshes the button.
void KendavorFrame::OnPrintSheets_Scale(wxCommandEvent&)
{
    print_info* info = frame_info.print_ctx;
    auto* scale = sheets_control<wxTextCtrl>(this, "prt_scale");
    if (!info || !scale || !print_has_sheet(this))
        return;
    wxString text = scale->GetValue();
    if (!text.empty()) {
        info->custom_scale = 0;
        double fraction = 0;
        // Text that is no valid percentage disables printing until it is corrected. By then
        // custom_scale is already 0, while scale and scale_choice keep their last valid values. A
        // typed 50 is stored as 0.5.
        if (!print_parse_percent(text.utf8_str(), &fraction)) {
            enable_now(this, false);
            return;
        }
        info->custom_scale = fraction;
        info->scale_choice = print_choice_for_scale(fraction);
        info->scale = fraction;
    }
    enable_now(this, any_selected(this));
}

// Only closes the dialog; the printing starts in OnPrintSheets_ModalClose. Without a sheet the
// dialog stays open.
void KendavorFrame::OnPrintSheets_Now(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrintSheets_Now");
    if (print_has_sheet(this))
        DLG_PrintSheets->EndModal(wxID_OK);
}

void KendavorFrame::OnPrintSheets_Close(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrintSheets_Close");
    DLG_PrintSheets->EndModal(wxID_CANCEL);
}

// Both ways of closing finish with print_end, so the print context is wound up whether or not
// pages were printed. A cancel also marks the settings as not to be kept.
void KendavorFrame::OnPrintSheets_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.running_marker[0])
        return;
    print_trace(this, __LINE__, "OnPrintSheets_ModalClose");
    print_info* info = frame_info.print_ctx;
    if (!info)
        return;
    if (event.GetReturnCode() == wxID_OK)
        print_selected(this);
    else
        info->keep_settings = 0;
    print_end(this);
}
