// Any sequence of events (lost releases, wheel bursts, keys in any mode,
// clicks off the sheet) leaves only whole shapes on the sheet in the store.
#include "measure/engine/vector_key.h"
#include "tests/measure/engine/engine_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Checks what a finished measurement may hold.
void expect_whole_shapes(const saved_measure& m)
{
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
        EXPECT_EQ(0, m.point_count % 2);
        for (int i = 0; i < m.point_count; i++) EXPECT_FALSE(geom_is_no_point(m.points[i]));
    } else if (m.tool == MEASURE_TOOL_COUNT) {
        for (int i = 0; i < m.point_count; i++) EXPECT_FALSE(geom_is_no_point(m.points[i]));
    } else if (m.point_count > 0) {
        EXPECT_TRUE(geom_is_no_point(m.points[m.point_count - 1]));
        EXPECT_EQ(0, m.open_shape_points);
    }
    for (int i = 0; i < m.point_count; i++) {
        const geom_point p = m.points[i];
        if (p.x < 0) continue; // shape ends and count markers
        EXPECT_TRUE(p.x < 2000 && p.y >= 0 && p.y < 1500) << p;
    }
}

} // namespace

TEST(EventStorm, LeavesOnlyWholeShapesOnTheSheet)
{
    static const int keys[] = {'3', 27, 26, '2', '+', '-', '0', 'e', 'r', 't', 'w', 'h', 'v', 's',
                               'c', 'a', 'd', KEY_LEFT, KEY_DOWN, KEY_PAGE_UP};
    for (int tool = MEASURE_TOOL_RECTANGLE; tool <= MEASURE_TOOL_COUNT; tool++) {
        SCOPED_TRACE(tool);
        Engine e(tool);
        std::mt19937 random(1234 + tool);
        auto pick = [&](int n) { return (int)(random() % n); };
        e.on();
        for (int step = 0; step < 4000; step++) {
            const int x = pick(2600) - 300, y = pick(2000) - 250;
            switch (pick(12)) {
            case 0:
            case 1:
            case 2: e.click(x, y, pick(4) == 0); break;
            case 3: e.send(MOUSE_MOTION, x, y, pick(3) == 0, pick(5) == 0, pick(3) == 0); break;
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
            case 9: vector_key(e.s(), e.f(), e.w(), e.v(), keys[pick(20)], pick(2)); break;
            case 10: e.undo(); break;
            case 11:
                if (pick(8) == 0) {
                    e.off(pick(2));
                    e.v()->tool = tool;
                    e.on();
                }
                break;
            }
            ASSERT_GE(e.count(), 0);
        }
        e.off();
        EXPECT_EQ(-1, e.in_progress());
        EXPECT_GT(e.count(), 0);
        for (int n = 0; n < e.count(); n++) expect_whole_shapes(e.record(n));
    }
}
