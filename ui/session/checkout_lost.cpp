// Closing a project whose check-out was lost (projects_check.h). In a file
// of its own: core tests link a recording double of it instead.
#include "core/bridge_checkout_lost.h"

#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_issue.h"
#include "measure/model/bridge_volume_store.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_save.h"
#include "ui/session/checkout_services.h"
#include "ui/session/project_store_calls.h"
#include "ui/session/projects_check.h"

#include <wx/intl.h>

#include <cstdlib>

namespace {

// Writes what was measured since the last save to the loaded phase's
// measurement file, as the main timer's tick does, without uploading it
// (the server no longer holds the project for this user): the check-in
// of a lost check-out frees the stores without writing them. After a
// tick nothing is left to write.
void write_unsaved_measurements(session_info* s, vector* vec)
{
    int length = 0;
    char* text = measure_write(vec, &length);
    const vector_saved* store = text ? meas_modify__current_store(vec) : nullptr;
    if (store && volume_zad__volumes_loaded(s))
        volume_aux__mark_meas_changed(s, vec->current_phase, store->volume_id);
    free(text);
}

} // namespace

void project_checkout_lost(session_info* s, frame_info* f, view* v, vector* vec,
                           const char* message)
{
    wxFrame* main_frame = f ? f->main_frame : nullptr;
    timer_stop(s->timer_main);
    report__issue(&s->timer_context, "Keepalive failed. projects_check:664", 0, 0);
    write_unsaved_measurements(s, vec);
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
