#include "core/util_array.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {

struct record {
    int a;
    double b;
};

bool all_zero_from(const record* items, int from, int capacity)
{
    for (int i = from; i < capacity; i++)
        if (items[i].a != 0 || items[i].b != 0)
            return false;
    return true;
}

} // namespace

TEST(GrowableArray, GrowthFollowsTheRequestAndMargin)
{
    struct {
        int start_capacity; // reserved first with this count (0 = none)
        int needed;
        int expected_capacity;
    } cases[] = {
        {0, 0, 101},        // nothing yet: one wanted plus the margin
        {0, -5, 101},       // a negative count counts as one
        {0, 1, 101},
        {0, 50, 150},
        {101, 101, 101},    // enough room: unchanged
        {101, 102, 101 + 102 + 100},
        {0, 20000, 20100},
        {0, 20001, 28001},  // 20001 * 1.4, the fraction dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start_capacity << " needed " << c.needed);
        record* items = nullptr;
        int capacity = 0;
        if (c.start_capacity > 0) {
            ASSERT_EQ(1, util_array_reserve(c.start_capacity - 100, &items, &capacity));
            ASSERT_EQ(c.start_capacity, capacity);
        }
        ASSERT_EQ(1, util_array_reserve(c.needed, &items, &capacity));
        EXPECT_EQ(c.expected_capacity, capacity);
        EXPECT_TRUE(all_zero_from(items, 0, capacity));
        free(items);
    }
}

TEST(GrowableArray, LargeRequestIgnoresTheOldCapacity)
{
    // An array of capacity 100 asked for 20,001 gets 28,001; for 20,000, 20,200.
    for (auto [needed, expected] : {std::pair{20001, 28001}, std::pair{20000, 20200}}) {
        char* items = static_cast<char*>(calloc(100, 1));
        int capacity = 100;
        ASSERT_EQ(1, util_array_reserve(needed, &items, &capacity));
        EXPECT_EQ(expected, capacity);
        free(items);
    }
}

TEST(GrowableArray, GrowingKeepsContentsAndZeroesNewSlots)
{
    record* items = nullptr;
    int capacity = 0;
    int count = 0;
    for (int i = 0; i < 500; i++) {
        ASSERT_EQ(1, util_array_reserve(count + 1, &items, &capacity));
        items[count++] = record{i, i * 0.5};
    }
    for (int i = 0; i < count; i++)
        ASSERT_EQ(i, items[i].a);
    EXPECT_TRUE(all_zero_from(items, count, capacity));
    free(items);
}

TEST(GrowableArray, GrowingOverReusedMemoryStillZeroesTheTail)
{
    // Blocks grow in place, over memory the allocator may hand out again
    // after it held other data: the new slots must be zero all the same,
    // for small blocks and for blocks large enough for huge pages.
    for (int dirty_bytes : {1 << 16, 24 << 20}) {
        unsigned char* dirty = static_cast<unsigned char*>(malloc((size_t)dirty_bytes));
        ASSERT_NE(nullptr, dirty);
        memset(dirty, 0xAB, (size_t)dirty_bytes);
        free(dirty);
        record* items = nullptr;
        int capacity = 0;
        int count = 0;
        for (int needed : {10, 3000, 30000, 400000, 1000000}) {
            ASSERT_EQ(1, util_array_reserve(needed, &items, &capacity));
            ASSERT_TRUE(all_zero_from(items, count, capacity)) << needed;
            for (; count < needed; count++)
                items[count] = record{count, 1.5};
        }
        for (int i = 0; i < count; i++)
            ASSERT_EQ(i, items[i].a);
        free(items);
    }
}

TEST(GrowableArray, APoolZeroedReservationIsExactZeroAndKeepsContents)
{
    // Sizes below, inside and above the span zeroed by the pool, over
    // memory that held other data, grown from a few records kept (through a
    // quarter of the size, on one thread): each block is exactly the size
    // asked, its old records kept, the rest zero.
    for (int needed : {1000, 500000, 1900000, 3000000}) {
        SCOPED_TRACE(needed);
        const size_t bytes = (size_t)needed * sizeof(record);
        unsigned char* dirty = static_cast<unsigned char*>(malloc(bytes));
        ASSERT_NE(nullptr, dirty);
        memset(dirty, 0xAB, bytes);
        free(dirty);
        record* items = nullptr;
        int capacity = 0;
        ASSERT_EQ(1, util_array_reserve_exact(3, &items, &capacity));
        for (int i = 0; i < 3; i++)
            items[i] = record{i + 1, 2.5};
        ASSERT_EQ(1, util_array_reserve_exact_zeroed_by_pool(needed / 4, &items, &capacity, 1));
        ASSERT_EQ(1, util_array_reserve_exact_zeroed_by_pool(needed, &items, &capacity, 4));
        EXPECT_EQ(needed, capacity);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(i + 1, items[i].a);
        EXPECT_TRUE(all_zero_from(items, 3, capacity));
        free(items);
    }
}

TEST(GrowableArray, RefusesAByteSizeBeyondTwoGigabytes)
{
    char* items = nullptr;
    int capacity = 0;
    EXPECT_EQ(0, util_array_reserve(1700000000, &items, &capacity));
    EXPECT_EQ(nullptr, items);
    EXPECT_EQ(0, capacity);
}

TEST(GrowableArray, RemoveMovesDownAndZeroesTheTail)
{
    record* items = nullptr;
    int capacity = 0;
    ASSERT_EQ(1, util_array_reserve(5, &items, &capacity));
    for (int i = 0; i < 5; i++)
        items[i] = record{i + 1, 1.0};
    util_array_remove(1, 1, items, 5);
    int expected[] = {1, 3, 4, 5, 0};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(expected[i], items[i].a) << i;
    EXPECT_EQ(0.0, items[4].b);

    // Removing the last element zeroes only that slot.
    util_array_remove(3, 1, items, 4);
    EXPECT_EQ(4, items[2].a);
    EXPECT_EQ(0, items[3].a);

    // Removing a run from the middle.
    util_array_remove(0, 2, items, 3);
    EXPECT_EQ(4, items[0].a);
    EXPECT_EQ(0, items[1].a);
    EXPECT_EQ(0, items[2].a);
    free(items);
}

TEST(GrowableArray, InsertOpensAZeroedSlot)
{
    record* items = nullptr;
    int capacity = 0;
    int count = 0;
    EXPECT_EQ(0, util_array_insert(1, &items, &capacity, count)); // beyond the count
    ASSERT_EQ(1, util_array_insert(0, &items, &capacity, count));
    items[count++] = record{10, 0};
    ASSERT_EQ(1, util_array_insert(0, &items, &capacity, count));
    count++;
    EXPECT_EQ(0, items[0].a);
    EXPECT_EQ(10, items[1].a);
    items[0].a = 5;
    ASSERT_EQ(1, util_array_insert(1, &items, &capacity, count));
    count++;
    EXPECT_EQ(5, items[0].a);
    EXPECT_EQ(0, items[1].a);
    EXPECT_EQ(10, items[2].a);
    free(items);
}

TEST(GrowableArray, InsertAtTheEndOfAFullArrayGrowsWithoutMoving)
{
    record* items = nullptr;
    int capacity = 0;
    ASSERT_EQ(1, util_array_reserve(1, &items, &capacity));
    int count = capacity;
    for (int i = 0; i < count; i++)
        items[i].a = i + 1;
    ASSERT_EQ(1, util_array_insert(count, &items, &capacity, count));
    EXPECT_GT(capacity, count);
    for (int i = 0; i < count; i++)
        ASSERT_EQ(i + 1, items[i].a);
    EXPECT_EQ(0, items[count].a);
    free(items);
}
