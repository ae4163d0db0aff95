// Copies taken from the sheet's context menu and placed with the mouse, on
// the real main frame with the X server's pointer and keyboard: the copy's
// ghost is where the pointer is when the menu closes, a row starts from the
// first placed copy (or the copied count), and a row of copied deductions
// must fit as each copy must.
#include "measure/model/meas_modify_store.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/context_commands.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/on_menu_open.h"
#include "tests/windows/sheet_pointer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <vector>

namespace {

// The measuring sheet on top, place-point zoom off so that a click places
// its point, and the group's id.
struct copy_sheet : measuring_sheet {
    int place_point;

    copy_sheet() : place_point(frame->vector.place_pt_zoom_action)
    {
        frame->vector.place_pt_zoom_action = 9;
        frame->Raise();
        window_test_pump(100);
    }
    ~copy_sheet() { frame->vector.place_pt_zoom_action = place_point; }

    int group_id() { return store()->groups[v()->current_group_index].group_id; }
    const saved_measure& record(int n) { return store()->measurements[n]; }
};

// Right-clicks sheet point `at` with the X pointer; in the menu (which
// holds the pointer, so the canvas sees no motion) moves the pointer over
// sheet point `then` and chooses, with the keyboard, the row `ups` rows
// above the last. The command chosen, or 0 when none was.
int copy_menu_choose(KendavorFrame* frame, geom_point at, geom_point then, int ups)
{
    const wxPoint to =
        frame->frame_info.canvas->ClientToScreen(window_test_sheet_to_canvas(frame, then));
    int chosen = 0;
    auto record = [&chosen](wxCommandEvent& event) {
        chosen = event.GetId();
        event.Skip();
    };
    frame->Bind(wxEVT_MENU, record);
    bool done = false;
    on_menu_open choosing(frame, [&] {
        x_pointer_move(to.x, to.y);
        wxUIActionSimulator keys;
        keys.Char(WXK_END);
        for (int i = 0; i < ups; i++)
            keys.Char(WXK_UP);
        keys.Char(WXK_RETURN);
        done = true;
    });
    sheet_pointer_move(frame, at);
    x_pointer_click(3);
    window_test_run_until([&] { return done && chosen != 0; }, 15000);
    window_test_pump(200);
    frame->Unbind(wxEVT_MENU, record);
    return chosen;
}

// The first point of each polygon of the measurement's point list.
std::vector<geom_point> polygon_starts(const saved_measure& m)
{
    std::vector<geom_point> starts;
    bool at_start = true;
    for (int i = 0; i < m.point_count; i++) {
        if (at_start && !meas_modify__is_end(m.points[i]))
            starts.push_back(m.points[i]);
        at_start = meas_modify__is_end(m.points[i]);
    }
    return starts;
}

// `a` within `slack` sheet pixels of `b` on both axes: a pointer position
// covers several sheet pixels at the fitted zoom.
::testing::AssertionResult near_point(geom_point a, geom_point b, int slack)
{
    if (std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << slack << " of " << b;
}

const int k_slack = 3;

} // namespace

TEST(ContextCopyWindow, TheCopyIsPlacedWhereThePointerIsWhenTheMenuCloses)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    copy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int area = fixture_add_measure(sheet.store(), sheet.group_id(), MEASURE_TOOL_POLYGON, 4,
                                         {{300, 300}, {700, 300}, {700, 600}, {300, 600}, END});
    // "Copy Single Polygon Area": above "Delete Single ..." and "Set Status
    // of Single ...", the rows before "Select Multiple".
    const geom_point there{150, 150};
    ASSERT_EQ(CONTEXT_COPY, copy_menu_choose(frame, {650, 550}, there, 3));
    vector* v = sheet.v();
    ASSERT_TRUE(v->copy_mode);
    EXPECT_TRUE(near_point(v->ghost_point, there, k_slack));
    // A click before the mouse moves stamps the copy under the pointer.
    const int before = sheet.store()->measure_count;
    sheet_pointer_click();
    kd_screenshot_window(frame, "context_copy_at_pointer.png");
    ASSERT_EQ(before, sheet.store()->measure_count);
    const std::vector<geom_point> stamped = polygon_starts(sheet.record(sheet.store()->in_progress));
    ASSERT_EQ(1u, stamped.size());
    EXPECT_TRUE(near_point(stamped[0], there, k_slack));
    EXPECT_EQ(5, sheet.record(area).point_count); // the original stays
}

TEST(ContextCopyWindow, ARowStartsFromTheFirstCopyPlaced)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    copy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    fixture_add_measure(sheet.store(), sheet.group_id(), MEASURE_TOOL_POLYGON, 4,
                        {{300, 300}, {700, 300}, {700, 600}, {300, 600}, END});
    ASSERT_EQ(CONTEXT_COPY, copy_menu_choose(frame, {650, 550}, {650, 550}, 3));
    vector* v = sheet.v();
    ASSERT_TRUE(v->copy_mode);
    // One copy 600 pixels to the right; D repeats it at that spacing.
    ASSERT_TRUE(sheet_pointer_move(frame, {900, 300}));
    sheet_pointer_click();
    const int n = sheet.store()->in_progress;
    ASSERT_EQ(1u, polygon_starts(sheet.record(n)).size());
    const geom_point first = polygon_starts(sheet.record(n))[0];
    window_test_key_on_canvas(frame, 'd');
    ASSERT_TRUE(v->row_mode);
    // Step 1 counts three copies from the original toward the pointer, step
    // 2 commits them.
    ASSERT_TRUE(sheet_pointer_move(frame, {300 + 3 * (first.x - 300) + 100, first.y}));
    ASSERT_TRUE(window_test_run_until([&] { return v->row_position_count == 3; }, 3000))
        << v->row_position_count;
    sheet_pointer_click();
    ASSERT_EQ(3, v->row_count);
    kd_screenshot_window(frame, "context_copy_row.png");
    sheet_pointer_click();
    EXPECT_FALSE(v->row_mode);
    const std::vector<geom_point> starts = polygon_starts(sheet.record(n));
    ASSERT_EQ(3u, starts.size());
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(near_point(starts[k], {300 + (k + 1) * (first.x - 300), first.y}, k_slack))
            << k;
}

TEST(ContextCopyWindow, ARowStartsFromACopiedCount)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    copy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int original = fixture_add_measure(sheet.store(), sheet.group_id(), MEASURE_TOOL_COUNT, 4,
                                             {{800, 800}});
    sheet.store()->measurements[original].symbol_size = 30;
    // "Copy Count ...": above "Delete Single ..." and "Set Status of Single".
    ASSERT_EQ(CONTEXT_DRAW, copy_menu_choose(frame, {800, 800}, {800, 800}, 3));
    vector* v = sheet.v();
    ASSERT_TRUE(v->measuring);
    ASSERT_EQ(MEASURE_TOOL_COUNT, v->tool);
    ASSERT_TRUE(sheet_pointer_move(frame, {1100, 800}));
    sheet_pointer_click();
    const int n = sheet.store()->in_progress;
    ASSERT_NE(original, n);
    ASSERT_EQ(1, sheet.record(n).count_points);
    const geom_point placed = sheet.record(n).points[sheet.record(n).point_count - 1];
    // D: a row from the copied count through the placed one.
    window_test_key_on_canvas(frame, 'd');
    ASSERT_TRUE(v->row_mode);
    const int step = placed.x - 800;
    ASSERT_TRUE(sheet_pointer_move(frame, {800 + 3 * step + step / 3, 800}));
    ASSERT_TRUE(window_test_run_until([&] { return v->row_position_count == 3; }, 3000))
        << v->row_position_count;
    sheet_pointer_click();
    sheet_pointer_click();
    EXPECT_FALSE(v->row_mode);
    const saved_measure& counts = sheet.record(n);
    ASSERT_EQ(3, counts.count_points);
    std::vector<geom_point> symbols;
    for (int i = 0; i < counts.point_count; i++)
        if (!meas_modify__is_marker(counts.points[i]))
            symbols.push_back(counts.points[i]);
    ASSERT_EQ(3u, symbols.size());
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(near_point(symbols[k], {800 + (k + 1) * step, 800}, k_slack)) << k;
}

TEST(ContextCopyWindow, ARowOfCopiedDeductionsThatDoesNotFitStoresNothing)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    copy_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // An area with the deduction to copy, and a small one in the row's way.
    const int area = fixture_add_measure(
        sheet.store(), sheet.group_id(), MEASURE_TOOL_POLYGON, 4,
        {{300, 300}, {2100, 300}, {2100, 1500}, {300, 1500}, END},
        {{600, 600}, {780, 720}, {1560, 630}, {1620, 690}});
    // "Copy Single Rectangle Deduction": above "Edit Measurements Mode" and
    // "Cancel".
    ASSERT_EQ(CONTEXT_DEDUCT_COPY, copy_menu_choose(frame, {690, 660}, {690, 660}, 2));
    vector* v = sheet.v();
    ASSERT_TRUE(v->copy_mode && v->deduct_mode);
    ASSERT_TRUE(sheet_pointer_move(frame, {900, 600}));
    sheet_pointer_click();
    ASSERT_EQ(6, sheet.record(area).deduct_rect_count);
    window_test_key_on_canvas(frame, 'd');
    ASSERT_TRUE(v->row_mode);
    // Four positions reach x = 1500, whose copy would cover the small one.
    ASSERT_TRUE(sheet_pointer_move(frame, {1950, 600}));
    ASSERT_TRUE(window_test_run_until([&] { return v->row_position_count == 4; }, 3000))
        << v->row_position_count;
    EXPECT_FALSE(v->place_allowed);
    EXPECT_GT(v->warn_radius, 0);
    kd_screenshot_window(frame, "deduction_row_refused.png");
    sheet_pointer_click();
    sheet_pointer_click();
    EXPECT_TRUE(v->row_mode);
    EXPECT_EQ(4, sheet.record(area).deduct_rect_count); // the placed copy waits in the row
}
