// The pick keeps a bounding box with every measurement and skips those
// whose box lies far from the point. These tests move a measurement's
// points through each kind of change and pick at the new place: a box left
// stale would hide the measurement there.
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_edit_undo.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"

#include "tests/measure/model/hit_fixture.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

// A 40 x 40 square polygon at (100, 100) on sheet 1 at 150 dpi, with its
// box set as a load leaves it, and a far count measurement.
struct Picked : MeasuringState {
    sheet_xform view = fixture_view(1.0);
    Picked()
    {
        fixture_add_scale(store(), 1, 150, 1.0);
        fixture_add_group(store(), 1, 1);
        fixture_add_measure(store(), 1, MEASURE_TOOL_POLYGON, 1,
                            {{100, 100}, {140, 100}, {140, 140}, {100, 140}, END});
        fixture_add_measure(store(), 1, MEASURE_TOOL_COUNT, 1, {{-1, 90}, {900, 700}});
        record(1).symbol_size = 20;
        for (int i = 0; i < store()->measure_count; i++)
            meas_hit__measure_box_update(&record(i));
    }
    // The index of the measurement picked at (x, y), or -1.
    int pick(int x, int y)
    {
        measure_hit hit;
        meas_hit__measure(&view, 1, -1, 0, store(), geom_point{x, y}, &hit);
        return hit.measure_index;
    }
    // A copy of the square moved by (dx, dy).
    measure moved(int dx, int dy)
    {
        measure m;
        EXPECT_EQ(1, vector_saved__get_measure_copy(store(), 0, &m));
        for (int i = 0; i < m.point_count; i++)
            if (m.points[i].x >= 0) {
                m.points[i].x += dx;
                m.points[i].y += dy;
            }
        return m;
    }
};

} // namespace

TEST(MeasureBox, PickFollowsEveryChangeOfPoints)
{
    Picked s;
    ASSERT_EQ(0, s.pick(120, 120));
    ASSERT_EQ(1, s.pick(900, 700));
    ASSERT_EQ(-1, s.pick(500, 500));

    // An edit replaces the points: the square now lies at (500, 500).
    measure edited = s.moved(400, 400);
    ASSERT_EQ(1, meas_modify__replace_points(s.v(), 0, &edited, true));
    vector_saved__free_measure_copy(&edited);
    EXPECT_EQ(0, s.pick(520, 520));
    EXPECT_EQ(-1, s.pick(120, 120));

    // A move written into the record's own array by the engine, committed
    // with the same count: same array, same count, new place.
    measure in_place = s.moved(0, 0);
    for (int i = 0; i < 4; i++) {
        s.record(0).points[i].x -= 300;
        s.record(0).points[i].y += 100;
    }
    ASSERT_EQ(1, __set_point_stats_from_measurement(nullptr, s.v(), 0, &in_place));
    vector_saved__free_measure_copy(&in_place);
    EXPECT_EQ(0, s.pick(220, 620));
    EXPECT_EQ(-1, s.pick(520, 520));

    // Undo brings back the points the edit replaced.
    int group = 0, index = -1;
    ASSERT_EQ(1, meas_modify__undo_edit(s.v(), 1, &group, &index));
    EXPECT_EQ(0, s.pick(120, 120));
    EXPECT_EQ(-1, s.pick(220, 620));

    // A new resolution of the sheet scales the points (150 to 300 dpi).
    ASSERT_EQ(1, meas_modify__rescale_sheet(s.v(), 1, 150, 300, 0, 0));
    EXPECT_EQ(0, s.pick(270, 270));
    EXPECT_EQ(1, s.pick(1800, 1400));
    EXPECT_EQ(-1, s.pick(900, 700));
}

TEST(MeasureBox, ChangedRecordWithoutNewBoxIsStillTested)
{
    // Points, count or tool changed behind the box's back: the box no
    // longer matches the record and the pick tests the points instead.
    Picked s;
    geom_point* elsewhere = fixture_points({{600, 100}, {640, 100}, {640, 140}, {600, 140}, END});
    free(s.record(0).points);
    s.record(0).points = elsewhere;
    EXPECT_EQ(0, s.pick(620, 120));

    s.record(1).points[1] = geom_point{300, 300};
    s.record(1).point_count = 2;
    s.record(1).tool = MEASURE_TOOL_RECTANGLE;
    s.record(1).points[0] = geom_point{280, 280};
    EXPECT_EQ(1, s.pick(290, 290));
}

TEST(MeasureBox, ReachCoversTheToleranceAndSymbols)
{
    // Just inside the widest test of each kind the pick still hits: the
    // band of a thick line and the box of a large count symbol.
    Picked s;
    s.record(0).line_thickness = 30;
    EXPECT_EQ(0, s.pick(100 - 14, 120));
    s.record(1).symbol_size = 200;
    EXPECT_EQ(1, s.pick(900 - 99, 700 + 99));
    s.view = fixture_view(0.1); // a band 80 sheet pixels wide over each edge
    EXPECT_EQ(0, s.pick(140 + 38, 120));
    EXPECT_EQ(-1, s.pick(140 + 45, 120));
}
