// The symbol designer's drawing rules without its window: pixel to grid,
// adding and closing polygons within the limits, undo, Edit mode's
// selecting, point moves and drags, the area commands, the buttons, the
// statistics text and the canvas picture.
#include "ui/measure/symbol_design.h"
#include "ui/measure/symbol_design_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <wx/image.h>

namespace {

struct designer {
    symbol_design_state d;
    designer()
    {
        memset(&d, 0, sizeof d);
        symbol_design_reset(&d, false);
    }
    void click(int x, int y)
    {
        symbol_design_mouse(&d, DESIGN_MOTION, geom_point{x, y});
        symbol_design_mouse(&d, DESIGN_LEFT_DOWN, geom_point{x, y});
        symbol_design_mouse(&d, DESIGN_LEFT_UP, geom_point{x, y});
    }
    void triangle(int x, int y)
    {
        click(x, y);
        click(x + 10, y);
        click(x, y + 10);
        click(x, y);
    }
    void drag(geom_point from, geom_point to)
    {
        symbol_design_mouse(&d, DESIGN_LEFT_DOWN, from);
        symbol_design_mouse(&d, DESIGN_MOTION, to);
        symbol_design_mouse(&d, DESIGN_LEFT_UP, to);
    }
    const symbol_area& area(int i) const { return d.design.areas[i]; }
};

} // namespace

TEST(SymbolDesign, CanvasPixelsToGridPositions)
{
    // The resource's 707-pixel canvas: 7 pixels per unit.
    struct row {
        int px, py, x, y;
    } rows[] = {{0, 0, -50, -50},     {706, 0, 50, -50},  {0, 6, -50, -50},  {0, 13, -50, -50},
                {0, 14, -50, -49},    {353, 353, 0, -1},  {706, 706, 50, 49}, {-5, 900, -50, 50},
                {7, 7, -49, -50}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.px) + "," + std::to_string(r.py));
        geom_point p = symbol_design_position(r.px, r.py, 707 / 101.0);
        EXPECT_EQ(r.x, p.x);
        EXPECT_EQ(r.y, p.y);
    }
}

TEST(SymbolDesign, PolygonsCloseOnTheirFirstPointWithinTheLimits)
{
    designer t;
    t.click(0, 0);
    t.click(10, 0);
    t.click(0, 0); // two points: closing is ignored
    EXPECT_EQ(0, t.d.design.area_count);
    EXPECT_EQ(2, t.d.polygon.point_count);
    t.click(10, 0); // the last point again: ignored
    EXPECT_EQ(2, t.d.polygon.point_count);
    EXPECT_FALSE(symbol_design_button_states(&t.d).close_poly);
    t.click(0, 10);
    EXPECT_TRUE(symbol_design_button_states(&t.d).close_poly);
    EXPECT_FALSE(symbol_design_button_states(&t.d).save);
    t.click(0, 0);
    ASSERT_EQ(1, t.d.design.area_count);
    EXPECT_EQ(3, t.area(0).point_count);
    EXPECT_EQ(0, t.d.polygon.point_count);
    EXPECT_TRUE(symbol_design_button_states(&t.d).save);

    // The flags come from the mode when the polygon closes.
    symbol_design_set_mode(&t.d, DESIGN_TRANSPARENT);
    t.triangle(20, 20);
    symbol_design_set_mode(&t.d, DESIGN_WHITE);
    t.triangle(-20, -20);
    EXPECT_EQ(0, t.area(0).t_flag);
    EXPECT_EQ(1, t.area(1).t_flag);
    EXPECT_EQ(0, t.area(1).w_flag);
    EXPECT_EQ(1, t.area(2).w_flag);

    // 40 points at most, and Close Poly closes the polygon.
    designer many;
    for (int i = 0; i < 45; i++)
        many.click(-50 + i, (i % 2) * 5);
    EXPECT_EQ(40, many.d.polygon.point_count);
    symbol_design_close_poly(&many.d);
    EXPECT_EQ(1, many.d.design.area_count);
    EXPECT_EQ(40, many.area(0).point_count);

    // With 20 areas further clicks add nothing.
    designer full;
    for (int i = 0; i < 22; i++)
        full.triangle(-45 + 4 * i, -40);
    EXPECT_EQ(20, full.d.design.area_count);
    EXPECT_EQ(0, full.d.polygon.point_count);
}

TEST(SymbolDesign, UndoReopensTheLastAreaThenRemovesPoints)
{
    designer t;
    t.triangle(0, 0);
    EXPECT_EQ(4, t.d.undo_count);
    symbol_design_undo(&t.d);
    EXPECT_EQ(0, t.d.design.area_count);
    EXPECT_EQ(3, t.d.polygon.point_count);
    EXPECT_EQ(0, t.d.design.areas[0].point_count); // the slot is cleared
    EXPECT_TRUE(symbol_design_button_states(&t.d).close_poly);
    for (int i = 0; i < 3; i++)
        symbol_design_undo(&t.d);
    EXPECT_EQ(0, t.d.polygon.point_count);
    EXPECT_FALSE(symbol_design_button_states(&t.d).undo);
    symbol_design_undo(&t.d); // a fifth does nothing
    EXPECT_EQ(0, t.d.polygon.point_count);
    EXPECT_EQ(0, t.d.undo_count);
}

TEST(SymbolDesign, EditModeSelectsMovesAndDrags)
{
    designer t;
    // A square whose rightmost points are at 48.
    t.click(38, 0);
    t.click(48, 0);
    t.click(48, 10);
    t.click(38, 10);
    t.click(38, 0);
    t.triangle(-30, -30);
    t.click(5, 5); // a polygon in progress, dropped by Edit
    symbol_design_set_mode(&t.d, DESIGN_EDIT);
    EXPECT_EQ(0, t.d.polygon.point_count);
    EXPECT_EQ(0, t.d.undo_count);
    EXPECT_TRUE(symbol_design_button_states(&t.d).save);

    t.click(42, 5); // inside the square
    EXPECT_EQ(0, t.d.selected_area);
    EXPECT_TRUE(symbol_design_button_states(&t.d).remove);
    EXPECT_FALSE(symbol_design_button_states(&t.d).move_back);

    // A drag of +5 to the right stops at the edge: +2.
    t.drag(geom_point{42, 5}, geom_point{47, 5});
    EXPECT_EQ(50, t.area(0).points[1].x);
    EXPECT_EQ(40, t.area(0).points[0].x);
    EXPECT_EQ(0, t.area(0).points[0].y);

    // A point moved onto its neighbour stays; elsewhere it moves.
    t.drag(geom_point{50, 10}, geom_point{40, 10});
    EXPECT_EQ(50, t.area(0).points[2].x);
    t.drag(geom_point{50, 10}, geom_point{45, 20});
    EXPECT_EQ(45, t.area(0).points[2].x);
    EXPECT_EQ(20, t.area(0).points[2].y);

    // A click outside every area drops the selection.
    t.click(-5, 40);
    EXPECT_EQ(-1, t.d.selected_area);
    EXPECT_FALSE(symbol_design_button_states(&t.d).remove);
}

TEST(SymbolDesign, AreaCommands)
{
    designer t;
    t.triangle(0, 0);
    t.triangle(-40, -40);
    t.triangle(20, -40);
    symbol_design_set_mode(&t.d, DESIGN_EDIT);
    t.click(22, -37); // the third
    ASSERT_EQ(2, t.d.selected_area);
    EXPECT_TRUE(symbol_design_button_states(&t.d).move_back);
    const symbol_area third = t.area(2);
    symbol_design_move_back(&t.d);
    EXPECT_EQ(0, t.d.selected_area);
    EXPECT_EQ(0, memcmp(&third, &t.area(0), sizeof third));
    EXPECT_EQ(0, t.area(1).points[0].x); // the others keep their order
    EXPECT_EQ(-40, t.area(2).points[0].x);
    EXPECT_FALSE(symbol_design_button_states(&t.d).move_back);

    symbol_design_delete(&t.d);
    EXPECT_EQ(2, t.d.design.area_count);
    EXPECT_EQ(0, t.area(0).points[0].x);
    EXPECT_EQ(0, t.d.design.areas[2].point_count); // the freed slot is cleared
    EXPECT_EQ(-1, t.d.selected_area);

    // Quarter turns about the centre, y downward.
    designer turn;
    turn.click(50, -50);
    turn.click(40, -50);
    turn.click(50, -40);
    turn.click(50, -50);
    symbol_design_set_mode(&turn.d, DESIGN_EDIT);
    turn.click(48, -48);
    ASSERT_EQ(0, turn.d.selected_area);
    symbol_design_rotate(&turn.d, true);
    EXPECT_EQ(50, turn.area(0).points[0].x);
    EXPECT_EQ(50, turn.area(0).points[0].y);
    symbol_design_rotate(&turn.d, false);
    symbol_design_rotate(&turn.d, false);
    EXPECT_EQ(-50, turn.area(0).points[0].x);
    EXPECT_EQ(-50, turn.area(0).points[0].y);
}

TEST(SymbolDesign, StatisticsAndSaveChecks)
{
    designer t;
    char text[120];
    symbol_design_mouse(&t.d, DESIGN_MOTION, geom_point{3, -4});
    symbol_design_stats(&t.d, text, sizeof text);
    EXPECT_STREQ("Pos: 3, -4", text);
    t.click(0, 0);
    symbol_design_mouse(&t.d, DESIGN_MOTION, geom_point{0, 10});
    symbol_design_stats(&t.d, text, sizeof text);
    // The angle is a bearing on the screen: 0 up, 90 right, 180 down.
    EXPECT_STREQ("Pos: 0, 10\nLen: 10.0\nAng: 180.0", text);
    symbol_design_mouse(&t.d, DESIGN_MOTION, geom_point{6, 0});
    symbol_design_stats(&t.d, text, sizeof text);
    EXPECT_STREQ("Pos: 6, 0\nLen: 6.0\nAng: 90.0", text);
    EXPECT_EQ(DESIGN_SAVE_BLANK, symbol_design_save_check(&t.d, "Name"));
    t.click(10, 10);
    t.click(0, 10);
    t.click(0, 0);
    EXPECT_EQ(DESIGN_SAVE_NO_NAME, symbol_design_save_check(&t.d, ""));
    EXPECT_EQ(DESIGN_SAVE_OK, symbol_design_save_check(&t.d, "Name"));
}

TEST(SymbolDesign, CanvasPicture)
{
    designer t;
    t.triangle(-10, -10);
    t.click(30, 30);
    symbol_design_mouse(&t.d, DESIGN_MOTION, geom_point{40, 30});
    std::unique_ptr<wxImage> picture(symbol_design_render(&t.d, 707));
    ASSERT_TRUE(picture);
    ASSERT_EQ(707, picture->GetWidth());
    // The background, the design's blue inside the triangle, the black
    // pointer cell and the rubber band.
    EXPECT_EQ(210, picture->GetRed(5, 700));
    const int inside = (int)((-7 + 50.5) * 7);
    EXPECT_EQ(65, picture->GetRed(inside, inside));
    EXPECT_EQ(255, picture->GetBlue(inside, inside));
    const int cell = (40 + 50) * 7;
    EXPECT_EQ(0, picture->GetRed(cell + 3, (30 + 50) * 7 + 3));
    const int band_y = (int)((30 + 50.5) * 7);
    EXPECT_EQ(0, picture->GetRed((int)((35 + 50.5) * 7), band_y));
    // The dotted cross-hair: every second pixel of the pointer's column.
    EXPECT_EQ(0, picture->GetRed(cell + 3, 0));
    EXPECT_EQ(210, picture->GetRed(cell + 3, 1));
    EXPECT_EQ(nullptr, symbol_design_render(&t.d, 100));
}
