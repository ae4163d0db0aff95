/*
 * Checks how items get default labor units and generic descriptions. Library entries are inserted
 * into an item database opened for the session, then looked up by item number and description or
 * applied to the items of the current group. A rate is used only when the matching entries agree
 * on it; otherwise the result is 0 and the ambiguity is reported separately. Generic descriptions
 * are tested without a library, on the store alone.
 */
#include "measure/model/group_library.h"

#include "tests/measure/model/group_fixture.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_default_labor.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A session with an item database holding library entries.
struct LibraryState : GroupState {
    int next_entry = 1;

    // The base class is constructed first, so the session exists when the database is opened, and
    // the destructor closes it before the base releases the session. EXPECT is used because ASSERT
    // cannot return from a constructor.
    LibraryState() { EXPECT_EQ(1, item_db__open(&s->item_db)); }
    ~LibraryState() { item_db__close(&s->item_db); }

    // Factors and divisors are 1, so an entry differs from the others only in the values passed
    // in. A failed ASSERT leaves this helper but not the calling test.
    void entry(const char* item_num, const char* description, double labor_unit,
               bool global = false)
    {
        measure_item e{};
        e.entry_id = next_entry++;
        e.global = global ? 1 : 0;
        e.mult_1 = e.mult_2 = e.divisor_1 = e.divisor_2 = 1;
        e.labor_unit = labor_unit;
        util_strncpy(e.raw_what, "Area", VS_RAW_WHAT_SIZE);
        util_strncpy(e.item_num, item_num, VS_ITEM_NUM_SIZE);
        util_strncpy(e.description, description, VS_DESC_SIZE);
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &e));
    }
};

measure_item item_of(const char* item_num, const char* description)
{
    measure_item item{};
    util_strncpy(item.item_num, item_num, VS_ITEM_NUM_SIZE);
    util_strncpy(item.description, description, VS_DESC_SIZE);
    return item;
}

} // namespace

// Item numbers and descriptions match regardless of case. Entries with the same description decide
// first; without one, all entries of the number must agree. P-1 "Other" therefore meets 0.5 and
// 0.7 and gives 0 with several set, while the unknown X-9 gives 0 with several clear.
TEST(GroupLibrary, DefaultLaborUnitsFromTheLibrary)
{
    LibraryState g;
    g.entry("P-1", "Paint", 0.5);
    g.entry("p-1", "Primer", 0.7);
    g.entry("D-1", "Door", 1.5);
    g.entry("D-1", "door", 2);
    g.entry("D-1", "Frame", 3);
    g.entry("D-1", "Frame", 3);
    g.entry("G-1", "Glass", 4, true);
    // The company rate is kept apart from the entry, whose own labor unit stays 4.
    ASSERT_EQ(1, library_db__set_prod_rate(&g.s->item_db, "G-1", 6));
    struct Case {
        const char* num;
        const char* desc;
        double unit;
        int several;
    } cases[] = {
        {"P-1", "paint", 0.5, 0},   // the entry with the same description decides
        {"P-1", "Other", 0, 1},     // the others disagree
        {"D-1", "Door", 0, 1},      // same description, two rates
        {"D-1", "Window", 0, 1},
        {"G-1", "Glass", 6, 0},     // a shared entry takes the company rate
        {"X-9", "None", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " " + c.desc);
        // Starting at -1 shows that the call writes the flag in every case, also when it is 0.
        int several = -1;
        const measure_item item = item_of(c.num, c.desc);
        EXPECT_EQ(c.unit, library__default_labor_unit(g.s.get(), g.v.get(), &item, &several));
        EXPECT_EQ(c.several, several);
    }
}

TEST(GroupLibrary, SettingDefaultProductionRates)
{
    LibraryState g;
    g.entry("P-1", "Paint", 0.5);
    g.entry("D-1", "Door", 1.5);
    g.entry("D-1", "Door", 2);
    fixture_add_group(g.store, 1, 1);
    // The call takes no group index; it works on the current group.
    g.v->current_group_index = 0;
    fixture_add_item(g.store, 1, 1, "Area", 1, "P-1");
    fixture_add_item(g.store, 2, 1, "Area", 1, "D-1");
    // This item already has a rate, which must survive although P-1 has a default of 0.5.
    fixture_add_item(g.store, 3, 1, "Area", 1, "P-1").labor_unit = 9;
    util_strncpy(g.store->items[0].description, "Paint", VS_DESC_SIZE);
    util_strncpy(g.store->items[1].description, "Door", VS_DESC_SIZE);

    // With false the call only answers whether a rate could be set: it changes no item and shows
    // no box.
    EXPECT_TRUE(group__set_default_prod_rates(g.s.get(), g.v.get(), false, nullptr));
    EXPECT_EQ(0, g.store->items[0].labor_unit); // only told
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    EXPECT_TRUE(group__set_default_prod_rates(g.s.get(), g.v.get(), true, nullptr));
    EXPECT_EQ(0.5, g.store->items[0].labor_unit);
    EXPECT_EQ(0, g.store->items[1].labor_unit);
    EXPECT_EQ(9, g.store->items[2].labor_unit);
    // The ambiguity of D-1 is told first, then the number of items changed, which is 1 because
    // only the first item got a rate.
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("One or more Items have multiple matching library entries with different default "
              "production rates.",
              bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("Set default production rate on 1 Item", bridge_recorder_message_boxes()[1].message);

    g.v->tmp_measure_mode = 1;
    EXPECT_FALSE(group__set_default_prod_rates(g.s.get(), g.v.get(), true, nullptr));
}

// An entry with an empty item number is ignored, and the lookup finds "A-1" under "a-1". An empty
// description stored under mode 2 counts as not found.
TEST(GroupLibrary, GenericDescriptionsOfTheStore)
{
    GroupState g;
    char text[VS_DESC_SIZE];
    int own = -1;
    group__set_generic_desc(g.v.get(), 1, "A-1", "Acrylic paint");
    group__set_generic_desc(g.v.get(), 1, "", "ignored");
    EXPECT_TRUE(group__lookup_generic_desc(g.v.get(), 1, "a-1", &own, text, sizeof text));
    EXPECT_STREQ("Acrylic paint", text);
    EXPECT_EQ(1, own);
    group__set_generic_desc(g.v.get(), 2, "A-1", "");
    EXPECT_FALSE(group__lookup_generic_desc(g.v.get(), 2, "A-1", &own, text, sizeof text));
    // Without a loaded library its modes find nothing.
    EXPECT_FALSE(group__lookup_generic_desc(g.v.get(), 3, "A-1", &own, text, sizeof text));
    EXPECT_FALSE(group__set_generic_from_library(g.v.get(), "A-1"));
}
