// A scripted driver of the annotation in progress: the measuring engine's
// fixture (a 2000 x 1500 sheet 7 at 100 DPI, 4 feet per inch) with
// annotation drawing switched on for one type, clicks and motions sent
// through the engine's mouse dispatcher in sheet points (mapped to the
// window at the view's zoom), a main frame with a status bar, and the
// store written as a measurement file and read back.
#pragma once

#include "core/records/vector.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/annot_window_double.h"

#include <cstdlib>
#include <string>
#include <wx/frame.h>
#include <wx/statusbr.h>

// The text the clipboard double offers ("" none).
std::string& annot_test_clipboard();

struct AnnotDriver : Engine {
    wxFrame* window = nullptr;

    explicit AnnotDriver(int type, double zoom = 1) : Engine(MEASURE_TOOL_POLYGON)
    {
        view& w = *sheet;
        w.xform.zoom = zoom;
        image_update_geometry(&w);
        window = new wxFrame(nullptr, wxID_ANY, "annotations");
        window->CreateStatusBar(4);
        frame->main_frame = frame->window = window;
        vector* m = v();
        m->annot_edit_index = -1;
        m->annot_last_id = -1;
        m->annot.type = type;
        m->annot.annot_id = -1;
        m->annot.sheet_id = SHEET;
        m->annot.caret = -1;
        m->annot.color = rgb_color{255, 0, 0};
        m->annot.font = 14;
        m->annot_mode = 1;
        m->count_pointer = m->last_count_point = geom_point{-1, -1};
        annot_window_double_calls() = annot_window_double_record{};
        bridge_recorder_timer_calls().clear();
        session->link_preview_pending = session->link_preview_last = session->link_status_index = -1;
    }
    ~AnnotDriver()
    {
        vector_saved__free_annot(&v()->annot);
        free(session->jump_back);
        window->Destroy();
    }

    geom_point window_of(geom_point sheet_point) { return vector__to_window(w(), sheet_point); }
    // Where a click at the window point of sheet_point lands on the sheet.
    geom_point lands(geom_point sheet_point)
    {
        geom_point out{};
        image_screen_to_sheet_clamped(w(), window_of(sheet_point), &out);
        return out;
    }
    void move_to(geom_point p)
    {
        const geom_point q = window_of(p);
        send(MOUSE_MOTION, q.x, q.y);
    }
    void click_at(geom_point p)
    {
        const geom_point q = window_of(p);
        click(q.x, q.y);
    }
    void double_click_at(geom_point p)
    {
        const geom_point q = window_of(p);
        double_click(q.x, q.y);
    }
    std::string status_text() { return window->GetStatusBar()->GetStatusText(0).ToStdString(); }
    int annotations() { return vector_saved__annot_count(store()); }
    saved_annot& record(int n) { return store()->annotations[n]; }

    // The store as its measurement file, read back into a new store (the
    // caller frees it with vector_saved__free).
    vector_saved* round_trip()
    {
        int length = 0;
        char* text = meas_file__render(store(), &length);
        vector_saved* back = vector_saved__new(1);
        back->path = strdup("round-trip");
        const int ok = text ? load_measure_file(back, session.get(), text, length, nullptr) : 0;
        free(text);
        EXPECT_EQ(1, ok);
        return back;
    }
};
