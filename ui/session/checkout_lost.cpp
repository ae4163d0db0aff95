// Closing a project whose check-out was lost (projects_check.h). In a file
// of its own: core tests link a recording double of it instead.
#include "core/bridge_checkout_lost.h"

#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "ui/session/checkout_services.h"
#include "ui/session/project_store_calls.h"
#include "ui/session/projects_check.h"

#include <wx/intl.h>

void project_checkout_lost(session_info* s, frame_info* f, view* v, vector* vec,
                           const char* message)
{
    wxFrame* main_frame = f ? f->main_frame : nullptr;
    timer_stop(s->timer_main);
    report__issue(&s->timer_context, "Keepalive failed. projects_check:664", 0, 0);
    int kind = s->project_kind;
    if (kind == 3 || kind == 4) {
        volume_aux__save_local_project(s, 1, nullptr);
        volume_zad__touch_lock(s);
    }
    project_checkin(s, f, v, vec, 1, main_frame);
    // The message comes once every dialog is closed and the project unloaded.
    modal_close_all_forward(main_frame, 4, message ? message : "");
    s->keepalive_failures = 0;
    bridge_status_text(main_frame, 0, wxGetTranslation("Project checkout lost").utf8_str());
    s->project_kind = 0;
}
