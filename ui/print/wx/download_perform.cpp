// Starting and performing a download or export: the size question of an
// internet project, the output folder or PDF file, the run inside the
// shown dialog with its controls disabled, its closing message and the
// folders remembered for the next time.
#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/shell_neighbours.h"
#include "core/bridge_app_title.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "volume/projects_aux.h"
#include "ui/print/wx/download_dialog.h"
#include "ui/print/download_request.h"
#include "ui/print/wx/download_marked_up.h"
#include "ui/print/wx/download_into_project.h"
#include "ui/print/download_run.h"
#include "ui/print/wx/download_tree.h"
#include "ui/print/download_words.h"
#include "ui/print/wx/pdf_file_choice.h"

#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <string>

namespace {

// Takes a download from the click on Start to its closing message. The Start handler asks about a
// large internet download, puts the chosen path into the session's download_folder and calls
// m_perform_download, which reads it from there. That function disables the controls listed here,
// picks one of three runs, reports the result and closes the dialog. A download into a project
// needs no output path and skips that question. The Start handler empties download_folder after
// the run, so a path serves one run only.
const char* const RUN_CONTROLS[] = {"dl_select_drawings", "dl_select_all", "dl_start",
                                    "dl_file_tree", "dl_save_type_change",
                                    "dl_save_naming_change", "dl_destination"};

void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "volume_download", line, 7, text, nullptr);
}

// Names that the dialog lacks are skipped. Disabling and enabling go through the same list, so
// whatever a run switches off is switched on again.
void enable_run_controls(KendavorFrame* frame, bool enabled)
{
    for (const char* name : RUN_CONTROLS)
        if (wxWindow* w = frame->DLG_DownloadExport->FindWindow(name))
            w->Enable(enabled);
}

void tell(KendavorFrame* frame, const char* text)
{
    std::string caption = app_title(frame->session_info.organizer_mode, "Download");
    MessageBox_replace(text, caption.c_str(),
                       MB_OK | MB_ICON_INFORMATION, frame->DLG_DownloadExport);
}

// The checked internet files' sizes in bytes.
long long checked_internet_bytes(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxTreeCtrl* tree = download_tree(frame);
    if (!tree)
        return 0;
    download_tree_checks checks(tree, true);
    long long total = 0;
    for (int i = 0; i < s->kdv_volume_count; i++) {
        const volume_record& volume = s->kdv_volumes[i];
        if (!volume.sheets)
            continue;
        // A specification document is a single leaf in an internet project's tree, so its size is
        // taken once, from its first sheet record, and only when the leaf is fully checked (state
        // 2). The count is tested before that record is read.
        if (volume.spec) {
            if (checks.document_state(i, "") == 2 && volume.sheet_count > 0)
                total += volume.sheets[0].file_size;
            continue;
        }
        // Checked sheets of 2000 and 3000 bytes beside an unchecked one of 4000 add 5000.
        for (int j = 0; j < volume.sheet_count; j++)
            if (checks.sheet_checked(i, j))
                total += volume.sheets[j].file_size;
    }
    return total;
}

// Asks for the PDF file of a marked-up export, or the output folder.
// Empty when the user cancelled.
std::string choose_output(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    char folder[1024] = "";
    // The marked-up export asks for a file and the others for a folder, so each starts from its
    // own remembered place.
    if (download_request_now().marked_up) {
        util_wx_config_read_text(s->config, "/Export/Marked_Up_Output_Folder", folder,
                                 sizeof folder, "");
        std::string caption = app_title(s->organizer_mode, "Download");
        return pdf_file_ask(frame->DLG_DownloadExport, "Select Export PDF File Name", folder, "",
                            caption.c_str());
    }
    util_wx_config_read_text(s->config, "/Export/Output_Folder", folder, sizeof folder, "");
    wxDirDialog dialog(frame->DLG_DownloadExport, wxGetTranslation("Select Export Output Folder"),
                       wxString::FromUTF8(folder), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return "";
    std::string chosen = std::string(dialog.GetPath().utf8_str());
    if (chosen.empty())
        return "";
    {
        // A folder that cannot be made is told by the run, with the sheet
        // and the reason, not by a toolkit message of its own.
        wxLogNull quiet;
        // The full flag also makes missing parent folders and accepts a folder that already
        // exists.
        wxFileName::Mkdir(dialog.GetPath(), 0777, wxPATH_MKDIR_FULL);
    }
    return download_output_folder(chosen);
}

} // namespace

// With `defer` set this only arms pending_download and shows the dialog; no run is made in that
// call. With 0 the run is made here, and the call returns when it is over.
void m_perform_download(KendavorFrame* frame, int defer)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_DownloadExport;
    if (!dialog)
        return;
    if (defer) {
        main_timer_defer(s, &s->pending_download, 250);
        dialog->Centre(wxBOTH);
        dialog->ShowWindowModal();
        return;
    }
    trace(frame, __LINE__, "m_perform_download");
    const bool internet = s->kdv_loaded > 0;
    if (internet && download_request_now().destination) {
        // OnDownload_Start calls this for such a download only when the kind is not 0, so the
        // match matters to other callers. A failed match returns before any control is disabled.
        if (s->kdv_server_project.kind == 0 && !volume_aux__match_kdv_project(s, dialog)) {
            trace(frame, __LINE__, "");
            tell(frame, "Error");
            return;
        }
    } else if (!s->download_folder[0]) {
        // An empty path means no output was chosen, so there is nothing to run.
        return;
    }
    // A run can yield to pending events, so these controls are disabled to keep the user from
    // starting a second run or changing the checks meanwhile.
    enable_run_controls(frame, false);
    // Each way out below has to end the busy cursor once.
    bridge_busy_cursor_begin();

    download_result result;
    download_tree_checks checks(download_tree(frame), internet);
    std::string failure;
    download_run_context context{s, &frame->frame_info, frame, dialog, &download_cancel,
                                 &failure};
    // The marked-up flag counts only for a local project; an internet project without a
    // destination goes to the file run whatever the flag says.
    if (internet && download_request_now().destination)
        result = download_into_project(frame, checks, &failure);
    else if (!internet && download_request_now().marked_up)
        result = download_marked_up_run(frame, &failure);
    else
        result = download_run_files(context, checks);

    enable_run_controls(frame, true);
    bridge_status_text(frame, 0, "");
    // A plain file run with nothing to do is not caught here: it passes on and closes the dialog
    // without a message.
    if (result == DOWNLOAD_RESULT_NOTHING &&
        (internet ? download_request_now().destination != 0
                  : download_request_now().marked_up != 0)) {
        // A marked-up export with nothing to write, or a download whose
        // target could not be checked out, leaves the dialog open.
        bridge_busy_cursor_end();
        return;
    }
    if (result == DOWNLOAD_RESULT_CANCELLED) {
        trace(frame, __LINE__, "cancelled");
        // The flag is cleared so that the next run does not begin already cancelled.
        download_cancel = 0;
    } else if (result != DOWNLOAD_RESULT_NOTHING) {
        // A failure names the sheet or document and why, so the user
        // can mend it (free space, another folder) and run again.
        std::string text = result == DOWNLOAD_RESULT_COMPLETE ? "Download Complete"
                                                              : "Error during Download";
        if (result == DOWNLOAD_RESULT_ERROR && !failure.empty())
            text += "\n" + failure;
        tell(frame, text.c_str());
    }
    bridge_busy_cursor_end();
    // Completion, error and cancel all close the dialog with wxID_OK; one that is no longer
    // showing is left alone.
    if (dialog->IsModal() || dialog->IsShown())
        dialog->EndModal(wxID_OK);
}

void KendavorFrame::OnDownload_Start(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_Start");
    ::session_info* s = &session_info;
    if (s->kdv_loaded > 0) {
        double megabytes = 0;
        // The call also fills in the megabytes shown in the question, with one decimal. Any answer
        // but yes returns before anything has changed.
        if (download_size_needs_question(checked_internet_bytes(this), &megabytes)) {
            wxString question = wxString::Format(
                wxGetTranslation("Download is %.1f megabytes, do you wish to proceed."), megabytes);
            std::string caption = app_title(s->organizer_mode, "Download");
            if (MessageBox_replace(question.utf8_str(), caption.c_str(),
                                   MB_YES_NO | MB_ICON_QUESTION, DLG_DownloadExport) != MB_YES)
                return;
        }
    }
    if (download_request_now().destination && s->kdv_loaded > 0) {
        if (s->kdv_server_project.kind == 0) {
            // The dialog ends with a code that is neither wxID_OK nor wxID_CANCEL, and no run is
            // started here.
            DLG_DownloadExport->EndModal(-31830);
            return;
        }
        m_perform_download(this, 0);
        return;
    }
    std::string output = choose_output(this);
    // The path needs one byte more for its terminator, so one as long as the array is refused
    // rather than cut into the name of another place.
    if (output.empty() || output.size() >= sizeof s->download_folder)
        return;
    util_strncpy(s->download_folder, output.c_str(), sizeof s->download_folder);
    // Read before the run, so that the remembered folder goes under the key of the kind of output
    // that was asked for.
    const bool marked_up = download_request_now().marked_up;
    m_perform_download(this, 0);
    // The result of the run is not looked at: the folder is remembered after an error or a cancel
    // too, as long as download_folder still holds a path.
    if (s->download_folder[0]) {
        std::string remembered = download_remembered_folder(s->download_folder, marked_up);
        util_wx_config_write_text(s->config,
                                  marked_up ? "/Export/Marked_Up_Output_Folder"
                                            : "/Export/Output_Folder",
                                  remembered.c_str());
    }
    // With the path gone, a later m_perform_download that needs one returns early until a new
    // output is chosen.
    s->download_folder[0] = 0;
}
