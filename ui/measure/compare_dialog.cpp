// DLG_CompareSelect: choosing the old sheet to compare the sheet on view
// with, and the comparison itself: both sheets taken out of the view at
// full resolution and shown as one overlay (imaging/view_compare).
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/volume_records.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/rle_mono_image.h"
#include "imaging/view_compare.h"
#include "imaging/view_load.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_status.h"
#include "ui/measure/annot_link_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"
#include "ui/measure/sheet_choice_lists.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

// Lets the user choose an old sheet and lays it over the sheet on view. __overlay_select puts the
// frame in order and shows the dialog window-modally; the selection handlers keep the sheet list,
// the previews and the Save button in step; OnCompareSelect_ModalClose then reads the choice and
// passes it to compare_sheets. The filter, the marks switch and the listed sheets are in the
// shared sheet_choice_state. The chosen indices refer to that table, so it must still match the
// list when the dialog closes.
const char* const compare_dialog = "DLG_CompareSelect";

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

std::string new_sheet_suffix()
{
    // Only the words are translated; the symbol before them is the same in each language.
    return std::string((wxString::FromUTF8("  \xE2\x87\xA6") + wxGetTranslation(" New Sheet"))
                           .utf8_str());
}

void reset_preview(KendavorFrame* frame, wxWindow* dialog)
{
    // The grey picture and the disabled Save button go together: both say that no old sheet is
    // chosen.
    sheet_choice_grey(ui_control<wxStaticBitmap>(dialog, "compare_old_preview"),
                      frame->vector.compare_old_preview_size);
    if (wxWindow* save = ui_control<wxWindow>(dialog, "compare_select_save"))
        save->Enable(false);
}

void refresh_sheets(KendavorFrame* frame, wxWindow* dialog)
{
    auto* sheets = ui_control<wxListCtrl>(dialog, "compare_sheets");
    if (!sheets)
        return;
    const long volume =
        sheet_choice_selected_data(ui_control<wxListCtrl>(dialog, "compare_volumes"));
    sheet_choice_fill(frame, (int)volume, sheets, new_sheet_suffix(), dialog);
    // The list has new rows now, so an old sheet must be selected again before Save can be
    // pressed.
    reset_preview(frame, dialog);
}

void free_layer(rle_mono_image* image)
{
    if (image) {
        // What the image holds is released first, then the image record itself.
        rle_mono_image_free(image);
        free(image);
    }
}

void compare_message(KendavorFrame* frame, const char* text)
{
    MessageBox_replace(wxGetTranslation(text), wxGetTranslation("Kendavor Compare"),
                       wxOK | wxICON_INFORMATION, frame);
}

// Loads the view's sheet at full resolution and takes it out of the view.
rle_mono_image* take_full_sheet(KendavorFrame* frame)
{
    image__load_res_needed(&frame->session_info, &frame->frame_info, &frame->view, 1.0);
    // The caller owns the image from here on and has to free it or hand it over; the result can be
    // null.
    return view_take_mono_image(&frame->view);
}

// Compares the sheet on view (new) with sheet `sheet_index` of volume
// `volume_index` (old), which becomes the sheet on view.
void compare_sheets(KendavorFrame* frame, int volume_index, int sheet_index)
{
    frame_info& f = frame->frame_info;
    ::view& w = frame->view;
    const sheet_choice& listed = sheet_choice_state();
    // The indices are turned into ids because volume__goto_link and the check after it work with
    // ids.
    const int old_volume_id = f.tmp_volumes[volume_index].volume_id;
    const int old_sheet_id = listed.sheets[sheet_index].sheet_id;
    // The new sheet's ids are kept now, since after the jump the view and the frame hold those of
    // the old sheet.
    const int new_sheet_id = w.sheet_id, new_volume_id = f.volume_id;

    // The new layer must be taken before the jump, while its sheet is still on view.
    rle_mono_image* new_layer = take_full_sheet(frame);
    volume__goto_link(&frame->session_info, &f, &w, &frame->vector, old_volume_id, old_sheet_id,
                      frame, frame);
    // A sheet that could not be brought (deleted meanwhile) would leave the
    // new sheet on view, compared with itself.
    rle_mono_image* old_layer = nullptr;
    // Both ids have to match, because the sheet id alone does not show that the right volume is
    // loaded.
    if (w.sheet_id == old_sheet_id && f.volume_id == old_volume_id)
        old_layer = take_full_sheet(frame);
    if (!old_layer || !new_layer) {
        // Either layer may be the missing one, and free_layer passes over null, so both are handed
        // to it.
        free_layer(old_layer);
        free_layer(new_layer);
        view_compare_end(&w, &frame->vector);
        compare_message(frame, "error");
        return;
    }
    // The sizes are compared before the layers are handed over; after view_compare_start they are
    // neither read nor freed here. The result only chooses the message when the start fails.
    const bool same_size =
        old_layer->width == new_layer->width && old_layer->height == new_layer->height;
    if (!view_compare_start(&w, &frame->vector, old_layer, new_layer)) {
        compare_message(frame, same_size ? "error"
                                         : "Error, sheets are not exactly the same size "
                                           "(correction not supported yet).");
        return;
    }
    // The ids are recorded only after a successful start, so a failed one does not change them.
    w.compare_new_sheet_id = new_sheet_id;
    w.compare_new_volume_id = new_volume_id;
    w.compare_old_sheet_id = old_sheet_id;
    w.compare_old_volume_id = old_volume_id;
    trace(frame, __LINE__, "setting regen_needed");
    image__refresh_all(&frame->session_info, &f, &w, false);
}

} // namespace

void __overlay_select(KendavorFrame* frame)
{
    trace(frame, __LINE__, "top of __overlay_select\ncalling vector__measure_off");
    // Measuring is ended and the modeless windows are closed before the view or the dialog is
    // touched.
    measure_off(frame);
    trace(frame, __LINE__, "back from vector__measure_off");
    frame->m_modeless_close_all(false, false);
    // A comparison on view is ended first: the sheet on view is then a sheet
    // again, not the overlay.
    if (frame->view.compare_on)
        volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                          &frame->vector, frame->view.sheet_index, -1, nullptr);
    // The measurements are saved at this point because a comparison later moves the view to
    // another sheet.
    vector__save_to_server(&frame->session_info, &frame->frame_info, &frame->vector, false,
                           nullptr);
    auto* dialog = dynamic_cast<wxDialog*>(measure_window(frame, compare_dialog));
    auto* volumes = ui_control<wxListCtrl>(dialog, "compare_volumes");
    auto* sheets = ui_control<wxListCtrl>(dialog, "compare_sheets");
    if (!dialog || !volumes || !sheets)
        return;
    sheet_choice& choice = sheet_choice_state();
    // The state outlives the dialog, so the filter and the switch of an earlier run are cleared
    // here along with their controls.
    choice.filter.clear();
    choice.with_marks = false;
    // ChangeValue sends no event, so the sheet list is not refilled before the volumes are loaded.
    if (auto* filter = ui_control<wxTextCtrl>(dialog, "compare_filter"))
        filter->ChangeValue(wxString());
    if (auto* marks = ui_control<wxCheckBox>(dialog, "compare_with_meas"))
        marks->SetValue(false);
    const int volume = sheet_choice_load_volumes(frame, volumes, true, dialog);
    // A negative index means that the volumes could not be loaded, and the dialog is not shown.
    if (volume < 0) {
        message_box_info(wxGetTranslation("Error loading volumes").utf8_str(), "Kendavor", frame);
        return;
    }
    sheet_choice_fill(frame, volume, sheets, new_sheet_suffix(), dialog);
    reset_preview(frame, dialog);
    // The new sheet stays the same while the dialog is open, so its preview is drawn once here;
    // the handlers change only the old one.
    sheet_choice_preview(frame, volume, frame->view.sheet_index,
                         frame->vector.compare_new_preview_size,
                         ui_control<wxStaticBitmap>(dialog, "compare_new_preview"), dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_compare_select", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnCompareSelect_VolumesSelected(wxListEvent&)
{
    // Selections made by code while the lists are being filled raise this event too and must not
    // start another refill.
    if (sheet_choice_state().filling)
        return;
    if (wxWindow* dialog = measure_window(this, compare_dialog))
        refresh_sheets(this, dialog);
}

void KendavorFrame::OnCompareSelect_SheetsSelected(wxListEvent&)
{
    wxWindow* dialog = measure_window(this, compare_dialog);
    if (sheet_choice_state().filling || !dialog)
        return;
    const int volume = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "compare_volumes"));
    const int sheet = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "compare_sheets"));
    // The sheet on view cannot be its own old sheet. Choosing it, or having none selected, greys
    // the preview and turns Save off.
    if (sheet < 0 || sheet_choice_is_current(this, volume, sheet)) {
        reset_preview(this, dialog);
        return;
    }
    sheet_choice_preview(this, volume, sheet, vector.compare_old_preview_size,
                         ui_control<wxStaticBitmap>(dialog, "compare_old_preview"), dialog);
    if (wxWindow* save = ui_control<wxWindow>(dialog, "compare_select_save"))
        save->Enable(true);
}

void KendavorFrame::OnCompareSelect_FilterText(wxCommandEvent&)
{
    wxWindow* dialog = measure_window(this, compare_dialog);
    auto* field = ui_control<wxTextCtrl>(dialog, "compare_filter");
    if (!field)
        return;
    // The filter is cut to 40 bytes without splitting a letter, and the sheets are listed anew at
    // each change of the text.
    sheet_choice_state().filter = link_text_cut(std::string(field->GetValue().utf8_str()), 40);
    refresh_sheets(this, dialog);
}

void KendavorFrame::OnCompareSelect_WithMeas(wxCommandEvent& event)
{
    // The switch goes into the shared state first, since refresh_sheets is not given it as an
    // argument.
    sheet_choice_state().with_marks = event.IsChecked();
    if (wxWindow* dialog = measure_window(this, compare_dialog))
        refresh_sheets(this, dialog);
}

void KendavorFrame::OnCompareSelect_Save(wxCommandEvent&)
{
    // Save only closes the dialog; the comparison starts in OnCompareSelect_ModalClose.
    measure_end_dialog(this, compare_dialog, wxID_OK);
}

void KendavorFrame::OnCompareSelect_Close(wxCommandEvent&)
{
    measure_end_dialog(this, compare_dialog, wxID_CANCEL);
}

void KendavorFrame::OnCompareSelect_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog || dialog->GetReturnCode() == wxID_CANCEL)
        return;
    // The choice was not stored when Save was pressed, so it is read from the two lists, which
    // still exist during this event.
    const int volume = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "compare_volumes"));
    const int sheet = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "compare_sheets"));
    const sheet_choice& listed = sheet_choice_state();
    // compare_sheets uses both indices without checking them, so missing selections, out-of-range
    // values and missing tables have to be stopped here. The sheet on view is refused once more as
    // well.
    if (sheet_choice_is_current(this, volume, sheet) || volume < 0 ||
        volume >= frame_info.tmp_volume_ct || !frame_info.tmp_volumes || sheet < 0 ||
        sheet >= listed.count || !listed.sheets)
        return;
    compare_sheets(this, volume, sheet);
}
