// The PDF Password dialog (see pdf_password.h).
#include "ui/sheets/pdf_password.h"

#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/import_file_entry.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/sheet_import_calls.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

// The interrupted work, kept from the opening of the dialog until it
// closes. The password itself never goes to the trace log.
struct pdf_retry {
    int mode = 0;  // 1 open one document, 2 import into a plan volume
    // Own copies, as the caller may free its list while the dialog is still open.
    std::vector<import_file_entry> files;
    int value = -1;
    bool has_volume = false;
    volume_record volume;
    // force_mono, and below it no_kdi, as given to m_pdf_password_dlg.
    bool flag_1 = false;
    bool flag_2 = false;
    std::shared_ptr<void> keep;  // what the files need until the retry is over
} retry;

// What the repeated import being run holds, while it runs: a password it
// asks for in turn is for the same files.
std::shared_ptr<void> running_keep;

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

KendavorFrame* main_frame_of(wxWindow* window)
{
    // Begins with the window itself, so the frame can be passed directly as well as any window
    // inside it. Null, or a window outside the frame, gives null.
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<KendavorFrame*>(w))
            return frame;
    return nullptr;
}

void show(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxDialog* d = frame->DLG_PDFPassword;
    item_set_label(d, "display_path",
                   wxString::FromUTF8(retry.files.empty() ? "" : retry.files[0].path));
    item_set_max_length(d, "pdf_password", PDF_PASSWORD_MAX_BYTES);
    item_set_text_quiet(d, "pdf_password", wxString::FromUTF8(s->pdf_password));
    util_wx_fit_xrc_bitmap(1, "ID_close_pdf_pw", d);
    d->Layout();
    d->Fit();
    d->Centre(wxBOTH);
    d->ShowWindowModal();
}

// Repeats the open with the password now in the session. If one is still needed, the dialog comes
// up again for the same path, and so on until a password works or the user cancels.
void open_again(KendavorFrame* frame, const std::string& path)
{
    session_info* s = &frame->session_info;
    int password_needed = 0, login_needed = 0;
    file_load_random_file(s, &frame->frame_info, &frame->view, &frame->vector, path.c_str(),
                          &password_needed, &login_needed, frame->program_path.utf8_str(), frame);
    if (password_needed) {
        MessageBox_replace(wxGetTranslation("That password did not work.").utf8_str(),
                           app_title(s->organizer_mode, "Load PDF"), MB_OK | MB_ICON_INFORMATION,
                           frame);
        // The close handler put these two back into `retry` after emptying it; they are read
        // before the next dialog fills the record anew.
        const bool flag_1 = retry.flag_1, flag_2 = retry.flag_2;
        import_file_entry entry;
        memset(&entry, 0, sizeof entry);
        util_strncpy(entry.path, path.c_str(), sizeof entry.path);
        m_pdf_password_dlg(frame, 1, &entry, 1, -1, nullptr, flag_1, flag_2);
        return;
    }
    // Whatever the open gave: the follow-up shows what is loaded, or the
    // document center that a failed open asked for.
    frame->m_after_load_show_sheet();
}

// Takes the work by value: a password asked for during this import refills `retry`, and the files
// being imported must not change with it.
void import_again(KendavorFrame* frame, pdf_retry work)
{
    session_info* s = &frame->session_info;
    const bool server = s->project_kind == 1;
    // For project kind 1 uploads stand still during the import. The pause and the resume belong
    // together, so no return may come between them.
    if (server)
        upload__pause(s);
    // The import yields to the event loop, where another queued retry may
    // run in the middle of it.
    std::shared_ptr<void> outer = std::exchange(running_keep, work.keep);
    volume_import__add_files_to_plan_volume(
        s, true, work.files.data(), (int)work.files.size(), work.value,
        work.has_volume ? &work.volume : nullptr, work.flag_1, work.flag_2, s->import_ask_dpi,
        s->import_strip_num, false, frame);
    // Put back rather than cleared: when this retry ran in the middle of another import, that
    // import still needs its own files held.
    running_keep = std::move(outer);
    if (server)
        upload__resume(s);
}

} // namespace

bool pdf_password__fits(const std::string& typed)
{
    // Counts bytes, not characters: 32 ASCII letters fit, while 17 letters of two bytes each make
    // 34 and do not.
    return typed.size() <= (size_t)PDF_PASSWORD_MAX_BYTES;
}

// Fills the one `retry` record and shows the dialog; the answer is dealt with in
// OnPDFPassword_ModalClose. There is a single record, so a new call replaces what an earlier one
// stored. Without a frame or an entry nothing is shown.
void m_pdf_password_dlg(wxWindow* window, int mode, const import_file_entry* files, int count,
                        int volume_index, const volume_record* volume, bool force_mono,
                        bool no_kdi, std::shared_ptr<void> keep)
{
    KendavorFrame* frame = main_frame_of(window);
    if (!frame || !files || count <= 0)
        return;
    trace(&frame->session_info, __LINE__, "top: m_pdf_password_dlg");
    retry.mode = mode;
    retry.files.assign(files, files + count);
    for (import_file_entry& entry : retry.files) {
        // The fixed buffers are read as C strings later, so each one is made to end inside its own
        // bounds.
        entry.name[sizeof entry.name - 1] = 0;
        entry.source_url[sizeof entry.source_url - 1] = 0;
        entry.path[sizeof entry.path - 1] = 0;
    }
    retry.value = volume_index;
    retry.has_volume = volume != nullptr;
    // Cleared even when no volume is given, so nothing of an earlier request stays behind.
    memset(&retry.volume, 0, sizeof retry.volume);
    if (volume) {
        retry.volume = *volume;
        // The sheet table stays the caller's.
        retry.volume.sheets = nullptr;
        retry.volume.sheet_count = 0;
    }
    retry.flag_1 = force_mono;
    retry.flag_2 = no_kdi;
    // A `keep` given by the caller comes first. Only an import falls back on what the running
    // import holds; opening a document holds nothing.
    retry.keep = keep ? std::move(keep) : (mode == 2 ? running_keep : nullptr);
    show(frame);
}

// Wraps the path in a list of one entry so that both forms share the same way through the dialog.
// A null path becomes an empty one.
void m_pdf_password_dlg(wxFrame* main_frame, const char* path)
{
    import_file_entry entry;
    memset(&entry, 0, sizeof entry);
    util_strncpy(entry.path, path ? path : "", sizeof entry.path);
    m_pdf_password_dlg(main_frame, 1, &entry, 1, -1, nullptr, false, false);
}

void KendavorFrame::OnPDFPassword_Apply(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnPDFPassword_Apply");
    const std::string typed = item_text(DLG_PDFPassword, "pdf_password");
    // Refused with the dialog still open, so the user can shorten the text; the session's password
    // is not touched.
    if (!pdf_password__fits(typed)) {
        MessageBox_replace(
            wxGetTranslation("The password is too long: at most 32 bytes can be used.").utf8_str(),
            "Kendavor", MB_OK | MB_ICON_INFORMATION, DLG_PDFPassword);
        return;
    }
    // One more than the limit, for the closing zero: 33 bytes hold a full password of 32.
    util_strncpy(session_info.pdf_password, typed.c_str(), PDF_PASSWORD_MAX_BYTES + 1);
    if (DLG_PDFPassword->IsModal())
        DLG_PDFPassword->EndModal(wxID_OK);
}

void KendavorFrame::OnPDFPassword_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnPDFPassword_Close");
    if (DLG_PDFPassword->IsModal())
        DLG_PDFPassword->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnPDFPassword_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.local_projects_path[0] || IsBeingDeleted())
        return;
    trace(&session_info, __LINE__, "top: OnPDFPassword_ModalClose");
    // Copied out and emptied before anything else, so the repeated work can open the dialog with a
    // record of its own. On cancel `work` ends with this handler and lets go of `keep`.
    pdf_retry work = retry;
    retry = pdf_retry();
    if (event.GetReturnCode() != wxID_OK) {
        if (work.mode == 1)
            CallAfter([this] { select_project(this); });
        else
            main_timer_defer(&session_info, &session_info.pending_select_sheet, 250);
        return;
    }
    // The repeated work may open this dialog again: it runs once this
    // handler has returned.
    if (work.mode == 2)
        CallAfter([this, work] { import_again(this, work); });
    else if (work.mode == 1 && !work.files.empty()) {
        // The deferred call gets only the path. The two flags wait in `retry`, where open_again
        // picks them up if the password fails.
        const std::string path = work.files[0].path;
        retry.flag_1 = work.flag_1;
        retry.flag_2 = work.flag_2;
        CallAfter([this, path] { open_again(this, path); });
    }
}
