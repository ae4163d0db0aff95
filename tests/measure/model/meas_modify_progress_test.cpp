/*
 * Checks the measurement in progress, from its creation through added points, markers and
 * deductions to writing its counts and totals back. The store's in_progress index names that
 * record, and most edits also need the state's measuring flag. Points are checked against the
 * sheet size before they are stored, where a size of 0 leaves that axis open. Count symbols keep
 * rotation and flip changes as marker points among the ordinary ones, and a rectangle drawn at an
 * angle is turned into polygon corners.
 */
#include "measure/model/meas_modify_progress.h"

#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/util_sha.h"
#include "measure/model/meas_modify_symbols.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A state measuring on sheet 1 with group 1 and one measurement of `tool`
// in progress.
struct Drawing : MeasuringState {
    // Measuring and the tool are set here because later calls check them. EXPECT is used since
    // ASSERT returns from the function, which a constructor does not allow.
    explicit Drawing(int tool)
    {
        fixture_add_group(store(), 1, 1);
        v()->measuring = 1;
        v()->tool = tool;
        EXPECT_EQ(1, meas_modify__new_measure(v(), 1, 1, 12.0, tool));
    }
    int add(geom_point p) { return meas_modify__add_current_point(v(), p, 0, 0); }
    // Needs a measurement in progress, as the index is used without a check for -1.
    std::vector<geom_point> points() { return points_of(record(store()->in_progress)); }
};

} // namespace

// A scale of 0, an id of 0 and basic mode are each refused before anything is stored, so neither a
// record nor the symbol is left behind. The first measurement that succeeds adds the symbol, and
// the second finds it there.
TEST(MeasurementInProgress, NewMeasureAddsTheCrossSymbolOnlyToAStoreWithout)
{
    MeasuringState s;
    fixture_add_group(s.store(), 1, 1);
    s.store()->modified = 0;
    EXPECT_EQ(0, meas_modify__new_measure(s.v(), 1, 1, 0.0, MEASURE_TOOL_POLYGON));
    EXPECT_EQ(0, meas_modify__new_measure(s.v(), 0, 1, 1.0, MEASURE_TOOL_POLYGON));
    s.v()->basic_mode = 1;
    EXPECT_EQ(0, meas_modify__new_measure(s.v(), 1, 1, 1.0, MEASURE_TOOL_POLYGON));
    s.v()->basic_mode = 0;
    EXPECT_EQ(0, s.store()->measure_count);
    EXPECT_EQ(0, s.store()->modified);

    ASSERT_EQ(1, meas_modify__new_measure(s.v(), 1, 1, 1.0, MEASURE_TOOL_POLYGON));
    ASSERT_EQ(1, s.store()->symbol_count);
    symbol_def cross;
    ASSERT_EQ(1, meas_modify__symbol_cross_solid(&cross));
    EXPECT_STREQ("Cross, Solid", s.store()->symbols[0].name);
    EXPECT_STREQ(cross.checksum, s.store()->symbols[0].checksum);
    EXPECT_EQ(1, s.store()->symbols[0].symbol_id);
    EXPECT_EQ(0, s.store()->in_progress);
    EXPECT_EQ(1, s.store()->modified);

    ASSERT_EQ(1, meas_modify__new_measure(s.v(), 1, 1, 1.0, MEASURE_TOOL_COUNT));
    EXPECT_EQ(1, s.store()->symbol_count);
    EXPECT_EQ(1, s.store()->in_progress);
    EXPECT_EQ(MEASURE_TOOL_COUNT, s.record(1).tool);
}

// The current phase picks the store that receives the measurement, yet the first store has to
// exist as well: phase 1 is refused while store 0 is null.
TEST(MeasurementInProgress, StoreChecksComeFirst)
{
    MeasuringState s;
    s.v()->measuring = 1;
    s.v()->current_phase = -1;
    EXPECT_EQ(0, meas_modify__new_measure(s.v(), 1, 1, 1.0, 2));
    EXPECT_EQ(-1, meas_modify__current_measure_index(s.v()));
    s.v()->current_phase = 1;
    vector_saved* first = s.stores[0];
    s.stores[0] = nullptr;
    EXPECT_EQ(0, meas_modify__new_measure(s.v(), 1, 1, 1.0, 2));
    // Put back before the fixture ends, so that it still holds its first store.
    s.stores[0] = first;
    EXPECT_EQ(0, meas_modify__new_measure(nullptr, 1, 1, 1.0, 2));
    EXPECT_EQ(1, meas_modify__new_measure(s.v(), 1, 1, 1.0, 2));
    EXPECT_EQ(1, s.stores[1]->measure_count);
    EXPECT_EQ(0, s.stores[0]->measure_count);
}

// Valid coordinates run from 0 to size - 1, so x 5 fails at width 5 and x 4 passes. An x of -1 or
// -2 passes as a marker while -3 does not, and a y of -1 is accepted even with x 700.
TEST(MeasurementInProgress, PointsAreCheckedAgainstTheSheet)
{
    Drawing d(MEASURE_TOOL_POLYGON);
    struct Case {
        geom_point p;
        int w, h, accepted;
    } cases[] = {
        {{5, 7}, 5, 100, 0},   // x = w
        {{5, 7}, 0, 100, 1},   // size unknown
        {{4, 99}, 5, 100, 1},
        {{4, 100}, 5, 100, 0}, // y = h
        {{-3, 5}, 5, 100, 0},
        {{-2, 3}, 5, 100, 1},  // flag marker
        {{-1, 90}, 5, 100, 1}, // rotation marker
        {{-1, -1}, 5, 100, 1}, // run end
        {{700, -1}, 5, 100, 1},
    };
    int expected_count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " on " << c.w << " x " << c.h);
        EXPECT_EQ(c.accepted, meas_modify__add_current_point(d.v(), c.p, c.w, c.h));
        // accepted is 1 or 0, so it is also the number of points the case adds.
        expected_count += c.accepted;
        EXPECT_EQ(expected_count, meas_modify__current_point_count(d.v()));
    }
    d.v()->measuring = 0;
    EXPECT_EQ(0, meas_modify__add_point(d.v(), 0, {1, 1}, 0, 0));
    d.v()->measuring = 1;
    // There is one measurement, so index 1 is past the end; -1 must not be read as the one in
    // progress.
    EXPECT_EQ(0, meas_modify__add_point(d.v(), 1, {1, 1}, 0, 0));
    EXPECT_EQ(0, meas_modify__add_point(d.v(), -1, {1, 1}, 0, 0));
}

// Clearing keeps the record and just ends its progress, so it can be resumed; dropping removes the
// record itself. Both leave in_progress at -1.
TEST(MeasurementInProgress, ResumeDropAndClear)
{
    Drawing d(MEASURE_TOOL_LINE);
    ASSERT_EQ(1, meas_modify__new_measure(d.v(), 1, 1, 12.0, MEASURE_TOOL_LINE));
    EXPECT_EQ(1, meas_modify__current_measure_index(d.v()));
    // Resuming is refused while another measurement is in progress, and that one stays.
    EXPECT_EQ(0, meas_modify__resume_measure(d.v(), 0));
    EXPECT_EQ(1, d.store()->in_progress);

    EXPECT_EQ(1, meas_modify__clear_current(d.v()));
    EXPECT_EQ(-1, d.store()->in_progress);
    // With nothing in progress there is no record to add to or drop, so both calls return 0.
    EXPECT_EQ(0, meas_modify__add_current_point(d.v(), {1, 1}, 0, 0));
    EXPECT_EQ(0, meas_modify__drop_current(d.v()));
    EXPECT_EQ(1, meas_modify__resume_measure(d.v(), 1));
    EXPECT_EQ(1, d.store()->in_progress);

    d.store()->modified = 0;
    EXPECT_EQ(1, meas_modify__add_current_point(d.v(), {1, 1}, 0, 0));
    EXPECT_EQ(1, meas_modify__drop_current(d.v()));
    EXPECT_EQ(1, d.store()->measure_count);
    EXPECT_EQ(-1, d.store()->in_progress);
    EXPECT_EQ(1, d.store()->modified);

    d.v()->measuring = 0;
    EXPECT_EQ(0, meas_modify__resume_measure(d.v(), 0));
    EXPECT_EQ(-1, d.store()->in_progress);
}

// A caller takes a copy, works out its totals and writes them back. The write-back takes over
// counts and totals but checks that the counts fit the arrays the record really has.
TEST(MeasurementInProgress, WriteBackTakesCountsAndTotals)
{
    Drawing d(MEASURE_TOOL_POLYGON);
    for (geom_point p : {geom_point{0, 0}, {100, 0}, {100, 100}, {0, 100}, END}) d.add(p);
    d.v()->deduct_mode = 0;
    ASSERT_EQ(1, meas_modify__add_deduct_rect(d.v(), 0, {10, 10}, {20, 20}, 0, 0));

    measure m;
    ASSERT_EQ(1, meas_modify__get_current_measure(d.v(), &m));
    m.points_saved = 5;
    // 100 * 100 less the 10 x 10 deduction is 9900, and the perimeter is 400 + 40.
    m.area = 9900;
    m.perimeter = 440;
    m.area_shapes = 1;
    // The deduction count is cleared in the copy alone, to see the write-back carry it to the
    // record.
    m.deduct_rect_count = 0;
    ASSERT_EQ(1, __set_current_point_stats(nullptr, d.v(), &m));
    EXPECT_EQ(5, d.record(0).points_saved);
    EXPECT_EQ(9900, d.record(0).area);
    EXPECT_EQ(1, d.record(0).area_shapes);
    EXPECT_EQ(nullptr, d.record(0).deduct_rects); // a count of 0 releases the array
    EXPECT_EQ(0, meas_modify__deduct_rect_count(d.v(), 0));

    // Counts that would make later readers run past the record's arrays. The last case asks for
    // two deduction points after the write-back above released that array.
    struct Case {
        const char* label;
        int point_count, deduct_rects;
    } refused[] = {
        {"negative point count", -1, 0},
        {"more points than the record holds", 5000, 0},
        {"deductions the record has no array for", 5, 2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        m.point_count = c.point_count;
        m.deduct_rect_count = c.deduct_rects;
        EXPECT_EQ(0, __set_point_stats_from_measurement(nullptr, d.v(), 0, &m));
        // A refused write-back must leave the record's own count of 5 untouched.
        EXPECT_EQ(5, d.record(0).point_count);
    }
    vector_saved__free_measure_copy(&m);
    EXPECT_EQ(0, __set_point_stats_from_measurement(nullptr, d.v(), 0, nullptr));
}

// A line's saved points should end with END. When they do not, the write-back still succeeds but
// reports an issue.
TEST(MeasurementInProgress, LineWithoutItsEndIsReported)
{
    Drawing d(MEASURE_TOOL_LINE);
    // Zeroed, with the log path as the one field filled in; both allocations are released by hand
    // at the end.
    session_info* s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    std::string log = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/progress.txt";
    s->log_path = strdup(log.c_str());

    d.add({10, 0});
    d.add({10, 10});
    d.add(END);
    measure m;
    ASSERT_EQ(1, meas_modify__get_current_measure(d.v(), &m));
    // Three saved points include the END, so nothing should be reported.
    m.points_saved = 3;
    ASSERT_EQ(1, __set_current_point_stats(s, d.v(), &m));
    std::string message;
    // Some other issue may already be pending, so only this exact message counts as a failure.
    EXPECT_FALSE(report__issue_reported(&message) && message == "edit left missing terminator");

    m.points_saved = 2; // the last saved point is (10,10)
    ASSERT_EQ(1, __set_current_point_stats(s, d.v(), &m));
    ASSERT_TRUE(report__issue_reported(&message));
    EXPECT_EQ("edit left missing terminator", message);
    vector_saved__free_measure_copy(&m);
    free(s->log_path);
    free(s);
}

// A rotation marker is a point (-1, angle) that applies to the points after it. It is inserted
// before the last point, so the symbol just placed turns with the new angle.
TEST(MeasurementInProgress, CountRotationMarkers)
{
    Drawing d(MEASURE_TOOL_COUNT);
    d.add({1, 1});
    d.add({2, 2});
    d.v()->symbol_angle = 45;
    ASSERT_EQ(1, meas_modify__apply_count_rotation(d.v()));
    EXPECT_EQ((std::vector<geom_point>{{1, 1}, {-1, 45}, {2, 2}}), d.points());
    // A marker counts as saved at once; appended points wait for the write-back.
    EXPECT_EQ(1, d.record(0).points_saved);
    int markers = 0;
    // Returns the angle in force at the end and counts the markers on the way.
    EXPECT_EQ(45, meas_modify__current_count_rotation(d.v(), &markers));
    EXPECT_EQ(1, markers);

    // No earlier marker means an angle of 0 anyway, so removing the marker says the same as
    // storing a 0.
    d.v()->symbol_angle = 0; // back to 0: the only marker goes again
    ASSERT_EQ(1, meas_modify__apply_count_rotation(d.v()));
    EXPECT_EQ((std::vector<geom_point>{{1, 1}, {2, 2}}), d.points());

    d.v()->symbol_angle = 45;
    meas_modify__apply_count_rotation(d.v());
    d.add({3, 3});
    // The marker (-1,45) still applies to what follows, so going back to 0 before (3,3) needs a
    // marker of its own.
    d.v()->symbol_angle = 0; // an earlier marker exists: the new one says 0
    ASSERT_EQ(1, meas_modify__apply_count_rotation(d.v()));
    EXPECT_EQ((std::vector<geom_point>{{1, 1}, {-1, 45}, {2, 2}, {-1, 0}, {3, 3}}), d.points());
    // The comma makes the call run first, so the comparison sees the marker count it has just
    // written.
    EXPECT_EQ(2, (meas_modify__current_count_rotation(d.v(), &markers), markers));

    d.v()->tool = MEASURE_TOOL_POLYGON;
    // Markers belong to the Count tool; with another tool nothing is applied and the marker count
    // is reset to 0.
    EXPECT_EQ(0, meas_modify__apply_count_rotation(d.v()));
    EXPECT_EQ(0, meas_modify__current_count_rotation(d.v(), &markers));
    EXPECT_EQ(0, markers);
}

// A flag marker is a point (-2, code), where the first flag adds 1 and the second adds 2. Like a
// rotation marker, it goes before the last point.
TEST(MeasurementInProgress, CountFlagMarkers)
{
    Drawing d(MEASURE_TOOL_COUNT);
    int markers = -1;
    bool first = false, second = false;
    EXPECT_EQ(1, meas_modify__current_count_flags(d.v(), &markers, &first, &second));
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);

    d.add({1, 1});
    d.v()->symbol_flip_h = 1;
    ASSERT_EQ(1, meas_modify__apply_count_flags(d.v()));
    EXPECT_EQ((std::vector<geom_point>{{-2, 1}, {1, 1}}), d.points());
    d.v()->symbol_flip_v = 1;
    ASSERT_EQ(1, meas_modify__apply_count_flags(d.v()));
    // A marker already stands right before the last point, so its code changes from 1 to 3 and no
    // second one is inserted.
    EXPECT_EQ((std::vector<geom_point>{{-2, 3}, {1, 1}}), d.points());
    EXPECT_EQ(1, meas_modify__current_count_flags(d.v(), &markers, &first, &second));
    EXPECT_TRUE(first && second);
    EXPECT_EQ(1, markers);

    d.v()->symbol_flip_h = d.v()->symbol_flip_v = 0; // the only flag marker goes
    ASSERT_EQ(1, meas_modify__apply_count_flags(d.v()));
    EXPECT_EQ((std::vector<geom_point>{{1, 1}}), d.points());
    // Inserting the marker had counted it as saved, so removing it must take the saved count back
    // to 0.
    EXPECT_EQ(0, d.record(0).points_saved);

    d.v()->tool = MEASURE_TOOL_LINE;
    EXPECT_EQ(0, meas_modify__current_count_flags(d.v(), &markers, &first, &second));
    // The refused call leaves both flags as the earlier call set them, but it does clear the
    // marker count.
    EXPECT_TRUE(first && second);
    EXPECT_EQ(0, markers);

    const struct {
        bool first, second;
        int code;
    } codes[] = {{true, true, 3}, {true, false, 1}, {false, true, 2}, {false, false, 0}};
    // Goes both ways, so that packing the flags and splitting the code cannot drift apart.
    for (const auto& c : codes) {
        EXPECT_EQ(c.code, meas_modify__make_point_code(c.first, c.second));
        int a = -1, b = -1;
        vector_saved__split_point_code(c.code, &a, &b);
        EXPECT_EQ(c.first, a != 0);
        EXPECT_EQ(c.second, b != 0);
    }
}

TEST(MeasurementInProgress, AngledRectangleBecomesAPolygon)
{
    // Two points only and a matching Polygon record before: the corners go
    // there and the rectangle in progress is left empty.
    {
        Drawing d(MEASURE_TOOL_POLYGON);
        // Both records get the same thickness: the polygon takes over the corners only if its
        // style matches.
        d.record(0).line_thickness = 3;
        ASSERT_EQ(1, meas_modify__new_measure(d.v(), 1, 1, 12.0, MEASURE_TOOL_RECTANGLE));
        d.record(1).line_thickness = 3;
        d.v()->tool = MEASURE_TOOL_RECTANGLE;
        d.v()->rect_angle = 0.5;
        d.add({100, 100});
        d.add({200, 250});
        ASSERT_EQ(1, meas_modify__angled_rect_to_polygon(d.v(), 0, 0));
        EXPECT_EQ(2, d.store()->measure_count);
        EXPECT_EQ(0, d.record(1).point_count);
        const std::vector<geom_point> corners = points_of(d.record(0));
        ASSERT_EQ(5u, corners.size());
        EXPECT_EQ((geom_point{100, 100}), corners[0]);
        // The two drawn points stay as opposite corners 0 and 2; corners 1 and 3 follow from the
        // angle, and END closes the run as the fifth point.
        EXPECT_EQ((geom_point{200, 250}), corners[2]);
        EXPECT_EQ(END, corners[4]);
        EXPECT_EQ(5, d.record(0).points_saved);
        EXPECT_EQ(0, d.v()->undo_count);
    }
    // More than one rectangle: the earlier stays, a polygon record and a
    // fresh rectangle record follow.
    {
        Drawing d(MEASURE_TOOL_RECTANGLE_LINE);
        d.v()->rect_angle = 0.3;
        // Two rectangles: the pair (0,0), (10,10) stays in its record, and the last pair is
        // converted.
        for (geom_point p : {geom_point{0, 0}, {10, 10}, {100, 100}, {200, 150}}) d.add(p);
        ASSERT_EQ(1, meas_modify__angled_rect_to_polygon(d.v(), 1000, 1000));
        ASSERT_EQ(3, d.store()->measure_count);
        EXPECT_EQ((std::vector<geom_point>{{0, 0}, {10, 10}}), points_of(d.record(0)));
        EXPECT_EQ(MEASURE_TOOL_POLYGON_LINE, d.record(1).tool);
        EXPECT_EQ(5, d.record(1).point_count);
        EXPECT_EQ(MEASURE_TOOL_RECTANGLE_LINE, d.record(2).tool);
        // Drawing goes on in the fresh rectangle record, after the polygon at index 1.
        EXPECT_EQ(2, d.store()->in_progress);
        ASSERT_EQ(2, d.v()->undo_count);
        // The undo list receives the indexes of the two finished records, in array order.
        EXPECT_EQ(0, d.v()->undo_list[0]);
        EXPECT_EQ(1, d.v()->undo_list[1]);
    }
    // No angle, or another tool: nothing to do.
    {
        // The angle is still 0 here, so an upright rectangle keeps its two corners.
        Drawing d(MEASURE_TOOL_RECTANGLE);
        d.add({0, 0});
        d.add({10, 10});
        EXPECT_EQ(0, meas_modify__angled_rect_to_polygon(d.v(), 0, 0));
        d.v()->rect_angle = 0.2;
        d.v()->tool = MEASURE_TOOL_POLYGON;
        EXPECT_EQ(0, meas_modify__angled_rect_to_polygon(d.v(), 0, 0));
        EXPECT_EQ(2, d.record(0).point_count);
    }
}

// The counts returned are points, not deductions: two rectangles give 4, and one triangle with its
// END gives 4. A deduction is checked as a whole before storing, so a refused one adds no points.
TEST(MeasurementInProgress, Deductions)
{
    Drawing d(MEASURE_TOOL_POLYGON);
    EXPECT_EQ(0, meas_modify__deduct_rect_count(d.v(), 0));
    EXPECT_EQ(-1, meas_modify__deduct_rect_count(d.v(), 1));
    EXPECT_EQ(0, meas_modify__add_deduct_rect(d.v(), 0, {0, 0}, {99, 50}, 100, 50)); // y = h
    // The same corners pass once the height is 0: each axis is checked by itself, and x 99 is
    // within width 100.
    EXPECT_EQ(1, meas_modify__add_deduct_rect(d.v(), 0, {0, 0}, {99, 50}, 100, 0));
    EXPECT_EQ(1, meas_modify__add_deduct_rect(d.v(), 0, {5, 5}, {9, 9}, 100, 50));
    EXPECT_EQ(4, meas_modify__deduct_rect_count(d.v(), 0));
    EXPECT_EQ((geom_point{5, 5}), d.record(0).deduct_rects[2]);

    const geom_point two[] = {{10, 10}, {20, 10}, END};
    const geom_point three[] = {{10, 10}, {20, 10}, {15, 20}, END, {0, 0}};
    // Two corners before the END are too few for a polygon.
    EXPECT_EQ(0, meas_modify__add_deduct_polygon(d.v(), 0, two, 3, 0, 0));
    // With all five points the END is not the last one, so the list is refused; the first four
    // form a valid triangle.
    EXPECT_EQ(0, meas_modify__add_deduct_polygon(d.v(), 0, three, 5, 0, 0));
    EXPECT_EQ(0, meas_modify__add_deduct_polygon(d.v(), 0, three, 4, 15, 100)); // x beyond w
    EXPECT_EQ(0, meas_modify__deduct_polygon_count(d.v(), 0));
    EXPECT_EQ(1, meas_modify__add_deduct_polygon(d.v(), 0, three, 4, 0, 0));
    EXPECT_EQ(4, meas_modify__deduct_polygon_count(d.v(), 0));
    d.v()->measuring = 0;
    EXPECT_EQ(0, meas_modify__add_deduct_polygon(d.v(), 0, three, 4, 0, 0));
    EXPECT_EQ(0, meas_modify__add_deduct_rect(d.v(), 0, {5, 5}, {9, 9}, 0, 0));
}

TEST(MeasurementInProgress, StyleAndQueries)
{
    Drawing d(MEASURE_TOOL_COUNT);
    measure style = {};
    style.line_thickness = 4.5;
    style.symbol_size = 30;
    style.color = rgb_color{1, 2, 3};
    style.symbol_id = 1;
    ASSERT_EQ(1, meas_modify__set_current_style(d.v(), &style));
    EXPECT_EQ(4.5, d.record(0).line_thickness);
    EXPECT_EQ(3, d.record(0).color.b);
    // The style's own scale is 0, yet the measurement keeps the 12 it was created with: setting a
    // style does not touch the scale.
    EXPECT_EQ(12.0, meas_modify__measure_scale(d.v(), 0));
    // An index without a measurement gives a scale of 0, a value that a new measurement cannot
    // have.
    EXPECT_EQ(0.0, meas_modify__measure_scale(d.v(), 1));
    d.v()->measuring = 0;
    EXPECT_EQ(0, meas_modify__set_current_style(d.v(), &style));
    EXPECT_EQ(-1, meas_modify__current_measure_index(d.v()));
    // Left unset on purpose: the call is refused, so there is no copy to read or release.
    measure none;
    EXPECT_EQ(0, meas_modify__get_current_measure(d.v(), &none));
}
