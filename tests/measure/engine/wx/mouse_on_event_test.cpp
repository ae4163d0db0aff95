// Toolkit mouse events on a real canvas window, through mouse__on_event into
// the measuring engine and its real store.
#include "measure/engine/vector_ruler.h"
#include "measure/engine/wx/mouse_on_event_wx.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/measure_ui_doubles.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <memory>
#include <string>

namespace {

// A frame with a 1000 x 800 canvas whose mouse events go to the engine.
struct Canvas : Engine {
    wxFrame* window = nullptr;
    wxPanel* canvas = nullptr;

    explicit Canvas(int tool = MEASURE_TOOL_POLYGON) : Engine(tool)
    {
        window = new wxFrame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(1000, 800));
        canvas = new wxPanel(window, wxID_ANY, wxPoint(0, 0), wxSize(1000, 800));
        frame->main_frame = window;
        frame->window = window;
        frame->canvas = canvas;
        hook(true);
        window->Show();
    }
    // Destroy() only queues the window for deletion at the next idle time:
    // the engine is unhooked first, so that a pointer event that reaches
    // the window before then (the next test warps the pointer over it)
    // does not call into the records of a test that has ended.
    ~Canvas()
    {
        hook(false);
        window->Destroy();
    }

    // Sends the canvas's mouse events to the engine (on) or stops (off).
    void hook(bool on)
    {
        for (const wxEventTypeTag<wxMouseEvent>& t :
             {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
              wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL}) {
            if (on)
                canvas->Bind(t, &Canvas::on_mouse, this);
            else
                canvas->Unbind(t, &Canvas::on_mouse, this);
        }
    }

    void on_mouse(wxMouseEvent& event) { mouse__on_event(s(), f(), w(), v(), wheel_factor, event); }

    // Sends one toolkit event to the canvas as the window system would.
    void post(wxEventType type, int x, int y, bool left_held = false, bool ctrl = false)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = left_held || type == wxEVT_LEFT_DOWN;
        event.m_controlDown = ctrl;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    void press_click(int x, int y)
    {
        post(wxEVT_MOTION, x, y);
        post(wxEVT_LEFT_DOWN, x, y);
        post(wxEVT_LEFT_UP, x, y);
    }
};

// Where the pointer is, in the canvas's client pixels.
wxPoint pointer_on(wxWindow* window)
{
    wxYield();
    return window->ScreenToClient(wxGetMousePosition());
}

} // namespace

TEST(CanvasMouse, ARefusedClosingEdgeWarpsThePointerToTheFirstPoint)
{
    Canvas c;
    wxYield();
    c.on();
    // An inward spiral: every edge is allowed, the closing edge would cross.
    const int spiral[][2] = {{100, 100}, {500, 100}, {500, 500}, {100, 500},
                             {100, 200}, {400, 200}, {400, 400}, {200, 400}};
    for (const auto& p : spiral) c.press_click(p[0], p[1]);
    c.window->WarpPointer(600, 600);
    EXPECT_EQ(wxPoint(600, 600), pointer_on(c.window));
    c.post(wxEVT_MIDDLE_DOWN, 600, 600);
    c.post(wxEVT_MIDDLE_UP, 600, 600);
    EXPECT_EQ(8, c.record(0).open_shape_points);
    EXPECT_EQ(wxPoint(100, 100), pointer_on(c.window));
}

TEST(CanvasMouse, CtrlWarpsThePointerAlongTheRulerAndBack)
{
    Canvas c;
    wxYield();
    c.v()->pointer_raw = {300, 250};
    vector_ruler__toggle(c.s(), c.f(), c.w(), c.v(), false);
    ASSERT_TRUE(c.f()->ruler_shown);
    vector_ruler__drag(c.s(), c.f(), c.w(), true);
    EXPECT_EQ(wxPoint(500, 250), pointer_on(c.window));
    c.f()->ruler_point_x = 300;
    c.f()->ruler_point_y = 450; // the pointer went straight down
    vector_ruler__show_angle(c.s(), c.f());
    EXPECT_NEAR(RULER_MOST_TURN, c.s()->ruler_angle, 1e-9);
    vector_ruler__drag(c.s(), c.f(), c.w(), false);
    EXPECT_EQ(wxPoint(300, 250), pointer_on(c.window));
}

TEST(CanvasMouse, ElevenPixelsAreAClickTwelvePan)
{
    for (int distance : {11, 12}) {
        SCOPED_TRACE(distance);
        Canvas c;
        // The view pans only a loaded sheet: a small image stands for it.
        wxImage sheet_image(8, 8);
        c.w()->images.quarter_image = &sheet_image;
        c.w()->xform.pan_range_x = 1000;
        c.w()->xform.pan_x = 0.5;
        c.post(wxEVT_LEFT_DOWN, 100, 100);
        c.post(wxEVT_MOTION, 100 + distance, 100, true);
        c.post(wxEVT_LEFT_UP, 100 + distance, 100);
        if (distance == 11) {
            EXPECT_DOUBLE_EQ(0.5, c.w()->xform.pan_x);
            EXPECT_EQ(0, c.w()->left_drag_pending); // taken by the click
        } else {
            EXPECT_NEAR(0.5 - 12 * 2 / 1000.0, c.w()->xform.pan_x, 1e-9);
        }
        EXPECT_FALSE(c.v()->ignore_left_up); // the release after a pan was ignored and consumed
        EXPECT_FALSE(c.v()->left_down);
        c.w()->images.quarter_image = nullptr;
    }
}

TEST(CanvasMouse, MeasuresWithRealEventsAndReplacesALostRelease)
{
    Canvas c;
    c.on();
    c.press_click(100, 100);
    c.press_click(300, 100);
    c.post(wxEVT_MOTION, 300, 300);
    c.post(wxEVT_LEFT_DOWN, 300, 300); // its release never arrives
    c.post(wxEVT_MOTION, 310, 310);    // no button held: a synthetic release
    EXPECT_FALSE(c.v()->left_down);
    EXPECT_EQ(2, c.record(0).point_count);
    c.press_click(300, 300);
    c.post(wxEVT_MIDDLE_DOWN, 500, 500);
    c.post(wxEVT_MIDDLE_UP, 500, 500); // no drag: finishes the shape
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {300, 100}, {300, 300}, END}), points_of(c.record(0)));
}

TEST(CanvasMouse, ContextModeOpensTheMenuInsteadOfPlacingAPoint)
{
    Canvas c;
    measure_ui_doubles() = {};
    c.session->context_mode = 1;
    c.on();
    c.press_click(100, 100);
    EXPECT_EQ(1, measure_ui_doubles().context_menus);
    EXPECT_EQ(0, c.record(0).point_count);
}

TEST(CanvasMouse, ThePageTurnCornerShowsTheNextSheetButNotOnTheLast)
{
    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        Canvas c;
        wxBitmap page(500, 800);
        c.w()->client_bmp = &page;
        c.w()->margin_x = 100;
        c.w()->shown_w = 500;
        c.w()->xform.dpi = 300; // a page under 9 inches wide
        c.w()->xform.pan_y = 1;  // shown down to its bottom edge
        c.w()->sheet_index = index;
        c.frame->sheet_ct = 3;
        bool next = false;
        EXPECT_EQ(index == 0, mouse__corner_hit(c.f(), c.w(), {990, 790}, &next));
        c.press_click(990, 790);
        EXPECT_EQ(index == 0 ? 1 : 0, sheet_step_calls().next_sheets);
        // The next sheet opens with this view's zoom and position.
        EXPECT_EQ(index == 0, sheet_step_calls().last_had_initial);
        EXPECT_FALSE(mouse__corner_hit(c.f(), c.w(), {400, 790}, &next)); // on the page
        c.w()->client_bmp = nullptr;
    }
}

TEST(CanvasMouse, TheCursorFollowsTheFlags)
{
    Canvas c;
    const struct {
        bool busy, hover, measuring;
        int expected;
    } cases[] = {
        {true, true, true, MOUSE_CURSOR_BUSY},
        {false, true, true, MOUSE_CURSOR_HAND},
        {false, false, true, MOUSE_CURSOR_CROSS},
        {false, false, false, MOUSE_CURSOR_ARROW},
    };
    for (const auto& k : cases) {
        c.frame->busy = k.busy;
        c.frame->hover = k.hover;
        c.frame->measuring_cursor = k.measuring;
        EXPECT_EQ(k.expected, mouse__cursor_kind(c.f()));
        wxSetCursorEvent event(10, 10);
        mouse__update_cursor(c.f(), event);
        EXPECT_TRUE(event.HasCursor());
    }
    c.frame->busy = 0;
    c.on();
    EXPECT_EQ(MOUSE_CURSOR_CROSS, mouse__cursor_kind(c.f()));
    c.off();
    EXPECT_EQ(MOUSE_CURSOR_ARROW, mouse__cursor_kind(c.f()));
    mouse__busy_on(c.f());
    EXPECT_EQ(MOUSE_CURSOR_BUSY, mouse__cursor_kind(c.f()));
    mouse__busy_off(c.f());
    EXPECT_EQ(MOUSE_CURSOR_ARROW, mouse__cursor_kind(c.f()));
}

TEST(CanvasMouse, WheelEventsZoomThroughTheCorrection)
{
    Canvas c;
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_x = 200;
    event.m_y = 150;
    event.m_wheelRotation = 120;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    const mouse_input in = mouse__read_event(event);
    EXPECT_EQ(MOUSE_OTHER, in.type);
    EXPECT_EQ(120, in.wheel);
    c.wheel_factor = 0.5;
    const int toolbar_updates_before = bridge_recorder_toolbar_updates();
    c.canvas->GetEventHandler()->ProcessEvent(event);
    EXPECT_DOUBLE_EQ(1, c.wheel_factor);
    EXPECT_EQ(200, c.frame->wheel_x);
    EXPECT_EQ(1, bridge_recorder_toolbar_updates() - toolbar_updates_before);
}

// Draws the store's measurements as the scripted clicks left them and saves
// the canvas as a PNG in the build folder for a person to look at.
TEST(CanvasMouse, ScriptedClicksSavedAsAPicture)
{
    Canvas c(MEASURE_TOOL_POLYGON);
    c.on();
    for (geom_point p : {geom_point{100, 100}, {400, 120}, {450, 400}, {150, 380}}) c.press_click(p.x, p.y);
    c.press_click(101, 101);
    c.off();
    c.v()->tool = MEASURE_TOOL_RECTANGLE;
    c.on();
    c.press_click(550, 150);
    c.press_click(850, 350);
    c.off();
    c.v()->tool = MEASURE_TOOL_COUNT;
    c.on();
    for (int x = 550; x <= 850; x += 100) c.press_click(x, 550);
    c.off();

    wxBitmap bitmap(1000, 800, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(200, 0, 0), 3));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        for (int n = 0; n < c.count(); n++) {
            const saved_measure& m = c.record(n);
            std::vector<wxPoint> run;
            for (int i = 0; i < m.point_count; i++) {
                const geom_point p = m.points[i];
                if (m.tool == MEASURE_TOOL_COUNT) {
                    if (p.x >= 0) dc.DrawCircle(p.x, p.y, 8);
                } else if (m.tool == MEASURE_TOOL_RECTANGLE && i % 2 == 1) {
                    const geom_point a = m.points[i - 1];
                    dc.DrawRectangle(a.x, a.y, p.x - a.x, p.y - a.y);
                } else if (geom_is_no_point(p) && !run.empty()) {
                    dc.DrawPolygon((int)run.size(), run.data());
                    run.clear();
                } else if (!geom_is_no_point(p) && m.tool != MEASURE_TOOL_RECTANGLE) {
                    run.push_back(wxPoint(p.x, p.y));
                }
            }
        }
    }
    const std::string folder = std::string(KD_BUILD_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const std::string path = folder + "/measuring_clicks.png";
    ASSERT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(200, image.GetRed(250, 110));  // the polygon's top edge
    EXPECT_EQ(255, image.GetRed(20, 20));    // background
    EXPECT_EQ(3, c.count());
    EXPECT_EQ(4, c.record(2).count_points);
}
