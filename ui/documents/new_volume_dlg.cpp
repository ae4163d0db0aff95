// The New Volume dialog and the import into an existing volume (see
// new_volume.h).
#include "ui/documents/new_volume.h"

#include "app/ui_find.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/sheet_calls.h"
#include "core/bridge_message_box.h"
#include "core/records/import_file_entry.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_file_stream.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/documents/bridge_import_upload.h"
#include "ui/documents/volume_import.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/zad_store.h"

#include <cstring>

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// Return code of the dialog's "Import Specs" button.
const int NEW_VOLUME_ADD_SPEC = -31850;

void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_import", line, 7, text, nullptr);
}

void reopen_select_sheet(session_info* s)
{
    main_timer_defer(s, &s->pending_select_sheet, 250);
}

// The paths picked in an open dialog of several files, sorted; empty when
// cancelled.
std::vector<std::string> pick_documents(wxWindow* parent, const char* title)
{
    // With wxFD_CHANGE_DIR the program's working directory moves to the folder of the chosen
    // files, so relative paths resolve differently afterwards.
    wxFileDialog dialog(parent, wxGetTranslation(title), wxEmptyString, wxEmptyString,
                        document_wildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE | wxFD_CHANGE_DIR,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    std::vector<std::string> paths;
    // Cancelling yields the empty list, which both callers take as nothing to import.
    if (dialog.ShowModal() != wxID_OK)
        return paths;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen)
        paths.push_back(util_wx_path_bytes(path));
    volume_import_sort_paths(&paths);
    return paths;
}

void trace_paths(const session_info* s, const std::vector<std::string>& paths)
{
    std::string text = "selected input files:\n";
    for (const std::string& path : paths)
        text += path + "\n";
    trace(s, __LINE__, text.c_str());
}

// One record per path in the same order, so the order made by volume_import_sort_paths is the
// order handed to the importer. Each record is zeroed first, leaving every field but the path at
// zero.
std::vector<import_file_entry> entries_of(const std::vector<std::string>& paths)
{
    std::vector<import_file_entry> list(paths.size());
    for (size_t i = 0; i < paths.size(); i++) {
        memset(&list[i], 0, sizeof list[i]);
        util_strncpy(list[i].path, paths[i].c_str(), sizeof list[i].path);
    }
    return list;
}

bool is_server(const session_info* s)
{
    return s->project_kind == 1;
}

// Kinds 3 and 4 are both local and kind 1 is the server; any other kind is neither, and
// new_volume_import turns it away without creating anything.
bool is_local(const session_info* s)
{
    return s->project_kind == 3 || s->project_kind == 4;
}

// The import after the dialog closed with OK: runs once the close handler
// has returned, so the file dialog opens outside the ended modal loop.
void import_new_volume(KendavorFrame* frame, const std::string& name, bool force_mono)
{
    session_info* s = &frame->session_info;
    // The files are asked for before any volume exists, so cancelling here leaves no empty volume
    // behind.
    std::vector<std::string> paths = pick_documents(frame, "Select Files to import");
    if (paths.empty()) {
        reopen_select_sheet(s);
        return;
    }
    trace_paths(s, paths);
    if (s->project_kind == 0)
        return;
    // Only a failure is handled here: on success new_volume_import has already asked for the
    // Select Sheet dialog itself, after its import.
    if (!new_volume_import(frame, name, force_mono, paths))
        reopen_select_sheet(s);
}

} // namespace

wxString document_wildcard()
{
    // The string alternates descriptions and patterns, separated by bars, and is looked up as a
    // single translation key. A translation must keep that structure, and adding a file type
    // changes the key. Both letter cases are listed because pattern matching can be case
    // sensitive.
    return wxGetTranslation(
        "All Supported Types|*.pdf;*.PDF;*.jpg;*.jpeg;*.tif;*.tiff;*.kdi;*.JPG;*.JPEG;*.TIF;*.TIFF;"
        "*.KDI;*.png;*.PNG;*.cal;*.CAL;*.bmp;*.BMP;*.zip;*.ZIP;*.zad;*.ZAD|PDF files|*.pdf;*.PDF|"
        "JPEG files|*.jpg;*.jpeg;*.JPG;*.JPEG|TIFF files|*.tif;*.tiff;*.TIF;*.TIFF|KDI "
        "files|*.kdi;*.KDI|PNG files|*.png;*.PNG|CALS files|*.cal;*.CAL|BMP files|*.bmp;*.BMP|ZIP "
        "files|*.zip;*.ZIP|ZAD files|*.zad;*.ZAD|Text files|*.txt;*.TXT|All files|*.*");
}

std::string new_volume_proposed_name(int volume_count)
{
    return volume_count > 0 ? std::string() : std::string(wxGetTranslation("Plans").utf8_str());
}

int new_volume_project_volume_count(const session_info* s, const frame_info* f)
{
    // A local project is counted from the session and every other kind from the frame's volume
    // table, so for those the table must already be loaded.
    if (is_local(s))
        return s->local_volume_count;
    return f->tmp_volume_ct;
}

bool new_volume_import(KendavorFrame* frame, const std::string& name, bool force_mono,
                       const std::vector<std::string>& paths)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    std::vector<import_file_entry> list = entries_of(paths);
    char volume_name[400];
    // The name goes into a writable buffer because volume_number_name is given that buffer and its
    // size; from here on the buffer, not the parameter, is the volume's name.
    util_strncpy(volume_name, name.c_str(), sizeof volume_name);
    int count = new_volume_project_volume_count(s, f);
    volume_number_name(s, count, volume_name, sizeof volume_name, 0);
    int index = -1, id = 0;
    if (is_server(s)) {
        // The count was taken before the volume was created, so it serves as the zero-based index
        // following the existing ones: with three volumes (0 to 2) the new one gets 3. A local
        // project gets its index from the store call instead.
        index = count;
        id = kds_new_volume(s, s->project.project_id, volume_name, nullptr, frame->DLG_SelectSheet);
        if (id <= 0)
            return false;
    } else if (is_local(s)) {
        id = volume_aux__new_local_volume(s, &index, volume_name);
        if (id <= 0)
            return false;
    } else {
        return false;
    }
    // The reload has to come after the creation and before the search below, which reads the table
    // this call refreshes.
    volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, frame);
    f->list_volume_id = id;
    // The new volume's row of the table, by its id (a server lists volumes
    // in its own order; a local table follows the store's).
    const volume_record* volume = nullptr;
    for (int i = 0; i < f->tmp_volume_ct; i++)
        if (f->tmp_volumes[i].volume_id == id)
            volume = &f->tmp_volumes[i];
    // When the new id is not in the reloaded table, a record holding just the id and the name
    // stands in for the row. It is declared at function level because the import call below still
    // uses the pointer to it.
    volume_record fallback = {};
    if (!volume) {
        fallback.volume_id = id;
        util_strncpy(fallback.name, volume_name, sizeof fallback.name);
        volume = &fallback;
    }
    // Uploads of a server project are paused for the length of the import. The pause and the
    // resume must stay paired, so an early return added between them would leave the uploads
    // paused.
    if (is_server(s))
        upload__pause(s);
    volume_import__add_files_to_plan_volume(s, true, list.data(), (int)list.size(), index, volume,
                                            force_mono, s->no_kdi, s->import_ask_dpi,
                                            s->import_strip_num, false, frame);
    if (is_server(s))
        upload__resume(s);
    reopen_select_sheet(s);
    return true;
}

void m_new_volume_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_NewVolume;
    trace(s, __LINE__, "top: m_new_volume_dlg");
    auto* name = ui_control<wxTextCtrl>(dialog, "volume_name");
    auto* colour = ui_control<wxRadioBox>(dialog, "new_monochrome");
    if (!dialog || !name || !colour)
        return;
    name->SetMaxLength(100);
    int import_color = 0;
    // This is the choice saved when the dialog was last closed with OK, 0 if there is none; 1
    // selects the second entry of the radio box, which is colour.
    util_wx_config_read_int(s->config, "/UserPreferences/ImportColor", &import_color, 0);
    colour->SetSelection(import_color ? 1 : 0);
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    name->ChangeValue(wxString::FromUTF8(
        new_volume_proposed_name(new_volume_project_volume_count(s, &frame->frame_info))));
    if (wxWindow* spec = dialog->FindWindow(wxXmlResource::GetXRCID("vol_add_spec")))
        spec->Enable(true);
    name->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_newvol", dialog);
    dialog->Centre(wxBOTH);
    // ShowWindowModal does not hand back a result: the button handlers end the dialog with a code,
    // and OnNewVolume_ModalClose acts on that code.
    dialog->ShowWindowModal();
}

void KendavorFrame::OnNewVolume_ImportDocuments(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnNewVolume_ImportDocuments");
    auto* name = ui_control<wxTextCtrl>(DLG_NewVolume, "volume_name");
    // Without a name the handler returns before EndModal, so the dialog stays open with the cursor
    // back in the field.
    if (!name || name->GetValue().empty()) {
        MessageBox_replace("Please enter a Volume Name.", "New Document Volume",
                           MB_OK | MB_ICON_INFORMATION, DLG_NewVolume);
        if (name)
            name->SetFocus();
        return;
    }
    if (DLG_NewVolume->IsModal())
        DLG_NewVolume->EndModal(wxID_OK);
    trace(&session_info, __LINE__, "bottom: OnNewVolume_ImportDocuments");
}

void KendavorFrame::OnNewVolume_AddSpec(wxCommandEvent&)
{
    // A return code of its own lets the close handler tell this button from OK and from Cancel.
    if (DLG_NewVolume->IsModal())
        DLG_NewVolume->EndModal(NEW_VOLUME_ADD_SPEC);
}

void KendavorFrame::OnNewVolume_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnNewVolume_Close");
    if (DLG_NewVolume->IsModal())
        DLG_NewVolume->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnNewVolume_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.local_projects_path[0])
        return;
    trace(&session_info, __LINE__, "top: OnNewVolume_ModalClose");
    const int code = event.GetReturnCode();
    if (code == NEW_VOLUME_ADD_SPEC) {
        // CallAfter queues the call for a later pass of the event loop, so the specification
        // import starts once this handler has returned. The session values are read when the call
        // runs, not now.
        CallAfter([this] {
            m_volume_add_specs(this, session_info.spec_min_class, session_info.spec_max_mb,
                               session_info.image_pdf_limit);
        });
        return;
    }
    // Cancel, and any other code than the two handled ones, ends here: the colour choice is not
    // saved and the Select Sheet dialog is asked for again.
    if (code != wxID_OK) {
        reopen_select_sheet(&session_info);
        return;
    }
    auto* name = ui_control<wxTextCtrl>(DLG_NewVolume, "volume_name");
    auto* colour = ui_control<wxRadioBox>(DLG_NewVolume, "new_monochrome");
    // Selection 1 means colour, and a missing radio box counts as monochrome. The import takes the
    // opposite flag: choosing colour saves ImportColor as 1 and passes force_mono as false.
    const bool color = colour && colour->GetSelection() == 1;
    util_wx_config_write_int(session_info.config, "/UserPreferences/ImportColor", color ? 1 : 0);
    std::string volume_name = name ? name->GetValue().utf8_string() : std::string();
    // The name and the colour are captured by value, because the locals of this handler are gone
    // by the time the queued call runs.
    CallAfter([this, volume_name, color] { import_new_volume(this, volume_name, !color); });
}

void volume_import__add_sheets(session_info* s, frame_info* f, view* v, vector* vec,
                               int volume_index, bool force_mono, bool no_kdi, wxWindow* window)
{
    trace(s, __LINE__, "top volume_import__add_sheets");
    std::vector<std::string> paths = pick_documents(window, "Select Files to Import");
    if (paths.empty() || s->project_kind == 0) {
        trace(s, __LINE__, "volume_import__add_sheets: nothing to import");
        return;
    }
    trace_paths(s, paths);
    // The unload waits until there are files to import, so cancelling the file dialog leaves the
    // loaded volume alone. The row pointer below is taken only afterwards, from the table as this
    // call left it.
    volume_aux__unload_volume(s, f, v, vec, 0);
    std::vector<import_file_entry> list = entries_of(paths);
    // An index outside the table gives a null record instead of a read beyond its end: with three
    // volumes, 3 and -1 both do. The index itself is still passed on unchanged.
    const volume_record* volume = volume_index >= 0 && volume_index < f->tmp_volume_ct
                                      ? &f->tmp_volumes[volume_index]
                                      : nullptr;
    // As in new_volume_import, the pause must be matched by the resume after the import.
    if (is_server(s))
        upload__pause(s);
    volume_import__add_files_to_plan_volume(s, true, list.data(), (int)list.size(), volume_index,
                                            volume, force_mono, no_kdi, s->import_ask_dpi,
                                            s->import_strip_num, false, window);
    if (is_server(s))
        upload__resume(s);
    trace(s, __LINE__, "back from add_files_to_plan_volume");
}
