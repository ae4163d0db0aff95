/*
 * Checks that the undo list keeps at most VECTOR_UNDO_MAX entries, can be cleared twice and
 * refilled, and that a push to a null vector does nothing.
 */
#include "measure/engine/vector_undo.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

TEST(MeasurementUndoList, PushesUpToItsSizeAndClears)
{
    std::unique_ptr<vector> v(new vector);
    // All zero means no list and a count of 0, the empty state pushing starts from.
    memset(v.get(), 0, sizeof(vector));
    for (int i = 0; i < VECTOR_UNDO_MAX + 1; i++) vector_undo__push(v.get(), i);
    EXPECT_EQ(VECTOR_UNDO_MAX, v->undo_count);
    EXPECT_EQ(VECTOR_UNDO_MAX - 1, v->undo_list[VECTOR_UNDO_MAX - 1]); // the extra push is dropped
    vector_undo__clear(v.get());
    EXPECT_EQ(nullptr, v->undo_list);
    EXPECT_EQ(0, v->undo_count);
    vector_undo__clear(v.get());
    vector_undo__push(nullptr, 1);
    vector_undo__push(v.get(), 7);
    EXPECT_EQ(1, v->undo_count);
    EXPECT_EQ(7, v->undo_list[0]);
    vector_undo__clear(v.get());
}
