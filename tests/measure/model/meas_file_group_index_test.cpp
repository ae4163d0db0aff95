// The group look-up of the measurement file's reader and writer must give,
// for every id, what a scan of the store's groups gives: the first group
// with the id, -1 for an id no group has. Dense ids take a table, ids
// spread far apart a sorted list; both ways are asked here, with repeated
// ids, gaps and ids just outside the groups' range.
#include "measure/model/meas_file_group_index.h"

#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct index_case {
    const char* name;
    std::vector<int> ids; // the store's group ids, in store order
};

TEST(MeasurementFileGroupIndex, FindsTheFirstGroupOfEachIdAsAScanDoes)
{
    const index_case cases[] = {
        {"ids 1 up, in order", {1, 2, 3, 4, 5, 6}},
        {"dense ids out of order, some repeated", {5, 3, 3, 9, 1, 5, 2, 9}},
        {"dense ids with gaps", {10, 14, 11, 19, 12}},
        {"negative and zero ids", {-3, 0, -1, 2, -3}},
        {"one group", {7}},
        {"ids spread far apart", {1, 1000000, 40, 1000000, 5000}},
        {"ids at the ends of the int range", {INT_MAX, INT_MIN, 3, INT_MAX, INT_MIN}},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(vector_saved__new(1));
        for (int id : c.ids)
            fixture_add_group(store.get(), id, 1);
        meas_group_index index = {};
        meas_group_index__build(&index, store.get());
        std::vector<int> asked = {INT_MIN, INT_MAX, 0, -1, -4, 1000001, 4999, 5001};
        for (int id : c.ids)
            for (long long near = (long long)id - 2; near <= (long long)id + 2; near++)
                if (near >= INT_MIN && near <= INT_MAX)
                    asked.push_back((int)near);
        for (int id : asked) {
            SCOPED_TRACE(id);
            EXPECT_EQ(vector_saved__lookup_group(store.get(), id),
                      meas_group_index__find(&index, id));
        }
        meas_group_index__free(&index);
    }
}

TEST(MeasurementFileGroupIndex, BuiltAgainAfterTheGroupsChanged)
{
    Store store(vector_saved__new(1));
    meas_group_index index = {};
    meas_group_index__build(&index, store.get());
    EXPECT_EQ(-1, meas_group_index__find(&index, 1));
    fixture_add_group(store.get(), 1, 1);
    fixture_add_group(store.get(), 2, 1);
    meas_group_index__build(&index, store.get());
    EXPECT_EQ(1, meas_group_index__find(&index, 2));
    store->groups[1].group_id = 2000000;
    meas_group_index__build(&index, store.get());
    EXPECT_EQ(-1, meas_group_index__find(&index, 2));
    EXPECT_EQ(1, meas_group_index__find(&index, 2000000));
    meas_group_index__free(&index);
}

} // namespace
