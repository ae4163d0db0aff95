// Least stand-ins for the shell's neighbours (see shell_pending.h).
#include "app/shell_pending.h"

#include "app/pending_calls.h"
#include "core/bridge_yield_check_cancel.h"

#include <wx/frame.h>
#include <string>

void update_toolbar(session_info*, frame_info*, view*, int flag)
{
    pending_call("update_toolbar", std::to_string(flag));
}

bool projects_aux__is_project_kind(const session_info* s)
{
    return s->project_kind >= 1 && s->project_kind <= 4;
}

int modal_close_all(wxFrame* frame, int reason, const char*)
{
    pending_call("modal_close_all", std::to_string(reason));
    if (reason == 3 && frame)
        frame->Close(false);
    return 0;
}

void m_volume_select_sheet(wxFrame*)
{
    pending_call("m_volume_select_sheet");
}

void m_perform_download(wxFrame*, int defer)
{
    pending_call("m_perform_download", std::to_string(defer));
}

bool volume_zad__volumes_loaded(const session_info*)
{
    return false;
}

void volume_aux__mark_meas_changed(session_info*, int phase, int volume_id)
{
    pending_call("volume_aux__mark_meas_changed",
                 std::to_string(phase) + " " + std::to_string(volume_id));
}

void projects_check__keepalive(session_info*, frame_info*, view*, vector*)
{
    pending_call("projects_check__keepalive");
}

bool upload__show_status(WorkerThread*, frame_info*, view*, vector*)
{
    pending_call("upload__show_status");
    return false;
}

void fetch_tip_image(session_info*, int index)
{
    pending_call("fetch_tip_image", std::to_string(index));
}

void project_checkin(session_info*, frame_info*, view*, vector*, int, wxFrame*)
{
    pending_call("project_checkin");
}

void m_open_command_line_file(wxFrame*)
{
    pending_call("m_open_command_line_file");
}

void m_show_upgrade_dialog(wxFrame*, const char* message, int resume_startup, int daily_mode)
{
    pending_call("m_show_upgrade_dialog", std::string(message) + "|" +
                                              std::to_string(resume_startup) + "|" +
                                              std::to_string(daily_mode));
}

int worker_pause_uploads(WorkerThread*)
{
    pending_call("worker_pause_uploads");
    return 0;
}

void worker_resume_uploads(WorkerThread*)
{
    pending_call("worker_resume_uploads");
}

void peek_set_unit_system(wxFrame*, int unit_system)
{
    pending_call("peek_set_unit_system", std::to_string(unit_system));
}

int yield_check_cancel()
{
    return 0;
}
