// Any sequence of events (lost releases, wheel bursts, keys in any mode,
// clicks off the sheet) leaves only whole shapes on the sheet in the store.
#include "measure/engine/vector_key.h"
#include "tests/measure/engine/engine_fixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// What is wrong with a measurement that is not being drawn; "" when it
// holds only whole shapes on the 2000 x 1500 sheet.
std::string broken(const saved_measure& m)
{
    // The points are printed only when a check fails, since the lambda is called just in the
    // failing returns.
    auto list = [&m] { return testing::PrintToString(std::vector<geom_point>(m.points, m.points + m.point_count)); };
    if (vector__is_rect_tool(m.tool)) {
        // Two corners make one rectangle, so an odd count means half of one was left behind. An
        // empty record passes.
        if (m.point_count % 2) return "odd corner count " + list();
        for (int i = 0; i < m.point_count; i++)
            if (geom_is_no_point(m.points[i])) return "shape end among corners " + list();
    } else if (m.tool == MEASURE_TOOL_COUNT) {
        for (int i = 0; i < m.point_count; i++)
            if (geom_is_no_point(m.points[i])) return "shape end in a count " + list();
    } else if (m.point_count > 0 && (!geom_is_no_point(m.points[m.point_count - 1]) || m.open_shape_points)) {
        return "open shape left " + list();
    }
    for (int i = 0; i < m.point_count; i++) {
        const geom_point p = m.points[i];
        // The upper limits are exclusive: (1999,1499) is still on the sheet, x = 2000 or y = 1500
        // is not.
        if (p.x >= 0 && (p.x >= 2000 || p.y < 0 || p.y >= 1500)) return "point off the sheet " + list();
    }
    return "";
}

} // namespace

TEST(EventStorm, LeavesOnlyWholeShapesOnTheSheet)
{
    static const int keys[] = {'3', 27, 26, '2', '+', '-', '0', 'e', 'r', 't', 'w', 'h', 'v', 's',
                               'c', 'a', 'd', KEY_LEFT, KEY_DOWN, KEY_PAGE_UP};
    for (int tool = MEASURE_TOOL_RECTANGLE; tool <= MEASURE_TOOL_COUNT; tool++) {
        for (unsigned seed : {1234u, 99u, 7u}) {
            SCOPED_TRACE(testing::Message() << "tool " << tool << " seed " << seed);
            Engine e(tool);
            // The generator depends only on the seed and the tool, both named in the trace, so a
            // failing run can be repeated with the same build.
            std::mt19937 random(seed + tool);
            auto pick = [&](int n) { return (int)(random() % n); };
            e.on();
            for (int step = 0; step < 3000; step++) {
                // x runs from -300 to 2299 and y from -250 to 1749, so events fall beyond all four
                // sides of the sheet.
                const int x = pick(2600) - 300, y = pick(2000) - 250;
                switch (pick(13)) {
                case 0:
                case 1:
                case 2: e.click(x, y, pick(4) == 0); break;
                case 3: e.send(MOUSE_MOTION, x, y, pick(3) == 0, pick(5) == 0, pick(3) == 0); break;
                // Presses and releases are drawn separately, so a press may never get its release
                // and a release may come without a press.
                case 4: e.send(MOUSE_LEFT_DOWN, x, y); break;
                case 5: e.send(MOUSE_LEFT_UP, x, y); break;
                case 6: e.double_click(x, y); break;
                case 7: e.middle_click(x, y); break;
                case 8: {
                    mouse_input wheel{};
                    wheel.wheel = (pick(2) ? 1 : -1) * 120 * (1 + pick(6));
                    mouse__dispatch(e.s(), e.f(), e.w(), e.v(), &e.wheel_factor, &wheel);
                    break;
                }
                // The 20 must match the number of entries in keys; a larger number would read past
                // the array.
                case 9: vector_key(e.s(), e.f(), e.w(), e.v(), keys[pick(20)]); break;
                case 10: e.undo(); break;
                case 11: e.v()->rect_angle = pick(3) ? 0 : pick(628) / 100.0; break;
                case 12:
                    // This is reached in about 1 of 104 steps, some 29 times a run. The tool is
                    // set again before the mode is turned back on.
                    if (pick(8) == 0) {
                        e.off(pick(2));
                        e.v()->tool = tool;
                        e.on();
                    }
                    break;
                }
                // The record being drawn may be incomplete, so it is skipped. Checking after every
                // step names the event that broke a record.
                for (int n = 0; n < e.count(); n++)
                    if (n != e.in_progress()) ASSERT_EQ("", broken(e.record(n))) << "step " << step << " record " << n;
            }
            // With the mode off no record is in progress, so the last loop checks them all. The
            // count above 0 keeps that loop from passing on an empty store.
            e.off();
            EXPECT_EQ(-1, e.in_progress());
            EXPECT_GT(e.count(), 0);
            for (int n = 0; n < e.count(); n++) EXPECT_EQ("", broken(e.record(n))) << "record " << n;
        }
    }
}
