// Built-in symbols and the store's symbol operations: checksums, finding
// by checksum, adding with fresh ids, refusals, and the checksum setter.
#include "imaging/symbol_text.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using fill_function = int (*)(symbol_def*);

// Expected results for one fill function. Only the first area's point count is listed, so a
// mistake in a later area passes the table check unless it is tested separately.
struct builtin_case {
    const char* name;
    fill_function fill;
    int areas;
    int first_area_points;
};

const builtin_case builtins[] = {
    {"Cross, Solid", meas_modify__symbol_cross_solid, 1, 12},
    {"Check", meas_modify__symbol_check, 1, 12},
    {"X", meas_modify__symbol_x, 1, 30},
    {"$", meas_modify__symbol_dollar, 1, 37},
    {"Paid", meas_modify__symbol_paid, 4, 14},
    {"Do Not Do", meas_modify__symbol_do_not_do, 3, 20},
    {"Caution", meas_modify__symbol_caution, 3, 15},
};

// Appends directly instead of through meas_modify__add_symbol, so a test can choose the id and the
// store's modified flag stays untouched. The reserve comes first because growing may move the
// array, and the id is set last because the fill functions leave symbol_id at 0.
void add_stored_symbol(vector_saved* store, int id, fill_function fill)
{
    util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity);
    fill(&store->symbols[store->symbol_count]);
    store->symbols[store->symbol_count++].symbol_id = id;
}

} // namespace

TEST(SymbolStore, BuiltInSymbolsAreFilledAndDistinct)
{
    std::vector<std::string> checksums;
    for (const builtin_case& c : builtins) {
        SCOPED_TRACE(c.name);
        symbol_def s;
        // A field that a fill function skipped would keep the pattern, so symbol_id would read
        // 0x5a5a5a5a instead of 0.
        memset(&s, 0x5a, sizeof s); // everything is overwritten
        ASSERT_EQ(1, c.fill(&s));
        EXPECT_STREQ(c.name, s.name);
        EXPECT_EQ(c.areas, s.area_count);
        EXPECT_EQ(c.first_area_points, s.areas[0].point_count);
        EXPECT_EQ(0, s.symbol_id);
        EXPECT_EQ(0, s.source);
        EXPECT_EQ(64u, strlen(s.checksum));
        // Each checksum is compared with all earlier ones, so every pair in the table is covered
        // once.
        for (const std::string& other : checksums)
            EXPECT_NE(other, s.checksum);
        checksums.push_back(s.checksum);
    }
    // The table says nothing about later areas, so one flag and one coordinate are sampled here.
    symbol_def caution;
    meas_modify__symbol_caution(&caution);
    EXPECT_EQ(1, caution.areas[1].w_flag);
    EXPECT_EQ(40, caution.areas[2].points[5].y);
}

TEST(SymbolStore, CrossSolidChecksumMatchesSha256sum)
{
    // The bytes laid out by hand here, hashed by the system's sha256sum.
    std::string bytes("\x01\x00\x00\x00", 4);
    // The name is hashed without terminator or padding, directly after the four-byte area count.
    bytes += "Cross, Solid";
    const int points[] = {-22, -50, 22, -50, 22, -22, 50, -22, 50, 22, 22, 22,
                          22, 50, -22, 50, -22, 22, -50, 22, -50, -22, -22, -22};
    // An area takes 328 bytes: the point count at offset 4 and the points from offset 8, eight
    // bytes per x,y pair. The 12 points here end at byte 104 and the rest stays zero.
    std::string area(328, '\0');
    area[4] = 12;
    for (int i = 0; i < 24; i++) {
        // The unsigned conversion gives negatives their two's complement bytes: -22 becomes
        // 0xffffffea, stored low byte first as ea ff ff ff.
        uint32_t v = (uint32_t)points[i];
        for (int b = 0; b < 4; b++)
            area[8 + i * 4 + b] = (char)((v >> (8 * b)) & 0xff);
    }
    // All 20 area slots are hashed, used or not, so the unused 19 must be zero for the checksum to
    // be reproducible. The total is 4 + 12 + 20 * 328 = 6576 bytes.
    bytes += area + std::string(19 * 328, '\0');
    std::string path = kd_test_make_dir("cross") + "/cross.bin";
    ASSERT_TRUE(kd_test_write_file(path, bytes));
    std::string digest = kd_test_run("sha256sum '" + path + "' | cut -c1-64").substr(0, 64);

    symbol_def s;
    meas_modify__symbol_cross_solid(&s);
    EXPECT_EQ(digest, s.checksum);
    EXPECT_STREQ("4536bdc4e4147c5084f52a7f484542563d96ee20558c2634045dcfd727f06861", s.checksum);
    // A second uninitialised struct must give the same checksum, so no leftover stack bytes may
    // reach the hash.
    symbol_def again;
    meas_modify__symbol_cross_solid(&again);
    EXPECT_STREQ(s.checksum, again.checksum);
    // Moves one x from 50 to 49; the stored checksum only follows once it is computed again.
    again.areas[0].points[3].x = 49;
    symbol__compute_checksum(&again);
    EXPECT_STRNE(s.checksum, again.checksum);
}

TEST(SymbolStore, AddsWithNextIdAndFindsByChecksum)
{
    vector_saved* store = fixture_new_store();
    fixture_vector fv(store);
    add_stored_symbol(store, 1, meas_modify__symbol_cross_solid);
    // The gap in the ids matters: the next id is the highest plus one, 4 + 1 = 5, not the count
    // plus one, which would be 3.
    add_stored_symbol(store, 4, meas_modify__symbol_x);
    symbol_def check;
    meas_modify__symbol_check(&check);
    EXPECT_EQ(0, meas_modify__find_symbol_by_cksum(fv.v, &check));
    EXPECT_EQ(5, meas_modify__add_symbol(fv.v, &check));
    EXPECT_EQ(1, store->modified);
    EXPECT_EQ(3, store->symbol_count);
    // Cleared so that the repeated add can be seen to return the existing id without marking the
    // store changed.
    store->modified = 0;
    EXPECT_EQ(5, meas_modify__add_symbol(fv.v, &check));
    EXPECT_EQ(3, store->symbol_count);
    EXPECT_EQ(0, store->modified);
    EXPECT_EQ(5, meas_modify__find_symbol_by_cksum(fv.v, &check));

    // A symbol without a name is never found, even with a matching checksum.
    symbol_def nameless = check;
    nameless.name[0] = 0;
    EXPECT_EQ(0, meas_modify__find_symbol_by_cksum(fv.v, &nameless));
    vector_saved__free(store);
}

TEST(SymbolStore, RefusesBadSymbolsAndMissingStores)
{
    vector_saved* store = fixture_new_store();
    fixture_vector fv(store);
    symbol_def s;
    meas_modify__symbol_check(&s);
    struct {
        const char* what;
        int area_count;
        bool empty_name;
        bool unterminated;
    } cases[] = {
        {"no areas", 0, false, false},
        {"21 areas", 21, false, false},
        {"empty name", 1, true, false},
        {"name without terminator", 1, false, true},
    };
    // Every case starts from a fresh copy of a valid symbol, so just one defect can cause the
    // refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        symbol_def bad = s;
        bad.area_count = c.area_count;
        if (c.empty_name)
            bad.name[0] = 0;
        if (c.unterminated)
            memset(bad.name, 'n', sizeof bad.name);
        EXPECT_EQ(0, meas_modify__add_symbol(fv.v, &bad));
    }
    EXPECT_EQ(0, store->symbol_count);
    EXPECT_EQ(1, meas_modify__add_symbol(fv.v, &s)); // first symbol: id 1
    // The symbol is already stored under id 1, so a 0 from here on comes from the missing current
    // store, not from the symbol.
    fv.v->current_phase = -1;
    EXPECT_EQ(0, meas_modify__add_symbol(fv.v, &s));
    EXPECT_EQ(0, meas_modify__find_symbol_by_cksum(fv.v, &s));
    EXPECT_EQ(0, meas_modify__add_symbol(nullptr, &s));

    // No volume is loaded while the first phase has no store, whatever the
    // current phase says.
    vector_saved* second = fixture_new_store();
    vector_saved* phases[2] = {nullptr, second};
    fv.v->phase_stores = phases;
    fv.v->current_phase = 1;
    EXPECT_EQ(0, meas_modify__add_symbol(fv.v, &s));
    EXPECT_EQ(0, second->symbol_count);
    std::string text(64, 'a');
    util_array_reserve(1, &second->symbols, &second->symbol_capacity);
    // Index 0 is now in range for phase 1, so the refusal below can only come from the empty first
    // phase.
    second->symbol_count = 1;
    EXPECT_EQ(0, meas_modify__set_symbol_cksum(fv.v, 1, 0, text.c_str()));
    EXPECT_STREQ("", second->symbols[0].checksum);
    // The local array goes out of scope before fv does, so the pointer to it must not stay behind.
    fv.v->phase_stores = fv.stores;
    vector_saved__free(second);
    vector_saved__free(store);
}

TEST(SymbolStore, SetChecksumLeavesStoreUnmodified)
{
    vector_saved* store = fixture_new_store();
    fixture_vector fv(store);
    add_stored_symbol(store, 1, meas_modify__symbol_paid);
    std::string text(64, 'a');
    EXPECT_EQ(1, meas_modify__set_symbol_cksum(fv.v, 0, 0, text.c_str()));
    EXPECT_EQ(text, store->symbols[0].checksum);
    EXPECT_EQ(0, store->modified);
    // With one symbol stored, index 1 is just past the end and -1 just below the start.
    EXPECT_EQ(0, meas_modify__set_symbol_cksum(fv.v, 0, 1, text.c_str()));
    EXPECT_EQ(0, meas_modify__set_symbol_cksum(fv.v, 0, -1, text.c_str()));
    vector_saved__free(store);
}
