/*
 * Checks replacing a measurement's points and taking the replacements back in reverse order. A
 * replacement can push the old arrays on an undo stack held by the state; an undo puts the newest
 * entry back, provided the sheet and tool still match. Callers work on a copy of the measurement,
 * change it, hand it over and release it themselves.
 */
#include "measure/model/meas_modify_edit_undo.h"

#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

// A state with one Polygon measurement of group 2 on sheet 1.
struct Edited : MeasuringState {
    Edited()
    {
        fixture_add_group(store(), 2, 1);
        fixture_add_measure(store(), 2, MEASURE_TOOL_POLYGON, 1,
                            {{0, 0}, {10, 0}, {10, 10}, END}, {{1, 1}, {2, 2}});
    }
    // A copy of the measurement moved by dx.
    measure moved(int dx)
    {
        measure m;
        EXPECT_EQ(1, vector_saved__get_measure_copy(store(), 0, &m));
        // A negative x belongs to a run end or marker; shifting it would turn END into an ordinary
        // point and leave the polygon open.
        for (int i = 0; i < m.point_count; i++)
            if (m.points[i].x >= 0) m.points[i].x += dx;
        return m;
    }
    int first_x() { return record(0).points[0].x; }
};

} // namespace

// The first x goes 0, 5, 10 and comes back through 5 to 0. The second step also drops the
// deductions, so undo has to restore those arrays too.
TEST(EditUndo, ReplacementsUndoneInTurn)
{
    Edited e;
    measure a = e.moved(5);
    ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &a, true));
    // The copy is released at once, so the record must not depend on its arrays.
    vector_saved__free_measure_copy(&a);
    measure b = e.moved(5);
    b.deduct_rect_count = 0;
    ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &b, true));
    vector_saved__free_measure_copy(&b);
    EXPECT_EQ(10, e.first_x());
    EXPECT_EQ(0, e.record(0).deduct_rect_count);
    EXPECT_EQ(2, e.v()->edit_undo_count);

    int group = 0, index = -1;
    ASSERT_EQ(1, meas_modify__undo_edit(e.v(), 1, &group, &index));
    EXPECT_EQ(5, e.first_x());
    EXPECT_EQ(2, e.record(0).deduct_rect_count);
    // The undo reports the group's id, here 2, and the measurement's index.
    EXPECT_EQ(2, group);
    EXPECT_EQ(0, index);
    ASSERT_EQ(1, meas_modify__undo_edit(e.v(), 1, &group, &index));
    EXPECT_EQ(0, e.first_x());
    EXPECT_EQ(4, e.record(0).points_saved);
    // The restored array holds exactly its four points, so the capacity must match for a later
    // append to grow it.
    EXPECT_EQ(4, e.record(0).point_capacity);
    EXPECT_EQ(0, meas_modify__undo_edit(e.v(), 1, &group, &index));
}

// An entry that does not fit the present state makes the older ones useless too, so the whole
// stack is released. The points stay as the two moves of 1 left them, at x 2.
TEST(EditUndo, MismatchedUndoDiscardsTheStack)
{
    struct Case {
        const char* label;
        int asked_sheet;
        int changed_tool;
    } cases[] = {
        {"another sheet shown", 2, 0},
        {"the measurement's tool changed", 1, MEASURE_TOOL_POLYGON_LINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Edited e;
        for (int k = 0; k < 2; k++) {
            measure m = e.moved(1);
            ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &m, true));
            vector_saved__free_measure_copy(&m);
        }
        if (c.changed_tool) e.record(0).tool = c.changed_tool;
        int group = 0, index = 0;
        EXPECT_EQ(0, meas_modify__undo_edit(e.v(), c.asked_sheet, &group, &index));
        EXPECT_EQ(nullptr, e.v()->edit_undo);
        EXPECT_EQ(0, e.v()->edit_undo_capacity);
        EXPECT_EQ(2, e.first_x());
    }
}

TEST(EditUndo, RefusalsAndAFullStack)
{
    Edited e;
    measure m = e.moved(3);
    m.group_id = 9;
    EXPECT_EQ(0, meas_modify__replace_points(e.v(), 0, &m, true));
    m.group_id = 2;
    EXPECT_EQ(0, meas_modify__replace_points(e.v(), 1, &m, true));
    EXPECT_EQ(0, meas_modify__replace_points(e.v(), 0, nullptr, true));
    // Refused replacements must not leave even an empty stack behind.
    EXPECT_EQ(nullptr, e.v()->edit_undo);

    // Without push the old points are simply released.
    ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &m, false));
    EXPECT_EQ(nullptr, e.v()->edit_undo);
    EXPECT_EQ(3, e.first_x());

    // A full stack still replaces, keeping nothing more.
    ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &m, true));
    // One entry was really pushed; the count is raised by hand to reach the limit. It is set back
    // to 1 below, before an undo or release could go through entries that were never filled.
    e.v()->edit_undo_count = VECTOR_EDIT_UNDO_MAX;
    m.points[0].x = 77;
    ASSERT_EQ(1, meas_modify__replace_points(e.v(), 0, &m, true));
    EXPECT_EQ(77, e.first_x());
    EXPECT_EQ(VECTOR_EDIT_UNDO_MAX, e.v()->edit_undo_count);
    e.v()->edit_undo_count = 1;
    vector_saved__free_measure_copy(&m);

    int group = 0, index = 0;
    // A missing output pointer is refused without touching the stack, unlike a mismatch, which
    // discards it.
    EXPECT_EQ(0, meas_modify__undo_edit(e.v(), 1, nullptr, &index));
    EXPECT_EQ(1, e.v()->edit_undo_count);
    meas_modify__free_edit_undo(e.v());
    EXPECT_EQ(0, meas_modify__undo_edit(e.v(), 1, &group, &index));
    meas_modify__free_edit_undo(e.v()); // nothing left: does nothing
    EXPECT_EQ(0, e.v()->edit_undo_count);
}
