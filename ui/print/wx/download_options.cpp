// The two option dialogs of the download dialog: the file type (with the
// marked-up choice) and the naming of the files. Nothing changes until
// Apply; Apply stores the choice in the configuration at once.
#include "ui/print/wx/download_dialog.h"
#include "ui/print/download_request.h"
#include "ui/print/download_words.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/print/wx/download_tree.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>

namespace {

// Shows two small window-modal dialogs in which the user sets the file type, the marked-up choice,
// the subfolders and the sort option of a download. An opening handler loads the controls from the
// session and the download request, then shows the dialog and returns at once. Later control
// events only compare the controls with the stored values to switch Apply on or off. Save and
// Close merely end the dialog with wxID_OK or wxID_CANCEL; the matching ModalClose handler does
// the storing. Controls are looked up by name at each use, so no pointer to them is kept between
// events.
void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "volume_download", line, 7, text, nullptr);
}

// The cast gives null for a missing name and for a control of another class, just as a null dialog
// does, so callers need only one test.
template <class T> T* find(wxWindow* dialog, const char* name)
{
    return dialog ? dynamic_cast<T*>(dialog->FindWindow(name)) : nullptr;
}

// The type dialog's choice: the file type of the radio position and the box.
void type_choice(KendavorFrame* frame, int* type, bool* marked_up)
{
    // A missing radio box is passed on as position -1, and a missing check box reads as not marked
    // up.
    auto* radio = find<wxRadioBox>(frame->DLG_Download_Type, "dl_file_type");
    auto* box = find<wxCheckBox>(frame->DLG_Download_Type, "dl_marked_up");
    *type = download_type_of_position(radio ? radio->GetSelection() : -1);
    *marked_up = box && box->GetValue();
}

// Compares values rather than noting that something was touched: ticking the box and unticking it
// again restores the stored type, and Apply goes grey again.
void type_apply_state(KendavorFrame* frame)
{
    int type = 0;
    bool marked_up = false;
    type_choice(frame, &type, &marked_up);
    const session_info& s = frame->session_info;
    if (auto* apply = find<wxButton>(frame->DLG_Download_Type, "dl_type_save"))
        apply->Enable(type != s.download_type || marked_up != (download_request_now().marked_up != 0));
}

void naming_apply_state(KendavorFrame* frame)
{
    auto* radio = find<wxRadioBox>(frame->DLG_Download_Naming, "dl_folder_choice");
    auto* box = find<wxCheckBox>(frame->DLG_Download_Naming, "dl_preserve_sort");
    const session_info& s = frame->session_info;
    // Position 0 stands for no subfolders; the opening handler selects 1 for any nonzero setting,
    // which is read back here as true.
    bool sub = radio && radio->GetSelection() != 0;
    bool sort = box && box->GetValue();
    if (auto* apply = find<wxButton>(frame->DLG_Download_Naming, "dl_naming_save"))
        apply->Enable(sub != (s.download_subfolders != 0) || sort != (s.download_preserve_sort != 0));
}

} // namespace

void KendavorFrame::OnDownload_TypeChange(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_TypeChange");
    wxDialog* dialog = DLG_Download_Type;
    auto* radio = find<wxRadioBox>(dialog, "dl_file_type");
    auto* box = find<wxCheckBox>(dialog, "dl_marked_up");
    if (!radio || !box)
        return;
    // The marked-up choice is offered only while no internet project is loaded.
    box->Enable(session_info.kdv_loaded <= 0);
    // A stored marked-up choice opens with the type fixed at position 0, the same state that
    // ticking the box produces.
    if (download_request_now().marked_up) {
        radio->SetSelection(0);
        radio->Enable(false);
        box->SetValue(true);
    } else {
        radio->Enable(true);
        box->SetValue(false);
        radio->SetSelection(download_position_of_type(session_info.download_type));
    }
    // Apply starts disabled because the controls have just been filled from the stored choice; the
    // first event that makes a difference enables it.
    if (auto* apply = find<wxButton>(dialog, "dl_type_save"))
        apply->Enable(false);
    util_wx_fit_xrc_bitmap(1, "dl_close_type", dialog);
    // Centring comes after Fit because it needs the dialog's final size.
    dialog->Fit();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnDownloadType_FileType(wxCommandEvent&)
{
    type_apply_state(this);
}

void KendavorFrame::OnDownloadType_MarkedUp(wxCommandEvent&)
{
    auto* radio = find<wxRadioBox>(DLG_Download_Type, "dl_file_type");
    auto* box = find<wxCheckBox>(DLG_Download_Type, "dl_marked_up");
    if (!radio || !box)
        return;
    // A marked-up export is always one PDF.
    if (box->GetValue()) {
        radio->SetSelection(0);
        radio->Enable(false);
    } else {
        // Ticking overwrote the position with 0, so unticking goes back to the stored type, not to
        // one picked but not yet applied.
        radio->SetSelection(download_position_of_type(session_info.download_type));
        radio->Enable(true);
    }
    // Setting a radio box from code sends no event, so Apply has to be worked out again here.
    type_apply_state(this);
}

void KendavorFrame::OnDownloadType_Save(wxCommandEvent&)
{
    // Ending the dialog raises its window-modal close event, and that handler stores the choice on
    // wxID_OK.
    DLG_Download_Type->EndModal(wxID_OK);
}

void KendavorFrame::OnDownloadType_Close(wxCommandEvent&)
{
    DLG_Download_Type->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnDownloadType_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "OnDownloadType_ModalClose");
    // Any code but wxID_OK, or an empty running_marker, leaves the session, the request and the
    // configuration as they were.
    if (event.GetReturnCode() != wxID_OK || !session_info.running_marker[0])
        return;
    int type = 0;
    bool marked_up = false;
    type_choice(this, &type, &marked_up);
    session_info.download_type = type;
    download_request_now().marked_up = marked_up;
    util_wx_config_write_int(session_info.config, "Download_Settings/MarkedUp", marked_up ? 1 : 0);
    util_wx_config_write_text(session_info.config, "Download_Settings/File_Type",
                              download_text_of_type(type));
    m_download_type_status(this);
    m_download_naming_status(this);
    m_download_update_controls(this);
    // The marked-up choice changes which items the tree has: in a local project with two or more
    // phases, a sheet marked in three of them becomes three items. Rebuilding clears every check,
    // so the selection labels are refreshed afterwards.
    m_download_fill_tree(this);
    m_download_select_labels(this);
}

void KendavorFrame::OnDownload_NamingChange(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_NamingChange");
    wxDialog* dialog = DLG_Download_Naming;
    auto* radio = find<wxRadioBox>(dialog, "dl_folder_choice");
    auto* box = find<wxCheckBox>(dialog, "dl_preserve_sort");
    if (!radio || !box)
        return;
    // Both controls are reloaded from the session on each opening, so changes dropped by Close do
    // not show up again.
    radio->SetSelection(session_info.download_subfolders ? 1 : 0);
    box->SetValue(session_info.download_preserve_sort != 0);
    if (auto* apply = find<wxButton>(dialog, "dl_naming_save"))
        apply->Enable(false);
    util_wx_fit_xrc_bitmap(1, "dl_close_naming", dialog);
    dialog->Fit();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnDownloadNaming_Folder(wxCommandEvent&)
{
    naming_apply_state(this);
}

void KendavorFrame::OnDownloadNaming_Sort(wxCommandEvent&)
{
    naming_apply_state(this);
}

void KendavorFrame::OnDownloadNaming_Save(wxCommandEvent&)
{
    DLG_Download_Naming->EndModal(wxID_OK);
}

void KendavorFrame::OnDownloadNaming_Close(wxCommandEvent&)
{
    DLG_Download_Naming->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnDownloadNaming_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "OnDownloadNaming_ModalClose");
    if (event.GetReturnCode() != wxID_OK || !session_info.running_marker[0])
        return;
    auto* radio = find<wxRadioBox>(DLG_Download_Naming, "dl_folder_choice");
    auto* box = find<wxCheckBox>(DLG_Download_Naming, "dl_preserve_sort");
    // A control that cannot be found stores false for its setting.
    session_info.download_subfolders = radio && radio->GetSelection() != 0;
    session_info.download_preserve_sort = box && box->GetValue();
    util_wx_config_write_int(session_info.config, "Download_Settings/Save_Subfolders",
                             session_info.download_subfolders);
    util_wx_config_write_int(session_info.config, "Download_Settings/Save_Sort",
                             session_info.download_preserve_sort);
    // Naming does not alter the tree's items, so only the status line is refreshed and the user's
    // checks stay.
    m_download_naming_status(this);
}
