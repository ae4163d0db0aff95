// Project statuses: the status choice lists, DLG_EditProjStatus and
// DLG_ProjectHide (see project_status.h).
#include "ui/projects/project_status.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_heading.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "projects/project_details.h"
#include "projects/project_files.h"
#include "projects/project_lock.h"
#include "ui/projects/project_list_rules.h"
#include "ui/projects/project_status_rules.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/session/account_page.h"
#include "ui/session/project_checkout.h"
#include "volume/kds_project.h"

#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// Changes the status of the selected projects and chooses which statuses are shown or hidden. Both
// dialogs build their lists from the reply of kds_project_status_list, and both do their work in a
// modal-close handler that branches on the code a button handler gave to EndModal. A project's
// status is a position in that reply, so the list boxes must keep the reply's order. The show/hide
// dialog holds its reply in session_info from opening to closing, because the check marks are
// matched to status names only at the end.
enum { END_EDIT_STATUS_LIST = -31836, END_HIDE_OPTIONS = -31857 };

wxString ui(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.c_str());
}

// A key that was never written falls back to "Show", so a new status starts out visible. Any
// stored text other than exactly "Show" counts as hidden.
bool reads_show(wxConfigBase* config, const std::string& key)
{
    char value[40];
    util_wx_config_read_text(config, key.c_str(), value, sizeof value, "Show");
    return strcmp(value, "Show") == 0;
}

// Pointer and length are reset together, so calling this twice, or before a reply was fetched,
// does no harm: free accepts null.
void free_hide_reply(session_info* s)
{
    free(s->hide_status_reply);
    s->hide_status_reply = nullptr;
    s->hide_status_length = 0;
}

void open_status_list_page(session_info* s)
{
    account_page_open(s, "?server_statuses=1");
}

// The item data, not the row number, is the index into project_list, so the rows may stand in
// another order than the records. A null list gives an empty result, since r then starts at -1.
// Callers check each index against project_count themselves.
std::vector<int> selected_rows(KendavorGenericList* list)
{
    std::vector<int> indexes;
    for (long r = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
         r >= 0; r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        indexes.push_back((int)(long)list->GetItemData(r));
    return indexes;
}

// Sets status `status` (its position; `text` its name) on list entry `p`.
void set_status(KendavorFrame* frame, project_record* p, int status, const std::string& text)
{
    session_info* s = &frame->session_info;
    bridge_status_text_now(frame, (projects_tr("Saving project status to: ") + p->name).c_str());
    // The server is given the status position, any other kind of project the status name. The
    // remaining details are handed on from the record, so that only the status differs.
    if (p->kind == project_kind_server) {
        kds_set_project_info(s, p->project_id, p->bid_date, p->bid_time, p->bid_zone, p->name,
                             p->note, status, frame->DLG_Projects);
        return;
    }
    volume_zad__change_project_info(s, p->path, sizeof p->path, p->zipped,
                                    p->kind == project_kind_file_server, p->bid_date, p->bid_time,
                                    p->bid_zone, p->name, p->note, text.c_str());
}

} // namespace

// The overload taking an error_code reports a missing or unreachable folder as false instead of
// throwing. u8path is needed because the path is UTF-8, which a plain narrow path would not assume
// on Windows.
bool projects_file_server_exists(const char* path)
{
    std::error_code error;
    return path && path[0] && std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

int fill_status_choice(const char* reply, int length, wxListBox* list)
{
    if (!list)
        return 0;
    // Cleared before the reply is read, so an incomplete reply leaves an empty list and a result
    // of 0 rather than the entries of an earlier opening.
    list->Clear();
    status_list statuses = projects_rules__read_status_list(reply, length);
    if (!statuses.complete)
        return 0;
    for (const std::string& name : statuses.names)
        list->Append(ui(name));
    return statuses.count;
}

void m_store_hide_status(const char* reply, int length, const char* file_server_path,
                         wxConfigBase* config, wxCheckListBox* list)
{
    // An empty list means that OnProject_Hide got no complete reply. Leaving here keeps the stored
    // settings instead of overwriting them from nothing.
    if (!list || list->GetCount() == 0)
        return;
    // The marks are taken in list order, which is the order OnProject_Hide appends in: the
    // statuses, then File Server if its folder exists, then Local. With five statuses and a file
    // server, index 5 is File Server and 6 is Local.
    std::vector<bool> checked;
    for (unsigned k = 0; k < list->GetCount(); k++)
        checked.push_back(list->IsChecked(k));
    status_list statuses = projects_rules__read_status_list(reply, length);
    for (const hide_write& w : projects_rules__hide_writes(
             statuses, checked, projects_file_server_exists(file_server_path))) {
        // Some settings are kept as a boolean and others as text, so each write says which form
        // its key uses.
        if (w.is_bool)
            config->Write(wxString::FromUTF8(w.key.c_str()), w.flag);
        else
            config->Write(wxString::FromUTF8(w.key.c_str()), wxString::FromUTF8(w.text.c_str()));
    }
    config->Flush();
}

void m_edit_status_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_EditProjStatus;
    projects_trace(s, __LINE__, "m_edit_status_dlg");
    std::vector<int> ids;
    // An index outside project_list is left out, so the number shown in the instructions counts
    // only the projects found there.
    for (int index : selected_rows(projects_list(frame->DLG_Projects)))
        if (index >= 0 && index < s->project_count)
            ids.push_back(s->project_list[index].proj_status_id);
    // Kept in the session because OnProjEditStatus_Select compares the new choice with it.
    s->common_status_index = projects_rules__common_status(ids);
    proj_set_label(dialog, "txt_instructions",
                   wxString::Format(wxGetTranslation("%d selected projects."), (int)ids.size()));
    auto* choice = ui_control<wxListBox>(dialog, "ID_edit_proj_status");
    int length = 0;
    char* reply = kds_project_status_list(s, &length);
    int count = fill_status_choice(reply, length, choice);
    // The reply belongs to this function; the list box holds its own copies of the names by now.
    free(reply);
    if (choice) {
        // In basic mode the statuses can be seen but not changed.
        choice->Enable(count > 0 && !s->basic_mode);
        int common = s->common_status_index;
        // A common status outside the list selects nothing, which also clears what an earlier
        // opening left selected.
        if (count > 0 && common >= 0 && common < count)
            choice->SetSelection(common);
        else
            choice->SetSelection(wxNOT_FOUND);
    }
    // Save stays disabled until OnProjEditStatus_Select sees a choice that differs from the common
    // status.
    proj_enable(dialog, "ID_ProjStatusSave", false);
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_proj_status", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnProjEditStatus_Select(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjEditStatus_Select");
    auto* choice = ui_control<wxListBox>(DLG_EditProjStatus, "ID_edit_proj_status");
    int selected = choice ? choice->GetSelection() : wxNOT_FOUND;
    // With a common status of 2, choosing 2 keeps Save disabled and choosing 4 enables it.
    proj_enable(DLG_EditProjStatus, "ID_ProjStatusSave",
                selected != wxNOT_FOUND && selected != session_info.common_status_index);
}

void KendavorFrame::OnProjEditStatus_Save(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjEditStatus_Save");
    static_cast<wxDialog*>(DLG_EditProjStatus)->EndModal(wxID_OK);
}

void KendavorFrame::OnProjEditStatus_EditList(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjEditStatus_EditList");
    static_cast<wxDialog*>(DLG_EditProjStatus)->EndModal(END_EDIT_STATUS_LIST);
}

void KendavorFrame::OnProjEditStatus_Close(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjEditStatus_Close");
    static_cast<wxDialog*>(DLG_EditProjStatus)->EndModal(wxID_CANCEL);
}

// Reads the selected rows again from the document center and takes the projects one by one. A
// project that cannot be upgraded, unzipped or changed because of a lock is skipped without
// stopping the others.
void KendavorFrame::OnProjEditStatus(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProjEditStatus");
    const int code = event.GetReturnCode();
    if (code == wxID_CANCEL)
        return;
    if (code == END_EDIT_STATUS_LIST) {
        open_status_list_page(s);
        return;
    }
    auto* choice = ui_control<wxListBox>(DLG_EditProjStatus, "ID_edit_proj_status");
    // No selection counts as status 0, and status 0 is passed on with an empty name, as
    // projects_new_status_text does for new projects.
    int status = choice && choice->GetSelection() != wxNOT_FOUND ? choice->GetSelection() : 0;
    std::string text =
        status > 0 && choice ? std::string(choice->GetString(status).utf8_str()) : std::string();
    // The same limit of 123 bytes as for a new project's status. A two-byte character lying across
    // the limit is dropped whole, leaving 122 bytes.
    text.resize((size_t)util_utf8_prefix_length(text.c_str(), 123));
    MessageBox_replace(projects_tr("This process may take some time.").c_str(),
                       projects_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION, DLG_Projects);
    // Created after the message box, so the pointer looks normal while the user reads it; the busy
    // cursor then lasts until the function returns.
    wxBusyCursor busy;
    for (int index : selected_rows(projects_list(DLG_Projects))) {
        if (index < 0 || index >= s->project_count)
            continue;
        project_record* p = &s->project_list[index];
        // Projects that already have the status are passed over before the costly steps below.
        if (p->proj_status_id == status)
            continue;
        // Upgrading and unzipping come before the lock test because both receive the record
        // itself; kind, path and zipped flag are read from it only afterwards.
        if (p->kind == project_kind_old_local &&
            !project_upgrade_to_zad(s, &frame_info, p, DLG_Projects))
            continue;
        if (!volume_aux__unzip_unless_read_only(s, p, DLG_Projects))
            continue;
        // A live lock means the project is in use, so its details are left alone. Only projects
        // held in a local or file-server volume are tested here.
        if ((p->kind == project_kind_local || p->kind == project_kind_file_server) &&
            volume_zad__lock_is_live(p->path, p->zipped))
            continue;
        set_status(this, p, status, text);
    }
    // Clears the saving message that set_status put up for the last project, then refills the
    // document center so that the new statuses appear.
    bridge_status_text(this, 0, "");
    projects_refill(this, true, false);
}

void KendavorFrame::OnProject_Hide(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Hide");
    wxWindow* dialog = DLG_ProjectHide;
    const std::string doc = projects_doc_name(s);
    ui_set_heading(dialog, "ShowHideTitle", ui(projects_tr("Show/Hide ") + doc));
    proj_set_label(dialog, "project_status_label", ui(doc + projects_tr(" Status:")));
    // Drops a reply that an earlier opening may have left, since the pointer is overwritten next.
    free_hide_reply(s);
    int length = 0;
    s->hide_status_reply = kds_project_status_list(s, &length);
    // Without a reply the length is forced to 0, so pointer and length always agree for the
    // reader.
    s->hide_status_length = s->hide_status_reply ? length : 0;
    auto* list = ui_control<wxCheckListBox>(dialog, "hide_project_status");
    if (list) {
        list->Clear();
        status_list statuses =
            projects_rules__read_status_list(s->hide_status_reply, s->hide_status_length);
        // After an incomplete reply the list stays empty, and m_store_hide_status then writes
        // nothing.
        if (statuses.complete) {
            auto count_of = [s](const std::function<bool(const project_record&)>& test) {
                int n = 0;
                for (int i = 0; i < s->project_count; i++)
                    n += test(s->project_list[i]) ? 1 : 0;
                return n;
            };
            auto add = [list](const wxString& label, bool checked) {
                unsigned at = list->Append(label);
                list->Check(at, checked);
            };
            for (int i = 0; i < statuses.count; i++) {
                // Counts by status position whatever the kind of project, so a local project with
                // status 2 is counted here under 2 and again in the Local entry.
                int n = count_of([i](const project_record& p) { return p.proj_status_id == i; });
                const std::string& name = statuses.names[(size_t)i];
                add(ui(name) + wxString::Format(wxGetTranslation(" (%d)"), n),
                    reads_show(s->config, projects_rules__status_key(name.c_str())));
            }
            // File Server and Local follow the statuses in this fixed order. m_store_hide_status
            // hands the marks on by position alone, so an entry added or moved here must be
            // matched there.
            if (projects_file_server_exists(s->file_server_path)) {
                int n = count_of([](const project_record& p) {
                    return p.kind == project_kind_file_server;
                });
                add(wxString::Format(wxGetTranslation("File Server (%d)"), n),
                    reads_show(s->config, "/Show-Hide-Status/File_Server"));
            }
            // Old-format and current local projects share one entry and one setting.
            int n = count_of([](const project_record& p) {
                return p.kind == project_kind_old_local || p.kind == project_kind_local;
            });
            add(wxString::Format(wxGetTranslation("Local (%d)"), n),
                reads_show(s->config, "/Show-Hide-Status/Local"));
        }
    }
    util_wx_fit_xrc_bitmap(1, "ID_close_hide_proj", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

// Changes only the marks in the list; the settings are written when the dialog closes through
// Apply.
void KendavorFrame::OnProjectHide_UnselectAll(wxCommandEvent&)
{
    if (auto* list = ui_control<wxCheckListBox>(DLG_ProjectHide, "hide_project_status"))
        for (unsigned k = 0; k < list->GetCount(); k++)
            list->Check(k, false);
}

void KendavorFrame::OnProjectHide_SelectAll(wxCommandEvent&)
{
    if (auto* list = ui_control<wxCheckListBox>(DLG_ProjectHide, "hide_project_status"))
        for (unsigned k = 0; k < list->GetCount(); k++)
            list->Check(k, true);
}

void KendavorFrame::OnProjectHide_Apply(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjectHide_Apply");
    static_cast<wxDialog*>(DLG_ProjectHide)->EndModal(wxID_OK);
}

void KendavorFrame::OnProjectHide_Options(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjectHide_Options");
    static_cast<wxDialog*>(DLG_ProjectHide)->EndModal(END_HIDE_OPTIONS);
}

void KendavorFrame::OnProjectHide_Close(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjectHide_Close");
    static_cast<wxDialog*>(DLG_ProjectHide)->EndModal(wxID_CANCEL);
}

// Opens the account page without ending the dialog, so the marks made so far remain.
void KendavorFrame::OnProjectHide_Archived(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProjectHide_Archived");
    account_page_open(&session_info, "?archived=1");
}

void KendavorFrame::OnProjectHide_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProjectHide_ModalClose");
    const int code = event.GetReturnCode();
    // Cancelling releases the reply and leaves the stored settings as they were.
    if (code == wxID_CANCEL) {
        free_hide_reply(s);
        return;
    }
    if (code == END_HIDE_OPTIONS) {
        free_hide_reply(s);
        // The timer is stopped while the flag is set and then started again, so the options
        // request is left to the main timer instead of being handled inside this close event. The
        // check marks are not stored on this path.
        timer_stop(s->timer_main);
        s->pending_project_options = 1;
        timer_start_continuous(s->timer_main, 250);
        return;
    }
    wxBusyCursor busy;
    // Must run before the reply is freed, because the status names that form the setting keys are
    // read from it.
    m_store_hide_status(s->hide_status_reply, s->hide_status_length, s->file_server_path,
                        s->config,
                        ui_control<wxCheckListBox>(DLG_ProjectHide, "hide_project_status"));
    free_hide_reply(s);
    // Sets up the document center again, now that the new settings are stored.
    setup_projects_dialog(s, &frame_info, &view, &vector, DLG_Projects, this);
}
