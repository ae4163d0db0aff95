// Draw Row on a real store: with the Count tool starting from two symbols,
// the two steps, adjusting, undo, committing, and ending with the pattern
// put back; in copy-deduct mode a row of deductions that must fit.
#include "tests/measure/engine/engine_fixture.h"

#include "tests/support/measure_ui_doubles.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_pointer.h"
#include "measure/engine/vector_row.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

struct Row : Engine {
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "row");

    explicit Row(int tool = MEASURE_TOOL_COUNT) : Engine(tool)
    {
        window->CreateStatusBar();
        frame->main_frame = window;
        on();
    }
    ~Row()
    {
        vector_row__end(s(), f(), w(), v());
        vector_copy__clear(v());
        window->Destroy();
    }

    std::string status() { return window->GetStatusBar()->GetStatusText(0).utf8_string(); }
    std::vector<geom_point> points()
    {
        const saved_measure& r = record(in_progress());
        return std::vector<geom_point>(r.points, r.points + r.point_count);
    }
    // The pointer at a view-oriented sheet point.
    void pointer_at(geom_point p)
    {
        const geom_point at = vector__to_window(w(), p);
        send(MOUSE_MOTION, at.x, at.y);
    }
    void click_at(geom_point p)
    {
        const geom_point at = vector__to_window(w(), p);
        click(at.x, at.y);
    }
    void start() { vector_row__start(s(), f(), w(), v()); }
};

using Points = std::vector<geom_point>;

} // namespace

TEST(DrawRow, TwoSymbolsStartARowAndTheSecondWaitsInThePattern)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    ASSERT_TRUE(e.v()->row_mode);
    EXPECT_EQ((geom_point{100, 500}), e.v()->row_start);
    EXPECT_EQ(100.0, e.v()->row_spacing);
    EXPECT_EQ((Points{{100, 500}}), e.points());
    EXPECT_EQ(1, e.v()->row_pattern_point_count);
    // The symbol is 10 pixels: the extent is 6 each way.
    EXPECT_EQ(-6, e.v()->row_extent[0]);
    EXPECT_EQ(6, e.v()->row_extent[3]);
    // D again ends the row: the symbol is back.
    e.start();
    EXPECT_FALSE(e.v()->row_mode);
    EXPECT_EQ((Points{{100, 500}, {200, 500}}), e.points());
}

TEST(DrawRow, RefusedStarts)
{
    {
        Row e; // one symbol and no resume record
        e.click(100, 500);
        e.start();
        EXPECT_FALSE(e.v()->row_mode);
    }
    {
        Row e; // spacing under 5 view pixels
        e.click(100, 500);
        e.click(104, 500);
        e.start();
        EXPECT_FALSE(e.v()->row_mode);
    }
    {
        Row e; // the symbols were placed turned, the setting is upright now
        e.v()->symbol_angle = 90;
        e.click(100, 500);
        e.click(200, 500);
        e.v()->symbol_angle = 0;
        e.start();
        EXPECT_FALSE(e.v()->row_mode);
    }
    {
        Row e; // measuring off
        e.click(100, 500);
        e.click(200, 500);
        e.off();
        e.start();
        EXPECT_FALSE(e.v()->row_mode);
    }
}

TEST(DrawRow, StepOneShowsTheCountAndAClickFixesIt)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    e.pointer_at({150, 500}); // closer than one spacing: nothing to place
    EXPECT_EQ(0, e.v()->row_position_count);
    e.click_at({150, 500});
    EXPECT_EQ(0, e.v()->row_count);

    e.pointer_at({650, 500});
    ASSERT_EQ(5, e.v()->row_position_count);
    EXPECT_EQ("Draw Row, Step #1: Click to Establish Row Count (6), + and - to adjust spacing", e.status());
    EXPECT_EQ((geom_point{200, 500}), e.v()->row_positions[0]);
    EXPECT_EQ((geom_point{600, 500}), e.v()->row_positions[4]);
    e.click_at({650, 500});
    EXPECT_EQ(5, e.v()->row_count);
    EXPECT_EQ("Draw Row, Step #2: Click to finish, + and - to adjust count", e.status());

    // Committing adds exactly the positions, the first one spacing from the start.
    e.pointer_at({600, 500});
    e.click_at({600, 500});
    EXPECT_FALSE(e.v()->row_mode);
    EXPECT_EQ((Points{{100, 500}, {200, 500}, {300, 500}, {400, 500}, {500, 500}, {600, 500}}), e.points());
    EXPECT_EQ(0, e.v()->row_pattern_point_count);
}

TEST(DrawRow, AdjustingCountAndSpacing)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    e.pointer_at({650, 500});
    // Step 1: + widens the spacing by at most 2.5 % of the row per position.
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), true);
    EXPECT_DOUBLE_EQ(100 + 550 * 0.025 / 5, e.v()->row_spacing);
    e.click_at({650, 500});
    ASSERT_EQ(5, e.v()->row_count);
    // Step 2: - lowers the count, never below 2.
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), false);
    EXPECT_EQ(4, e.v()->row_count);
    e.v()->row_count = 2;
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), false);
    EXPECT_EQ(2, e.v()->row_count);
    // + is refused once the spacing would fall under 5 view pixels.
    e.pointer_at({108, 500});
    EXPECT_LT(e.v()->row_spacing * e.w()->xform.zoom, 5);
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), true);
    EXPECT_EQ(2, e.v()->row_count);
    e.pointer_at({400, 500});
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), true);
    EXPECT_EQ(3, e.v()->row_count);
    EXPECT_DOUBLE_EQ(100, e.v()->row_spacing);
}

TEST(DrawRow, UndoInStepTwoRestoresTheStartingSpacing)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    e.pointer_at({650, 500});
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), true);
    e.click_at({650, 500});
    ASSERT_EQ(5, e.v()->row_count);
    EXPECT_TRUE(e.undo());
    EXPECT_TRUE(e.v()->row_mode);
    EXPECT_EQ(0, e.v()->row_count);
    EXPECT_EQ(100.0, e.v()->row_spacing);
    // Undo in step 1 ends the row with the pattern back.
    EXPECT_TRUE(e.undo());
    EXPECT_FALSE(e.v()->row_mode);
    EXPECT_EQ((Points{{100, 500}, {200, 500}}), e.points());
}

TEST(DrawRow, ATurnEndsTheRowWithThePatternBack)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    e.pointer_at({650, 500});
    e.w()->xform.rotation = 1;
    image_update_geometry(e.w());
    vector__view_changed(e.s(), e.f(), e.w(), e.v());
    EXPECT_FALSE(e.v()->row_mode);
    EXPECT_EQ(0, e.v()->row_position_count);
    EXPECT_EQ((Points{{100, 500}, {200, 500}}), e.points());
}

TEST(DrawRow, ARowThatMayNotBePlacedPlacesNothing)
{
    Row e;
    e.click(100, 500);
    e.click(200, 500);
    e.start();
    e.pointer_at({650, 500});
    e.click_at({650, 500});
    ASSERT_EQ(5, e.v()->row_count);
    e.pointer_at({1997, 500}); // the last symbol would reach past the sheet
    EXPECT_FALSE(e.v()->place_allowed);
    EXPECT_GT(e.v()->warn_radius, 0);
    e.click_at({1997, 500});
    EXPECT_TRUE(e.v()->row_mode); // still previewing
    EXPECT_EQ((Points{{100, 500}}), e.points());
    e.pointer_at({1900, 500});
    EXPECT_TRUE(e.v()->place_allowed);
    e.click_at({1900, 500});
    EXPECT_EQ(6u, e.points().size());
}

TEST(DrawRow, TheBoundsFollowTheTurnedView)
{
    Row e;
    e.w()->xform.rotation = 1; // 1500 wide, 2000 high as shown
    image_update_geometry(e.w());
    e.click_at({500, 1000});
    e.click_at({500, 1100});
    e.start();
    ASSERT_TRUE(e.v()->row_mode);
    e.pointer_at({500, 1800});
    EXPECT_EQ(8, e.v()->row_position_count);
    EXPECT_TRUE(e.v()->place_allowed); // below the unturned height of 1500, inside the view
    e.pointer_at({500, 1999});
    EXPECT_TRUE(e.v()->place_allowed);
}

TEST(DrawRow, AFixedRowOpensTheDialogAndPlacesAtItsSpacing)
{
    Row e;
    e.click(100, 500);
    measure_ui_doubles() = {};
    vector_row__start_fixed(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(1, measure_ui_doubles().fixed_spacing_dialogs);
    EXPECT_FALSE(e.v()->row_mode); // until the dialog is accepted
    EXPECT_EQ((geom_point{100, 500}), e.v()->row_start);
    // What the dialog's close handler does with 2 feet (4 feet per inch, 100 DPI).
    e.v()->row_spacing = e.v()->row_spacing_start = 50;
    e.v()->row_mode = e.v()->row_fixed = 1;
    e.v()->row_count = 0;
    vector_row__follow_pointer(e.s(), e.f(), e.w(), e.v());
    e.pointer_at({330, 500});
    EXPECT_EQ(4, e.v()->row_position_count);
    EXPECT_EQ("Draw Row, Fixed Spacing (2): Click to finish (count 5)", e.status());
    vector_row__adjust(e.s(), e.f(), e.w(), e.v(), true); // nothing in a fixed row
    EXPECT_EQ(50.0, e.v()->row_spacing);
    e.click_at({330, 500});
    EXPECT_FALSE(e.v()->row_mode);
    EXPECT_EQ((Points{{100, 500}, {150, 500}, {200, 500}, {250, 500}, {300, 500}}), e.points());
}

namespace {

// A square area (100..900) with a deduction at (200, 200) and a small deduct
// rectangle in the way of a row to the right, (520, 210)-(540, 230); the
// deduction of `kind` (0 rectangle, 1 polygon) copied from the context menu,
// placed at (300, 200), and a row started from the two. The area's index.
int copy_deduct_row(Row& e, int kind)
{
    e.off();
    const std::vector<geom_point> obstacle{{520, 210}, {540, 230}};
    std::vector<geom_point> rects = obstacle, polys;
    if (kind == 0)
        rects.insert(rects.begin(), {{200, 200}, {260, 240}});
    else
        polys = {{200, 200}, {260, 200}, {230, 240}, END};
    const int n = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                                      {{100, 100}, {900, 100}, {900, 900}, {100, 900}, END}, rects,
                                      polys);
    EXPECT_TRUE(vector_deduct__start_copy(e.s(), e.f(), e.w(), e.v(), n, kind, 0, false));
    e.click(300, 200);
    e.start();
    EXPECT_TRUE(e.v()->row_mode);
    EXPECT_EQ((geom_point{200, 200}), e.v()->row_start);
    return n;
}

} // namespace

TEST(DrawRow, ARowOfCopiedDeductionsMustFitLikeEachCopy)
{
    struct preview_case {
        geom_point pointer;
        bool allowed;
    } cases[] = {
        {{450, 200}, true},   // 300 and 400: clear of both
        {{650, 200}, false},  // 500 would take the stored one's area off again
        {{200, 950}, false},  // 900 lies across the area's edge
        {{200, 850}, true},   // down to 800: inside
    };
    for (int kind : {0, 1}) {
        Row e(MEASURE_TOOL_POLYGON);
        copy_deduct_row(e, kind);
        for (const preview_case& c : cases) {
            e.pointer_at(c.pointer);
            EXPECT_EQ(c.allowed, e.v()->place_allowed != 0) << kind << " " << c.pointer;
            EXPECT_EQ(c.allowed, e.v()->warn_radius == 0) << kind << " " << c.pointer;
        }
    }
}

TEST(DrawRow, ARowOfDeductionsThatDoesNotFitStoresNone)
{
    Row e(MEASURE_TOOL_POLYGON);
    const int n = copy_deduct_row(e, 0);
    vector* v = e.v();
    EXPECT_EQ(4, e.record(n).deduct_rect_count); // the last copy waits in the pattern
    e.pointer_at({650, 200});
    e.click_at({650, 200});
    ASSERT_EQ(4, v->row_count);
    e.click_at({650, 200});
    EXPECT_TRUE(v->row_mode);
    EXPECT_EQ(4, e.record(n).deduct_rect_count);
    // One that fits stores its deductions, the waiting copy first.
    EXPECT_TRUE(e.undo());
    e.pointer_at({450, 200});
    e.click_at({450, 200});
    e.click_at({400, 200}); // step 2 ends on the pointer, put on the last position
    EXPECT_FALSE(v->row_mode);
    const saved_measure& area = e.record(n);
    EXPECT_EQ((std::vector<geom_point>{{200, 200}, {260, 240}, {520, 210}, {540, 230},
                                       {300, 200}, {360, 240}, {400, 200}, {460, 240}}),
              std::vector<geom_point>(area.deduct_rects, area.deduct_rects + area.deduct_rect_count));
}
