// The closing of DLG_NewProject (see project_new_close.h).
#include "ui/projects/project_new_close.h"
#include "ui/projects/project_new_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/shell_neighbours.h"
#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "projects/legacy_import.h"
#include "projects/local_phases.h"
#include "projects/local_store.h"
#include "projects/project_housekeeping.h"
#include "projects/project_lock.h"
#include "projects/project_new.h"
#include "projects/project_xml_read.h"
#include "ui/session/account_page.h"
#include "ui/projects/phases_dlg.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/projects/project_options.h"
#include "ui/sheets/volume_move.h"
#include "volume/kds_account.h"
#include "volume/kds_checkout.h"
#include "volume/kds_project.h"

#include <wx/listbox.h>
#include <wx/radiobox.h>

#include <cstring>
#include <vector>

namespace {

// Carries on after the new-project dialog has ended: makes the project on the server or in the
// local store, gives it phases if asked, and goes on to what it was wanted for. The closing
// handler defers this with CallAfter and picks the branch by return code, with create_project for
// the codes it does not name. The new project travels in s->selected_project, which the phases and
// the follow-up read, so it must be set before them. new_project_mode decides where the user goes
// next, after success and after cancelling alike.
enum {
    END_IMPORT = -31826,
    END_EDIT_STATUS_LIST = -31836,
    END_OPTIONS = -31857,
};

void tell(KendavorFrame* frame, const char* text)
{
    MessageBox_replace(projects_tr(text).c_str(), projects_tr("New Project").c_str(),
                       MB_OK | MB_ICON_INFORMATION, frame);
}

void clear_current_project(session_info* s)
{
    // The kind is set on its own after the zeroing, so nothing depends on project_kind_none being
    // 0.
    memset(&s->project, 0, sizeof s->project);
    s->project.kind = project_kind_none;
}

// Opens the new project for its phases; false (nothing open) when it cannot.
bool open_new_project(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // Refers to selected_project, not to the current project, so clearing s->project below does
    // not disturb it.
    const project_ref& p = s->selected_project;
    if (p.kind == project_kind_server) {
        char status[101] = "", reply[501] = "";
        // The checkout comes first, so a refusal leaves the session's current project as it was.
        if (!kds_checkout_project(s, p.project_id, project_kind_server, status, sizeof status,
                                  reply, sizeof reply, frame))
            return false;
        clear_current_project(s);
        s->project.kind = project_kind_server;
        s->project.project_id = p.project_id;
        return true;
    }
    const bool archive = p.kind == project_kind_file_server;
    // Asked before the file is read, so a project held under a live lock is not opened a second
    // time.
    if (volume_zad__lock_is_live(p.path, archive))
        return false;
    if (!volume_zad__read_project_xml(s, s->organizer_mode, p.path, archive,
                                      p.kind == project_kind_file_server, &s->project, nullptr, 0,
                                      nullptr))
        return false;
    volume_zad__reset_save_flags(s);
    return true;
}

} // namespace

// Opens the project in s->selected_project as the current one, stores the account's standard
// phases in it and closes it again. The session's phases and current project are overwritten on
// the way. False means that it could not be opened or that a step of the storing failed.
bool projects_apply_standard_phases(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (!open_new_project(frame))
        return false;
    // Brought into 0..12 before the loop writes to s->phases: a count of 15 copies the first 12.
    int count = s->standard_phase_count;
    if (count < 0)
        count = 0;
    if (count > 12)
        count = 12;
    memset(s->phases, 0, sizeof s->phases);
    for (int k = 0; k < count; k++) {
        util_strncpy(s->phases[k].name, s->standard_phases[k].name, sizeof s->phases[k].name);
        // The memset leaves 0 here, which is itself a valid index, so -1 has to be written for
        // each phase.
        s->phases[k].old_index = -1;
    }
    s->phase_count = count;
    // Raised only around the storing and lowered afterwards whatever the outcome.
    s->project_phases_changed = 1;
    bool stored = false;
    if (s->project.kind == project_kind_server) {
        stored = kds_set_project_phases(s, frame) == 1;
        // Runs even when the phases were not stored, since open_new_project checked the project
        // out and it must not stay that way.
        kds_checkin_project(s, s->project.project_id, project_kind_server, frame);
    } else {
        stored = volume_aux__set_local_phases(s, count, s->phases) == 1;
        // The save stands left of &&, so it runs even when setting the phases failed; `stored` is
        // true only if both returned 1.
        stored = volume_aux__save_local_project(s, 1, nullptr) == 1 && stored;
    }
    s->project_phases_changed = 0;
    clear_current_project(s);
    return stored;
}

// Reads the project from s->selected_project. Mode 1 goes back to the document center, 2 starts
// the download and 3 moves the volumes, with -1 in place of an id for a project that is not on the
// server.
void projects_new_project_follow_up(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (s->new_project_mode == 1)
        select_project(frame);
    else if (s->new_project_mode == 2)
        m_perform_download(frame, 1);
    else if (s->new_project_mode == 3)
        m_move_volume_to_project(frame, s->selected_project.kind == project_kind_server
                                            ? s->selected_project.project_id
                                            : -1);
}

// The way back when no project was made. Outside mode 1 it only leaves pending_select_sheet set
// and restarts the main timer at 250 ms, stopped meanwhile so that no tick falls between.
void projects_new_project_return(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (s->new_project_mode == 1) {
        select_project(frame);
        return;
    }
    timer_stop(s->timer_main);
    s->pending_select_sheet = 1;
    timer_start_continuous(s->timer_main, 250);
}

namespace {

// The closing handler acts only on `none`; after `made` the follow-up has already run or waits for
// the phases dialog to close.
enum class made_project { made, none, failed };

// Makes the project the dialog describes and goes on to its phases and the
// follow-up. `none`: the server gave no project id (it has said why);
// `failed`: the local store could not make it (said here).
made_project create_project(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_NewProject;
    project_edited_values v = projects_edited_values(
        proj_text(dialog, "ID_project_bid_date"), proj_text(dialog, "proj_bid_time"),
        proj_text(dialog, "proj_bid_zone"), proj_text(dialog, "ID_project_title"),
        proj_text(dialog, "ID_project_note"));
    auto* phases = ui_control<wxRadioBox>(dialog, "phases_radio_box");
    int phases_choice = phases ? phases->GetSelection() : 0;
    // Written before the choice can be forced to 0 below, so the remembered preference is what the
    // radio box showed.
    util_wx_config_write_int(s->config, "/UserPreferences/Project_New_Phases_Choice",
                             phases_choice);
    // A choice the dialog did not offer (for a download, for volumes, in
    // basic mode) still shows the last one made: it means No Phases.
    if (!phases || !phases->IsEnabled())
        phases_choice = 0;
    auto* location = ui_control<wxRadioBox>(dialog, "ID_new_location");
    // Stays in English because the branches below compare it; only the stored preference is
    // translated.
    const char* where = projects_new_location_name(location ? location->GetSelection() : 0);
    util_wx_config_write_text(s->config, "/UserPreferences/Project_New_Location",
                              projects_tr(where).c_str());
    auto* status = ui_control<wxListBox>(dialog, "proj_new_project_status");
    int position = status && status->GetSelection() != wxNOT_FOUND ? status->GetSelection() : 0;

    // Zeroed, so a server project carries an empty path.
    project_ref made = {};
    if (strcmp(where, "Server") == 0) {
        int id = kds_new_project(s, v.bid_date.c_str(), v.bid_time.c_str(), v.bid_zone.c_str(),
                                 v.name.c_str(), v.note.c_str(), position,
                                 s->new_project_publisher_url, s->new_project_publisher_id,
                                 frame->DLG_Projects);
        // No project id in the reply (the request has said why): no project
        // to give phases to, download into or move volumes into.
        if (id <= 0) {
            projects_trace(s, __LINE__, "OnNewProject_ModalClose: the server made no project");
            return made_project::none;
        }
        made.kind = project_kind_server;
        made.project_id = id;
    } else {
        std::vector<std::string> texts;
        std::vector<const char*> names;
        if (status)
            for (unsigned k = 0; k < status->GetCount(); k++)
                texts.push_back(std::string(status->GetString(k).utf8_str()));
        // The pointers are taken in a second pass, once `texts` has stopped growing; taken
        // earlier, they could dangle when the vector moves its strings.
        for (const std::string& t : texts)
            names.push_back(t.c_str());
        std::string status_text =
            projects_new_status_text(position, names.data(), (int)names.size());
        const bool file_server = strcmp(where, "File Server") == 0;
        char path[1024] = "";
        if (!volume_zad__new_project(s, path, sizeof path, file_server, file_server,
                                     v.bid_date.c_str(), v.bid_time.c_str(), v.bid_zone.c_str(),
                                     v.name.c_str(), v.note.c_str(), status_text.c_str(),
                                     s->new_project_publisher_url, s->new_project_publisher_id)) {
            tell(frame, "Error creating .zad file");
            return made_project::failed;
        }
        made.kind = file_server ? project_kind_file_server : project_kind_local;
        // A local or file server project has no server id and is known by its path.
        made.project_id = -1;
        util_strncpy(made.path, path, sizeof made.path);
    }
    // Emptied only once the project exists, so a failed attempt keeps the requested title.
    s->new_project_title[0] = 0;
    // Must come before the phases and the follow-up, which both take the project from here.
    s->selected_project = made;

    // Choice 2 applies the account's phases without a dialog. When the account has none it turns
    // into choice 1, and the user enters them in the phases dialog.
    if (phases_choice == 2 && !s->basic_mode) {
        kds_get_account_phases(s, nullptr);
        if (s->standard_phase_count <= 0)
            phases_choice = 1;
        else
            projects_apply_standard_phases(frame);
    }
    if (phases_choice == 1) {
        // The phases dialog's closing continues with the follow-up; a
        // project that cannot be opened for it goes on without phases.
        if (!m_phases_dlg(frame, v.name.c_str()))
            projects_new_project_follow_up(frame);
        return made_project::made;
    }
    // Reached with No Phases and after the standard phases were applied, whether or not those
    // could be stored.
    projects_new_project_follow_up(frame);
    return made_project::made;
}

} // namespace

void KendavorFrame::OnNewProject_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    // Taken out as a plain value because the event no longer exists when the deferred call runs.
    const int code = event.GetReturnCode();
    char line[48];
    snprintf(line, sizeof line, "OnNewProject_ModalClose, rc = %d", code);
    projects_trace(s, __LINE__, line);
    // What follows opens other dialogs: after this one's modal loop has
    // ended (GTK runs them nested).
    CallAfter([this, code] {
        ::session_info* s = &session_info;
        // Tested again, because the frame may have begun to close between the event and this call.
        if (!projects_frame_live(s))
            return;
        if (code == wxID_CANCEL) {
            projects_new_project_return(this);
        } else if (code == END_OPTIONS) {
            m_file_server_dlg(this);
        } else if (code == END_EDIT_STATUS_LIST) {
            account_page_open(s, "?server_statuses=1");
            select_project(this);
        } else if (code == END_IMPORT) {
            // A false result brings no message here; either way the user returns to the document
            // center.
            if (volume_zad_copy__import_dialog(s, &frame_info, DLG_Projects))
                tell(this, "Successfully Imported Project as LOCAL.\n(Edit project location to "
                           "copy to server.)");
            select_project(this);
        } else if (create_project(this) == made_project::none) {
            // The server request has already told the user why, so this only leads back as a
            // cancel does.
            projects_new_project_return(this);
        }
    });
}
