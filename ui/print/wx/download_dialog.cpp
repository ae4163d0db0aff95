// The download and export dialog: its set-up from the open project (the
// download face for an internet project, the export face for the others),
// the request it keeps in session_info, its controls and its closing.
#include "ui/print/wx/download_dialog.h"
#include "ui/print/download_request.h"

#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/feature_windows.h"
#include "app/ui_heading.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_status.h"
#include "projects/local_store.h"
#include "projects/project_export.h"
#include "projects/project_housekeeping.h"
#include "ui/print/wx/download_close.h"
#include "ui/print/wx/download_marked_up.h"
#include "ui/print/wx/download_tree.h"
#include "ui/print/download_words.h"
#include "volume/volume_aux.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <string>

namespace {

// Opens the window-modal dialog that downloads an internet project or exports any other one, and
// keeps its controls in step with a shared request. m_download_dlg reads the saved settings into
// that request and session_info first, then sets the controls from them, fills the tree and last
// sets the buttons, which depend on the tree's checks. The event handlers change the request and
// repeat the later steps in the same order. The dialog ends with a return code, and
// OnDownload_ModalClose turns that code into the follow-up work.
void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "volume_download", line, 7, text, nullptr);
}

// Copies the translation into a std::string, because the buffer of utf8_str() does not outlive the
// expression. It has the plain signature that the status-line functions take as their translator
// argument.
std::string tr(const char* english)
{
    return std::string(wxGetTranslation(english).utf8_str());
}

// Finds a control by its window name below the dialog. The result is null when the dialog does not
// exist or has no such control, so callers must test it; show, enable and set_label then do
// nothing.
wxWindow* control(KendavorFrame* frame, const char* name)
{
    wxWindow* dialog = frame->DLG_DownloadExport;
    return dialog ? dialog->FindWindow(name) : nullptr;
}

void show(KendavorFrame* frame, const char* name, bool shown)
{
    if (wxWindow* w = control(frame, name))
        w->Show(shown);
}

void enable(KendavorFrame* frame, const char* name, bool enabled)
{
    if (wxWindow* w = control(frame, name))
        w->Enable(enabled);
}

void set_label(KendavorFrame* frame, const char* name, const std::string& text)
{
    if (wxWindow* w = control(frame, name))
        w->SetLabel(wxString::FromUTF8(text));
}

// A positive kdv_loaded marks an open internet project. The test takes precedence over
// project_kind, which callers look at separately.
bool is_internet(const session_info* s)
{
    return s->kdv_loaded > 0;
}

bool window_shown(wxWindow* window)
{
    return window && window->IsShown();
}

} // namespace

// The order of the reads matters: the marked-up default comes from an earlier setting, and the
// internet rules then override what was stored. The overrides change the request and the session
// in memory and leave the configuration as it was.
void download_read_settings(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxConfigBase* config = s->config;
    util_wx_config_read_bool(config, "Download_Settings/Destination_Kendavor",
                             &download_request_now().destination, 0);
    char type[64] = "";
    util_wx_config_read_text(config, "Download_Settings/File_Type", type, sizeof type,
                             "SINGLE_PDFS");
    s->download_type = download_type_of_text(type);
    // Serves as the default for MarkedUp below, so it has to be read first. With ExplicitNewGroup
    // at 1 and no MarkedUp entry, marked_up becomes 1 and, outside an internet project, the type
    // becomes 4.
    unsigned char explicit_group = 0;
    util_wx_config_read_bool(config, "/UserPreferences/First/ExplicitNewGroup", &explicit_group, 0);
    util_wx_config_read_bool(config, "Download_Settings/MarkedUp", &download_request_now().marked_up,
                             explicit_group);
    // An internet project is never downloaded marked up. For the others marked up wins over the
    // stored file type: a stored SINGLE_PDFS still ends as type 4.
    if (is_internet(s))
        download_request_now().marked_up = 0;
    else if (download_request_now().marked_up)
        s->download_type = 4;
    util_wx_config_read_bool(config, "Download_Settings/Save_Subfolders", &s->download_subfolders,
                             0);
    util_wx_config_read_bool(config, "Download_Settings/Save_Sort", &s->download_preserve_sort, 1);
    // Only an internet project can go into a project of the user's own; a stored 1 must not hide
    // the export options of other projects.
    if (!is_internet(s))
        download_request_now().destination = 0;
}

// Builds the text from the session and the request, so it has to be called again after either
// changes.
void m_download_type_status(KendavorFrame* frame)
{
    set_label(frame, "dl_save_type_status", download_type_status(&frame->session_info, download_request_now(), tr));
}

void m_download_naming_status(KendavorFrame* frame)
{
    set_label(frame, "dl_save_naming_status", download_naming_status(&frame->session_info, download_request_now(), tr));
}

// Must run before the tree is filled, since it resets the measurements filter. Destination 0 shows
// the file options; any other value hides them, as files and names are then not the user's choice.
void m_download_update_controls(KendavorFrame* frame)
{
    // The request is cleared apart from the box because wxCheckBox::SetValue sends no event, so
    // OnDownload_WithMeas would not do it.
    download_request_now().with_meas = 0;
    if (auto* box = dynamic_cast<wxCheckBox*>(control(frame, "dl_with_meas")))
        box->SetValue(false);
    if (!download_request_now().destination) {
        enable(frame, "dl_save_type_change", true);
        show(frame, "dl_save_type_change", true);
        set_label(frame, "already_notice", tr("* Has Measurements"));
        show(frame, "already_notice", true);
        // File naming is offered only for plain files and the measurements filter only for marked
        // up, so one of the two is shown at a time.
        enable(frame, "dl_save_naming_change", !download_request_now().marked_up);
        show(frame, "dl_save_naming_change", !download_request_now().marked_up);
        show(frame, "dl_with_meas", download_request_now().marked_up);
    } else {
        enable(frame, "dl_save_type_change", false);
        show(frame, "dl_save_type_change", false);
        enable(frame, "dl_save_naming_change", false);
        show(frame, "dl_save_naming_change", false);
        show(frame, "dl_with_meas", false);
        set_label(frame, "already_notice", tr("* Already Downloaded"));
        show(frame, "already_notice", true);
    }
    // Showing or hiding a control does not move its neighbours; the sizers have to be laid out
    // again.
    if (wxWindow* dialog = frame->DLG_DownloadExport)
        dialog->Layout();
}

// Reads the tree's current checks, so it belongs after every refill of the tree. Without a checked
// item the start button is off, and the selection buttons depend on the number of volumes.
void m_download_select_labels(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    set_label(frame, "dl_select_drawings",
              tr(download_request_now().marked_up ? "Select Measurements" : "Select Drawings"));
    if (tree_any_checked(download_tree(frame))) {
        enable(frame, "dl_start", true);
        enable(frame, "dl_select_all", true);
        enable(frame, "dl_select_drawings", true);
        return;
    }
    enable(frame, "dl_start", false);
    int count = 0;
    download_volumes(s, &frame->frame_info, &count);
    // A marked-up run writes the pages of one volume, so with nothing checked there is no volume
    // to select within. Marked up with 3 volumes gives false; with 1 volume, or without marked up,
    // it gives true.
    bool selectable = !(download_request_now().marked_up && count > 1);
    enable(frame, "dl_select_all", selectable);
    enable(frame, "dl_select_drawings", selectable);
}

// Returns without opening the dialog when a review or history window is shown, when the dialog
// does not exist, when the internet project is limited, or when its target project cannot be
// opened.
void m_download_dlg(KendavorFrame* frame, int from_sheet_dialog)
{
    session_info* s = &frame->session_info;
    trace(frame, __LINE__, "m_download_dlg");
    // With one of these windows shown, the export is the single sheet in view, which needs no tree
    // and no options.
    if (window_shown(frame->WIN_Review.if_created()) || window_shown(frame->WIN_History.if_created())) {
        review_export(s, &frame->frame_info, &frame->view, &frame->vector, frame);
        return;
    }
    wxDialog* dialog = frame->DLG_DownloadExport;
    if (!dialog)
        return;
    if (is_internet(s) && s->kdv_limited)
        return;
    // The tree needs the sheets of all the server project's volumes. OnDownload_ModalClose frees
    // them again under the same condition, so the two tests must stay alike.
    if (s->project_kind == 1 && !is_internet(s))
        volume_aux__load_all_server_sheets(s, &frame->frame_info, &frame->view, &frame->vector,
                                           frame);
    // Kept until the dialog closes, where it decides whether the sheet selection is opened again.
    download_request_now().from_sheets = (uint8_t)from_sheet_dialog;
    download_read_settings(frame);
    if (auto* destination = dynamic_cast<wxRadioBox*>(control(frame, "dl_destination")))
        destination->SetSelection(download_request_now().destination ? 1 : 0);

    const bool internet = is_internet(s);
    ui_set_heading(dialog, "dl_dlg_title",
                   wxString::FromUTF8(tr(internet ? "Download Documents" : "Export Documents")));
    set_label(frame, "dl_start", tr(internet ? "Start Download" : "Start Export"));
    show(frame, "dl_destination", internet);
    show(frame, "dl_export_zad", !internet);
    // OnDownload_ExportZad tests the same range, 2 to 4, and the two must agree.
    enable(frame, "dl_export_zad",
           !internet && s->project_kind >= 2 && s->project_kind <= 4);
    m_download_update_controls(frame);
    m_download_type_status(frame);
    m_download_naming_status(frame);

    if (internet && !download_open_target(frame))
        return;

    // The tree's marks are read from the measurement files: what was drawn
    // since the last timed save must be in them, or a sheet just measured
    // would be exported without its measurements.
    if (!internet)
        vector__save_to_server(s, &frame->frame_info, &frame->vector, false, nullptr);
    volume_aux__number_duplicate_names(s, &frame->frame_info);
    m_download_fill_tree(frame);
    wxTreeCtrl* tree = download_tree(frame);
    // Opened from the main window, the dialog starts with the sheet and phase in view already
    // checked. Opened from the sheet dialog, it leaves the checks as the fill made them. A tree
    // without a root has nothing to search.
    if (!from_sheet_dialog && tree && tree->GetRootItem().IsOk()) {
        wxTreeItemId item = tree_find_item(tree, tree->GetRootItem(), frame->frame_info.volume_index,
                                           frame->view.sheet_index, frame->vector.current_phase);
        if (item.IsOk()) {
            // State 2 is checked. The parents are brought up to date by hand, since setting an
            // item's state does not change theirs.
            if (tree->GetItemState(item) != 2) {
                tree->SetItemState(item, 2);
                check_tree_parents(s, tree, item);
            }
            tree->EnsureVisible(item);
        }
    }
    m_download_select_labels(frame);
    util_wx_fit_xrc_bitmap(1, "dl_close_download", dialog);
    dialog->Fit();
    dialog->Centre(wxBOTH);
    // The outcome is handled in OnDownload_ModalClose and not here, because a window-modal dialog
    // can return from this call while it is still open.
    dialog->ShowWindowModal();
}

// The choice is stored at once, so it holds for the next opening even if the dialog is cancelled.
// The controls are updated before the refill because that clears the measurements filter, and the
// labels come last because they read the new tree.
void KendavorFrame::OnDownload_Destination(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_Destination");
    auto* box = dynamic_cast<wxRadioBox*>(control(this, "dl_destination"));
    download_request_now().destination = box && box->GetSelection() != 0;
    util_wx_config_write_int(session_info.config, "Download_Settings/Destination_Kendavor",
                              download_request_now().destination);
    m_download_type_status(this);
    m_download_naming_status(this);
    m_download_update_controls(this);
    m_download_fill_tree(this);
    m_download_select_labels(this);
}

// The filter changes which items the tree holds, so the tree is refilled and the buttons are set
// again from its checks.
void KendavorFrame::OnDownload_WithMeas(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_WithMeas");
    auto* box = dynamic_cast<wxCheckBox*>(control(this, "dl_with_meas"));
    download_request_now().with_meas = box && box->GetValue();
    m_download_fill_tree(this);
    m_download_select_labels(this);
}

// Only ends the dialog with its own code; the export itself starts in OnDownload_ModalClose, once
// the dialog is closed.
void KendavorFrame::OnDownload_ExportZad(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_ExportZad");
    if (session_info.project_kind >= 2 && session_info.project_kind <= 4 &&
        session_info.kdv_loaded <= 0)
        DLG_DownloadExport->EndModal(-31856);
}

void KendavorFrame::OnDownload_Close(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_Close");
    // During a run the button asks the run to stop before its next file.
    if (in_yield) {
        // The dialog has to stay open here: the run is still on the stack below this handler and
        // uses the dialog as its parent window.
        download_cancel = 1;
        return;
    }
    DLG_DownloadExport->EndModal(wxID_CANCEL);
}

// Handles the codes in a fixed order: a new project for the download returns before any clean-up,
// then server sheets are freed, then the .zad export runs. Other codes, such as wxID_CANCEL, go
// straight on to the sheet selection.
void KendavorFrame::OnDownload_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "OnDownload_ModalClose");
    ::session_info* s = &session_info;
    if (!s->running_marker[0])
        return;
    const int code = event.GetReturnCode();
    if (code == -31830) {
        download_new_project_for_internet(this);
        return;
    }
    if (s->project_kind == 1 && s->kdv_loaded <= 0)
        volume_aux__free_server_volumes(s, &frame_info);
    if (code == -31856) {
        // When the project could not be opened again there are no sheets to select, so the
        // deferred step is left out.
        if (!download_export_zad(this))
            return;
    }
    // The selection is put on the main timer so that it does not start inside the closing of this
    // dialog.
    if (download_request_now().from_sheets || download_request_now().destination)
        main_timer_defer(s, &s->pending_select_sheet, 250);
}
