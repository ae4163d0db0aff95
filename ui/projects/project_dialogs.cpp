// DLG_NewProject and DLG_EditProject: set-up, field checks and the buttons
// that end them (see project_dialogs.h).
#include "ui/projects/project_dialogs.h"

#include "app/app_names.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_heading.h"
#include "core/bridge_message_box.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "projects/project_files.h"
#include "projects/project_lock.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/project_status.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/session/project_checkout.h"
#include "volume/kds_account.h"
#include "volume/kds_project.h"

#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Results passed to EndModal beside wxID_OK and wxID_CANCEL. END_OPTIONS and END_EDIT_STATUS_LIST
// end both the new and the edit dialog, so the receiver must also know which dialog closed.
// END_BULK_ARCHIVE ends DLG_Projects instead.
enum {
    END_PHASES = -31807,
    END_IMPORT = -31826,
    END_EDIT_STATUS_LIST = -31836,
    END_EXPORT = -31856,
    END_OPTIONS = -31857,
    END_BULK_ARCHIVE = -31858,
    END_DELETE = -31894,
};

// FromUTF8 yields an empty string for bytes that aren't valid UTF-8, so a damaged text shows as
// blank.
wxString ui(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.c_str());
}

// A stored title or note may be longer than typing allows: shown whole.
void set_field(wxWindow* dialog, const char* name, int max_length, const char* value)
{
    // A null value is shown as an empty field.
    proj_set_limited_text(dialog, name, max_length, wxString::FromUTF8(value ? value : ""), false);
}

void end_dialog(wxWindow* dialog, int code)
{
    // The cast is unchecked: callers must pass a window that really is a wxDialog.
    static_cast<wxDialog*>(dialog)->EndModal(code);
}

// Fills a status list from a fresh status-list reply; the number of entries.
int fill_statuses(session_info* s, wxWindow* dialog, const char* name)
{
    // The reply buffer is owned here and freed once the list is filled; free accepts null, so a
    // missing reply needs no test of its own.
    int length = 0;
    char* reply = kds_project_status_list(s, &length);
    int count = fill_status_choice(reply, length, ui_control<wxListBox>(dialog, name));
    free(reply);
    return count;
}

// The creation line of the edit dialog: " on %m/%d/%Y at %I:%M %p" in local
// time, empty without a time.
std::string created_text(uint64_t created)
{
    // Both 0 and the all-ones value stand for "no time". The caller appends the result directly to
    // a word, hence the leading space below and the empty string here: the label then reads just
    // "Created".
    if (created == (uint64_t)-1 || created == 0)
        return std::string();
    time_t t = (time_t)created;
    struct tm local = {};
    localtime_r(&t, &local);
    // With a two-letter AM or PM the text takes 26 characters and its terminator, well within 64.
    char text[64];
    strftime(text, sizeof text, " on %m/%d/%Y at %I:%M %p", &local);
    return text;
}

// Prepares and shows the edit dialog for list entry `index`.
void open_edit_dialog(KendavorFrame* frame, int index)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_EditProject;
    project_record* p = &s->project_list[index];
    const bool basic = s->basic_mode != 0;
    const bool read_only = basic && p->kind == project_kind_server;
    // This step, the unpacking and the lock test all come before the edit dialog is touched, so
    // each can give up by simply returning. Their messages belong to DLG_Projects because the edit
    // dialog isn't on screen yet.
    if (p->kind == project_kind_old_local &&
        !project_upgrade_to_zad(s, &frame->frame_info, p, frame->DLG_Projects))
        return;
    if (!volume_aux__unzip_unless_read_only(s, p, frame->DLG_Projects))
        return;
    // Only these two kinds are tested for a lock file here; a server project passes on without
    // this test.
    if ((p->kind == project_kind_local || p->kind == project_kind_file_server) &&
        volume_zad__lock_is_live(p->path, p->zipped)) {
        MessageBox_replace(projects_tr("This project is checked out by another user.").c_str(),
                           projects_tr("Edit Project").c_str(), MB_OK | MB_ICON_INFORMATION,
                           frame->DLG_Projects);
        return;
    }
    {
        // The inner block limits the busy cursor to the loading, including the server requests; it
        // is gone before the dialog waits for the user.
        wxBusyCursor busy;
        auto* status = ui_control<wxListBox>(dialog, "ID_project_status");
        int count = fill_statuses(s, dialog, "ID_project_status");
        if (status) {
            status->Enable(count > 0 && !basic && !read_only);
            if (count > 0 && !basic && !read_only) {
                // The stored id serves as a position in the list just filled. With 4 entries, ids
                // 0 to 3 are selected directly. An id of 4 or -1 makes a local or file-server
                // project's stored status text an extra last entry, which is selected, so the
                // status isn't lost from view; a server project gets no selection.
                if (p->proj_status_id >= 0 && p->proj_status_id < count) {
                    status->SetSelection(p->proj_status_id);
                } else if (p->kind != project_kind_server) {
                    status->SetSelection((int)status->Append(wxString::FromUTF8(p->proj_status)));
                }
            }
        }
        // Must precede the filling of phases_list_box below, which reads the phases from this
        // record.
        if (p->kind == project_kind_server)
            kds_get_project_phases(s, p, frame->DLG_Projects);
        std::string when = created_text(p->created);
        if (p->kind == project_kind_server && p->sent_from) {
            // Starts empty, so the label stays blank if no sender is written.
            char sender[201] = "";
            kds_get_project_sender(s, p->project_id, sender, sizeof sender);
            proj_set_label(dialog, "k2k_status_1", ui(projects_tr("K2K'd") + when));
            proj_set_label(dialog, "k2k_status_2", ui(sender));
        } else {
            // The dialog window is reused, so the second line is cleared as well; otherwise the
            // sender of a project edited earlier would still show.
            proj_set_label(dialog, "k2k_status_1", ui(projects_tr("Created") + when));
            proj_set_label(dialog, "k2k_status_2", wxString());
        }
    }
    set_field(dialog, "ID_project_bid_date", 10, p->bid_date);
    set_field(dialog, "ed_proj_bid_time", 8, p->bid_time);
    set_field(dialog, "ed_proj_bid_zone", 5, p->bid_zone);
    set_field(dialog, "ID_project_title", 150, p->name);
    set_field(dialog, "ID_project_note", 80, p->note);
    auto* location = ui_control<wxRadioBox>(dialog, "ID_edit_location");
    // The positions are fixed: 0 server, 1 local, 2 file server. The new-project dialog uses the
    // same order, so a change to the radio box must be carried through both.
    if (location) {
        if (p->kind == project_kind_server)
            location->SetSelection(0);
        else if (p->kind == project_kind_local)
            location->SetSelection(1);
        else if (p->kind == project_kind_file_server)
            location->SetSelection(2);
    }
    if (auto* phases = ui_control<wxListBox>(dialog, "phases_list_box")) {
        phases->Clear();
        // At most 12 phases are listed, whatever the stored count: with a count of 15, entries 0
        // to 11 appear.
        for (int i = 0; i < p->phase_count && i < 12; i++)
            phases->Append(wxString::FromUTF8(p->phases[i].name));
    }
    proj_enable(dialog, "phases_list_box", !basic);
    proj_enable(dialog, "edit_phases", !basic);
    if (location)
        location->Enable(2, projects_file_server_exists(s->file_server_path));
    // The button and the notice are opposites: with 0 volumes deletion is offered, with 3 the
    // button is off and the notice says why.
    proj_enable(dialog, "ID_ProjectDelete", p->volume_count == 0);
    proj_show(dialog, "delete_notice", p->volume_count != 0);
    proj_enable(dialog, "proj_edit_options", !basic);
    proj_enable(dialog, "edit_status_list", !basic);
    proj_enable(dialog, "ID_ProjectExport", !basic && !read_only);
    proj_enable(dialog, "ID_ProjectArchive", !basic && !read_only);
    proj_enable(dialog, "ID_edit_location", !basic && !read_only);
    // Depends on read_only rather than on basic mode: a basic user can save a local project but
    // not a server one. The export, archive and location controls above are off for a basic user
    // in either case.
    proj_enable(dialog, "ID_ProjectSave", !read_only);
    // Labels have changed and delete_notice may have appeared or gone, so the size is worked out
    // anew before the dialog is centred.
    dialog->Layout();
    dialog->Fit();
    if (wxWindow* date = ui_control<wxWindow>(dialog, "ID_project_bid_date"))
        date->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_proj", dialog);
    dialog->Centre(wxBOTH);
    // The user's choice arrives as the dialog's return code when it closes, so nothing after this
    // call may rely on it.
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

// The words for the document and its date come from the session, so the texts are rebuilt at each
// opening. If the document word were "Bid", the heading would read "Edit Bid".
void edit_labels(session_info* s, wxWindow* dialog)
{
    const std::string doc = projects_doc_name(s), date = projects_date_name(s);
    ui_set_heading(dialog, "edit_project_title", ui(projects_tr("Edit ") + doc));
    proj_set_label(dialog, "edit_bid_date_label", ui(date + ":"));
    proj_set_label(dialog, "edit_project_label", ui(doc + ":"));
    proj_set_tip(dialog, "ID_project_title", ui(doc + projects_tr(" title or label")));
    proj_set_tip(dialog, "ID_project_note", ui(projects_tr("Any note about the ") + doc));
    proj_set_label(dialog, "edit_project_status_label", ui(doc + projects_tr(" Status:")));
    proj_set_tip(dialog, "ID_ProjectExport",
                 ui(projects_tr("Export entire ") + doc + projects_tr(" to a file")));
    proj_set_tip(dialog, "ID_ProjectArchive",
                 ui(projects_tr("Move entire ") + doc +
                    projects_tr(" to a file (deletes from Kendavor)")));
    proj_set_tip(dialog, "ID_ProjectDelete", ui(projects_tr("Delete Empty ") + doc));
    proj_set_label(dialog, "delete_notice",
                   ui(projects_tr("To delete a ") + doc +
                      projects_tr(", delete all it's documents first.")));
}

// Guard for the button handlers: false means the handler must do nothing. The line and name are
// the caller's, so the trace points to the handler and not to this function.
bool live(KendavorFrame* frame, int line, const char* name)
{
    if (!projects_frame_live(&frame->session_info))
        return false;
    projects_trace(&frame->session_info, line, name);
    return true;
}

} // namespace

// Serves both dialogs. It reports one fault at a time, puts the cursor in the field concerned and
// returns false, on which the handlers keep the dialog open with the typed text.
bool m_validate_project_fields(int date_choice, wxWindow* dialog)
{
    // The time field is named differently in the two dialogs, so its presence tells which one this
    // is; that also picks the message title. The date and title fields share their names. Renaming
    // ed_proj_bid_time would make the edit dialog pass for the new one.
    const bool edit = ui_control<wxWindow>(dialog, "ed_proj_bid_time") != nullptr;
    const char* time_field = edit ? "ed_proj_bid_time" : "proj_bid_time";
    project_fields_check check =
        projects_check_fields(proj_text(dialog, "ID_project_bid_date"), proj_text(dialog, time_field),
                              proj_text(dialog, "ID_project_title"),
                              date_description_name(date_choice));
    if (check.fault == project_field::none)
        return true;
    MessageBox_replace(check.message.c_str(),
                       projects_tr(edit ? "Edit Project" : "New Project").c_str(),
                       MB_OK | MB_ICON_INFORMATION, dialog);
    // A fault that is neither date nor time leads to the title.
    const char* field = check.fault == project_field::date   ? "ID_project_bid_date"
                        : check.fault == project_field::time ? time_field
                                                             : "ID_project_title";
    if (wxWindow* w = ui_control<wxWindow>(dialog, field))
        w->SetFocus();
    return false;
}

// These strings prefill the new-project dialog or travel with the request. Cutting each at its
// first byte empties it; left standing, the title and date would turn up in the next new project.
// The mode is not reset here, as m_new_project_dlg sets it at each call.
void new_project_request_clear(session_info* s)
{
    s->new_project_title[0] = 0;
    s->new_project_bid_date[0] = 0;
    s->new_project_bid_time[0] = 0;
    s->new_project_bid_zone[0] = 0;
    s->new_project_publisher_url[0] = 0;
    s->new_project_publisher_id[0] = 0;
}

// Mode 1 is the plain dialog, 2 creates a project for a download and 3 one for volumes. Modes 2
// and 3 switch off the import, status-list, options and phases controls. The mode is kept in the
// session so that it outlasts this call, which doesn't itself create the project.
void m_new_project_dlg(KendavorFrame* frame, int mode)
{
    session_info* s = &frame->session_info;
    projects_trace(s, __LINE__, "m_new_project_dlg");
    wxWindow* dialog = frame->DLG_NewProject;
    s->new_project_mode = mode;
    const bool basic = s->basic_mode != 0;
    const std::string doc = projects_doc_name(s), date = projects_date_name(s);
    std::string heading = projects_tr("New ") + doc;
    if (mode == 2)
        heading += projects_tr(" - for Download");
    else if (mode == 3)
        heading += projects_tr(" - for Volumes");
    ui_set_heading(dialog, "new_project_title", ui(heading));
    proj_set_label(dialog, "bid_date_label", ui(date + ":"));
    proj_set_label(dialog, "project_label", ui(doc + ":"));
    proj_set_tip(dialog, "ID_project_title", ui(doc + projects_tr(" title or label")));
    proj_set_tip(dialog, "ID_project_note", ui(projects_tr("Any note about the ") + doc));
    proj_set_label(dialog, "project_status_label", ui(doc + projects_tr(" Status:")));
    proj_set_tip(dialog, "ID_ProjectImport",
                 ui(projects_tr("Create ") + doc +
                    projects_tr(" from Kendavor Project file (.zad)")));
    // Wipes what an earlier use of the same window left behind. The request's values are filled in
    // further down, so this has to come first.
    set_field(dialog, "ID_project_bid_date", 10, "");
    set_field(dialog, "proj_bid_time", 8, "");
    set_field(dialog, "proj_bid_zone", 5, "");
    set_field(dialog, "ID_project_title", 150, "");
    set_field(dialog, "ID_project_note", 80, "");

    if (auto* phases = ui_control<wxRadioBox>(dialog, "phases_radio_box")) {
        bool usable = !basic && mode == 1;
        if (usable) {
            int choice = 0;
            util_wx_config_read_int(s->config, "/UserPreferences/Project_New_Phases_Choice",
                                    &choice, 0);
            // A remembered choice that the box doesn't have is ignored: with 3 buttons, 0 to 2 are
            // selected, while 3 or -1 leaves the selection as it is.
            if (choice >= 0 && choice < (int)phases->GetCount())
                phases->SetSelection(choice);
        }
        phases->Enable(usable);
    }
    auto* status = ui_control<wxListBox>(dialog, "proj_new_project_status");
    int count = fill_statuses(s, dialog, "proj_new_project_status");
    if (status) {
        status->Enable(count > 0 && !basic);
        if (count > 0 && !basic)
            status->SetSelection(0);
    }
    set_field(dialog, "ID_project_title", 150, s->new_project_title);
    const bool own_buttons = mode == 1 && !basic;
    proj_enable(dialog, "ID_ProjectImport", own_buttons);
    proj_enable(dialog, "proj_new_edit_status_list", own_buttons);
    // The parts depend on each other: a time is taken over only with a date, and the zone only
    // with a time. A request with a time but no date leaves all three fields blank.
    if (s->new_project_bid_date[0]) {
        set_field(dialog, "ID_project_bid_date", 10, s->new_project_bid_date);
        if (s->new_project_bid_time[0]) {
            set_field(dialog, "proj_bid_time", 8, s->new_project_bid_time);
            set_field(dialog, "proj_bid_zone", 5, s->new_project_bid_zone);
        }
    }
    auto* location = ui_control<wxRadioBox>(dialog, "ID_new_location");
    if (location) {
        // Basic mode allows local projects only, so the choice is set to local and locked.
        if (basic) {
            location->SetSelection(1);
            location->Enable(false);
            proj_enable(dialog, "proj_new_options", false);
        } else {
            // Mode 3 skips the stored preference and keeps this "Server", which leads to position
            // 0 below; the box is then disabled, so a project for volumes goes to the server.
            char remembered[40] = "Server";
            if (mode == 1 || mode == 2)
                util_wx_config_read_text(s->config, "/UserPreferences/Project_New_Location",
                                         remembered, sizeof remembered, "Server");
            proj_enable(dialog, "proj_new_options", mode == 1);
            const bool file_server = projects_file_server_exists(s->file_server_path);
            location->Enable(2, file_server);
            // A remembered "File Server" counts only while that folder exists. Otherwise it falls
            // to the last branch, like an unknown word, and selects the server.
            if (strcmp(remembered, "Local") == 0)
                location->SetSelection(1);
            else if (strcmp(remembered, "File Server") == 0 && file_server)
                location->SetSelection(2);
            else
                location->SetSelection(0);
            location->Enable(mode != 3);
        }
    }
    if (wxWindow* field = ui_control<wxWindow>(dialog, "ID_project_bid_date"))
        field->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_new_proj", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

// Creates nothing itself: wxID_OK tells the receiver that the fields passed. After a fault the
// dialog stays open for correction.
void KendavorFrame::OnNewProject_Create(wxCommandEvent&)
{
    if (!live(this, __LINE__, "OnNewProject_Create"))
        return;
    if (m_validate_project_fields(session_info.date_description, DLG_NewProject))
        end_dialog(DLG_NewProject, wxID_OK);
}

// Leaves without checking the fields, so a half-filled form doesn't hold the user back.
void KendavorFrame::OnNewProject_Options(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnNewProject_Options"))
        end_dialog(DLG_NewProject, END_OPTIONS);
}

void KendavorFrame::OnNewProject_EditStatusList(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnNewProject_EditStatusList"))
        end_dialog(DLG_NewProject, END_EDIT_STATUS_LIST);
}

void KendavorFrame::OnNewProject_Import(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnNewProject_Import"))
        end_dialog(DLG_NewProject, END_IMPORT);
}

void KendavorFrame::OnNewProject_Close(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnNewProject_Close"))
        end_dialog(DLG_NewProject, wxID_CANCEL);
}

void KendavorFrame::OnProject_EditOpen(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!live(this, __LINE__, "OnProject_EditOpen"))
        return;
    // Done before the selection is examined, as the labels depend on the session and not on the
    // project.
    edit_labels(s, DLG_EditProject);
    KendavorGenericList* list = projects_list(DLG_Projects);
    long row = -1;
    int index = projects_first_selected(DLG_Projects, &row);
    // The index goes straight into project_list, so it is held against project_count first; with
    // nothing selected the click has no effect.
    if (!list || row < 0 || index < 0 || index >= s->project_count)
        return;
    // Looks for a second selected row after the first. With rows 2 and 5 selected it finds 5, and
    // DLG_Projects ends for a bulk archive; with row 2 alone it gets -1 and the edit dialog opens.
    // In basic mode further rows are ignored and the first is edited.
    if (list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) >= 0 && !s->basic_mode) {
        end_dialog(DLG_Projects, END_BULK_ARCHIVE);
        return;
    }
    open_edit_dialog(this, index);
}

// Only checks the fields and reports wxID_OK; the record is not written here.
void KendavorFrame::OnEditProject_Save(wxCommandEvent&)
{
    if (!live(this, __LINE__, "OnEditProject_Save"))
        return;
    if (m_validate_project_fields(session_info.date_description, DLG_EditProject))
        end_dialog(DLG_EditProject, wxID_OK);
}

void KendavorFrame::OnEditProject_Export(wxCommandEvent&)
{
    if (!live(this, __LINE__, "OnEditProject_Export"))
        return;
    if (m_validate_project_fields(session_info.date_description, DLG_EditProject)) {
        // Export and archive end with the same code, and this flag alone tells them apart. It must
        // be cleared here, since a 1 left by an earlier archive would turn the export into a move.
        // It is set before the dialog ends so that the receiver finds it ready.
        session_info.archive_move = 0;
        end_dialog(DLG_EditProject, END_EXPORT);
    }
}

void KendavorFrame::OnEditProject_Archive(wxCommandEvent&)
{
    if (!live(this, __LINE__, "OnEditProject_Archive"))
        return;
    if (m_validate_project_fields(session_info.date_description, DLG_EditProject)) {
        // Marks the export as a move, after which the project leaves Kendavor.
        session_info.archive_move = 1;
        end_dialog(DLG_EditProject, END_EXPORT);
    }
}

void KendavorFrame::OnEditProject_Delete(wxCommandEvent&)
{
    if (!live(this, __LINE__, "OnEditProject_Delete"))
        return;
    // Asked while the edit dialog is still open, so any answer but yes returns to it with the
    // typed text intact. The deletion itself is left to the receiver of END_DELETE.
    int answer = MessageBox_replace(
        projects_tr("Are you sure you want to delete this project?").c_str(),
        projects_tr("Kendavor Projects").c_str(), MB_YES_NO | MB_ICON_QUESTION, DLG_EditProject);
    if (answer == MB_YES)
        end_dialog(DLG_EditProject, END_DELETE);
}

void KendavorFrame::OnEditProject_EditStatusList(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnEditProject_EditStatusList"))
        end_dialog(DLG_EditProject, END_EDIT_STATUS_LIST);
}

void KendavorFrame::OnEditProject_Options(wxCommandEvent&)
{
    end_dialog(DLG_EditProject, END_OPTIONS);
}

// Closes the edit dialog rather than opening another on top of it; the code tells the receiver to
// go on with the phases.
void KendavorFrame::OnEditProject_Phases(wxCommandEvent&)
{
    end_dialog(DLG_EditProject, END_PHASES);
}

// No field check here, so a faulty date can't keep the user from leaving.
void KendavorFrame::OnEditProject_Close(wxCommandEvent&)
{
    if (live(this, __LINE__, "OnEditProject_Close"))
        end_dialog(DLG_EditProject, wxID_CANCEL);
}
