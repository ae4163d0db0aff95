// The wheel: the correction that makes a notch at least one step, the
// asymmetric clamp, the 12 / 7 ms time filter and the bursts that show
// quick frames.
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_recorder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {
// The time in ms that the code under test reads. Each test installs fake_clock through
// mouse__set_clock, sets this value before the first notch, adds the gap before the second and
// passes nullptr at the end. Only the tests move it, so gaps of 11 and 12 ms are exact.
long long fake_now = 0;
long long fake_clock()
{
    return fake_now;
}
} // namespace

TEST(Wheel, CorrectsClampsAndFilters)
{
    // The time limit depends on direction: upward notches 11 ms apart lose the second and 12 ms
    // apart keep it, while downward ones lose it at 7 and keep it at 8. A factor of 0.001 would
    // turn 120 into 0.12, cut to 0, so the whole notch is applied and the factor becomes 1.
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
        // The call rewrites the factor it is given, so it gets a copy, and the second notch runs
        // with the corrected value.
        double factor = c.factor;
        fake_now = 50000;
        EXPECT_EQ(c.applied_first, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, c.first));
        EXPECT_DOUBLE_EQ(c.factor_after, factor);
        // Rows with a second rotation of 0 test a single notch, and their applied_second is not
        // read.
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
    // Both notches come at 90000 ms, yet the second is not filtered out: the 120 that waited and
    // the new 120 are applied together as 240.
    EXPECT_EQ(240, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), false, factor, 120));
    EXPECT_EQ(0, e.frame->wheel_pending);
    // The clock hook belongs to no engine, so without this the fake clock would stay in place for
    // the tests that follow.
    mouse__set_clock(nullptr);
}

TEST(Wheel, ANotchWithinABurstAsksForAQuickFrameAndArmsTheRest)
{
    const int quick = VIEW_REGEN_QUICK;
    // The burst ends at 250 ms: 249 still gives a quick frame. An owed sharp frame keeps the burst
    // open even after 5000 ms, while a sharp frame asked for by another change is not lowered to a
    // quick one.
    const struct {
        const char* name;
        int gap_ms;          // since the first notch, which drew its sharp frame
        uint8_t owed;        // sharp_owed before the second notch
        uint8_t asked;       // regen_needed before the second notch
        bool peek;
        int regen_after, owed_after;
        bool rest_armed;     // the wheel timer started for the rest
    } cases[] = {
        {"a notch after the wheel rested", 250, 0, 0, false, 1, 0, false},
        {"a notch 249 ms after the last", 249, 0, 0, false, quick, 1, true},
        {"a notch while a sharp frame is owed", 5000, 1, 0, false, quick, 1, true},
        {"a quick frame not yet painted", 40, 1, quick, false, quick, 1, true},
        {"another change waits for its sharp frame", 40, 0, 1, false, 1, 0, false},
        {"the same change while a quick frame shows", 40, 1, 1, false, 1, 1, true},
        {"the Peek canvas", 40, 0, 0, true, 1, 0, false},
    };
    mouse__set_clock(fake_clock);
    // Half the fixture's 2000 x 1500 sheet. It belongs to the test and outlives every engine in
    // the loop, which only borrows its address.
    wxImage half(1000, 750);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        e.w()->images.half_image = &half;
        double factor = 1;
        fake_now = 50000;
        ASSERT_EQ(120, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), c.peek, factor, 120));
        EXPECT_EQ(1, e.w()->regen_needed); // the first notch of a burst is sharp
        EXPECT_EQ(0, e.f()->sharp_owed);
        // Overwrites what the first notch left with the row's own state, so the second notch meets
        // a known combination.
        e.w()->regen_needed = c.asked;
        e.f()->sharp_owed = c.owed;
        // Drops the timer calls of the first notch, so that the comparison below sees those of the
        // second alone.
        bridge_recorder_timer_calls().clear();
        fake_now += c.gap_ms;
        ASSERT_EQ(120, mouse__wheel_rot(e.s(), e.f(), e.w(), e.v(), c.peek, factor, 120));
        EXPECT_EQ(c.regen_after, e.w()->regen_needed);
        EXPECT_EQ(c.owed_after, e.f()->sharp_owed);
        const std::vector<std::string> armed = {"once 250"};
        EXPECT_EQ(c.rest_armed ? armed : std::vector<std::string>(), bridge_recorder_timer_calls());
        // Takes the borrowed pointer back before the engine is destroyed.
        e.w()->images.half_image = nullptr;
    }
    mouse__set_clock(nullptr);
}
