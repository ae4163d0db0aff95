/*
 * Exercises the main timer by calling main_timer_tick directly, with a timer whose interval can be
 * read but whose own ticks run nothing. A deferred action is a flag or an offer text in the
 * session plus a short re-arm of that timer; a tick runs one such action, or else the regular
 * saving work, and then sets the next interval. Outcomes are read from the session fields, the
 * recorded calls, the log and a local test server. Timers, stores and request handles are lent to
 * the session as raw pointers, so the tests stop or detach them before they end.
 */
#include "app/main_timer.h"

#include "tests/support/call_record.h"
#include "core/bridge_timer.h"
#include "core/report_log.h"
#include "tests/app/app_test_support.h"
#include "tests/app/modal_ender.h"
#include "tests/support/test_env.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"
#include "volume/kds_checkout.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <ctime>

namespace {

// A main timer that counts its ticks instead of running them.
struct counting_timer : wxTimer {
    // Overriding Notify keeps an expiry from being sent on as a timer event, so a tick happens
    // only where a test calls it.
    int ticks = 0;
    void Notify() override { ticks++; }
};

// Maps a deferred action to its session flag by position. The array must list the flags in the
// order of the action constants, starting at DEFERRED_MODAL_CLOSE; a new action in the middle
// needs its flag at the same place. An offer has no entry because its text marks it as pending.
uint8_t* flag_of(session_info* s, int action)
{
    uint8_t* flags[] = {&s->pending_modal_close,     &s->pending_select_sheet,
                        &s->pending_turbo_edit,      &s->pending_library_pick,
                        &s->pending_project_options, &s->pending_project_phases,
                        &s->pending_new_volume,      &s->pending_merge_volumes,
                        &s->pending_volume_to_project, &s->pending_download,
                        &s->pending_arrange_sheets,  &s->pending_refresh,
                        &s->pending_first_action};
    return flags[action - DEFERRED_MODAL_CLOSE];
}

} // namespace

TEST(MainTimer, TestsTheFlagsInTheirOrderAndRunsOnlyTheFirst)
{
    app_state state(kd_test_make_dir("precedence"));
    session_info* s = state.session.get();
    EXPECT_EQ(DEFERRED_NONE, main_timer_pending_action(s));
    // Every pair of flags: the earlier one wins.
    for (int a = DEFERRED_MODAL_CLOSE; a <= DEFERRED_FIRST_ACTION; a++)
        for (int b = a + 1; b <= DEFERRED_FIRST_ACTION; b++) {
            SCOPED_TRACE(std::to_string(a) + " with " + std::to_string(b));
            *flag_of(s, a) = 1;
            *flag_of(s, b) = 1;
            // Both flags are cleared again after the check, so the next pair starts with nothing
            // pending.
            EXPECT_EQ(a, main_timer_pending_action(s));
            *flag_of(s, a) = 0;
            *flag_of(s, b) = 0;
        }
    // A non-empty text is enough to make the offer pending. It ranks below the first action, the
    // last of the flags, and so below all of them.
    strcpy(s->pending_offer_text, "Watch the video?");
    EXPECT_EQ(DEFERRED_OFFER, main_timer_pending_action(s));
    s->pending_first_action = 1;
    EXPECT_EQ(DEFERRED_FIRST_ACTION, main_timer_pending_action(s));
}

// Two flags are set at once. The field edit_highlight_done shows whether the refresh ran: it stays
// 0 through the first tick, which closes the modals, and becomes 1 on the second.
TEST(MainTimer, ATickRunsOneActionAndTheOtherWaitsForTheNextTick)
{
    app_state state(kd_test_make_dir("one_per_tick"));
    session_info* s = state.session.get();
    counting_timer timer;
    s->timer_main = &timer;
    s->project_kind = 3;
    s->pending_modal_close = 1;
    s->pending_refresh = 1;
    state.measuring->edit_highlight_done = 0;
    main_timer_tick(&state.records);
    EXPECT_EQ(std::vector<std::string>{"modal_close_all 1"}, recorded_calls());
    EXPECT_EQ(0, s->pending_modal_close);
    EXPECT_EQ(1, s->pending_refresh);
    EXPECT_EQ(0, state.measuring->edit_highlight_done);
    // The modal-close pass stops the timer; modal_close_all re-arms it.
    EXPECT_FALSE(timer.IsRunning());
    // The refresh flag is still set from before; the call stands in for the re-arm that the
    // recorded modal_close_all does not perform here.
    main_timer_defer(s, &s->pending_refresh, 250);
    main_timer_tick(&state.records);
    EXPECT_EQ(1, state.measuring->edit_highlight_done);
    EXPECT_EQ(0, s->pending_refresh);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(MAIN_TIMER_PERIOD_MS, timer.GetInterval());
    timer.Stop();
}

// After the action has run, the project kind decides the interval: kinds 1 to 4 get 60000 ms,
// while 0, 5 and 6 leave the timer stopped. Basic mode stops it even for kind 3.
TEST(MainTimer, ReArmsByProjectKindAndBasicMode)
{
    struct row {
        int kind;
        int basic;
        int interval; // 0 = stopped
    } rows[] = {{0, 0, 0}, {1, 0, 60000}, {2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000},
                {5, 0, 0}, {6, 0, 0},     {3, 1, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind) + " basic " + std::to_string(r.basic));
        app_state state(kd_test_make_dir("rearm"));
        session_info* s = state.session.get();
        counting_timer timer;
        s->timer_main = &timer;
        s->project_kind = r.kind;
        s->basic_mode = (uint8_t)r.basic;
        main_timer_defer(s, &s->pending_refresh, 500);
        // The timer is known to be armed at 500 ms here, so a stopped timer after the tick is the
        // tick's doing.
        EXPECT_EQ(500, timer.GetInterval());
        // A non-zero start value makes the reset to 0 by the refresh visible.
        state.measuring->edit_highlight_width = 7;
        main_timer_tick(&state.records);
        EXPECT_EQ(0, state.measuring->edit_highlight_width);
        EXPECT_EQ(1, state.measuring->edit_highlight_done);
        EXPECT_EQ(r.interval != 0, timer.IsRunning());
        if (r.interval)
            EXPECT_EQ(r.interval, timer.GetInterval());
        timer.Stop();
    }
}

// An action that needs an open dialog to go away ends its modal loop with a code of its own. Five
// actions share DLG_SelectSheet, so only the code tells them apart, for example -31893 for a new
// volume and -31889 for merging volumes.
TEST(MainTimer, EndsTheNamedDialogWithTheActionsCode)
{
    struct row {
        uint8_t session_info::*flag;
        const char* dialog;
        int code;
    } rows[] = {{&session_info::pending_turbo_edit, "DLG_SelectSheet", -31959},
                {&session_info::pending_arrange_sheets, "DLG_SelectSheet", -31867},
                {&session_info::pending_new_volume, "DLG_SelectSheet", -31893},
                {&session_info::pending_merge_volumes, "DLG_SelectSheet", -31889},
                {&session_info::pending_volume_to_project, "DLG_SelectSheet", -31888},
                {&session_info::pending_project_options, "DLG_Projects", -31857},
                {&session_info::pending_project_phases, "DLG_Projects", -31807},
                {&session_info::pending_library_pick, "DLG_KendaLibrary", 5100}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.dialog + std::to_string(r.code));
        app_state state(kd_test_make_dir("end_dialog"));
        session_info* s = state.session.get();
        counting_timer timer;
        s->timer_main = &timer;
        // The last argument is the window name, which the action has to match; the title "nested"
        // plays no part.
        wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "nested", wxDefaultPosition,
                                        wxDefaultSize, wxDEFAULT_DIALOG_STYLE, r.dialog);
        main_timer_defer(s, &(s->*r.flag), 250);
        // The real main timer ticks inside the dialog's modal loop.
        // Showing a dialog may dispatch timer events before its modal loop
        // runs: tick until the deferred action has run.
        struct ticker : wxTimer {
            frame_records* records;
            uint8_t* flag;
            void Notify() override
            {
                // Once the action has cleared its flag, further expiries do nothing, so no regular
                // work runs while the dialog is closing.
                if (*flag)
                    main_timer_tick(records);
            }
        } tick;
        tick.records = &state.records;
        tick.flag = &(s->*r.flag);
        tick.Start(30);
        // Blocks until the deferred action ends the dialog, so the flag and the ticker must be set
        // up before this call.
        int code = dialog->ShowModal();
        tick.Stop();
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(0, s->*r.flag);
        dialog->Destroy();
    }
}

TEST(MainTimer, AnOfferIsShownWhilePausedAndNoOpensNothing)
{
    app_state state(kd_test_make_dir("offer"));
    // The two log lines checked below need the full report level; the last line of the test lowers
    // it to medium for the tests that follow.
    report__set_level_quiet(REPORT_LEVEL_ALL);
    session_info* s = state.session.get();
    counting_timer timer;
    s->timer_main = &timer;
    s->pause_keepalives = 1;
    main_timer_defer_offer(s, "Watch the training video?", "ftp://example.invalid/v", nullptr);
    EXPECT_EQ(400, timer.GetInterval());
    // The message box blocks inside the tick, so whatever answers it has to be in place
    // beforehand.
    modal_ender answer(wxID_NO);
    main_timer_tick(&state.records);
    EXPECT_EQ(1, answer.ended());
    EXPECT_EQ("Kendavor Message", answer.title().utf8_string());
    // The text is emptied once the offer was shown, so the second tick does not ask again and
    // reaches the pause check.
    EXPECT_EQ(0, s->pending_offer_text[0]);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_NE(std::string::npos, read_log(state).find("timer event returning (3)"));
    // The pause holds off only the regular work.
    main_timer_tick(&state.records);
    EXPECT_NE(std::string::npos,
              read_log(state).find("timer event being ignored because pause_keepalives == true"));
    EXPECT_TRUE(recorded_calls().empty());
    report__set_level_quiet(REPORT_LEVEL_MEDIUM);
}

// The regular work writes the changed store and sends it through the
// timer's own request record; a failed upload retries every ten seconds
// and sends the file on disk again without a further change.
TEST(MainTimer, AFailedSaveIsSentAgainOnTheNextTickWithoutAChange)
{
    std::string folder = kd_test_make_dir("save");
    app_state state(folder);
    session_info* s = state.session.get();
    counting_timer timer;
    s->timer_main = &timer;
    s->project_kind = 1;
    s->last_input_time = (int64_t)time(nullptr);
    // Waits in the checkout code return at once; the null at the end of the test takes this
    // replacement out again.
    kds_checkout_set_sleep([](int) {});
    timer.Start(MAIN_TIMER_PERIOD_MS);

    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    // A reference into the session, not a copy: what is filled in here is what the timer's upload
    // sends with.
    request_context& request = s->timer_context;
    request.curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    request.log_path = s->log_path;
    request.user_id = kdserver_add_account(server, "estimator", "secret");
    util_strncpy(request.version, "2.5.1", sizeof request.version);
    util_strncpy(request.server_origin, kdserver_origin(server).c_str(),
                 sizeof request.server_origin);
    // The keep-alive after each save is answered: the project stays open.
    kdserver_fault alive;
    alive.kind = kdserver_fault_kind::canned_reply;
    alive.count = 0;
    alive.text = "<success>1</success>";
    kdserver_set_fault(server, "checkout_keepalive", alive);
    // Counts the measurement uploads the server has seen since it started, failed ones included.
    // The total therefore goes 0, 1 for the failure, 2 for the retry, and stays at 2.
    auto pushes = [&] {
        int n = 0;
        for (const auto& r : kdserver_requests(server))
            n += r.param("write") == "volume_measurements";
        return n;
    };

    // No volume loaded: nothing to write or send, but the save runs.
    main_timer_tick(&state.records);
    EXPECT_EQ(0, pushes());
    EXPECT_EQ(0, s->save_failed);

    // A loaded volume whose store has changed; its first upload fails.
    vector_saved* stores[1] = {vector_saved__new(14)};
    stores[0]->path = strdup((folder + "/volume_14_00_measurements.txt").c_str());
    state.measuring->phase_stores = stores;
    state.measuring->current_phase = 0;
    ASSERT_TRUE(meas_modify__set_scale(state.measuring.get(), 1, 48, "ft", 0, 0, true));
    state.frame->sheets = reinterpret_cast<sheet_record*>(&state); // any non-null list
    state.frame->volume_id = 14;
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    kdserver_set_fault(server, "volume_measurements", fault);
    main_timer_tick(&state.records);
    EXPECT_EQ(1, pushes());
    EXPECT_EQ(1, s->save_failed);
    EXPECT_EQ(MAIN_TIMER_RETRY_MS, timer.GetInterval());
    // This mark outlives the failed upload and makes the next tick send the file, although the
    // store has not changed since.
    EXPECT_EQ(1, stores[0]->upload_pending);

    main_timer_tick(&state.records);
    EXPECT_EQ(2, pushes());
    EXPECT_EQ(0, s->save_failed);
    EXPECT_EQ(MAIN_TIMER_PERIOD_MS, timer.GetInterval());
    std::string stored;
    // The key names volume 14, phase 0, the same pair as volume_id and current_phase above. The
    // server's copy must equal the file on disk.
    ASSERT_EQ(1, kdserver_get_file(server, kdserver_measurement_key(14, 0), &stored));
    EXPECT_EQ(kd_test_read_file(stores[0]->path), stored);

    main_timer_tick(&state.records);  // nothing pending: nothing sent
    EXPECT_EQ(2, pushes());

    // The made-up sheet list must be gone before the state is torn down, since it does not point
    // at sheet records.
    state.frame->sheets = nullptr;
    state.measuring->phase_stores = nullptr;
    vector_saved__free(stores[0]);
    curl_easy_cleanup(request.curl);
    // The handle was just freed and the log path is borrowed from the session, so neither pointer
    // may stay in the request record.
    request.curl = nullptr;
    request.log_path = nullptr;
    kdserver_stop(server);
    timer.Stop();
    kds_checkout_set_sleep(nullptr);
}

// An empty projects path marks that closing has begun. The tick then returns before looking at the
// flags, so the pending first action is neither run nor cleared.
TEST(MainTimer, DoesNothingOnceClosingHasBegun)
{
    app_state state(kd_test_make_dir("closing"));
    session_info* s = state.session.get();
    s->local_projects_path[0] = 0;
    s->pending_first_action = 1;
    main_timer_tick(&state.records);
    EXPECT_EQ(1, s->pending_first_action);
    EXPECT_TRUE(recorded_calls().empty());
}

TEST(MainTimer, DeferredRefreshSetsTheFlagAtHalfASecond)
{
    app_state state(kd_test_make_dir("refresh"));
    session_info* s = state.session.get();
    counting_timer timer;
    s->timer_main = &timer;
    schedule_deferred_refresh(s);
    EXPECT_EQ(1, s->pending_refresh);
    EXPECT_EQ(500, timer.GetInterval());
    // Here the event loop really runs, for at most three seconds, to show that the armed timer
    // fires. The expiry is only counted, so the refresh itself is not carried out.
    EXPECT_TRUE(pump_until([&] { return timer.ticks >= 1; }, 3000));
    timer.Stop();
}
