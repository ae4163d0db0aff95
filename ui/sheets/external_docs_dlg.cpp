// External documents of an internet project: opening a document volume in
// another program instead of the canvas, the View External and Download
// Ext. buttons, the question for a file type the program does not view,
// and saving a fetched document under a name the user picks.
#include "ui/sheets/external_docs.h"

#include "app/browser_open.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/wx/util_wx_doc_names.h"
#include "core/wx/util_wx_file_stream.h"
#include "imaging/file_cache_front.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_list_rules.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/bridge_sheet_set.h"
#include "volume/doc_open.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <string>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

bool link_open(const session_info* s)
{
    return s->kdv_loaded > 0 && s->kdv_volumes;
}

// Gives a pointer into the session's own table, not a copy. A row of -1, an index past the end or
// a project without a loaded table gives null, so callers can pass a selection straight in and
// test the result once.
volume_record* link_volume(session_info* s, int index)
{
    return link_open(s) && index >= 0 && index < s->kdv_volume_count ? &s->kdv_volumes[index]
                                                                      : nullptr;
}

// Accepts the null that link_volume may return, so the two lookups can be chained without a test
// between them.
const sheet_record* link_sheet(const volume_record* volume, int index)
{
    return volume && volume->sheets && index >= 0 && index < volume->sheet_count
               ? &volume->sheets[index]
               : nullptr;
}

void open_in_browser(const char* address)
{
    // The busy cursor lasts until this function returns. An address that is not http or https is
    // dropped without a message.
    wxBusyCursor busy;
    if (external_doc__browser_address(address))
        browser_open_url(address);
}

} // namespace

// Returns true only after the selected document volume was passed to platform_open_external; each
// false leaves the document unopened here.
bool volume_dialog__open_document_external(session_info* s, frame_info* f, wxFrame* main_frame,
                                           wxWindow* dialog)
{
    trace(s, __LINE__, "top: volume_dialog__open_document_external");
    if (!link_open(s) || s->kdv_limited)
        return false;
    auto* adobe = ui_control<wxCheckBox>(dialog, "open_adobe");
    const bool in_reader = adobe && adobe->GetValue();
    // The check box is stored before the volume is looked at, so the user's choice is kept even
    // when the function then returns false.
    if (s->config) {
        util_wx_config_write_int(s->config, "/UserPreferences/PDF_Open_In_Adobe", in_reader ? 1 : 0);
        util_wx_config_flush(s->config);
    }
    const int row = selected_volume_row(dialog);
    volume_record* volume = link_volume(s, row);
    if (!volume || !volume->spec)
        return false;
    const std::string extension = external_doc__extension(volume->source_url);
    // A PDF goes out only when the box is ticked and doc_path is empty. Other types skip this
    // test: a ".dwg" volume is passed on whatever the box says.
    if (extension == ".pdf" && (!in_reader || volume->doc_path[0]))
        return false;
    platform_open_external(s, f, row, -1, extension.c_str(), main_frame, dialog);
    // Left empty so that the doc_path test above does not stop the next opening of the same PDF.
    volume->doc_path[0] = 0;
    return true;
}

void KendavorFrame::OnVolumes_ViewExternal(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* d = DLG_SelectSheet;
    trace(s, __LINE__, "top: OnVolumes_ViewExternal");
    // This document is opened by its path from frame_info, so it needs no selected row and is
    // handled before the selection is read.
    if (s->project_kind == 6 && frame_info.volume_pdf) {
        platform_run_handler(s, frame_info.volume_doc_path);
        return;
    }
    const int row = selected_volume_row(d);
    if (row < 0)
        return;
    bool external = false;
    // The flag decides what is opened: a single sheet of the volume when it is set, else the
    // document of the volume as a whole.
    select_sheet__volume_flags(s, &frame_info, row, nullptr, &external);
    if (external) {
        volume_record* volume = link_volume(s, row);
        if (!volume)
            return;
        const int index = selected_sheet_index(&frame_info, d);
        const sheet_record* sheet = link_sheet(volume, index);
        // Tested before kdv_limited, so a link sheet still opens in the browser in a limited
        // project, while other sheets do not.
        if (sheet && sheet->is_link) {
            open_in_browser(sheet->source_url);
            return;
        }
        if (s->kdv_limited || !sheet)
            return;
        platform_open_external(s, &frame_info, row, index,
                               external_doc__extension(sheet->source_url).c_str(), this, d);
        return;
    }
    std::string extension;
    if (volume_record* volume = link_volume(s, row)) {
        extension = external_doc__extension(volume->source_url);
        // The limit stops PDFs only; a volume with another extension goes on to the call below.
        if (extension == ".pdf" && s->kdv_limited)
            return;
    } else if (s->project_kind >= 1 && s->project_kind <= 4) {
        // These project kinds have no address to take an extension from, so their volumes are
        // opened as PDF.
        extension = ".pdf";
    } else {
        return;
    }
    // The -1 stands where the branch above passes a sheet index: the volume itself is opened.
    platform_open_external(s, &frame_info, row, -1, extension.c_str(), this, d);
}

void KendavorFrame::OnVolumes_LoadExternal(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* d = DLG_SelectSheet;
    trace(s, __LINE__, "top: OnVolumes_LoadExternal");
    if (!link_open(s) || s->kdv_limited)
        return;
    const int row = selected_volume_row(d);
    bool external = false;
    select_sheet__volume_flags(s, &frame_info, row, nullptr, &external);
    const sheet_record* sheet = link_sheet(link_volume(s, row), selected_sheet_index(&frame_info, d));
    if (!external || !sheet || !sheet->source_url[0])
        return;
    const std::string address = sheet->source_url;
    const std::string extension = external_doc__extension(address.c_str());
    size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    char local[1024] = "";
    unsigned char needs_check = 0;
    // The cache is asked first, and its answer counts only if the file is really on disk. An entry
    // whose file has gone leads to a new fetch.
    if (!volume_cache__check_cache(s, address.c_str(), local, sizeof local, &needs_check, 1) ||
        !wxFileExists(wxString::FromUTF8(local))) {
        // Cleared so that a path left by the cache check cannot pass for the result of the fetch.
        local[0] = 0;
        volume_get__internet_proj_url(s, address.c_str(), address.c_str(), nullptr, local,
                                      sizeof local, nullptr, 1, 0, this, d);
        SetStatusText("");
    }
    // Success is judged by the path and the file on disk, as the return value of the fetch is not
    // used.
    if (local[0] && wxFileExists(wxString::FromUTF8(local)))
        m_download_external(s, name.c_str(), extension.c_str(), local, d);
    else
        MessageBox_replace("Error retreiving file. You may need to call your online plan room.",
                           app_title(s->organizer_mode, "Load External"),
                           MB_OK | MB_ICON_INFORMATION, d);
}

// Returns 1 to save the file, 2 to open it with the default program and 3 to do nothing, which
// also covers closing the question. The caller carries out the choice.
int m_open_unhandled_file(const char* extension, wxWindow* parent)
{
    const std::string dotted = external_doc__dotted(extension);
    const std::string text = "Kendavor does not handle this type of file. ( " + dotted + " )";
    // A file that is not a document type never goes to a default program
    // (it could be a script or a launcher entry): it may only be saved.
    const bool may_open = external_doc__default_program(extension);
    wxMessageDialog question(parent, wxString::FromUTF8(text.c_str()), "Kendavor",
                             (may_open ? wxYES_NO : wxYES) | wxCANCEL | wxICON_INFORMATION);
    if (may_open)
        question.SetYesNoCancelLabels("Download", "Open with Default Program", wxID_CANCEL);
    else
        question.SetYesNoCancelLabels("Download", wxID_NO, wxID_CANCEL);
    switch (question.ShowModal()) {
    case wxID_YES:
        return 1;
    case wxID_NO:
        // Without a default program the question has no No button, and a No that still came back
        // would count as cancel, so 2 is never returned for such a type.
        return may_open ? 2 : 3;
    default:
        return 3;
    }
}

void m_download_external(session_info* s, const char* file_name, const char* extension,
                         const char* local_path, wxWindow* parent)
{
    const std::string dotted = external_doc__dotted(extension);
    // The extension ".dwg" gives "Files|*.dwg|All Files|*.*"; an empty one gives "Files|*", which
    // matches all names.
    const std::string filter = "Files|*" + dotted + "|All Files|*.*";
    wxFileDialog save(parent, "Select download folder and file name", "",
                      wxString::FromUTF8(file_name ? file_name : ""),
                      wxString::FromUTF8(filter.c_str()),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    // Cancelling ends here without a message; past this point the user is told of success or
    // failure.
    if (save.ShowModal() != wxID_OK)
        return;
    wxString name = save.GetFilename();
    // Applied to the bare name before the path is put together, so the folder the user picked is
    // not touched.
    util_wx_set_extension(name, dotted.c_str());
    wxFileName target(save.GetDirectory(), name);
    // Written beside the chosen file and renamed over it: a copy that fails
    // (a full disk) leaves the user's file as it was.
    const bool copied =
        util_copy_file_whole(util_wx_path_bytes(target.GetFullPath()).c_str(), local_path) == 1;
    MessageBox_replace(copied ? "Success" : "Error saving file.",
                       app_title(s->organizer_mode, "Download External"),
                       MB_OK | MB_ICON_INFORMATION, parent);
}
