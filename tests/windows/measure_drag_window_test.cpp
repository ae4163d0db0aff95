// Dragging on the sheet as the estimator drags: the real main frame driven
// through the X server's own pointer (XTEST), its canvas read back from the
// screen. The move outline and the edit drags follow the pointer, the
// pointer is put where a grab starts, and the red mark of a refused segment
// leaves the screen when the pointer goes on; an undo gives the frame the
// cross and ending measuring its arrow back.
#include "tests/support/screen_capture.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/measure/model/store_fixture.h"
#include "tests/windows/context_commands.h"
#include "tests/windows/measuring_sheet.h"

#include "measure/engine/vector_select.h"
#include "measure/engine/vector_undo.h"

#include <wx/cursor.h>

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <vector>

namespace {

const geom_point DRAG_END = {-1, -1};

// The frame on top with its sheet fitted, and the place-point zoom the
// test wants (restored when it ends).
struct drag_sheet : measuring_sheet {
    unsigned char place_point;

    explicit drag_sheet(int place_action = 9, std::vector<window_test_sheet> sheets = {window_test_sheet()})
        : measuring_sheet(sheets)
    {
        place_point = frame->vector.place_pt_zoom_action;
        frame->vector.place_pt_zoom_action = (unsigned char)place_action;
        if (ready) {
            // A colour no overlay mark has.
            store()->groups[v()->current_group_index].color = rgb_color{0, 150, 0};
        }
        frame->Raise();
        window_test_pump(200);
    }
    ~drag_sheet() { frame->vector.place_pt_zoom_action = place_point; }

    int group_id() { return store()->groups[v()->current_group_index].group_id; }
    // Adds a measurement of the current group and shows it.
    int add(int tool, const std::vector<geom_point>& points, const std::vector<geom_point>& deduct_polys = {})
    {
        const int n = fixture_add_measure(store(), group_id(), tool, 4, points, {}, deduct_polys);
        frame->view.regen_needed = 1;
        frame->frame_info.canvas->Refresh(false);
        settle();
        return n;
    }
    // Waits until the canvas is painted as the state now asks.
    void settle()
    {
        window_test_run_until([this] {
            return frame->view.regen_needed == 0 && !frame->frame_info.repaint_pending;
        }, 3000);
        window_test_pump(80);
    }
    // Sheet point p on the screen.
    wxPoint on_screen(geom_point p)
    {
        return frame->frame_info.canvas->GetScreenPosition() + window_test_sheet_to_canvas(frame, p);
    }
};

// The X pointer to screen point `at`, the frame having seen it.
void drag_pointer_to(wxPoint at)
{
    x_pointer_move(at.x, at.y);
    window_test_pump(40);
}

wxPoint drag_pointer_now()
{
    int x = -1, y = -1;
    x_pointer_where(&x, &y);
    return wxPoint(x, y);
}

// The pointer moved by `by` from where it is, in `steps` motions, as a
// hand drags it.
void drag_pointer_by(wxPoint by, int steps = 5)
{
    const wxPoint from = drag_pointer_now();
    for (int i = 1; i <= steps; i++)
        drag_pointer_to(from + wxPoint(by.x * i / steps, by.y * i / steps));
}

// The screen pixels of the square of half side `half` around `c` that
// `is` picks.
int drag_pixels(wxPoint c, int half, const std::function<bool(int r, int g, int b)>& is)
{
    std::vector<unsigned char> rgb;
    const int side = 2 * half + 1;
    if (!x_screen_pixels(c.x - half, c.y - half, side, side, &rgb))
        return -1;
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += is(rgb[i], rgb[i + 1], rgb[i + 2]);
    return count;
}

bool drag_is_blue(int r, int g, int b)
{
    return b > 180 && r < 90 && g < 90;
}

bool drag_is_red(int r, int g, int b)
{
    return r > 180 && g < 90 && b < 90;
}

} // namespace

// Move mode: the outline of the selected shapes follows the pointer on
// the screen, its first corner at the pointer, and the release puts them
// there.
TEST(MeasureDragWindow, TheMoveOutlineFollowsThePointer)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    drag_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    vector* v = sheet.v();
    const int n = sheet.add(MEASURE_TOOL_RECTANGLE, {{600, 600}, {1200, 1000}, {1400, 600}, {1800, 1000}});
    vector_select__toggle(v, v->current_group_index, n, 0, false);
    vector_select__toggle(v, v->current_group_index, n, 2, false);
    context_menu_pick(frame, {900, 800});
    context_menu_choose(frame, CONTEXT_MOVE);
    ASSERT_TRUE(v->move_mode);
    sheet.settle();
    const wxPoint start = drag_pointer_now();
    const wxPoint corner = sheet.on_screen({600, 600});
    ASSERT_LE(std::abs(start.x - corner.x) + std::abs(start.y - corner.y), 2)
        << "the pointer was not put on the first corner";

    const wxPoint by(150, 100);
    drag_pointer_by(by);
    sheet.settle();
    // The moved left edge runs down from the pointer: its middle is blue.
    const double zoom = frame->view.xform.zoom;
    const wxPoint edge_middle = start + by + wxPoint(0, (int)(400 * zoom / 2));
    // Read before any picture is taken: taking one repaints the canvas.
    EXPECT_GT(drag_pixels(edge_middle, 3, drag_is_blue), 0) << "no outline where the pointer took it";
    kd_screenshot_window(frame, "move_outline_follows.png");

    x_pointer_click(1);
    window_test_run_until([v] { return v->select_count == 0; }, 3000);
    const saved_measure& m = sheet.store()->measurements[n];
    const geom_point d{(int)(by.x / zoom), (int)(by.y / zoom)};
    EXPECT_NEAR(600 + d.x, m.points[0].x, 1);
    EXPECT_NEAR(600 + d.y, m.points[0].y, 1);
    EXPECT_NEAR(1800 + d.x, m.points[3].x, 1);
}

// Below the place-point zoom's threshold, with a zoom (not the magnifier)
// as the place-point action, a press on a corner handle zooms in on it:
// the drag that follows moves the corner to the pointer and the release
// keeps it, and the zoom goes back.
TEST(MeasureDragWindow, AnEditDragAfterThePlacePointZoomIsKept)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    window_test_sheet big;
    big.width = 6000;
    big.height = 4000;
    drag_sheet sheet(1, {big}); // zoom to 100 %
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    vector* v = sheet.v();
    const double fit = frame->view.xform.zoom;
    ASSERT_LT(fit, 0.39);
    const int n = sheet.add(MEASURE_TOOL_RECTANGLE, {{2000, 1500}, {3000, 2300}});
    context_menu_pick(frame, {2500, 1900});
    context_menu_choose(frame, CONTEXT_EDIT_MODE);
    ASSERT_TRUE(v->edit_mode);
    sheet.settle();

    drag_pointer_to(sheet.on_screen({3000, 2300}));
    x_pointer_button(1, true);
    ASSERT_TRUE(window_test_run_until([frame] { return frame->view.xform.zoom == 1.0; }, 3000))
        << "the press did not zoom in";
    sheet.settle();
    // At 100 % a screen pixel is a sheet pixel. The zoom centred the
    // sheet point the press was on, which at the fitted zoom is the corner
    // to a few sheet pixels: the corner goes where the pointer is let go.
    const wxPoint zoomed = drag_pointer_now() - sheet.on_screen({3000, 2300});
    ASSERT_LE(std::abs(zoomed.x) + std::abs(zoomed.y), 12) << "the pointer is not on the corner";
    drag_pointer_by(wxPoint(40, 30), 4);
    sheet.settle();
    EXPECT_TRUE(v->edit_dragging) << "the motion after the zoom dropped the drag";
    x_pointer_button(1, false);
    window_test_run_until([frame, fit] { return frame->view.xform.zoom == fit; }, 3000);
    sheet.settle();
    EXPECT_EQ(fit, frame->view.xform.zoom) << "the release did not zoom back";
    const saved_measure& m = sheet.store()->measurements[n];
    EXPECT_NEAR(3000 + zoomed.x + 40, m.points[1].x, 1);
    EXPECT_NEAR(2300 + zoomed.y + 30, m.points[1].y, 1);
    EXPECT_EQ(2000, m.points[0].x);
    EXPECT_EQ(1500, m.points[0].y);
}

// A press inside a deduct polygon grabs the whole deduct: the pointer is
// put on its first point, as for every whole grab, and the deduct follows
// it from there.
TEST(MeasureDragWindow, AWholeDeductPolygonIsGrabbedAtItsFirstPoint)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    drag_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    vector* v = sheet.v();
    const std::vector<geom_point> deduct = {{900, 800}, {1500, 800}, {1500, 1300}, {900, 1300}, DRAG_END};
    const int n = sheet.add(MEASURE_TOOL_POLYGON, {{500, 500}, {2000, 500}, {2000, 1600}, {500, 1600}, DRAG_END},
                            deduct);
    context_menu_pick(frame, {700, 700});
    context_menu_choose(frame, CONTEXT_EDIT_MODE);
    ASSERT_TRUE(v->edit_mode);
    sheet.settle();

    drag_pointer_to(sheet.on_screen({1200, 1050}));
    x_pointer_button(1, true);
    window_test_pump(150);
    ASSERT_TRUE(v->edit_dragging);
    EXPECT_TRUE(v->edit_on_deduct && v->edit_drag_whole);
    const wxPoint first = sheet.on_screen({900, 800});
    const wxPoint at = drag_pointer_now();
    EXPECT_LE(std::abs(at.x - first.x) + std::abs(at.y - first.y), 2)
        << "the pointer stayed at " << at.x << "," << at.y << ", the first point is at " << first.x << ","
        << first.y;
    const wxPoint by(60, 40);
    drag_pointer_by(by);
    x_pointer_button(1, false);
    sheet.settle();
    // The deduct's first point is where the pointer was let go.
    const double zoom = frame->view.xform.zoom;
    const saved_measure& m = sheet.store()->measurements[n];
    ASSERT_EQ(5, m.deduct_poly_count);
    EXPECT_NEAR(900 + (at.x + by.x - first.x) / zoom, m.deduct_polys[0].x, 2);
    EXPECT_NEAR(800 + (at.y + by.y - first.y) / zoom, m.deduct_polys[0].y, 2);
}

// An area whose next edge would cross the shape shows the red mark at the
// rubber band's end; when the pointer goes on to an allowed point far
// away, the mark is gone from the screen, every part of it.
TEST(MeasureDragWindow, TheRedMarkLeavesTheScreenWithThePointer)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    drag_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    vector* v = sheet.v();
    v->tool = MEASURE_TOOL_POLYGON;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, v, false);
    for (geom_point p : {geom_point{500, 500}, geom_point{1500, 500}, geom_point{1500, 1200}}) {
        drag_pointer_to(sheet.on_screen(p));
        x_pointer_click(1);
        window_test_pump(450); // clicks apart, not a double click
    }
    // Up across the first edge: refused.
    const wxPoint refused = sheet.on_screen({1000, 200});
    drag_pointer_to(refused);
    sheet.settle();
    ASSERT_GT(v->warn_radius, 0);
    const int r = v->warn_radius;
    ASSERT_GT(drag_pixels(refused, r, drag_is_red), 0) << "no red mark to begin with";
    // On to an allowed point in one motion.
    drag_pointer_to(sheet.on_screen({1700, 1800}));
    sheet.settle();
    EXPECT_EQ(0, v->warn_radius);
    EXPECT_EQ(0, drag_pixels(refused, r + 2, drag_is_red)) << "a part of the red mark stayed on the screen";
    kd_screenshot_window(frame, "red_mark_gone.png");
}

namespace {

// The GDK type of a cursor, -1 for none. GDK's headers are not included:
// the toolkit loads GDK, and the function is looked up at run time.
int drag_cursor_type(const wxCursor& cursor)
{
    using type_fn = int (*)(void*);
    auto type = reinterpret_cast<type_fn>(dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
    return type && cursor.IsOk() && cursor.GetCursor() ? type(cursor.GetCursor()) : -1;
}

} // namespace

// An undo while measuring gives the frame's own cursor the cross, and
// ending measuring puts the arrow back.
TEST(MeasureDragWindow, UndoGivesTheFrameTheCrossAndMeasuringOffTheArrow)
{
    drag_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    sheet.v()->tool = MEASURE_TOOL_LINE;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
    for (geom_point p : {geom_point{500, 500}, geom_point{900, 500}})
        ASSERT_TRUE(vector__add_point(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), p,
                                      nullptr));
    frame->SetCursor(*wxSTANDARD_CURSOR);
    ASSERT_TRUE(vector_undo__point(&frame->session_info, &frame->frame_info, &frame->view, sheet.v()));
    EXPECT_EQ(drag_cursor_type(wxCursor(wxCURSOR_CROSS)), drag_cursor_type(frame->GetCursor()));
    EXPECT_EQ(1, frame->frame_info.measuring_cursor);
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false, false);
    EXPECT_TRUE(frame->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    EXPECT_EQ(0, frame->frame_info.measuring_cursor);
}
