// The symbol chooser's rules: one entry per drawing, sorted by name then
// value; the import into the designer stopped at 20 areas; what each caller
// gets for a choice; and the current group's new symbol.
#include "tests/ui/measure/symbol_fixture.h"
#include "ui/measure/symbol_choices.h"

#include "core/records/view.h"
#include "measure/model/vector_saved_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct chooser : symbol_fixture {
    std::unique_ptr<session_info> session{new session_info()};
    ~chooser() { symbol_choices_clear(session.get()); }
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (int i = 0; i < session->symbol_choice_count; i++) {
            const symbol_choice& c = session->symbol_choices[i];
            out.push_back(std::string(c.symbol.name) + "/" + std::to_string(c.source) + "/" +
                          std::to_string(c.value));
        }
        return out;
    }
    const symbol_choice& entry(const char* name)
    {
        for (int i = 0; i < session->symbol_choice_count; i++)
            if (strcmp(session->symbol_choices[i].symbol.name, name) == 0)
                return session->symbol_choices[i];
        static symbol_choice none{};
        ADD_FAILURE() << "no entry " << name;
        return none;
    }
};

} // namespace

TEST(SymbolChoices, OneEntryPerDrawingSortedByNameThenValue)
{
    chooser c;
    // A stored copy of "Cross, Solid" hides the built-in; an own library copy
    // of "$" hides that built-in; a shared library symbol equal to a stored
    // one is hidden by it.
    symbol_def cross;
    meas_modify__symbol_cross_solid(&cross);
    c.store_symbol(cross, 3);
    c.store_symbol(symbol_fixture::drawing(meas_modify__symbol_check, "bolt"), 4);
    c.library_symbol(symbol_fixture::drawing(meas_modify__symbol_dollar), 1, 0);
    c.library_symbol(symbol_fixture::drawing(meas_modify__symbol_x, "Bolt"), 7, 12);
    c.library_symbol(symbol_fixture::drawing(meas_modify__symbol_check, "bolt"), 2, 12);
    ASSERT_TRUE(symbol_choices_build(c.session.get(), c.v()));
    EXPECT_EQ((std::vector<std::string>{"$/1/0", "Bolt/1/-1", "bolt/0/1", "Caution/0/-1",
                                        "Cross, Solid/0/0", "Do Not Do/0/-1", "Paid/0/-1"}),
              c.listed());
    EXPECT_EQ(4, symbol_choices_find(c.session.get(), cross.checksum));
    EXPECT_EQ(-1, symbol_choices_find(c.session.get(), ""));

    // Without a store the list is emptied, not left as it was.
    c.v()->current_phase = -1;
    EXPECT_FALSE(symbol_choices_build(c.session.get(), c.v()));
    EXPECT_EQ(0, c.session->symbol_choice_count);
}

TEST(SymbolChoices, ImportAddsNewAreasUpToTwenty)
{
    symbol_def design{};
    symbol_def caution;
    meas_modify__symbol_caution(&caution);
    int left_out = -1;
    EXPECT_EQ(caution.area_count, symbol_design_import_areas(&design, &caution, &left_out));
    EXPECT_EQ(0, left_out);
    // Importing the same symbol again adds nothing.
    EXPECT_EQ(0, symbol_design_import_areas(&design, &caution, &left_out));
    EXPECT_EQ(caution.area_count, design.area_count);

    // A design of 18 areas takes two more of a symbol of five; three are
    // left out and the record beyond the areas is untouched.
    struct guarded {
        symbol_def design;
        char after[64];
    } g{};
    memset(g.after, 0x5a, sizeof g.after);
    g.design.area_count = 18;
    for (int i = 0; i < 18; i++) {
        g.design.areas[i].point_count = 3;
        g.design.areas[i].points[0] = geom_point{i, i};
    }
    symbol_def five{};
    five.area_count = 5;
    for (int i = 0; i < 5; i++) {
        five.areas[i].point_count = 3;
        five.areas[i].points[0] = geom_point{-1 - i, 0};
    }
    EXPECT_EQ(2, symbol_design_import_areas(&g.design, &five, &left_out));
    EXPECT_EQ(3, left_out);
    EXPECT_EQ(20, g.design.area_count);
    for (char byte : g.after)
        EXPECT_EQ(0x5a, (unsigned char)byte);
}

TEST(SymbolChoices, EachCallerGetsTheSymbolWhereItNeedsIt)
{
    chooser c;
    c.store_symbol(symbol_fixture::drawing(meas_modify__symbol_check, "Stored"), 8);
    c.library_symbol(symbol_fixture::drawing(meas_modify__symbol_x, "Own"), 3, 0);
    c.library_symbol(symbol_fixture::drawing(meas_modify__symbol_dollar, "Shared"), 6, 40);
    ASSERT_TRUE(symbol_choices_build(c.session.get(), c.v()));
    struct row {
        const char* entry;
        int caller;
        int id;
        int stored_after;   // symbols in the store afterwards
        int library_after;  // symbols in the library afterwards
    } rows[] = {
        {"Stored", SYMBOL_CALLER_ITEM_CREATOR, 8, 1, 2},
        {"Own", SYMBOL_CALLER_LIBRARY_ENTRY, 3, 1, 2},
        {"Own", SYMBOL_CALLER_CREATE_ITEM, 9, 2, 2},      // into the store
        {"Own", SYMBOL_CALLER_ANNOTATION, 9, 2, 2},       // reused by checksum
        {"Paid", SYMBOL_CALLER_ITEM_CREATOR, 10, 3, 2},   // a built-in
        {"Paid", SYMBOL_CALLER_CREATE_ITEM, 10, 3, 2},
        {"Stored", SYMBOL_CALLER_MULTI_EDIT, 4, 3, 3},    // into the own library
        {"Shared", SYMBOL_CALLER_LIBRARY_ENTRY, 5, 3, 4}, // another account's: copied
        {"Caution", SYMBOL_CALLER_MULTI_EDIT, 6, 3, 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.entry) + " for " + std::to_string(r.caller));
        symbol_pick pick;
        ASSERT_TRUE(symbol_choice_make_available(c.v(), r.caller, &c.entry(r.entry), &pick));
        EXPECT_EQ(r.id, pick.id);
        EXPECT_EQ(r.stored_after, c.store()->symbol_count);
        EXPECT_EQ(r.library_after, c.v()->library->symbol_count);
        EXPECT_STREQ(r.entry, pick.name);
        if (r.caller == SYMBOL_CALLER_LIBRARY_ENTRY || r.caller == SYMBOL_CALLER_MULTI_EDIT)
            EXPECT_EQ(r.id, c.v()->library->symbols[pick.value].symbol_id);
        else
            EXPECT_EQ(r.id, c.store()->symbols[pick.value].symbol_id);
    }
}

TEST(SymbolChoices, TheGroupTakesANewSymbolOnlyWhenItChanges)
{
    chooser c;
    view w{};
    w.sheet_id = 7;
    fixture_add_group(c.store(), 3, 7);
    c.store_symbol(symbol_fixture::drawing(meas_modify__symbol_check, "Stored"), 8);
    symbol_pick pick{8, 0, "Stored"};
    // No current group: nothing.
    EXPECT_EQ(GROUP_SYMBOL_UNCHANGED,
              symbol_choice_apply_to_group(c.session.get(), &w, c.v(), &pick));
    c.v()->current_group_index = 0;
    EXPECT_EQ(GROUP_SYMBOL_CHANGED, symbol_choice_apply_to_group(c.session.get(), &w, c.v(), &pick));
    EXPECT_EQ(8, c.store()->groups[0].symbol_id);
    EXPECT_EQ(0, c.store()->groups[0].symbol_index);
    EXPECT_EQ(1, w.regen_needed);
    w.regen_needed = 0;
    // The same symbol again changes nothing and does not regenerate.
    EXPECT_EQ(GROUP_SYMBOL_UNCHANGED,
              symbol_choice_apply_to_group(c.session.get(), &w, c.v(), &pick));
    EXPECT_EQ(0, w.regen_needed);
    // A group that cannot be read stops the chooser's close.
    c.v()->current_group_index = 5;
    EXPECT_EQ(GROUP_SYMBOL_FAILED, symbol_choice_apply_to_group(c.session.get(), &w, c.v(), &pick));
}
