// A measuring engine on a real store with no window: the four records, a
// 2000 x 1500 sheet (id 7, 100 DPI, scale 4 feet per inch) shown at zoom 1
// without pan, so window pixels equal sheet pixels; one group on the
// sheet, current. Mouse input goes through the plain dispatcher as the
// canvas would send it.
#pragma once

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/mouse_dispatch.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_temporary.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_progress.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "tests/support/sheet_steps_recorder.h"

#include <memory>

struct Engine : MeasuringState {
    std::unique_ptr<session_info> session{new session_info()};
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> sheet{new view()};
    double wheel_factor = 1;
    enum { SHEET = 7, GROUP = 3 };

    explicit Engine(int tool = MEASURE_TOOL_POLYGON)
    {
        view& w = *sheet;
        w.sheet_id = SHEET;
        w.client_w = w.phy_client_w = 1000;
        w.client_h = w.phy_client_h = 800;
        w.content_scale = 1;
        w.xform.image_w = 2000;
        w.xform.image_h = 1500;
        w.xform.dpi = 100;
        w.xform.zoom = 1;
        image_update_geometry(&w);
        frame->volume_id = 1;
        frame->display_dpi = 96;
        vector* v = this->v();
        v->anchor = v->rubber_end = v->last_count_point = v->count_pointer = {-1, -1};
        v->line_thickness = 0.01;
        v->symbol_size = 0.1;
        v->place_pt_zoom_action = 9;
        v->tool = tool;
        fixture_add_scale(store(), SHEET, 100, 4);
        util_strncpy(store()->scales[0].units, "Feet", sizeof store()->scales[0].units);
        fixture_add_group(store(), GROUP, SHEET, "Feet");
        v->current_group_index = 0;
        sheet_step_calls() = sheet_step_record{};
    }
    ~Engine() { vector__free_temporary(v()); vector_undo__clear_deducts(v()); }

    session_info* s() { return session.get(); }
    frame_info* f() { return frame.get(); }
    view* w() { return sheet.get(); }

    void on() { vector_measure_on(s(), f(), w(), v(), false); }
    void off(bool keep_undo = false) { vector__measure_off(s(), f(), w(), v(), keep_undo, false); }

    void send(int type, int x, int y, bool left = false, bool middle = false, bool ctrl = false)
    {
        mouse_input e{};
        e.type = type;
        e.x = x;
        e.y = y;
        e.left_held = left;
        e.middle_held = middle;
        e.ctrl = ctrl;
        mouse__dispatch(s(), f(), w(), v(), &wheel_factor, &e);
    }
    // A click as the canvas sends it: the pointer arrives, press, release.
    void click(int x, int y, bool ctrl = false)
    {
        send(MOUSE_MOTION, x, y, false, false, ctrl);
        send(MOUSE_LEFT_DOWN, x, y, false, false, ctrl);
        send(MOUSE_LEFT_UP, x, y, false, false, ctrl);
    }
    // A double click: its first click, then the double-click event and the
    // release that follows it.
    void double_click(int x, int y)
    {
        click(x, y);
        send(MOUSE_LEFT_DOUBLE, x, y);
        send(MOUSE_LEFT_UP, x, y);
    }
    void middle_click(int x, int y)
    {
        send(MOUSE_MIDDLE_DOWN, x, y);
        send(MOUSE_MIDDLE_UP, x, y);
    }
    bool undo() { return vector_undo__point(s(), f(), w(), v()); }

    int in_progress() { return store()->in_progress; }
    int count() { return store()->measure_count; }
};
