// A sheet to measure on for the measuring windows' tests: the window-test
// project open on the real frame (one 3000 x 2000 sheet at 150 DPI), its
// sheet scaled 1/4 inch = 1 foot (4 feet per inch) in the current phase,
// and one group of that sheet current, in feet, kept as the Item Creator
// keeps the groups it makes. Closed with the project at
// the end of the test.
#pragma once

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <string>

// Runs `open`, which shows the dialog `name` window-modally, with `act`
// run inside the dialog once it shows. True when it was shown and, after
// `act`, no modal dialog is left open.
inline bool in_dialog(const char* name, const std::function<void()>& open,
                      const std::function<void(wxWindow*)>& act, int ms = 10000)
{
    bool acted = false;
    window_test_when_shown(name, [&](wxWindow* dialog) {
        act(dialog);
        acted = true;
    }, ms);
    open();
    return window_test_run_until([&] { return acted && !modal_stack__innermost(); }, ms);
}

// While it lives, ends the dialog `name` with wxID_CANCEL whenever it
// shows, counting the times: for actions that must not show it, so that a
// fault shows as a count rather than as a test that waits for ever.
struct dialog_guard {
    std::string name;
    int shown = 0;
    wxTimer timer;

    explicit dialog_guard(const char* dialog) : name(dialog)
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            auto* window = dynamic_cast<wxDialog*>(window_test_window(name.c_str()));
            if (window && window->IsShown() && window->IsModal()) {
                shown++;
                window->EndModal(wxID_CANCEL);
            }
        });
        timer.Start(50);
    }
};

struct measuring_sheet {
    KendavorFrame* frame;
    bool ready = false;

    explicit measuring_sheet(std::vector<window_test_sheet> sheets = {window_test_sheet()})
        : frame(window_test_frame())
    {
        if (!window_test_open_project(frame, sheets))
            return;
        vector* v = &frame->vector;
        const view& w = frame->view;
        if (!meas_modify__set_scale(v, w.sheet_id, 4, "Feet", w.xform.image_w, w.xform.image_h,
                                    true) ||
            !group__new(&frame->session_info, w.sheet_id, v) ||
            !meas_modify__keep_group(v, v->current_group_index))
            return;
        ready = true;
    }
    ~measuring_sheet()
    {
        vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view,
                            &frame->vector, false, false);
        window_test_close_project(frame);
    }
    measuring_sheet(const measuring_sheet&) = delete;
    measuring_sheet& operator=(const measuring_sheet&) = delete;

    wxConfigBase* config() { return frame->session_info.config; }
    vector* v() { return &frame->vector; }
    vector_saved* store() { return meas_modify__current_store(&frame->vector); }
    long read_int(const char* key, long fallback) { return config()->ReadLong(key, fallback); }
};
