// The pick keeps a bounding box with every measurement and skips those
// whose box lies far from the point. These tests move a measurement's
// points through each kind of change and pick at the new place: a box left
// stale would hide the measurement there.
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_delete.h"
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

TEST(MeasureBox, PickIndexMadeBeforeAChangeNeverHidesOrFakesAHit)
{
    // Every pick below follows a change made after the pick before it made
    // the index: each answer must be that of the records as they are now.
    Picked s;
    ASSERT_EQ(-1, s.pick(75, 120));

    // A wider line widens the pick around the square.
    measure style{};
    style.scale = 1;
    style.line_thickness = 60;
    style.symbol_size = 20;
    ASSERT_EQ(1, meas_modify__set_measure_style(s.v(), 0, 0, &style));
    EXPECT_EQ(0, s.pick(75, 120));

    // A square of a second group drawn over the first wins where they
    // overlap, and is found where it stands alone.
    fixture_add_group(s.store(), 2, 1);
    fixture_add_measure(s.store(), 2, MEASURE_TOOL_POLYGON, 1,
                        {{120, 120}, {200, 120}, {200, 200}, {120, 200}, END});
    meas_hit__measure_box_update(&s.record(2));
    EXPECT_EQ(2, s.pick(130, 130));
    EXPECT_EQ(2, s.pick(180, 180));

    // Reordered in place, same array and count: group 2 now drawn first.
    ASSERT_EQ(1, meas_modify__move_to_back(nullptr, s.v(), 2));
    ASSERT_EQ(2, s.record(0).group_id);
    EXPECT_EQ(1, s.pick(130, 130));
    EXPECT_EQ(0, s.pick(180, 180));
    EXPECT_EQ(2, s.pick(900, 700));

    // Deleting the first square moves the count down.
    ASSERT_EQ(1, meas_modify__delete_measure(s.v(), 0, 1));
    EXPECT_EQ(-1, s.pick(105, 105));
    EXPECT_EQ(1, s.pick(900, 700));

    // Written straight into the record: moved to another sheet, a larger
    // symbol, back to this sheet.
    s.record(0).sheet_id = 2;
    EXPECT_EQ(-1, s.pick(180, 180));
    s.record(1).symbol_size = 300;
    EXPECT_EQ(1, s.pick(900 - 140, 700));
    s.record(0).sheet_id = 1;
    EXPECT_EQ(0, s.pick(180, 180));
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

namespace {

// A sheet of 400 measurements of every tool, most of several shapes spread
// over the sheet, with boxes set as a load sets them when `boxed`, else
// with none that matches, so that every pick tests every shape.
Store spread_sheet(bool boxed)
{
    Store store(vector_saved__new(1));
    fixture_add_group(store.get(), 1, 1);
    unsigned state = 17;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return (int)((state >> 8) % (unsigned)range);
    };
    const int tools[] = {MEASURE_TOOL_RECTANGLE, MEASURE_TOOL_RECTANGLE_LINE, MEASURE_TOOL_POLYGON,
                         MEASURE_TOOL_POLYGON_LINE, MEASURE_TOOL_LINE, MEASURE_TOOL_COUNT};
    for (int k = 0; k < 400; k++) {
        const int tool = tools[k % 6];
        std::vector<geom_point> points;
        for (int s = 0, shapes = 1 + next(4); s < shapes; s++) {
            const int cx = next(1000), cy = next(800), size = 10 + next(120);
            auto near = [&] { return geom_point{cx + next(size) - size / 2, cy + next(size) - size / 2}; };
            if (tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_RECTANGLE_LINE) {
                points.push_back(near());
                points.push_back(near());
            } else if (tool == MEASURE_TOOL_COUNT) {
                points.push_back(near());
            } else {
                for (int n = 2 + next(6); n > 0; n--)
                    points.push_back(near());
                // The last line run may lack its end marker.
                if (!(tool == MEASURE_TOOL_LINE && s == shapes - 1 && k % 2))
                    points.push_back(END);
            }
        }
        const int m = fixture_add_measure(store.get(), 1, tool, 1, points);
        store->measurements[m].line_thickness = 1 + next(12);
        store->measurements[m].symbol_size = 20;
        if (!boxed)
            store->measurements[m].box_points = nullptr; // no box matches the points
    }
    return store;
}

std::string picks(const vector_saved* store, const sheet_xform& view)
{
    std::string out;
    for (int y = 0; y < 800; y += 7)
        for (int x = 0; x < 1000; x += 7) {
            measure_hit hit;
            meas_hit__measure(&view, 1, -1, 0, store, geom_point{x, y}, &hit);
            out += std::to_string(hit.measure_index) + ":" + std::to_string(hit.shape_start) + "/" +
                   std::to_string(hit.shape_length) + " ";
        }
    return out;
}

} // namespace

TEST(MeasureBox, PicksThroughTheIndexFindWhatTestingEveryShapeFinds)
{
    const sheet_xform view = fixture_view(1.0);
    Store indexed = spread_sheet(true), tested = spread_sheet(false);
    const std::string expected = picks(tested.get(), view);
    ASSERT_NE(std::string::npos, expected.find(":")) << "the sheet has measurements";
    EXPECT_EQ(expected, picks(indexed.get(), view));

    // A measurement moved in place and its box set again (the store without
    // boxes keeps none): the index made before the move must not hide it
    // at its new place.
    for (vector_saved* store : {indexed.get(), tested.get()}) {
        saved_measure& m = store->measurements[2];
        for (int i = 0; i < m.point_count; i++)
            if (m.points[i].x >= 0)
                m.points[i] = geom_point{m.points[i].x / 3, m.points[i].y / 3};
        if (store == indexed.get())
            meas_hit__measure_box_update(&m);
    }
    EXPECT_EQ(picks(tested.get(), view), picks(indexed.get(), view));
}
