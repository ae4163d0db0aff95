// The project and file-server option dialogs (see project_options.h).
#include "ui/projects/project_options.h"
#include "ui/projects/project_options_rules.h"

#include "app/app_names.h"
#include "app/document_calls.h"
#include "app/frame_handlers.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "app/toolbar_build.h"
#include "core/bridge_message_box.h"
#include "core/bridge_session_state.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_account.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// Fills two option dialogs from session_info, shows them window-modal and carries the choices back
// into the session and the configuration. The project options are taken over in the modal-close
// handler, once Save has ended the dialog with its own code; they apply at once except for font
// sizing, which waits for a restart. The file-server options are stored by the Save handler itself
// while the dialog is still up, and the modal-close handler then only leads back to the document
// center.
const int END_SAVE = 5003;  // the toolkit's Save id

// A missing box reads as position 0, so a caller cannot tell it from the first choice being
// selected.
int radio(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxRadioBox>(dialog, name);
    return box ? box->GetSelection() : 0;
}

// A position outside the box leaves the selection as it was, so a stored value that matches no
// entry never reaches SetSelection.
void set_radio(wxWindow* dialog, const char* name, int position)
{
    if (auto* box = ui_control<wxRadioBox>(dialog, name))
        if (position >= 0 && position < (int)box->GetCount())
            box->SetSelection(position);
}

// A missing box reads as unchecked.
bool checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxCheckBox>(dialog, name);
    return box && box->GetValue();
}

void set_checked(wxWindow* dialog, const char* name, bool value)
{
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(value);
}

// ShowWindowModal returns at once and the result arrives later as a wxWindowModalDialogEvent, so
// nothing after this call may count on the user's answer. The window passed in must really be a
// wxDialog, because the cast is not checked.
void show_centred(wxWindow* dialog, const char* close_button)
{
    util_wx_fit_xrc_bitmap(1, close_button, dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

} // namespace

void KendavorFrame::OnProject_Options(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* dialog = DLG_ProjectOptions;
    set_radio(dialog, "kendavor_mode", s->organizer_mode ? 1 : 0);
    set_radio(dialog, "date_description", s->date_description);
    set_radio(dialog, "document_description", s->document_description);
    // A stored 2 selects position 3; a value outside 0..3 selects position 0.
    set_radio(dialog, "font_sizing", projects_font_sizing_position(s->font_sizing));
    set_checked(dialog, "lg_toolbar", s->large_toolbar != 0);
    set_checked(dialog, "show_tour", s->tour_mode != 0);
    show_centred(dialog, "project_options_close");
}

void KendavorFrame::OnProjectOptions_Save(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_ProjectOptions)->EndModal(END_SAVE);
}

void KendavorFrame::OnProjectOptions_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_ProjectOptions)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnProjectOptions_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    // Any code other than wxID_CANCEL counts as a save, so the controls are read only past this
    // point.
    if (!projects_frame_live(s) || event.GetReturnCode() == wxID_CANCEL)
        return;
    projects_trace(s, __LINE__, "OnProjectOptions_ModalClose");
    wxWindow* dialog = DLG_ProjectOptions;
    s->organizer_mode = radio(dialog, "kendavor_mode") != 0;
    s->date_description = radio(dialog, "date_description");
    s->document_description = radio(dialog, "document_description");
    s->large_toolbar = checked(dialog, "lg_toolbar") ? 1 : 0;
    s->tour_mode = checked(dialog, "show_tour") ? 1 : 0;
    // Held in a local so that it can still be compared with the session's old value further down.
    int font_sizing = projects_font_sizing_value(radio(dialog, "font_sizing"));
    wxConfigBase* config = s->config;
    config->Write("/UserPreferences/Kendavor_Organizer", s->organizer_mode != 0);
    // The two descriptions are stored by name, while the session keeps them as positions.
    util_wx_config_write_text(config, "/UserPreferences/Date_Description",
                              date_description_name(s->date_description));
    util_wx_config_write_text(config, "/UserPreferences/Document_Description",
                              document_description_name(s->document_description));
    util_wx_config_write_int(config, "/UserPreferences/LargeToolbar", s->large_toolbar);
    util_wx_config_write_int(config, "/UserPreferences/Kendavor_Tour", s->tour_mode);

    // At once: the measuring tools, the title, the document center, the
    // toolbar's size.
    toolbar_remove_measure_tools(s->organizer_mode != 0, &frame_info);
    update_window_title(s, &frame_info, &view, 0);
    m_projects_labels(s, DLG_Projects);
    setup_projects_dialog(s, &frame_info, &view, &vector, DLG_Projects, this);
    // The Peek window's tools follow the main window's size; while it has
    // no toolbar yet its build takes the size from the setting.
    m_build_toolbar(s, &frame_info, peek_frame, s->large_toolbar, DLG_BitmapHost);
    // wxToolBar needs Realize after its tools change, or the new layout does not show.
    if (wxToolBar* toolbar = GetToolBar())
        toolbar->Realize();
    if (wxToolBar* toolbar = peek_frame ? peek_frame->GetToolBar() : nullptr) {
        toolbar->Realize();
        peek_frame->Layout();
    }

    // Stored and announced only on a real change. Position 0 reads back as -1, so a session value
    // of 7, shown at position 0, becomes -1 on the first save and brings up the message.
    if (font_sizing != s->font_sizing) {
        s->font_sizing = font_sizing;
        util_wx_config_write_int(config, "/UserPreferences/Font_Sizing", font_sizing);
        MessageBox_replace(
            projects_tr("Font Sizing change will apply after\nexiting and starting Kendavor").c_str(),
            app_title(s->organizer_mode, nullptr), MB_OK | MB_ICON_INFORMATION, DLG_Projects);
    }
    // One flush at the end covers every write above, font sizing included.
    config->Flush();
}

void m_file_server_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_FileServerOptions;
    // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
    // typing.
    if (auto* path = ui_control<wxTextCtrl>(dialog, "file_server_path"))
        path->ChangeValue(wxString::FromUTF8(s->file_server_path));
    set_checked(dialog, "file_server_use_note", s->file_server_use_note != 0);
    set_checked(dialog, "file_server_updates", s->file_server_updates != 0);
    show_centred(dialog, "ID_close_fileserver_options");
}

void KendavorFrame::OnFileServer_Browse(wxCommandEvent&)
{
    wxWindow* dialog = DLG_FileServerOptions;
    auto* path = ui_control<wxTextCtrl>(dialog, "file_server_path");
    // The chooser starts from whatever is in the field, typed or stored. Its answer goes only into
    // the field; the session and configuration change on Save.
    wxDirDialog chooser(dialog, wxGetTranslation("Select Export Output Folder"),
                        path ? path->GetValue() : wxString());
    if (chooser.ShowModal() == wxID_OK && path)
        path->ChangeValue(chooser.GetPath());
}

void KendavorFrame::OnFileServer_Save(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* dialog = DLG_FileServerOptions;
    std::string typed = proj_text(dialog, "file_server_path");
    // An empty path skips the folder check and is stored as empty, which
    // projects_file_server_exists reads as no file server.
    if (!typed.empty()) {
        wxString folder = wxString::FromUTF8(typed.c_str());
        // wxPATH_MKDIR_FULL creates missing parent folders too. The result of Mkdir is not used;
        // the second DirExists decides whether the message appears, and saving continues after it.
        if (!wxFileName::DirExists(folder))
            wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!wxFileName::DirExists(folder))
            MessageBox_replace(projects_tr("Could not create that folder.").c_str(),
                               projects_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                               dialog);
    }
    // For example, "/srv/jobs" is stored as "/srv/jobs/". The configuration gets this whole text,
    // the session copy at most what its field holds.
    std::string folder = projects_file_server_folder(typed);
    s->file_server_use_note = checked(dialog, "file_server_use_note") ? 1 : 0;
    s->file_server_updates = checked(dialog, "file_server_updates") ? 1 : 0;
    util_strncpy(s->file_server_path, folder.c_str(), sizeof s->file_server_path);
    util_wx_config_write_text(s->config, "/UserPreferences/File_Server_Path", folder.c_str());
    s->config->Flush();
    // Runs before EndModal, while the dialog passed to it is still showing, and after the two
    // switches have been put into the session.
    kds_set_specialty_options(s, dialog);
    static_cast<wxDialog*>(dialog)->EndModal(wxID_OK);
}

void KendavorFrame::OnFileServer_Close(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnFileServer_Close");
    static_cast<wxDialog*>(DLG_FileServerOptions)->EndModal(wxID_CANCEL);
}

// Runs after Save and Close alike; the return code is not read, so the document center comes back
// either way.
void KendavorFrame::OnFileServer_ModalClose(wxWindowModalDialogEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnFileServer_ModalClose");
    // The document center opens after this dialog's loop has ended.
    CallAfter([this] {
        // Checked again because the deferred call runs on a later pass of the event loop, when the
        // frame may no longer be live.
        if (projects_frame_live(&session_info))
            select_project(this);
    });
}
