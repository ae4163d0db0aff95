// The ruler's plain half: switching with and without a sheet scale, band
// sizes by window width, the turn about the anchor and its limit, tick
// rows by the tick table and the label room.
#include "measure/engine/vector_ruler.h"
#include "tests/support/bridge_windows_double.h"
#include "tests/measure/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Ruler, BandSizeByWindowWidth)
{
    const struct {
        int width, size;
    } cases[] = {{800, 22}, {1920, 22}, {1921, 32}, {3400, 32}, {3401, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(c.size, vector_ruler__band_size(c.width));
        Engine e;
        e.w()->phy_client_w = c.width;
        e.v()->pointer_raw = {300, 200};
        vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
        EXPECT_TRUE(e.f()->ruler_shown);
        EXPECT_EQ(c.size, e.f()->ruler_size);
    }
}

TEST(Ruler, SwitchingNeedsASheetScale)
{
    Engine e;
    e.v()->pointer_raw = {300, 200};
    e.f()->ruler_label_room = 40;
    bridge_windows_calls() = {};
    bridge_windows_calls().scale_answer = false;
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
    bridge_windows_calls().scale_answer = true;
    EXPECT_EQ(5, bridge_windows_calls().last_request); // the ruler's request
    EXPECT_FALSE(e.f()->ruler_shown); // the scale window took over
    EXPECT_EQ(1, e.f()->ruler_label_room);
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), true);
    EXPECT_TRUE(e.f()->ruler_shown);
    EXPECT_EQ(300, e.f()->ruler_point_x);
    EXPECT_EQ(200, e.f()->ruler_point_y);
    EXPECT_EQ(-1, e.f()->ruler_anchor_x);
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
    EXPECT_FALSE(e.f()->ruler_shown);
    // A project that forbids measuring keeps the ruler as it is.
    e.s()->kdv_no_measure = 1;
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
    EXPECT_FALSE(e.f()->ruler_shown);
    vector_ruler__toggle(nullptr, e.f(), e.w(), e.v(), false);
    EXPECT_FALSE(e.f()->ruler_shown);
}

TEST(Ruler, CtrlTurnsAboutTheAnchor)
{
    Engine e;
    e.v()->pointer_raw = {300, 200};
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
    e.s()->ruler_angle = 0.5;
    vector_ruler__drag(e.s(), e.f(), e.w(), true);
    EXPECT_EQ(300, e.f()->ruler_anchor_x);
    EXPECT_EQ(500, e.f()->ruler_point_x);
    EXPECT_EQ(0, e.s()->ruler_angle);
    const struct {
        geom_point point;
        double angle;
        double shown;
    } cases[] = {
        {{500, 200}, 0, 0},                                     // right of the anchor: unturned
        {{300, 400}, RULER_MOST_TURN, RULER_MOST_SHOWN},          // straight below: clamped
        {{300, 0}, -RULER_MOST_TURN, RULER_MOST_SHOWN},           // straight above
        {{100, 200}, RULER_MOST_TURN, RULER_MOST_SHOWN},          // left: exactly opposite, the down bound
        {{500, 400}, 0.785398163, 45},
        {{500, 0}, -0.785398163, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        e.f()->ruler_point_x = c.point.x;
        e.f()->ruler_point_y = c.point.y;
        vector_ruler__show_angle(e.s(), e.f());
        EXPECT_NEAR(c.angle, e.s()->ruler_angle, 1e-6);
        double shown = -1;
        vector_ruler__angle({300, 200}, c.point, &shown);
        EXPECT_NEAR(c.shown, shown, 1e-6);
    }
    char text[15];
    snprintf(text, sizeof text, "%.1f degrees", RULER_MOST_SHOWN);
    EXPECT_STREQ("48.0 degrees", text);
    // A second press while turning changes nothing; the release comes back.
    vector_ruler__drag(e.s(), e.f(), e.w(), true);
    EXPECT_EQ(300, e.f()->ruler_anchor_x);
    vector_ruler__drag(e.s(), e.f(), e.w(), false);
    EXPECT_EQ(-1, e.f()->ruler_anchor_x);
    EXPECT_EQ(300, e.f()->ruler_point_x);
    EXPECT_EQ(200, e.f()->ruler_point_y);
    EXPECT_NEAR(-0.785398163, e.s()->ruler_angle, 1e-6); // the last turn stays
    vector_ruler__drag(e.s(), e.f(), e.w(), false);          // no anchor: nothing
    EXPECT_EQ(300, e.f()->ruler_point_x);
}

TEST(Ruler, TickRowsByTheTable)
{
    const struct {
        double v;
        bool feet;
        double interval;
        int n, step;
    } cases[] = {
        {0.001, true, 1.0 / 12, 12, 1}, {0.001, false, 0.1, 10, 1}, {0.0065, true, 0.25, 4, 1},
        {0.0065, false, 0.2, 5, 1},     {0.05, false, 1, 4, 4},     {1.0, true, 25, 4, 100},
        {1.0, false, 20, 5, 100},       {3, false, 62.5, 4, 250},   {29.9, false, 500, 4, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << (c.feet ? " feet" : ""));
        ruler_tick_row row;
        ASSERT_TRUE(vector_ruler__tick_row(c.v, c.feet, &row));
        EXPECT_NEAR(c.interval, row.interval, 1e-12);
        EXPECT_EQ(c.n, row.n);
        EXPECT_EQ(c.step, row.step);
    }
    ruler_tick_row row;
    EXPECT_FALSE(vector_ruler__tick_row(30, false, &row));
    ruler_tick ticks[8];
    EXPECT_EQ(-1, vector_ruler__arm_ticks(25, 30, false, 100, false, ticks, 8));
}

namespace {

struct arm_summary {
    std::vector<int> labels;         // label values in order
    std::vector<double> label_at;    // where they stand
    int half_before_first_label = 0; // half ticks before the first label
    int ordinary = 0;
};

arm_summary summarise(double band, double units_px, bool feet, double length)
{
    std::vector<ruler_tick> ticks(4096);
    const int n = vector_ruler__arm_ticks(band, units_px, feet, length, false, ticks.data(), 4096);
    arm_summary out;
    for (int i = 0; i < n; i++) {
        const ruler_tick& t = ticks[i];
        if (t.label >= 0) {
            out.labels.push_back(t.label);
            out.label_at.push_back(t.at);
        }
        if (t.kind == RULER_TICK_HALF && out.labels.empty()) out.half_before_first_label++;
        if (t.kind == RULER_TICK_ORDINARY) out.ordinary++;
    }
    return out;
}

} // namespace

TEST(Ruler, FeetShowInchesAndMetresShowTenths)
{
    // Band 25, 1/240 foot per pixel: v = 0.0042, inches every 20 pixels,
    // every twelfth labelled with the next whole foot.
    arm_summary feet = summarise(25, 1.0 / 240, true, 500);
    EXPECT_EQ((std::vector<int>{1, 2}), feet.labels);
    EXPECT_NEAR(240, feet.label_at[0], 1e-9);
    EXPECT_NEAR(480, feet.label_at[1], 1e-9);
    EXPECT_EQ(11, feet.half_before_first_label);
    // A metre scale, 1/200 metre per pixel: tenths every 20 pixels.
    arm_summary metres = summarise(25, 1.0 / 200, false, 450);
    EXPECT_EQ((std::vector<int>{1, 2}), metres.labels);
    EXPECT_NEAR(200, metres.label_at[0], 1e-9);
    EXPECT_EQ(9, metres.half_before_first_label);
    // A coarse scale: the first label shows the step, never 0.
    arm_summary coarse = summarise(25, 0.2, false, 600); // v 0.2: every 4th of 5 units
    ASSERT_FALSE(coarse.labels.empty());
    EXPECT_EQ(20, coarse.labels[0]);
    EXPECT_EQ(40, coarse.labels[1]);
    EXPECT_EQ(3, coarse.half_before_first_label);
    // The arm's end counts only on the down arm.
    ruler_tick ticks[64];
    EXPECT_EQ(1, vector_ruler__arm_ticks(25, 1.0 / 200, false, 20, false, ticks, 64));
    EXPECT_EQ(1 + 2, vector_ruler__arm_ticks(25, 1.0 / 200, false, 20, true, ticks, 64));
    EXPECT_EQ(1 + 2 + 2, vector_ruler__arm_ticks(25, 1.0 / 200, false, 40, true, ticks, 64));
}

TEST(Ruler, LabelsWidenTheBands)
{
    EXPECT_EQ(46, vector_ruler__label_room(1, 40, 1));
    EXPECT_EQ(50, vector_ruler__label_room(50, 40, 1));
    EXPECT_EQ(86, vector_ruler__label_room(46, 40, 2));
}

TEST(Ruler, FollowsThePointerAndTurnsWhileAnchored)
{
    Engine e;
    e.send(MOUSE_MOTION, 300, 200);
    vector_ruler__toggle(e.s(), e.f(), e.w(), e.v(), false);
    e.send(MOUSE_MOTION, 410, 220);
    EXPECT_EQ(410, e.f()->ruler_point_x);
    EXPECT_EQ(220, e.f()->ruler_point_y);
    vector_ruler__drag(e.s(), e.f(), e.w(), true); // anchored at (410, 220)
    e.send(MOUSE_MOTION, 610, 420);                 // down and right at 45 degrees
    EXPECT_NEAR(0.785398163, e.s()->ruler_angle, 1e-6);
    e.send(MOUSE_MOTION, 800, 420, true);           // a drag does not turn it
    EXPECT_NEAR(0.785398163, e.s()->ruler_angle, 1e-6);
}
