// The main timer's tick: the deferred actions in precedence order and the
// regular save-and-keep-alive work of an open project.
#include "app/main_timer.h"

#include "app/browser_open.h"
#include "app/dialog_end.h"
#include "app/shell_neighbours.h"
#include "volume/volume_sheet_set.h"
#include "imaging/view_refresh.h"
#include "measure/model/meas_write_save.h"
#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "volume/zad_store.h"
#include "app/bridge_session.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <wx/intl.h>

// Uses one timer both for short-delay deferred actions and for the slow save and keep-alive of an
// open project. The two defer functions leave a mark in session_info and restart the timer with
// their own period. main_timer_tick takes the first mark in precedence order, clears it and runs
// that action; with no mark, and no pause, it does the regular work. As deferring changes the
// period, the code that runs an action also has to set the timer back or stop it.
static const char SOURCE[] = "main_timer";

// The return codes with which deferred actions end a nested dialog's parent.
enum {
    END_TURBO_EDIT = -31959,
    END_ARRANGE_SHEETS = -31867,
    END_NEW_VOLUME = -31893,
    END_MERGE_VOLUMES = -31889,
    END_VOLUME_TO_PROJECT = -31888,
    END_PROJECT_OPTIONS = -31857,
    END_PROJECT_PHASES = -31807,
    END_LIBRARY_OK = 5100
};

int main_timer_pending_action(const session_info* s)
{
    // The order must match enum deferred_action and the table in set_pending_flag, because the
    // position becomes the action: pending_download at index 9 gives 9 + 1 = 10,
    // DEFERRED_DOWNLOAD.
    const uint8_t flags[] = {s->pending_modal_close,     s->pending_select_sheet,
                             s->pending_turbo_edit,      s->pending_library_pick,
                             s->pending_project_options, s->pending_project_phases,
                             s->pending_new_volume,      s->pending_merge_volumes,
                             s->pending_volume_to_project, s->pending_download,
                             s->pending_arrange_sheets,  s->pending_refresh,
                             s->pending_first_action};
    // sizeof counts the entries only because each is one byte wide.
    for (int i = 0; i < (int)sizeof(flags); i++)
        if (flags[i])
            return DEFERRED_MODAL_CLOSE + i;
    // The offer has no flag of its own; a non-empty text marks it. It comes last, so it waits
    // until no other action is pending.
    return s->pending_offer_text[0] ? DEFERRED_OFFER : DEFERRED_NONE;
}

int main_timer_rearm_interval(const session_info* s)
{
    return projects_aux__is_project_kind((uint32_t)s->project_kind) && !s->basic_mode ? MAIN_TIMER_PERIOD_MS : 0;
}

void main_timer_rearm(session_info* s)
{
    int interval = main_timer_rearm_interval(s);
    // An interval of 0 means "stop", and must not reach the timer as a period.
    if (interval)
        timer_start_continuous(s->timer_main, interval);
    else
        timer_stop(s->timer_main);
}

void main_timer_defer(session_info* s, uint8_t* flag, int milliseconds)
{
    // There is one timer for all of this, so the period given here replaces whichever was running,
    // including that of an earlier deferral.
    timer_stop(s->timer_main);
    *flag = 1;
    timer_start_continuous(s->timer_main, milliseconds);
}

void main_timer_defer_offer(session_info* s, const char* text, const char* url, wxWindow* parent)
{
    timer_stop(s->timer_main);
    // Both texts are copied, so the caller's may go away after the call. The parent is kept as a
    // pointer and has to live until the question is shown.
    util_strncpy(s->pending_offer_text, text, sizeof s->pending_offer_text);
    util_strncpy(s->pending_offer_url, url, sizeof s->pending_offer_url);
    s->pending_offer_parent = parent;
    timer_start_continuous(s->timer_main, 400);
}

// Writes `format` with the current time in seconds at level 1.
static void log_with_time(const session_info* s, int line, const char* format)
{
    char text[80];
    // The format must hold exactly one %lu, matching the cast; a longer result is cut to 79
    // characters.
    snprintf(text, sizeof text, format, (unsigned long)time(nullptr));
    report__log(s->log_path, SOURCE, line, REPORT_DETAIL, text, nullptr);
}

// Sets the flag of `action` in `s` to `value`.
static void set_pending_flag(session_info* s, int action, uint8_t value)
{
    uint8_t* flags[] = {&s->pending_modal_close,     &s->pending_select_sheet,
                        &s->pending_turbo_edit,      &s->pending_library_pick,
                        &s->pending_project_options, &s->pending_project_phases,
                        &s->pending_new_volume,      &s->pending_merge_volumes,
                        &s->pending_volume_to_project, &s->pending_download,
                        &s->pending_arrange_sheets,  &s->pending_refresh,
                        &s->pending_first_action};
    // DEFERRED_NONE and DEFERRED_OFFER fall outside the table and are ignored. Clearing an offer
    // therefore does nothing here, and run_offer empties its text itself.
    if (action >= DEFERRED_MODAL_CLOSE && action <= DEFERRED_FIRST_ACTION)
        *flags[action - DEFERRED_MODAL_CLOSE] = value;
}

static void clear_pending(session_info* s, int action) { set_pending_flag(s, action, 0); }
static void set_pending(session_info* s, int action) { set_pending_flag(s, action, 1); }

// Row 14: the training-video offer.
static void run_offer(frame_records* r)
{
    session_info* s = r->session;
    char text[sizeof s->pending_offer_text], url[sizeof s->pending_offer_url];
    // Copied out so the fields can be emptied before the message box opens. Ticks may still arrive
    // while the box waits for its answer, and a text left in place would ask the question again.
    util_strncpy(text, s->pending_offer_text, sizeof text);
    util_strncpy(url, s->pending_offer_url, sizeof url);
    s->pending_offer_text[0] = 0;
    s->pending_offer_url[0] = 0;
    // Also done before the box opens, so the short period of the deferral does not go on while the
    // user decides.
    main_timer_rearm(s);
    int answer = MessageBox_replace(text, _("Kendavor Message").utf8_str(),
                                    MB_YES_NO | MB_ICON_QUESTION, s->pending_offer_parent);
    if (answer == MB_YES) {
        browser_open_url(url);
        log_with_time(s, __LINE__, "timer event returning (4), time: %lu");
    } else {
        log_with_time(s, __LINE__, "timer event returning (3), time: %lu");
    }
}

// Runs deferred action `action` (its flag already cleared).
static void run_deferred(frame_records* r, int action)
{
    session_info* s = r->session;
    struct ending {
        int action;
        const char* dialog;
        int code;
    };
    // These actions consist of ending the named dialog with a code. For example,
    // DEFERRED_NEW_VOLUME ends DLG_SelectSheet with -31893.
    static const ending endings[] = {
        {DEFERRED_TURBO_EDIT, "DLG_SelectSheet", END_TURBO_EDIT},
        {DEFERRED_LIBRARY_PICK, "DLG_KendaLibrary", END_LIBRARY_OK},
        {DEFERRED_PROJECT_OPTIONS, "DLG_Projects", END_PROJECT_OPTIONS},
        {DEFERRED_PROJECT_PHASES, "DLG_Projects", END_PROJECT_PHASES},
        {DEFERRED_NEW_VOLUME, "DLG_SelectSheet", END_NEW_VOLUME},
        {DEFERRED_MERGE_VOLUMES, "DLG_SelectSheet", END_MERGE_VOLUMES},
        {DEFERRED_VOLUME_TO_PROJECT, "DLG_SelectSheet", END_VOLUME_TO_PROJECT},
        {DEFERRED_ARRANGE_SHEETS, "DLG_SelectSheet", END_ARRANGE_SHEETS},
    };
    // This action and the first action stop the timer and skip the re-arm rule, so it stays
    // stopped unless the called function starts it.
    if (action == DEFERRED_MODAL_CLOSE) {
        timer_stop(s->timer_main);
        r->calls->modal_close_all(1, "");
        log_with_time(s, __LINE__, "timer event returning (1), time: %lu");
        return;
    }
    if (action == DEFERRED_FIRST_ACTION) {
        timer_stop(s->timer_main);
        r->calls->default_action1();
        log_with_time(s, __LINE__, "timer event returning (2), time: %lu");
        return;
    }
    if (action == DEFERRED_OFFER) {
        run_offer(r);
        return;
    }
    // The re-arm rule runs first, so an action that re-arms the timer
    // itself has the last word.
    main_timer_rearm(s);
    for (const ending& e : endings)
        if (e.action == action) {
            // A dialog still on its way into its modal loop is ended on a
            // later tick.
            if (dialog_end_by_name(e.dialog, e.code) < 0) {
                // The tick has already cleared the flag, so it is set again for the retry, and 100
                // ms replaces the period just re-armed. The retry goes through the normal choice,
                // so an action of higher precedence can come first.
                set_pending(s, action);
                timer_start_continuous(s->timer_main, 100);
            }
            return;
        }
    if (action == DEFERRED_SELECT_SHEET) {
        m_volume_select_sheet(r->window);
    } else if (action == DEFERRED_DOWNLOAD) {
        m_perform_download(r->window, 0);
    } else if (action == DEFERRED_REFRESH) {
        // The highlight state is reset before the refresh, so that the redraw already sees it
        // cleared.
        r->measuring->edit_highlight_width = 0;
        r->measuring->edit_highlight_done = 1;
        image__refresh(s, r->frame, r->main_view, nullptr, 1);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL,
                    "timer event: edit highlight cleared", nullptr);
    }
}

// The regular work: the measurement file, the server save, the keep-alive.
static void run_regular_work(frame_records* r)
{
    session_info* s = r->session;
    // Without sheets these stay null and 0, and measure_server_save is still called with them.
    char* text = nullptr;
    int length = 0;
    if (r->frame->sheets) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL,
                    "timer event: calling measure_write", nullptr);
        text = measure_write(r->measuring, &length);
        if (text && volume_zad__volumes_loaded(s))
            volume_aux__mark_meas_changed(s, r->measuring->current_phase, r->frame->volume_id);
        // The path is tested again although the tick has done so, in case the project was closed
        // during the calls above. The text is freed here because this exit never reaches
        // measure_server_save.
        if (!s->local_projects_path[0]) {
            free(text);
            return;
        }
    }
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL,
                "timer event: calling measure_server_save", nullptr);
    if (measure_server_save(s, &s->timer_context, r->measuring, text, length, 0)) {
        // The timer is restarted only after an earlier failure, to go from 10 s back to 60 s. A
        // normal success leaves the running period alone.
        if (s->save_failed) {
            s->save_failed = 0;
            timer_start_continuous(s->timer_main, MAIN_TIMER_PERIOD_MS);
        }
        if (!s->local_projects_path[0])
            return;
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL,
                    "timer event: calling projects_keepalive", nullptr);
        projects_check__keepalive(s, r->frame, r->main_view, r->measuring);
        if (s->local_projects_path[0])
            log_with_time(s, __LINE__, "timer event returning (end), time: %lu");
    } else {
        // save_failed remembers that the short retry period is in force until a save succeeds. The
        // keep-alive still goes out after a failed save.
        s->save_failed = 1;
        timer_start_continuous(s->timer_main, MAIN_TIMER_RETRY_MS);
        projects_check__keepalive(s, r->frame, r->main_view, r->measuring);
    }
}

void main_timer_tick(frame_records* r)
{
    session_info* s = r->session;
    // With no path, deferred actions do not run either; their flags stay set for a later tick.
    if (!s->local_projects_path[0])
        return;
    char text[80];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    size_t used = strftime(text, sizeof text, "timer event recieved: %Y-%m-%d %H:%M:%S", &local);
    // strftime returns 0 and leaves the buffer undefined when the text does not fit; this then
    // makes it an empty string. The text normally takes 41 of the 80 bytes.
    text[used] = 0;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, text, nullptr);
    log_with_time(s, __LINE__, "  time: %lu");

    int action = main_timer_pending_action(s);
    if (action != DEFERRED_NONE) {
        // Cleared before the action runs, because an action may open a dialog during which more
        // ticks arrive, and because run_deferred may set the flag again for a retry.
        clear_pending(s, action);
        run_deferred(r, action);
        return;
    }
    // Tested after the deferred actions, so a pause such as the one OnLogin sets holds back only
    // the regular work. The timer keeps running, and work resumes on the first tick after the
    // pause is lifted.
    if (s->pause_keepalives) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL,
                    "timer event being ignored because pause_keepalives == true", nullptr);
        log_with_time(s, __LINE__, "timer event returning (5), time: %lu");
        return;
    }
    run_regular_work(r);
}
