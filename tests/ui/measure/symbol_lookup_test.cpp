// Count symbols by name for the annotation stamps: finding prefers the
// built-ins, the id look-up prefers the store, and what is found only
// elsewhere is added to the store once.
#include "tests/ui/measure/symbol_fixture.h"
#include "ui/measure/symbol_lookup.h"

#include <gtest/gtest.h>

TEST(SymbolLookup, FindingPrefersBuiltInsThenTheStoreThenTheLibrary)
{
    symbol_fixture f;
    f.store_symbol(symbol_fixture::drawing(meas_modify__symbol_paid, "Check"), 4);
    f.store_symbol(symbol_fixture::drawing(meas_modify__symbol_caution, "Door"), 5);
    f.library_symbol(symbol_fixture::drawing(meas_modify__symbol_x, "Window"), 2, 0);
    f.library_symbol(symbol_fixture::drawing(meas_modify__symbol_dollar, "door"), 3, 0);
    symbol_def check;
    meas_modify__symbol_check(&check);
    symbol_def found;
    ASSERT_TRUE(symbol_find_by_name(f.v(), "check", &found));
    EXPECT_STREQ(check.checksum, found.checksum); // the built-in, not the stored "Check"
    ASSERT_TRUE(symbol_find_by_name(f.v(), "DOOR", &found));
    EXPECT_EQ(5, found.symbol_id);                // the store before the library
    ASSERT_TRUE(symbol_find_by_name(f.v(), "window", &found));
    EXPECT_EQ(2, found.symbol_id);
    EXPECT_FALSE(symbol_find_by_name(f.v(), "Nothing", &found));
    EXPECT_FALSE(symbol_find_by_name(f.v(), "", &found));
    f.v()->current_phase = -1;
    EXPECT_FALSE(symbol_find_by_name(f.v(), "check", &found));
}

TEST(SymbolLookup, IdsComeFromTheStoreAndWhatIsFoundElsewhereIsStoredOnce)
{
    symbol_fixture f;
    f.store_symbol(symbol_fixture::drawing(meas_modify__symbol_paid, "Check"), 4);
    f.library_symbol(symbol_fixture::drawing(meas_modify__symbol_x, "Window"), 9, 0);
    EXPECT_EQ(4, symbol_id_by_name(f.v(), "check")); // the stored one
    const int count = f.store()->symbol_count;
    const int window = symbol_id_by_name(f.v(), "WINDOW");
    EXPECT_EQ(5, window);                           // the next free id
    EXPECT_EQ(count + 1, f.store()->symbol_count);
    EXPECT_EQ(window, symbol_id_by_name(f.v(), "Window"));
    EXPECT_EQ(count + 1, f.store()->symbol_count);  // found in the store now
    const int dollar = symbol_id_by_name(f.v(), "$");
    EXPECT_EQ(6, dollar);
    EXPECT_EQ(0, symbol_id_by_name(f.v(), "Nothing"));
    f.v()->current_phase = -1;
    EXPECT_EQ(0, symbol_id_by_name(f.v(), "check"));
}
