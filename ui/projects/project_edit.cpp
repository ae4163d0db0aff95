// The closing of DLG_EditProject (OnProject_Edit): saving the edited
// details, exporting or archiving, moving between locations (at once, or
// left waiting for the document center to close), deleting, and
// rebuilding the list.
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "projects/project_details.h"
#include "projects/project_export.h"
#include "projects/project_files.h"
#include "ui/projects/project_delete.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/session/account_page.h"
#include "volume/kds_project.h"

#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Carries out what the user chose when the edit dialog ended, with the return code of the closing
// event as the command. The selected row gives an index into the session's project_list, and a
// save writes the edited values to the store first and then into that record. A changed location
// or an export follows the save. Work with the KD server is only noted in pending_copy and
// pending_copy_index, and the document center is then ended. The other changes end in
// fill_proj_list, which gets the project to select by id, path and kind.
enum {
    END_PHASES = -31807,
    END_EDIT_STATUS_LIST = -31836,
    END_EXPORT = -31856,
    END_OPTIONS = -31857,
    END_DELETE = -31894,
};

// Takes the untranslated English sentence. The document center is the parent because the edit
// dialog has already ended when a message appears.
void tell(KendavorFrame* frame, const char* text)
{
    MessageBox_replace(projects_tr(text).c_str(), projects_tr("Edit Project").c_str(),
                       MB_OK | MB_ICON_INFORMATION, frame->DLG_Projects);
}

// True only for an explicit Yes; any other way of leaving the box counts as a refusal, so nothing
// is left pending.
bool ask(KendavorFrame* frame, const char* text, const char* caption = "Edit Project")
{
    return MessageBox_replace(projects_tr(text).c_str(), projects_tr(caption).c_str(),
                              MB_YES_NO | MB_ICON_QUESTION, frame->DLG_Projects) == MB_YES;
}

// The project the list selects after the rebuild.
struct preferred {
    // The three values are copied out of the record before any work starts, since saving or
    // deleting can change what the record holds.
    int id = 0;
    int kind = 0;
    std::string path;
};

// The move chosen by the new location: the pending copy it asks for (0 for
// none or a No), or -1 when it ran at once.
int move_project(KendavorFrame* frame, project_record* p, uint32_t new_kind)
{
    session_info* s = &frame->session_info;
    const uint32_t old_kind = p->kind;
    // The number stands for the direction, not for the source: both copies to the server give 4,
    // server to local gives 2 and server to file server gives 3. A No gives 0, and the project
    // stays where it is.
    if (old_kind == project_kind_local && new_kind == project_kind_server)
        return ask(frame, "This will copy the local project to the server\n(two copies when "
                          "done)\n\nThis may take a few minutes, do you wish to proceed?")
                   ? 4
                   : 0;
    if (old_kind == project_kind_file_server && new_kind == project_kind_server)
        return ask(frame, "This will copy the File Server project to the Kendavor Server\n(two "
                          "copies when done)\n\nThis may take a few minutes, do you wish to "
                          "proceed?")
                   ? 4
                   : 0;
    if (old_kind == project_kind_server && new_kind == project_kind_local)
        return ask(frame, "This will copy the server project to your computer\n\nThis may take "
                          "a few minutes, do you wish to proceed?")
                   ? 2
                   : 0;
    if (old_kind == project_kind_server && new_kind == project_kind_file_server)
        return ask(frame, "This will copy the KD Server project to your File Server\n\nThis may "
                          "take a few minutes, do you wish to proceed?")
                   ? 3
                   : 0;
    // Neither end of the last two moves is the KD server, so they run right here and without a
    // question.
    if (old_kind == project_kind_file_server && new_kind == project_kind_local) {
        volume_zad_copy__zad_to_folder(s, p);
        return -1;
    }
    if (old_kind == project_kind_local && new_kind == project_kind_file_server) {
        volume_zad_copy__to_zad(s, p);
        return -1;
    }
    // Reached by a pair of kinds not listed above; the caller then has nothing pending and only
    // rebuilds the list.
    return 0;
}

// Export or archive of an unmoved project; the pending copy it asks for.
int export_project(KendavorFrame* frame, project_record* p)
{
    session_info* s = &frame->session_info;
    // The once-a-day test stands last, so it is reached only for an archive and with a
    // configuration to read.
    if (s->archive_move && s->config && util_wx_first_time_today(s->config, "Notify_About_Bulk_Archive"))
        tell(frame, "If you have multiple projects to Archive, just select them all from the "
                    "project list and press Archive.");
    // Nothing is exported here for a server project: a Yes only returns 1, which the caller stores
    // before it ends the document center.
    if (p->kind == project_kind_server)
        return ask(frame, "Since this is a server project, performing\nan export may take a "
                          "while. Proceed?",
                   "Kendavor Projects")
                   ? 1
                   : 0;
    // The project is deleted only after its export succeeded, so a failed export leaves it in
    // place. The closing message needs both steps to succeed.
    if (!__zad_export(s, p, nullptr, frame->DLG_Projects)) {
        tell(frame, "Error exporting project.");
    } else if (s->archive_move &&
               m_delete_project(s, &frame->frame_info, &frame->view, &frame->vector, p,
                                frame->DLG_Projects)) {
        tell(frame, "Done Moving project to .zad file (Archive).");
    }
    return 0;
}

} // namespace

// Commands that need no project come first, then the selected row is resolved to a record, then
// the commands that work on it. A branch that does not return falls through to the list rebuild at
// the end.
void KendavorFrame::OnProject_Edit(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Edit");
    const int code = event.GetReturnCode();
    // Leaving here skips the clearing of the filter, so a cancelled edit keeps the list as the
    // user had it.
    if (code == wxID_CANCEL)
        return;
    if (code == END_EDIT_STATUS_LIST) {
        account_page_open(s, "?server_statuses=1");
        return;
    }
    int index = projects_first_selected(DLG_Projects);
    if (index < 0 || index >= s->project_count)
        return;
    // Points into the session's list, so neither p nor index may be used once fill_proj_list has
    // run.
    project_record* p = &s->project_list[index];
    preferred select;
    select.id = p->project_id;
    select.kind = (int)p->kind;
    select.path = p->path;
    if (code == END_OPTIONS || code == END_PHASES) {
        // The timer stands still while the flag is set and then starts afresh, so its next tick
        // comes about 250 ms later. The return skips the save below.
        timer_stop(s->timer_main);
        if (code == END_OPTIONS)
            s->pending_project_options = 1;
        else
            s->pending_project_phases = 1;
        timer_start_continuous(s->timer_main, 250);
        return;
    }
    wxWindow* dialog = DLG_EditProject;
    // An export saves first as well, so that what it writes carries the details just typed.
    if (code == wxID_OK || code == END_EXPORT) {
        project_edited_values v = projects_edited_values(
            proj_text(dialog, "ID_project_bid_date"), proj_text(dialog, "ed_proj_bid_time"),
            proj_text(dialog, "ed_proj_bid_zone"), proj_text(dialog, "ID_project_title"),
            proj_text(dialog, "ID_project_note"));
        auto* location = ui_control<wxRadioBox>(dialog, "ID_edit_location");
        // The order must match the radio box: 0 server, 1 local, 2 file server. Without a control
        // or a selection `chosen` is -1 and the present kind stays, which means no move.
        const int kinds[3] = {project_kind_server, project_kind_local, project_kind_file_server};
        int chosen = location ? location->GetSelection() : -1;
        uint32_t new_kind = chosen >= 0 && chosen < 3 ? (uint32_t)kinds[chosen] : p->kind;
        auto* status = ui_control<wxListBox>(dialog, "ID_project_status");
        int status_index = status && status->GetSelection() != wxNOT_FOUND ? status->GetSelection() : 0;
        std::string status_text;
        // Position 0 leaves the text empty. A server project is given the position itself instead
        // of a text.
        if (p->kind != project_kind_server && status_index > 0 && status)
            status_text = std::string(status->GetString(status_index).utf8_str());
        status_text.resize((size_t)util_utf8_prefix_length(status_text.c_str(), 123));
        if (p->kind == project_kind_server) {
            kds_set_project_info(s, p->project_id, v.bid_date.c_str(), v.bid_time.c_str(),
                                 v.bid_zone.c_str(), v.name.c_str(), v.note.c_str(), status_index,
                                 DLG_Projects);
        } else {
            bridge_status_text(this, 0, projects_tr("Saving Zad File, please wait...").c_str());
            int changed = volume_zad__change_project_info(
                s, p->path, sizeof p->path, p->zipped, p->kind == project_kind_file_server,
                v.bid_date.c_str(), v.bid_time.c_str(), v.bid_zone.c_str(), v.name.c_str(),
                v.note.c_str(), status_text.c_str());
            bridge_status_text(this, 0, "");
            // Leaves before the record is touched, so the list goes on showing the old details and
            // no move or export starts.
            if (!changed) {
                tell(this, "Error saving this project information.");
                return;
            }
            // Read again because the save was handed the path buffer with its size and may have
            // written a new path there.
            select.path = p->path;
        }
        // Brings the listed record in line with the store before it is handed to the export or the
        // move.
        util_strncpy(p->bid_date, v.bid_date.c_str(), sizeof p->bid_date);
        util_strncpy(p->bid_time, v.bid_time.c_str(), sizeof p->bid_time);
        util_strncpy(p->bid_zone, v.bid_zone.c_str(), sizeof p->bid_zone);
        util_strncpy(p->name, v.name.c_str(), sizeof p->name);
        util_strncpy(p->note, v.note.c_str(), sizeof p->note);
        int pending = 0;
        // A changed location takes precedence over END_EXPORT: the move runs and the export does
        // not.
        if (new_kind == p->kind) {
            if (code == END_EXPORT)
                pending = export_project(this, p);
        } else {
            // Clears an older request, so that a refused move or one made at once leaves no number
            // behind.
            s->pending_copy = 0;
            pending = move_project(this, p, new_kind);
            // A move made at once lists the project under its new kind; one
            // the user declined leaves it selected where it was.
            if (pending == -1)
                select.kind = (int)new_kind;
        }
        if (pending > 0) {
            s->pending_copy = pending;
            // The index must still name the same row when the copy starts, so this path returns
            // without rebuilding the list.
            s->pending_copy_index = index;
            static_cast<wxDialog*>(DLG_Projects)->EndModal(wxID_OK);
            return;
        }
    } else if (code == END_DELETE) {
        // A local project is refused under a live lock and a removal that
        // leaves files behind is reported (m_delete_project).
        bool gone = p->kind == project_kind_server
                        ? kds_delete_project(s, p->project_id, DLG_Projects) != 0
                        : m_delete_project(s, &frame_info, &view, &vector, p, DLG_Projects);
        // The deleted project can no longer be selected, so its neighbour takes its place; after a
        // refused delete the project itself stays selected.
        if (gone) {
            select.id = s->neighbour_project.project_id;
            select.kind = s->neighbour_project.kind;
            select.path = s->neighbour_project.path;
        }
    }
    // ChangeValue sends no text event, so the field does not set off a filtering of its own; the
    // session's copy has to be emptied separately.
    if (auto* filter = ui_control<wxTextCtrl>(DLG_Projects, "proj_filter"))
        filter->ChangeValue(wxString());
    s->project_filter[0] = 0;
    KendavorGenericList* list = projects_list(DLG_Projects);
    fill_proj_list(s, &frame_info, &view, &vector, true, list, select.id, select.path.c_str(),
                   select.kind, ui_control<wxStaticText>(DLG_Projects, "shown_count"),
                   ui_control<wxStaticText>(DLG_Projects, "hidden_count"),
                   ui_control<wxStaticText>(DLG_Projects, "archived_count"), DLG_Projects);
}
