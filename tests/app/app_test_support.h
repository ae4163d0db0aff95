// Helpers of the shell's GUI tests: the frame records on zeroed state, a
// pump of the event loop to a deadline, and the trace log's text.
#pragma once

#include "app/frame_records.h"
#include "tests/support/call_record.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

// The frame's own methods, recorded into recorded_calls().
struct recording_frame_calls : frame_calls {
    int modal_close_all(int reason, const char*) override
    {
        record_call("modal_close_all", std::to_string(reason));
        return 0;
    }
    void modeless_close_all(bool keep_creator, bool keep_other) override
    {
        record_call("m_modeless_close_all",
                     std::to_string(keep_creator) + " " + std::to_string(keep_other));
    }
    void default_action1() override { record_call("m_default_action1"); }
    void open_command_line_file() override { record_call("m_open_command_line_file"); }
    void show_upgrade_dialog(const char* message, int resume, int daily) override
    {
        record_call("m_show_upgrade_dialog", std::string(message) + "|" +
                                                  std::to_string(resume) + "|" +
                                                  std::to_string(daily));
    }
    void close_window() override { record_call("close_window"); }
    void save_window_geometry() override { record_call("m_save_window_geometry"); }
};

// Zeroed program state for one test, with a log path and a projects folder.
struct app_state {
    std::unique_ptr<session_info> session{new session_info()};
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> main_view{new view()};
    std::unique_ptr<vector> measuring{new vector()};
    double wheel_correction = 1.0;
    uint8_t upgrade_required = 0;
    recording_frame_calls calls;
    std::string log_path;
    frame_records records;

    explicit app_state(const std::string& folder)
    {
        memset(session.get(), 0, sizeof(session_info));
        memset(frame.get(), 0, sizeof(frame_info));
        memset(main_view.get(), 0, sizeof(view));
        memset(measuring.get(), 0, sizeof(vector));
        log_path = folder + "/progress_log.txt";
        session->log_path = strdup(log_path.c_str());
        snprintf(session->local_projects_path, sizeof session->local_projects_path, "%s/",
                 folder.c_str());
        session->input_allowed = 1;
        main_view->content_scale = 1.0;
        main_view->sheet_index = -1;
        frame->volume_id = -1;
        measuring->current_phase = -1;
        records = {session.get(), frame.get(), main_view.get(), measuring.get(), nullptr, &calls,
                   &wheel_correction, &upgrade_required};
        recorded_calls().clear();
    }
    ~app_state() { free(session->log_path); }
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
inline bool pump_until(const std::function<bool()>& done, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

// The whole trace log of a test.
inline std::string read_log(const app_state& state)
{
    FILE* file = fopen(state.log_path.c_str(), "rb");
    std::string text;
    if (!file)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}
