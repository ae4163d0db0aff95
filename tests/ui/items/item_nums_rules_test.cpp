// Generating item numbers without the window: the typed prefix and number,
// the next free number over the library and every phase, the candidates,
// the check of their formulas and the numbering of one store.
#include "tests/ui/items/summary_test_state.h"

#include "ui/items/item_nums_rules.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The session's item database holding shown entries with these numbers.
void library_with(summary_state* t, const std::vector<const char*>& numbers)
{
    // The database stays open for the test, which has to close it with item_db__close. A failed
    // ASSERT in this helper returns from the helper only, and the calling test carries on.
    ASSERT_TRUE(item_db__open(&t->s->item_db));
    // One entry is reused for all inserts: the id and number change each time, and fields not set
    // here stay zero.
    measure_item entry{};
    int id = 1;
    for (const char* number : numbers) {
        entry.entry_id = id++;
        util_strncpy(entry.item_num, number, sizeof entry.item_num);
        util_strncpy(entry.description, "Entry", sizeof entry.description);
        util_strncpy(entry.units, "Each", sizeof entry.units);
        ASSERT_TRUE(library_db__insert_entry(&t->s->item_db, &entry));
    }
}

// Sets the number the search starts from. gen_item_nums__next_free writes next_number back, so a
// test that needs a known start calls this before each search.
void set_generator(summary_state* t, const char* prefix, int number)
{
    util_strncpy(t->s->item_num_gen.prefix, prefix, sizeof t->s->item_num_gen.prefix);
    t->s->item_num_gen.next_number = number;
}

} // namespace

// The text is cut to five characters first and then has to consist of plain ASCII letters, or the
// prefix is empty. "ABCDE9" loses its digit in the cut and passes, while "AB1" still contains one
// and is refused. Letter case is kept.
TEST(GenerateItemNums, TypedPrefix)
{
    struct {
        const char* typed;
        const char* prefix;
    } cases[] = {
        {"AB", "AB"},      {"AB1", ""},  {"abcdef", "abcde"}, {"", ""},
        {"ab cd", ""},     {"\xc3\xa9t\xc3\xa9", ""}, {"ABCDE9", "ABCDE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The buffer starts with other text, so the cases expecting "" prove that a refused prefix
        // clears it.
        char prefix[24] = "old";
        gen_item_nums__prefix(c.typed, prefix, sizeof prefix);
        EXPECT_STREQ(c.prefix, prefix);
    }
}

// Reads the leading number and ignores what follows, so "12x" is 12, while "x12" has no leading
// number and gives 0. Values beyond the int range stop at its ends instead of wrapping.
TEST(GenerateItemNums, TypedNumber)
{
    struct {
        const char* typed;
        int number;
    } cases[] = {
        {"0", 0},  {"", 0},         {"-3", -3},           {"12x", 12}, {"x12", 0},
        {"007", 7}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.number, gen_item_nums__number(c.typed));
    }
}

// From 100 the search passes AB100 and then AB101, which the library holds as "ab101", and stops
// at AB102. From 103 it meets the second phase's item and moves to AB104. An empty prefix or a
// number below 1 finds nothing and leaves next_number as it was.
TEST(GenerateItemNums, NextFreeNumberSkipsLibraryAndEveryPhase)
{
    summary_state t(2, 1);
    library_with(&t, {"AB100", "ab101"});
    t.item(1, t.group(1, 1), "AB103", "", "1");  // in use in the second phase only
    struct {
        const char* prefix;
        int number;
        bool found;
        const char* next;
        int number_after;
    } cases[] = {
        {"AB", 100, true, "AB102", 102}, {"AB", 102, true, "AB102", 102},
        {"AB", 103, true, "AB104", 104}, {"AB", 0, false, "", 0},
        {"AB", -3, false, "", -3},       {"", 5, false, "", 5},
        {"Q", INT_MAX, true, "Q2147483647", INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + std::to_string(c.number));
        set_generator(&t, c.prefix, c.number);
        EXPECT_EQ(c.found, gen_item_nums__next_free(t.s.get(), t.v.get(), 2));
        EXPECT_STREQ(c.next, t.s->item_num_gen.result);
        EXPECT_EQ(c.number_after, t.s->item_num_gen.next_number);
    }
    // The last number of the int range in use: nothing is free, and the
    // number never wraps round.
    t.item(0, t.group(0, 1), "Q2147483647", "", "1");
    // The table above found this same number free; the item just added is what takes it.
    set_generator(&t, "Q", INT_MAX);
    EXPECT_FALSE(gen_item_nums__next_free(t.s.get(), t.v.get(), 2));
    EXPECT_STREQ("", t.s->item_num_gen.result);
    EXPECT_EQ(INT_MAX, t.s->item_num_gen.next_number);
    item_db__close(&t.s->item_db);
}

TEST(GenerateItemNums, CandidatesAreTheDistinctDescriptionsWithoutNumber)
{
    summary_state t(2, 1);
    int g = t.group(0, 1);
    t.item(0, g, "", "Door frame", "1");
    t.item(0, g, "D-1", "Hinge", "1");       // numbered: not a candidate
    t.item(0, g, "", "DOOR FRAME", "1");     // the same, letter case aside
    t.item(1, t.group(1, 1), "", "Hinge", "1");
    std::vector<std::string> descriptions;
    ASSERT_TRUE(gen_item_nums__candidates(t.v.get(), 2, &descriptions));
    // "Hinge" is listed because of the second phase's item without a number, although the first
    // phase has a numbered one. Of two spellings the one met first is kept.
    EXPECT_EQ((std::vector<std::string>{"Door frame", "Hinge"}), descriptions);
    // Only the first phase's store when the project names no phases.
    ASSERT_TRUE(gen_item_nums__candidates(t.v.get(), 0, &descriptions));
    // The vector still held two entries from the call before, so each call replaces the contents
    // instead of adding to them.
    EXPECT_EQ((std::vector<std::string>{"Door frame"}), descriptions);
}

// The check gives 1 when the items sharing a description also share their formula and 0 when they
// differ. Units are compared with letter case, descriptions without, and the quantity is not part
// of the formula.
TEST(GenerateItemNums, OneDescriptionMustBeOneFormula)
{
    struct {
        const char* name;
        // Each change touches the second item alone, so a result of 0 can come only from that one
        // field.
        void (*change)(measure_item*);
        int result;
    } cases[] = {
        {"identical", [](measure_item*) {}, 1},
        {"another multiplier", [](measure_item* i) { i->mult_1 = 2; }, 0},
        {"another labour unit", [](measure_item* i) { i->labor_unit = 0.5; }, 0},
        {"another divisor variable", [](measure_item* i) { strcpy(i->divisor_var_1, "?H?"); }, 0},
        {"raw units differ in case", [](measure_item* i) { strcpy(i->raw_units, "FT"); }, 0},
        {"another quantity only", [](measure_item* i) { strcpy(i->quantity, "99"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        summary_state t(2, 1);
        measure_item& first = t.item(0, t.group(0, 1), "", "Base", "1");
        util_strncpy(first.raw_units, "ft", sizeof first.raw_units);
        // This item lies in the other phase's store and is spelled differently, so the check has
        // to compare across phases and ignore the case of descriptions.
        measure_item& second = t.item(1, t.group(1, 1), "", "BASE", "1");
        util_strncpy(second.raw_units, "ft", sizeof second.raw_units);
        c.change(&second);
        std::string conflict;
        EXPECT_EQ(c.result, gen_item_nums__check(t.v.get(), 2, {"base"}, &conflict));
        // The conflict is reported in the caller's spelling, "base", and not as either item has
        // it. It stays empty when the formulas agree.
        EXPECT_EQ(c.result ? "" : "base", conflict);
    }
}

// One store, three descriptions, the third carried by three identical
// items: the first candidate of each description gets the next number.
TEST(GenerateItemNums, NumberingGivesEachDescriptionItsOwnNumber)
{
    summary_state t(1, 1);
    // The library is open but has no entries, so the store's own AB8 is the only number in the
    // way.
    library_with(&t, {});
    int g = t.group(0, 1);
    t.item(0, g, "", "Alpha", "1");
    t.item(0, g, "", "Beta", "1");
    for (int i = 0; i < 3; i++)
        t.item(0, g, "", "Gamma", "1");
    t.item(0, g, "AB8", "Numbered already", "1");
    set_generator(&t, "AB", 7);
    int numbered = 0;
    gen_item_nums__run(t.s.get(), t.f.get(), t.v.get(), 1, {"Alpha", "Beta", "gamma"}, nullptr,
                       &numbered);
    // Counts the items that received a number, one per description, and not the five that had none
    // before.
    EXPECT_EQ(3, numbered);
    const vector_saved* store = t.stores[0];
    std::vector<std::string> numbers;
    for (int m = 0; m < store->item_count; m++)
        numbers.push_back(store->items[m].item_num);
    // Starting at 7, Alpha takes AB7. AB8 is in use, so Beta takes AB9, and the first Gamma takes
    // AB10, found through "gamma" in another case. The other two Gamma items stay without a
    // number.
    EXPECT_EQ((std::vector<std::string>{"AB7", "AB9", "AB10", "", "", "AB8"}), numbers);
    // The generator is left one past the last number given out, ready for the next run.
    EXPECT_EQ(11, t.s->item_num_gen.next_number);
    EXPECT_TRUE(store->modified);
    item_db__close(&t.s->item_db);
}
