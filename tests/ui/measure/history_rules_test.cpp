// The dated entries of a sheet's annotation history, built through the real
// in-memory item database: each revision's action is decided by the first
// record of the revision before it on the same sheet, wherever that record
// sits in the store, and a second keeps the first entry made for it.
#include "ui/measure/history_rules.h"

#include "core/util_array.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_text.h"
#include "ui/library/store/item_db.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned int T = 1700000000;
enum { SHEET = 7, OTHER_SHEET = 8 };

struct record {
    int annot_id, rev, sheet_id;
    unsigned int when, when_hid;
    int hidden;
    int x; // the single point's x
};

vector_saved* store_of(const std::vector<record>& records)
{
    vector_saved* store = vector_saved__new(1);
    for (const record& r : records) {
        EXPECT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                        &store->annotation_capacity));
        saved_annot& a = store->annotations[store->annotation_count++];
        memset(&a, 0, sizeof a);
        a.annot_id = r.annot_id;
        a.rev = r.rev;
        a.sheet_id = r.sheet_id;
        a.type = ANNOT_RECT;
        a.point_count = 1;
        a.point = {r.x, 100};
        a.when = r.when;
        a.when_hid = r.when_hid;
        a.hidden = r.hidden;
    }
    return store;
}

struct HistoryRules : ::testing::Test {
    sqlite3* db = nullptr;
    void SetUp() override { ASSERT_EQ(1, item_db__open(&db)); }
    void TearDown() override { item_db__close(&db); }
};

TEST_F(HistoryRules, ActionsFollowTheFirstRecordOfTheRevisionBeforeOnTheSameSheet)
{
    vector_saved* store = store_of({
        {1, 1, SHEET, T + 20, 0, 0, 50},        // moved: stored before the revision it follows
        {1, 0, SHEET, T + 10, 0, 0, 10},
        {2, 0, OTHER_SHEET, T + 5, 0, 1, 10},   // hidden, but on another sheet
        {2, 1, SHEET, T + 30, 0, 0, 10},        // no revision before it here
        {3, 0, SHEET, T + 40, T + 45, 1, 10},
        {3, 1, SHEET, T + 50, 0, 0, 10},        // shown again
        {4, 0, SHEET, T + 60, 0, 0, 10},
        {4, 0, SHEET, T + 61, 0, 0, 99},        // a later copy of the same revision
        {4, 1, SHEET, T + 70, 0, 0, 10},        // same point as the first copy
        {5, 0, SHEET, T + 15, T + 20, 1, 10},   // hidden in the second of another entry
        {6, 0, SHEET, 1, 0, 0, 10},             // no time of its own
        {7, 0, SHEET, T + 80, T + 79, 0, 10},   // hidden "before" it was drawn
    });
    char type[31];
    vector_annot_aux__type_name(ANNOT_RECT, 0, 0, type, sizeof type);
    const std::vector<std::pair<long long, std::string>> expected = {
        {T + 10, "Drawn"}, {T + 15, "Drawn"},  {T + 20, "Re-drawn"}, {T + 30, "Edit"},
        {T + 40, "Drawn"}, {T + 45, "Hid"},    {T + 50, "Un-hid"},   {T + 60, "Drawn"},
        {T + 61, "Drawn"}, {T + 70, "Edit"},   {T + 80, "Drawn"}};
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass); // the table is emptied before it is filled again
        std::vector<history_entry> entries;
        testing::internal::CaptureStdout(); // the refused second is reported there
        const history_build built = annot_history_build(&db, store, SHEET, &entries);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(HISTORY_BUILT, built);
        ASSERT_EQ(expected.size(), entries.size());
        for (size_t i = 0; i < expected.size(); i++) {
            SCOPED_TRACE(expected[i].first - T);
            EXPECT_EQ(expected[i].first, entries[i].time);
            EXPECT_EQ(expected[i].second, entries[i].action);
            EXPECT_EQ(type, entries[i].type);
        }
        double rows = 0;
        ASSERT_EQ(1, item_db__query_value(&db, "SELECT count ( * ) FROM annot_history", &rows));
        EXPECT_EQ((double)expected.size(), rows);
    }
    std::vector<history_entry> other;
    ASSERT_EQ(HISTORY_BUILT, annot_history_build(&db, store, OTHER_SHEET, &other));
    ASSERT_EQ(1u, other.size());
    EXPECT_EQ("Drawn", other[0].action);
    vector_saved__free(store);
}

} // namespace
