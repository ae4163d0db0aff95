// The wheel: the correction that makes a notch at least one step, the
// asymmetric clamp and the 12 / 7 ms time filter.
#include "tests/measure/engine/engine_fixture.h"

#include <gtest/gtest.h>

namespace {
long long fake_now = 0;
long long fake_clock()
{
    return fake_now;
}
} // namespace

TEST(Wheel, CorrectsClampsAndFilters)
{
    const struct {
        const char* name;
        double factor;
        int first, second;   // rotations
        int gap_ms;          // between the two
        int applied_first, applied_second;
        double factor_after;
    } cases[] = {
        {"one notch", 1, 120, 0, 0, 120, 0, 1},
        {"factor 0.5 raised to 1", 0.5, 120, 0, 0, 120, 0, 1},
        {"500 becomes 300", 1, 500, 0, 0, 300, 0, 1},
        {"-500 becomes -400", 1, -500, 0, 0, -400, 0, 1},
        {"250 stays", 1, 250, 0, 0, 250, 0, 1},
        {"reversed factor", -1, 120, 0, 0, -120, 0, -1},
        {"a factor giving 0 takes the notch's", 0.001, 120, 0, 0, 120, 0, 1},
        {"a negative factor giving 0 keeps its sign", -0.001, 120, 0, 0, -120, 0, -1},
        {"positive 11 ms apart", 1, 120, 120, 11, 120, 0, 1},
        {"positive 12 ms apart", 1, 120, 120, 12, 120, 120, 1},
        {"negative 7 ms apart", 1, -120, -120, 7, -120, 0, 1},
        {"negative 8 ms apart", 1, -120, -120, 8, -120, -120, 1},
    };
    mouse__set_clock(fake_clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        double factor = c.factor;
        fake_now = 50000;
        EXPECT_EQ(c.applied_first, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, c.first));
        EXPECT_DOUBLE_EQ(c.factor_after, factor);
        if (c.second) {
            fake_now += c.gap_ms;
            EXPECT_EQ(c.applied_second,
                      mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, c.second));
        }
    }
    Engine e;
    double factor = 1;
    EXPECT_EQ(0, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, 0));
    // With skip_repaint_timer a step waits in the accumulator while a
    // repaint is pending, and joins the next one.
    e.session->skip_repaint_timer = 1;
    e.frame->repaint_pending = 1;
    fake_now = 90000;
    EXPECT_EQ(0, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, 120));
    EXPECT_EQ(120, e.frame->wheel_pending);
    e.frame->repaint_pending = 0;
    EXPECT_EQ(240, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, 120));
    EXPECT_EQ(0, e.frame->wheel_pending);
    mouse__set_clock(nullptr);
}
