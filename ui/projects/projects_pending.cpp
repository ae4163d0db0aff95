// Stand-ins for the projects windows still to come (projects_pending.h).
#include "ui/projects/projects_pending.h"

#include "app/documents_pending.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/util_config.h"
#include "projects/project_new.h"
#include "ui/measure/measure_help.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/sheets/volume_move.h"
#include "volume/kds_project.h"

#include <wx/listbox.h>
#include <wx/radiobox.h>

#include <string>

void m_phases_dlg(KendavorFrame* frame, const char*)
{
    projects_trace(&frame->session_info, __LINE__, "m_phases_dlg: not built yet");
    select_project(frame);
}

void m_file_server_dlg(KendavorFrame* frame)
{
    projects_trace(&frame->session_info, __LINE__, "m_file_server_dlg: not built yet");
    select_project(frame);
}

void projects_archive__do_bulk(session_info* s, frame_info*, view*, vector*, KendavorGenericList*,
                               wxWindow*)
{
    projects_trace(s, __LINE__, "projects_archive__do_bulk: not built yet");
}

void m_share_dlg(KendavorFrame* frame, project_record*)
{
    projects_trace(&frame->session_info, __LINE__, "m_share_dlg: not built yet");
}

// The closing of DLG_NewProject, least form: a new project without
// phases at the chosen location, then back to the document center.
void KendavorFrame::OnNewProject_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnNewProject_ModalClose");
    const int code = event.GetReturnCode();
    if (code == -31857) {
        m_file_server_dlg(this);
        return;
    }
    if (code == -31836)
        measure_help_open(s, "/account/?server_statuses=1");
    if (code == wxID_OK) {
        wxWindow* dialog = DLG_NewProject;
        project_edited_values v = projects_edited_values(
            proj_text(dialog, "ID_project_bid_date"), proj_text(dialog, "proj_bid_time"),
            proj_text(dialog, "proj_bid_zone"), proj_text(dialog, "ID_project_title"),
            proj_text(dialog, "ID_project_note"));
        auto* location = proj_control<wxRadioBox>(dialog, "ID_new_location");
        auto* status = proj_control<wxListBox>(dialog, "proj_new_project_status");
        int where = location ? location->GetSelection() : 1;
        int status_index = status && status->GetSelection() != wxNOT_FOUND ? status->GetSelection() : 0;
        const char* names[3] = {"Server", "Local", "File Server"};
        if (where >= 0 && where < 3)
            util_wx_config_write_text(s->config, "/UserPreferences/Project_New_Location",
                                      names[where]);
        if (where == 0) {
            const int made = kds_new_project(s, v.bid_date.c_str(), v.bid_time.c_str(),
                                             v.bid_zone.c_str(), v.name.c_str(), v.note.c_str(),
                                             status_index, s->new_project_publisher_url,
                                             s->new_project_publisher_id, this);
            // Made for volumes chosen in Arrange Volumes: they move into it,
            // and the move opens the project list itself.
            if (s->new_project_mode == 3 && made > 0) {
                CallAfter([this, made] { m_move_volume_to_project(this, made); });
                return;
            }
        } else {
            std::string status_text = status && status_index > 0
                                          ? std::string(status->GetString(status_index).utf8_str())
                                          : std::string();
            char path[1024] = "";
            if (!volume_zad__new_project(s, path, sizeof path, where == 2, where == 2,
                                         v.bid_date.c_str(), v.bid_time.c_str(),
                                         v.bid_zone.c_str(), v.name.c_str(), v.note.c_str(),
                                         status_text.c_str(), s->new_project_publisher_url,
                                         s->new_project_publisher_id))
                MessageBox_replace(projects_tr("Error creating the new project.").c_str(),
                                   projects_tr("New Project").c_str(),
                                   MB_OK | MB_ICON_INFORMATION, this);
        }
    }
    if (code == wxID_CANCEL && s->new_project_mode != 1)
        return;
    CallAfter([this] { select_project(this); });
}
