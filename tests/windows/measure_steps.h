// Measuring on the real main frame as a window test's set-up: the shown
// sheet given a scale and one rectangle in a new group.
#pragma once

#include "app/kendavor_frame.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "tests/support/window_fixture.h"

// Sets the shown sheet's scale (1/4" = 1'), makes a new group and measures
// a rectangle in it with two clicks on the sheet, as a user does. True when
// the sheet's store holds that one measurement.
inline bool window_test_measure_rectangle(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    const view& w = frame->view;
    if (!meas_modify__set_scale(v, w.sheet_id, 4, "Feet", w.xform.image_w, w.xform.image_h, true) ||
        !group__new(s, w.sheet_id, v) || !meas_modify__keep_group(v, v->current_group_index))
        return false;
    v->tool = MEASURE_TOOL_RECTANGLE;
    vector_measure_on(s, &frame->frame_info, &frame->view, v, false);
    window_test_click_sheet(frame, {600, 500});
    window_test_click_sheet(frame, {1400, 1100});
    vector__measure_off(s, &frame->frame_info, &frame->view, v, false, false);
    const vector_saved* store = meas_modify__current_store(v);
    return store && store->measure_count == 1;
}
