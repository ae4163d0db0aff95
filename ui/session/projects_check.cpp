// The keep-alive, the lost check-out, check-in, the yielding keep-alive and
// the daily message (projects_check.h).
#include "ui/session/projects_check.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "imaging/view_compare.h"
#include "measure/engine/vector_measure.h"
#include "ui/session/checkout_services.h"
#include "ui/session/project_store_calls.h"
#include "volume/kds_checkout.h"
#include "volume/upload_queue_calls.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Keeps a project's check-out going and closes the project when it ends. A tick of the main timer
// measures the idle time, asks the server to hold the check-out and hands over to
// project_checkout_lost after a refusal, long idleness or repeated silence. Check-in runs the
// project_close__ steps in a fixed order: stores, then the local save, then the unload, so that
// what is written is still loaded. last_input_time, keepalive_failures and project_kind in the
// session carry the state from tick to tick.
const char* const SOURCE = "projects_check";
const char* const NETWORK_ERROR = "ERROR COMMUNICATING WITH SERVER - Reconnect Internet Connection";
const char* const IDLE_NOTICE =
    "The project was closed because Kendavor was left idle for more than 90 minutes. Open it "
    "again from the project list to go on working.";
const int MESSAGE_SIZE = 501;

long long real_clock()
{
    return (long long)time(nullptr);
}

// Shared by the tick, projects_check__now and yielding_keepalive, so a replaced clock shifts the
// idle time in all three. It is never null, because projects_check__set_clock puts real_clock in
// place of a null.
projects_check_clock clock_function = real_clock;

void trace(const char* log, int line, int level, const char* message, const char* extra = nullptr)
{
    report__log(log, SOURCE, line, level, message, extra);
}

wxFrame* main_frame(frame_info* f)
{
    return f ? f->main_frame : nullptr;
}

} // namespace

void project_close__save_local(session_info* s, frame_info* f, wxWindow* parent)
{
    bridge_status_text(main_frame(f), 0,
                       wxGetTranslation("Saving Zad File, please wait...").utf8_str());
    // A failed save does not stop the closing: the callers get no result, and without a parent no
    // message appears.
    if (!volume_aux__save_local_project(s, 1, parent) && parent)
        MessageBox_replace(
            wxGetTranslation("Unable to finalize changes to project (.zad)").utf8_str(),
            wxGetTranslation("Kendavor").utf8_str(), wxOK | wxICON_INFORMATION, parent);
    bridge_status_text(main_frame(f), 0, "");
}

// Measuring ends before unprepare_volume closes the volume it works on. Without a frame the volume
// id passed on is -1.
void project_close__stores(session_info* s, frame_info* f, view* v, vector* vec, int lost)
{
    // A comparison hides the phase: give it back before the stores are written.
    view_compare_end(v, vec);
    trace(s->log_path, __LINE__, REPORT_DETAIL, "calling vector__measure_off");
    vector__measure_off(s, f, v, vec, false, false);
    trace(s->log_path, __LINE__, REPORT_DETAIL, "calling unprepare_volume");
    unprepare_volume(s, vec, f ? f->volume_id : -1, lost, 0, 0);
}

void project_close__unload(session_info* s, frame_info* f, view* v, vector* vec)
{
    // The unload comes first, because sheets and volumes may still be shown from the copies that
    // the next call releases.
    projects_aux__unload(s, f, v, vec);
    upload__release_pending_paths();
}

void projects_check__set_clock(projects_check_clock clock)
{
    clock_function = clock ? clock : real_clock;
}

long long projects_check__now()
{
    return clock_function();
}

// The idle tests come before the request, so a session idle too long is closed without asking the
// server. Local data is saved before the server's answer is judged.
void projects_check__keepalive(session_info* s, frame_info* f, view* v, vector* vec)
{
    if (!s->local_projects_path[0])
        return;
    const char* log = s->timer_context.log_path;
    trace(log, __LINE__, REPORT_TRACE, "top of projects_check__keepalive");
    int kind = s->project_kind;
    if (kind == 5)
        return;
    if (kind == 0) {
        trace(log, __LINE__, REPORT_TRACE, "no job checked out, returning");
        // With no project there is nothing to keep, so the timer ends itself here instead of
        // ticking on.
        timer_stop(s->timer_main);
        return;
    }
    long long now = clock_function();
    long long idle = now - s->last_input_time;
    char line[80];
    snprintf(line, sizeof line, "time since last activity : %lld", idle);
    trace(log, __LINE__, REPORT_DETAIL, "projects_check__keepalive", line);
    // Must come before the limit test. With last_input_time 0 and a clock at 1700000000, idle is
    // 1700000000, which the next test would take for idleness and close the project; here it
    // restarts at 0.
    if (idle > KEEPALIVE_IDLE_RESET) {
        report__issue(&s->timer_context, "projects_check:730", 0, 0);
        s->last_input_time = now;
        idle = 0;
    }
    // An idle time of 5459 seconds still goes on to the request; 5460 closes the project.
    if (idle > KEEPALIVE_IDLE_LIMIT) {
        project_checkout_lost(s, f, v, vec, wxGetTranslation(IDLE_NOTICE).utf8_str());
        return;
    }
    // Basic mode sends no request: the tick only saves a kind 3 project and refreshes its lock.
    if (s->basic_mode) {
        if (kind == 3) {
            volume_aux__save_local_project(s, 0, nullptr);
            volume_zad__touch_lock(s);
        }
        return;
    }
    char message[MESSAGE_SIZE] = "";
    // Takes timer_context rather than the session itself, so the request uses the timer's own
    // connection. Below, -1 counts as no answer, 1 as still held, and other values as a loss
    // explained by message.
    int rc = kds_checkout_keepalive(&s->timer_context, (long)idle, s->project.project_id, kind,
                                    message, sizeof message);
    if (!s->local_projects_path[0])
        return;
    // Done whatever the server answered, so local work is written during a network failure too.
    // The lock counts as live for 180 seconds after a touch, so with ticks 60 seconds apart two
    // can be missed.
    if (kind == 3 || kind == 4) {
        volume_aux__save_local_project(s, 0, nullptr);
        volume_zad__touch_lock(s);
    }
    if (rc == -1) {
        // Misses one to four leave the project open and only show the status text; the fifth falls
        // through to the loss below. An answer of 1 in between sets the count back to 0.
        s->keepalive_failures++;
        trace(log, __LINE__, REPORT_TRACE,
              "rc == -1: ERROR COMMUNICATING WITH SERVER - Reconnect Internet Connection");
        bridge_status_text(main_frame(f), 0, wxGetTranslation(NETWORK_ERROR).utf8_str());
        if (s->keepalive_failures < KEEPALIVE_MISSES)
            return;
    } else if (rc == 1) {
        s->keepalive_failures = 0;
        trace(log, __LINE__, REPORT_TRACE, "bottom of projects_check__keepalive");
        return;
    }
    trace(log, __LINE__, REPORT_TRACE,
          "! rc: lost checkout (network error or computer went to sleep), message:");
    trace(log, __LINE__, REPORT_TRACE, message);
    project_checkout_lost(s, f, v, vec, message);
}

namespace {
checkin_window_closer window_closer = nullptr;
}

void project_checkin_set_window_closer(checkin_window_closer closer)
{
    window_closer = closer;
}

// Kinds 5 and 6 are only unloaded. Kind 0 and basic mode close the stores without a server
// check-in. Other projects go through the full sequence, ending with project_kind 0.
void project_checkin(session_info* s, frame_info* f, view* v, vector* vec, int lost,
                     wxWindow* parent)
{
    trace(s->log_path, __LINE__, REPORT_TRACE, "top of project_checkin");
    // A window that holds a typed name saves it while the project is open.
    if (window_closer && f)
        window_closer(f);
    vector_annot_aux__jump_back_clear(s);
    int kind = s->project_kind;
    if (kind == 5 || kind == 6) {
        // Peek first: its stores are freed by the project's phase count,
        // which the project's unload clears.
        peek_unload_and_hide(f ? f->peek : nullptr);
        projects_aux__unload(s, f, v, vec);
        return;
    }
    if (kind == 0 || s->basic_mode) {
        project_close__stores(s, f, v, vec, lost);
        if (kind == 3) {
            timer_stop(s->timer_main);
            project_close__save_local(s, f, parent);
        }
        project_close__unload(s, f, v, vec);
        return;
    }
    // Stopped before pending events are handled below, so that no tick saves or loses a project
    // that is already being closed.
    timer_stop(s->timer_main);
    if (!s->archiving) {
        // Input is blocked while the last events are handled, so no click
        // reaches a project that is being closed.
        trace(s->log_path, __LINE__, REPORT_DETAIL, "calling wxSafeYield");
        if (wxTheApp)
            wxSafeYield(nullptr, false);
        trace(s->log_path, __LINE__, REPORT_DETAIL, "back from wxSafeYield");
    }
    project_close__stores(s, f, v, vec, lost);
    // Follows the closing of the stores, which saves the loaded phase unless the check-out is
    // lost, so the local save comes after that data is written.
    if (kind == 3 || kind == 4)
        project_close__save_local(s, f, parent);
    int project_id = s->project.project_id;
    // After a loss there is no check-out left to give back, so the server is not asked.
    if (!lost)
        kds_checkin_project(s, project_id, kind, parent);
    char line[80];
    snprintf(line, sizeof line, "Checked in project: %d, %d", project_id, kind);
    trace(s->log_path, __LINE__, REPORT_DETAIL, line);
    peek_unload_and_hide(f ? f->peek : nullptr);  // while the phase count holds
    project_close__unload(s, f, v, vec);
    s->project_kind = 0;
    update_toolbar_sheet_name(s, f, vec, 0, 0);
}

// The answer is dropped: a refusal or silence here closes nothing and does not count in
// keepalive_failures, which is left to the timer's tick. With user_id below 0 no request is sent,
// but events are still handled.
void yielding_keepalive(session_info* s)
{
    report__log(s->log_path, "session", __LINE__, REPORT_TRACE, "pre yielding keepalive", nullptr);
    if (s->user_id >= 0) {
        char message[MESSAGE_SIZE] = "";
        long idle = (long)(clock_function() - s->last_input_time);
        kds_checkout_keepalive(s, idle, s->project.project_id, s->project_kind, message,
                               sizeof message);
    }
    report__log(s->log_path, "session", __LINE__, REPORT_TRACE, "pre yielding keepalive after",
                nullptr);
    // With true, a call made while another yield is running returns quietly instead of raising the
    // toolkit's recursion complaint.
    if (wxTheApp)
        wxTheApp->Yield(true);
    if (s->log_path)
        report__log(s->log_path, "session", __LINE__, REPORT_TRACE,
                    "post yielding keepalive bottom", nullptr);
}

void show_daily_checkout_message(session_info* s, const char* message, wxWindow* parent)
{
    if (!message || !message[0])
        return;
    std::string today(wxDateTime::Now().Format("%x").utf8_str());
    char stored[1024] = "", shown[64] = "";
    util_wx_config_read_text(s->config, "/Daily_Checkout_Message/Message", stored,
                             sizeof stored, "");
    util_wx_config_read_text(s->config, "/Daily_Checkout_Message/Shown", shown, sizeof shown,
                             "");
    // A changed text is shown even if another was shown today. The same text is dropped when the
    // stored date is today's and shown again on a later date.
    if (strcmp(message, stored) != 0) {
        util_wx_config_write_text(s->config, "/Daily_Checkout_Message/Message", message);
    } else if (today == shown) {
        return;
    }
    util_wx_config_write_text(s->config, "/Daily_Checkout_Message/Shown", today.c_str());
    MessageBox_replace(message, wxGetTranslation("Kendavor Server Message").utf8_str(),
                       wxOK | wxICON_INFORMATION, parent);
}
