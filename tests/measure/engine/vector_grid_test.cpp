// The alignment grid on a real store: set-up for a sheet and its
// configuration fallbacks, the minimum spacing, nearest corners, counting
// between two corners, the handle drags and their limits, and the
// spacing text. The fixture's sheet has 4 feet per inch at 100 DPI, so
// 4 units are 100 sheet pixels; window pixels equal sheet pixels.
#include "tests/support/measure_ui_doubles.h"
#include "measure/engine/vector_grid.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/gui_test.h"

#include "core/util_config.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A shown grid of `width` x `height` at `origin`, spacing 4 units (100
// sheet pixels) both ways, unturned.
void place_grid(vector* v, geom_point origin, int width = 1000, int height = 800)
{
    // The chain spacing, the counting flags and the corner cells are left as they were, so a test
    // that depends on them sets them itself after this call.
    v->grid_shown = 1;
    v->grid_origin = origin;
    v->grid_width = width;
    v->grid_height = height;
    v->grid_h_spacing = v->grid_v_spacing = 4;
    v->grid_angle = 0;
}

// The count points of the measurement in progress.
std::vector<std::pair<int, int>> counted(Engine& e)
{
    std::vector<std::pair<int, int>> out;
    // No measurement in progress gives the same empty list as a measurement without points, so a
    // test that expects an empty list accepts both.
    if (e.in_progress() < 0) return out;
    for (geom_point p : points_of(e.record(e.in_progress())))
        if (p.x >= 0) out.push_back({p.x, p.y});
    return out;
}

// The tests share one configuration object, so a key written by one case would still be read by
// the next. Tests that write under /Grid call this when they finish.
void clear_grid_keys()
{
    wxFileConfig* c = kd_test_config();
    c->DeleteGroup("/Grid");
}

} // namespace

// Each case stores two configuration texts, sets up a 4000 x 3000 sheet and checks what the grid
// made of them. Missing, unreadable, negative and very large texts fall back to a spacing of 4 and
// a chain of 1. A chain of 0 is accepted while a spacing of 0 is not. Positive values that are too
// small are raised to a floor instead of replaced by the default.
TEST(AlignmentGrid, SetUpForANewSheet)
{
    const struct {
        const char* horz; // null: missing
        const char* mark;
        // A negative value here means that the expected spacing is the computed minimum m, which
        // is known only after the set-up.
        double h_spacing;
        // A negative value here stands for m / 2. With m about 0.792, a stored 0.1 becomes about
        // 0.396.
        double chain;
    } cases[] = {
        {nullptr, nullptr, 4, 1},
        {"0", "0", 4, 0},
        {"2000000", "3", 4, 3},
        {"-2", "-1", 4, 1},
        {"abc", "200000", 4, 1},
        {"12.5", "0.1", 12.5, -1}, // chain: half the minimum spacing
        {"0.5", "1", -1, 1},       // spacing: the minimum spacing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.horz ? c.horz : "missing") + " / " + (c.mark ? c.mark : "missing"));
        // Without this, a case with a null text would read the value left by the case before it.
        clear_grid_keys();
        if (c.horz) kd_test_config()->Write("/Grid/Horz", c.horz);
        if (c.mark) kd_test_config()->Write("/Grid/Mark", c.mark);
        Engine e;
        e.session->config = kd_test_config();
        view* w = e.w();
        w->xform.image_w = 4000;
        w->xform.image_h = 3000;
        image_update_geometry(w);
        // The flags and the angle start out dirty, so the zeros expected below can come only from
        // the set-up call and not from a fresh state.
        e.v()->grid_shown = e.v()->grid_counting = e.v()->grid_first_corner = 1;
        e.v()->grid_angle = 0.3;
        vector_grid__after_sheet_set(e.s(), w, e.v());
        const vector* v = e.v();
        // The grid takes 70 percent of the image each way: 0.7 x 4000 = 2800 and 0.7 x 3000 =
        // 2100. The origin is 280 in both directions although the sides differ.
        EXPECT_EQ(2800, v->grid_width);
        EXPECT_EQ(2100, v->grid_height);
        EXPECT_EQ(280, v->grid_origin.x);
        EXPECT_EQ(280, v->grid_origin.y);
        EXPECT_FALSE(v->grid_shown);
        EXPECT_FALSE(v->grid_counting);
        EXPECT_FALSE(v->grid_first_corner);
        EXPECT_EQ(0, v->grid_angle);
        // 2800 x 2100 is above 15,000 cells of 10 pixels: sqrt(392) pixels.
        const double m = 4 * std::sqrt(2800.0 * 2100 / 15000) / 100;
        EXPECT_NEAR(m, vector_grid__min_spacing(w, v), 1e-9);
        // Only the horizontal spacing follows the /Grid/Horz text. The vertical one stays at 4 in
        // each case, as the next check shows.
        EXPECT_NEAR(c.h_spacing < 0 ? m : c.h_spacing, v->grid_h_spacing, 1e-9);
        EXPECT_EQ(4, v->grid_v_spacing);
        EXPECT_NEAR(c.chain < 0 ? m / 2 : c.chain, v->grid_chain, 1e-9);
    }
    clear_grid_keys();
}

// The minimum is the larger of 10 pixels and the cell side that gives 15,000 cells over the grid's
// area. For 2000 x 1500 that is sqrt(3,000,000 / 15,000) = sqrt(200), about 14.1 pixels. The
// result is then turned into units with the scale of 4.
TEST(AlignmentGrid, MinimumSpacingKeepsTheLatticeNearFifteenThousandCells)
{
    const struct {
        int width, height;
        int dpi;
        double pixels; // expected minimum in sheet pixels
    } cases[] = {
        {100, 100, 100, 10},
        {1224, 1224, 100, 10},  // 122 x 122 = 14,884 cells of 10
        {2000, 1500, 100, std::sqrt(200.0)},
        {100, 100, 0, 10},      // no resolution: the factor is per pixel, never 0 pixels
        {100, 100, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi);
        Engine e;
        // The resolution is kept in the view and in the sheet's scale, so both are changed
        // together to keep the case consistent.
        e.w()->xform.dpi = c.dpi;
        e.store()->scales[0].dpi = c.dpi;
        e.v()->grid_width = c.width;
        e.v()->grid_height = c.height;
        // Resolutions 0 and 1 both mean that the factor is per pixel. Ten pixels are then 4 x 10 /
        // 1 = 40 units, against 0.4 units at 100 DPI.
        const double d = c.dpi < 2 ? 1 : c.dpi;
        EXPECT_NEAR(4 * c.pixels / d, vector_grid__min_spacing(e.w(), e.v()), 1e-9);
        grid_lattice g;
        // Neither zero nor NaN can serve as a cell size. The lattice replaces both by the minimum
        // and still succeeds, so its callers do not divide by them.
        e.v()->grid_h_spacing = 0; // a cancelled dialog's empty field
        e.v()->grid_v_spacing = NAN;
        ASSERT_TRUE(vector_grid__lattice(e.w(), e.v(), &g));
        EXPECT_NEAR(c.pixels, g.column_px, 1e-9);
        EXPECT_NEAR(c.pixels, g.row_px, 1e-9);
    }
}

// With a factor per pixel the conversion is a plain division: 4 / 0.02 = 200 pixels for a cell and
// 1 / 0.02 = 50 pixels for the chain marks.
TEST(AlignmentGrid, OnASheetWithoutAResolutionTheSpacingIsInUnitsPerPixel)
{
    Engine e;
    e.w()->xform.dpi = 0;
    e.store()->scales[0].dpi = 1;
    e.store()->scales[0].factor = 0.02; // feet per pixel: 4 feet are 200 pixels
    place_grid(e.v(), {100, 100});
    grid_lattice g;
    ASSERT_TRUE(vector_grid__lattice(e.w(), e.v(), &g));
    EXPECT_NEAR(200, g.column_px, 1e-9);
    EXPECT_NEAR(200, g.row_px, 1e-9);
    // The layer draws the lattice the clicks count on, chain marks too.
    e.v()->grid_chain = 1;
    // Both 0 and 1 have to be read as no resolution here, since the view holds 0 and the store's
    // scale holds 1 for the same sheet.
    for (double dpi : {0.0, 1.0}) {
        grid_raster r;
        ASSERT_TRUE(vector_grid__raster_params(e.v(), 0.02, dpi, nullptr, nullptr, &r));
        EXPECT_NEAR(200, r.column_spacing, 1e-9) << dpi;
        EXPECT_NEAR(50, r.chain_x, 1e-9) << dpi;
    }
}

// Without a scale, units cannot be turned into pixels. Each entry point has to report that in its
// own way: the lattice and the raster return false, the minimum spacing is 0 and the click is not
// taken.
TEST(AlignmentGrid, ASheetWithoutScaleHasNoLattice)
{
    Engine e(MEASURE_TOOL_COUNT);
    e.w()->sheet_id = 99; // no scale in the store
    place_grid(e.v(), {100, 100});
    // Counting is switched on so that the refused click below is due to the missing scale and not
    // to an idle grid.
    e.v()->grid_counting = 1;
    grid_lattice g;
    EXPECT_FALSE(vector_grid__lattice(e.w(), e.v(), &g));
    EXPECT_EQ(0, vector_grid__min_spacing(e.w(), e.v()));
    grid_raster r;
    EXPECT_FALSE(vector_grid__raster_params(e.v(), 0, 100, nullptr, nullptr, &r));
    EXPECT_FALSE(vector_grid__click(e.s(), e.f(), e.w(), e.v(), {300, 300}));
}

// Corners lie half a cell before the node of the same number, at origin + (cell - 0.5) x 100.
// Column 2 of a grid at 100 is therefore at x 250, and row 1 is at y 150.
TEST(AlignmentGrid, NearestCornerWithExclusionAndClamping)
{
    Engine e;
    const struct {
        geom_point origin;
        geom_point q;
        // A skipped column or row is ruled out completely, not just the one corner where they
        // meet. The value -1 skips nothing.
        int skip_col, skip_row;
        geom_point corner, cell;
    } cases[] = {
        {{100, 100}, {260, 170}, -1, -1, {250, 150}, {2, 1}},
        {{100, 100}, {260, 170}, 2, 1, {350, 250}, {3, 2}},   // outside column 2 and row 1
        {{0, 0}, {10, 10}, -1, -1, {0, 0}, {0, 0}},            // (-50, -50) clamped to the sheet
        {{1800, 100}, {1995, 150}, -1, -1, {1999, 150}, {3, 1}}, // x 2050 clamped to W - 1
        {{1800, 100}, {1995, 150}, 3, -1, {1950, 150}, {2, 1}},
    };
    // Clamping comes before the distances are compared. For x 1995, column 3 at 2050 is pulled
    // back to 1999, 4 pixels away, and beats column 2 at 1950, which is 45 away.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.x << "," << c.q.y << " skip " << c.skip_col);
        place_grid(e.v(), c.origin, 200, 200);
        grid_lattice g;
        ASSERT_TRUE(vector_grid__lattice(e.w(), e.v(), &g));
        geom_point cell;
        const geom_point p = vector_grid__nearest_corner(e.w(), e.v(), &g, c.q, c.skip_col, c.skip_row, &cell);
        EXPECT_EQ(c.corner.x, p.x);
        EXPECT_EQ(c.corner.y, p.y);
        EXPECT_EQ(c.cell.x, cell.x);
        EXPECT_EQ(c.cell.y, cell.y);
    }
    // A grid entirely off the sheet: no corner qualifies.
    place_grid(e.v(), {5000, 5000}, 200, 200);
    grid_lattice g;
    ASSERT_TRUE(vector_grid__lattice(e.w(), e.v(), &g));
    geom_point cell;
    const geom_point p = vector_grid__nearest_corner(e.w(), e.v(), &g, {100, 100}, -1, -1, &cell);
    EXPECT_EQ(-1, p.x);
    EXPECT_EQ(-1, p.y);
    EXPECT_EQ(-1, cell.x);
}

// This runs the whole count through real mouse events: the first click fixes a corner, motion
// moves the second one, and the next click places the points and lets go of the first corner.
TEST(AlignmentGrid, TwoClicksCountEveryNodeBetweenTheCorners)
{
    Engine e(MEASURE_TOOL_COUNT);
    place_grid(e.v(), {100, 100});
    e.v()->grid_counting = 1;
    e.on();
    // The first corner at column 2, row 1; the pointer takes the second to
    // column 5, row 3; the click there counts columns 2..4 of rows 1 and 2.
    e.click(250, 150);
    // The click at (250, 150) is exactly on corner (2, 1), since 100 + 1.5 x 100 = 250 and 100 +
    // 0.5 x 100 = 150.
    EXPECT_TRUE(e.v()->grid_first_corner);
    EXPECT_EQ(2, e.v()->grid_corner_1_cell.x);
    EXPECT_EQ(1, e.v()->grid_corner_1_cell.y);
    EXPECT_NE(2, e.v()->grid_corner_2_cell.x); // never in the first corner's column or row
    EXPECT_NE(1, e.v()->grid_corner_2_cell.y);
    EXPECT_TRUE(counted(e).empty());
    // The pointer is slightly off the corner at (550, 350), which shows that motion snaps to the
    // nearest corner, here column 5 and row 3.
    e.send(MOUSE_MOTION, 548, 352);
    EXPECT_EQ(5, e.v()->grid_corner_2_cell.x);
    EXPECT_EQ(3, e.v()->grid_corner_2_cell.y);
    e.click(550, 350);
    EXPECT_FALSE(e.v()->grid_first_corner);
    // Nodes lie at origin + cell x 100, so columns 2 to 4 give x 300, 400 and 500, and rows 1 and
    // 2 give y 200 and 300. They are stored row by row, and the comparison depends on that order.
    const std::vector<std::pair<int, int>> six = {{300, 200}, {400, 200}, {500, 200},
                                                  {300, 300}, {400, 300}, {500, 300}};
    EXPECT_EQ(six, counted(e));
}

// Nodes lie inside the grid (k x 100 < width, l x 100 < height), where the
// marks are drawn, and on the 2000 x 1500 image; the corners of the last
// cells lie half a cell beyond.
TEST(AlignmentGrid, OnlyNodesInsideTheGridAndOnTheImageAreCounted)
{
    // The limit is strict. With a width of 1000, column 10 is at exactly 1000 and drops out. With
    // 1001 it is inside and gives the point at x 1020.
    const struct {
        const char* name;
        geom_point origin;
        int width, height;
        // The two cells may come in either order: the first case runs from (3, 3) back to (1, 1)
        // and still covers columns and rows 1 and 2.
        geom_point cell_1, cell_2;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {"past the image's right and bottom edges", {1800, 1300}, 300, 300, {3, 3}, {1, 1}, {{1900, 1400}}},
        {"past the grid's width", {20, 20}, 1000, 800, {9, 3}, {11, 5}, {{920, 320}, {920, 420}}},
        {"past the grid's height", {20, 20}, 1000, 800, {2, 7}, {3, 9}, {{220, 720}}},
        {"a width between nodes", {20, 20}, 1001, 800, {9, 3}, {11, 4}, {{920, 320}, {1020, 320}}},
        {"wholly past the grid", {20, 20}, 1000, 800, {10, 3}, {11, 5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(MEASURE_TOOL_COUNT);
        place_grid(e.v(), c.origin, c.width, c.height);
        e.v()->grid_counting = 1;
        e.on();
        // The corners are set by hand instead of by clicks, so cells beyond the grid can be tried
        // directly.
        e.v()->grid_first_corner = 1;
        e.v()->grid_corner_1_cell = c.cell_1;
        e.v()->grid_corner_2_cell = c.cell_2;
        // The point (0, 0) plays no part in the result: once a first corner is held, the click
        // counts between the two stored cells.
        EXPECT_TRUE(vector_grid__click(e.s(), e.f(), e.w(), e.v(), {0, 0}));
        EXPECT_EQ(c.expected, counted(e));
    }
}

// The new spacing is the value at the press times the pointer's distance from the origin over the
// press's distance. At x 900 that is 4 x 800 / 400 = 8. The result is held to at least a quarter
// of the press value and then to the minimum spacing.
TEST(AlignmentGrid, SpacingDragsStopAtAQuarterAndAtTheMinimum)
{
    const struct {
        // Mode 2 drags the horizontal spacing and mode 5 the vertical one.
        int mode;
        bool chained;
        double press_value;
        int to_x;         // pointer x; the press was at x 500, the origin at 100
        double expected;
    } cases[] = {
        {2, true, 4, 900, 8},      // twice as far: twice the spacing
        {2, true, 4, 150, 1},      // an eighth as far: a quarter
        {2, true, 1, 110, 0.4},    // a quarter of 1 is below the minimum 0.4
        {5, false, 4, 300, 2},
        {2, false, 4, 300, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " to " << c.to_x);
        // With the chained setting on, a drag of one spacing sets the other to the same value.
        kd_test_config()->Write("/Grid/Chained", c.chained ? 1 : 0);
        Engine e;
        e.session->config = kd_test_config();
        place_grid(e.v(), {100, 100}, 1400, 1050); // 14,700 cells of 10: minimum 0.4 units
        vector* v = e.v();
        // The current spacings differ from the press value of 4, which shows that the drag scales
        // the value taken at the press and not the spacing reached so far. They also make an
        // untouched spacing recognisable as 3.
        v->grid_h_spacing = v->grid_v_spacing = 3;
        v->grid_drag_mode = c.mode;
        v->grid_press_value = c.press_value;
        v->grid_press_point = {500, 100};
        // The step of (10, 0) is the same for each case while the results follow the pointer's
        // position, so the spacing does not build up from steps.
        vector_grid__drag(e.s(), e.f(), e.w(), v, 10, 0, {c.to_x, 100});
        const double changed = c.mode == 2 ? v->grid_h_spacing : v->grid_v_spacing;
        const double other = c.mode == 2 ? v->grid_v_spacing : v->grid_h_spacing;
        EXPECT_NEAR(c.expected, changed, 1e-9);
        EXPECT_NEAR(c.chained ? c.expected : 3, other, 1e-9);
        // The kept copy has to match the horizontal spacing after either mode, also when only the
        // vertical spacing was changed.
        EXPECT_EQ(v->grid_h_spacing, v->grid_h_spacing_kept);
    }
    clear_grid_keys();
}

// The new size is the pointer's distance from the origin, held between 6 and 85 percent of the
// image side. At x 1999 the distance is 1899, which is cut to 1700. At x 120 it is 20, which is
// raised to 120. Mode 1 changes only the width and mode 4 only the height.
TEST(AlignmentGrid, SizeDragsStayWithinTheImage)
{
    const struct {
        int mode;
        geom_point to;
        int width, height;
    } cases[] = {
        {1, {1999, 100}, 1700, 800},  // 85 % of 2000
        {1, {120, 100}, 120, 800},    // 6 % of 2000
        {1, {700, 100}, 600, 800},
        {4, {100, 1499}, 1000, 1275}, // 85 % of 1500
        {4, {100, 110}, 1000, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " to " << c.to.x << "," << c.to.y);
        Engine e;
        place_grid(e.v(), {100, 100});
        e.v()->grid_drag_mode = c.mode;
        vector_grid__drag(e.s(), e.f(), e.w(), e.v(), 0, 0, c.to);
        EXPECT_EQ(c.width, e.v()->grid_width);
        EXPECT_EQ(c.height, e.v()->grid_height);
    }
}

// The angle is taken at the origin between the press and the pointer. As y grows downwards, a turn
// down is a small positive angle, and a turn up is stored as a full turn less the angle. A pointer
// straight below the origin asks for 90 degrees and gets 0.83776 radians, about 48 degrees.
TEST(AlignmentGrid, AngleDragStopsAtFortyEightDegrees)
{
    const struct {
        geom_point origin, press, to;
        double angle;
        const char* text;
    } cases[] = {
        {{100, 600}, {500, 600}, {100, 1000}, 0.83776, "Grid Angle: 48.0 degrees down"},
        {{100, 600}, {500, 600}, {100, 100}, 5.4454253, "Grid Angle: 48.0 degrees up"},
        {{100, 600}, {500, 600}, {500, 635}, std::atan2(35.0, 400), "Grid Angle: 5.0 degrees down"},
        {{100, 600}, {500, 600}, {500, 565}, 6.2831853 - std::atan2(35.0, 400), "Grid Angle: 5.0 degrees up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Engine e;
        place_grid(e.v(), c.origin);
        e.v()->grid_drag_mode = 3;
        e.v()->grid_press_point = c.press;
        vector_grid__drag(e.s(), e.f(), e.w(), e.v(), 0, 0, c.to);
        EXPECT_NEAR(c.angle, e.v()->grid_angle, 1e-6);
        // The text function takes the address of the angle, so it is handed a copy instead of the
        // grid's own field.
        double a = e.v()->grid_angle;
        char text[64];
        vector_grid__angle_text(&a, text, sizeof text);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(AlignmentGrid, DoubleClickOnAnAngleHandleStraightens)
{
    Engine e;
    place_grid(e.v(), {100, 100});
    // The rectangle is given as width, height, x, y, so handle 3 covers x from 1180 and y from 80,
    // and the click at (1190, 90) falls inside it.
    e.v()->grid_handles[3] = geom_rect{24, 24, 1180, 80};
    e.v()->grid_handles[1] = geom_rect{24, 24, 1116, 80};
    // Unturned: taken, nothing changes.
    EXPECT_TRUE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, true, {1190, 90}, false));
    EXPECT_EQ(0, e.v()->grid_angle);
    e.v()->grid_angle = 0.4;
    EXPECT_FALSE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, true, {1120, 90}, false));
    EXPECT_EQ(0.4, e.v()->grid_angle); // handle 1 takes no double click
    EXPECT_TRUE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, true, {1190, 90}, false));
    EXPECT_EQ(0, e.v()->grid_angle);
}

// Handle 0 has two uses, told apart at the release: a press and release in place opens the dialog,
// while a press with movement in between moves the grid.
TEST(AlignmentGrid, HandleZeroOpensTheDialogOnlyWithoutADrag)
{
    Engine e;
    place_grid(e.v(), {100, 100});
    e.on();
    e.v()->grid_handles[0] = geom_rect{24, 24, 80, 80};
    // The doubles' counters are shared between tests, so they are reset before the dialogs are
    // counted.
    measure_ui_doubles() = {};
    e.click(90, 90);
    EXPECT_EQ(1, measure_ui_doubles().grid_dialogs);
    EXPECT_FALSE(e.v()->grid_held);
    EXPECT_TRUE(counted(e).empty()); // the click placed no point
    // Pressed, dragged by (20, 10), released: the grid moved, no dialog.
    e.send(MOUSE_MOTION, 90, 90);
    e.send(MOUSE_LEFT_DOWN, 90, 90);
    EXPECT_TRUE(e.v()->grid_held);
    e.send(MOUSE_MOTION, 110, 100, true);
    e.send(MOUSE_LEFT_UP, 110, 100);
    // The count is still 1 from the first click, so the release after the drag added no second
    // dialog.
    EXPECT_EQ(1, measure_ui_doubles().grid_dialogs);
    // The origin moves by the same amount as the pointer: (100, 100) plus (20, 10) is (120, 110).
    EXPECT_EQ(120, e.v()->grid_origin.x);
    EXPECT_EQ(110, e.v()->grid_origin.y);
    EXPECT_FALSE(e.v()->grid_held);
    EXPECT_FALSE(e.v()->grid_changed);
}

TEST(AlignmentGrid, HitOrderPrefersTheSizeHandles)
{
    Engine e;
    place_grid(e.v(), {100, 100});
    // Overlapping handles (a tiny grid): 1 and 4 come before 2, 5, 3 and 6.
    for (int n = 1; n < VECTOR_GRID_HANDLES; n++) e.v()->grid_handles[n] = geom_rect{24, 24, 300, 300};
    EXPECT_TRUE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, false, {310, 310}, false));
    EXPECT_EQ(1, e.v()->grid_drag_mode);
    // An empty rectangle off the sheet cannot be hit, which takes the two size handles out of the
    // contest and lets the spacing handle win.
    e.v()->grid_handles[1] = e.v()->grid_handles[4] = geom_rect{0, 0, -1, -1};
    // The value 7 differs from the 4 of the set-up, so the press value checked below must have
    // been read from the horizontal spacing at the press.
    e.v()->grid_h_spacing = 7;
    EXPECT_TRUE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, false, {310, 310}, false));
    EXPECT_EQ(2, e.v()->grid_drag_mode);
    EXPECT_EQ(7, e.v()->grid_press_value);
    // The press point and the press value are the base from which vector_grid__drag later scales,
    // so the hit has to record both.
    EXPECT_EQ(310, e.v()->grid_press_point.x);
    EXPECT_FALSE(vector_grid__handle_hit(e.s(), e.f(), e.w(), e.v(), false, false, {10, 10}, false));
}

// Whole numbers come without a decimal point, and 0.123456 is shown with three decimals.
TEST(AlignmentGrid, FormatSpacing)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.123456, "0.123"}, {12, "12"}, {1234567, "1.234"}, {4, "4"}};
    for (const auto& c : cases) {
        char text[32];
        vector_grid__format_spacing(c.value, text, sizeof text);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(AlignmentGrid, RotateAndRasterParameters)
{
    Engine e;
    place_grid(e.v(), {100, 50}, 1000, 600);
    e.v()->grid_first_corner = 1;
    // The turn swaps the two sides and drops a first corner that was held for counting, so a count
    // has to be started again.
    vector_grid__rotate(e.v());
    EXPECT_EQ(600, e.v()->grid_width);
    EXPECT_EQ(1000, e.v()->grid_height);
    EXPECT_FALSE(e.v()->grid_first_corner);
    e.v()->grid_chain = 1;
    // The 600 x 1000 grid has fewer than 15,000 cells of 10 pixels, so the minimum that replaces
    // the negative spacing is 10 pixels.
    e.v()->grid_h_spacing = -1; // damaged: drawn at the minimum spacing
    grid_raster r;
    // The offset is added to the grid's origin: 100 + 5 = 105 and 50 + 7 = 57.
    const geom_point offset = {5, 7};
    ASSERT_TRUE(vector_grid__raster_params(e.v(), 4, 100, &offset, nullptr, &r));
    EXPECT_NEAR(1.0 / 4 * 100, r.chain_x, 1e-9);
    EXPECT_NEAR(10, r.column_spacing, 1e-9);
    EXPECT_NEAR(100, r.row_spacing, 1e-9);
    EXPECT_EQ(105, r.origin_x);
    EXPECT_EQ(57, r.origin_y);
    vector_grid__scale_raster_params(0.5, &r);
    // Half of 105 is 52.5, and the origin is cut to the whole pixel 52.
    EXPECT_EQ(52, r.origin_x);
    EXPECT_EQ(300, r.width);
}
