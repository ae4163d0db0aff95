// Where the Measure Scale window opens: a remembered place on a display, one
// remembered coordinate, and the default place in the work area of the
// display that shows the frame, with displays side by side and one below
// another, and a top panel.
#include "ui/measure/scale_window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

display_area screen(int x, int y, int w, int h, int panel_top = 0, int panel_bottom = 0)
{
    return display_area{x, y, w, h, x, y + panel_top, w, h - panel_top - panel_bottom};
}

scale_window_placing at(int left, int top, int frame_x, int frame_y)
{
    scale_window_placing p{};
    p.left = left;
    p.top = top;
    p.width = 300;
    p.height = 400;
    p.x = 10;
    p.y = 20;
    p.frame_x = frame_x;
    p.frame_y = frame_y;
    p.frame_width = 800;
    p.frame_height = 600;
    return p;
}

scale_window_placing right(scale_window_placing p)
{
    p.right_edge = true;
    return p;
}

} // namespace

TEST(ScaleWindowPlace, RememberedOrDefaultPlace)
{
    const std::vector<display_area> side_by_side = {screen(0, 0, 1920, 1080),
                                                    screen(1920, 0, 1280, 1024)};
    const std::vector<display_area> stacked = {screen(0, 0, 1920, 1080),
                                               screen(0, 1080, 1920, 1080)};
    const std::vector<display_area> panel = {screen(0, 0, 1920, 1080, 40, 30)};
    struct row {
        const char* name;
        const std::vector<display_area>* displays;
        scale_window_placing p;
        geom_point expected;
    } rows[] = {
        {"remembered on the second display", &side_by_side, at(2500, 300, 0, 0), {2500, 300}},
        // centre (150 + 3300, ...) off every display: the default place
        {"remembered off every display", &side_by_side, at(3300, 300, 100, 50), {2, 140}},
        {"only left remembered", &side_by_side, at(700, -1, 0, 0), {700, 20}},
        {"only top remembered", &side_by_side, at(-1, 333, 0, 0), {10, 333}},
        {"default on the frame's display", &side_by_side, at(-1, -1, 2000, 100), {1922, 190}},
        {"default raised to the work area's bottom", &side_by_side, at(-1, -1, 2000, 700),
         {1922, 624}},
        // a display below the first: its work area starts at 1080
        {"default on the display below", &stacked, at(-1, -1, 100, 1200), {2, 1290}},
        {"default raised on the display below", &stacked, at(-1, -1, 100, 1700), {2, 1760}},
        {"frame on no display: the first", &stacked, at(-1, -1, 5000, 5000), {2, 680}},
        // a top panel of 40 and a bottom panel of 30
        {"under a top panel", &panel, at(-1, -1, 0, -80), {2, 40}},
        {"above a bottom panel", &panel, at(-1, -1, 0, 700), {2, 650}},
        // the History window's default: at the work area's right edge
        {"right edge on the second display", &side_by_side, right(at(-1, -1, 2000, 100)),
         {1920 + 1280 - 300 - 2, 190}},
        {"right edge under a top panel", &panel, right(at(-1, -1, 0, -80)), {1920 - 302, 40}},
        {"right edge on the display below", &stacked, right(at(-1, -1, 100, 1700)),
         {1920 - 302, 1760}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        geom_point got = scale_window_position(r.displays->data(), (int)r.displays->size(), r.p);
        EXPECT_EQ(r.expected.x, got.x);
        EXPECT_EQ(r.expected.y, got.y);
    }
}
