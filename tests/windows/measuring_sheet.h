// A sheet to measure on for the measuring windows' tests: the window-test
// project open on the real frame (one 3000 x 2000 sheet at 150 DPI), its
// sheet scaled 1/4 inch = 1 foot (4 feet per inch) in the current phase,
// and one group of that sheet current, in feet. Closed with the project at
// the end of the test.
#pragma once

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/pending_calls.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>
#include <wx/config.h>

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
            !group__new(&frame->session_info, w.sheet_id, v))
            return;
        pending_calls().clear();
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
