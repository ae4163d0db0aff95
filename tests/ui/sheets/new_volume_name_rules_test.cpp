// The New Volume Name rules without the window: the action table, the
// cleaned name, clashes, and the recent names offered (30 days, byte
// order, bad dates left out).
#include "ui/sheets/new_volume_name_rules.h"

#include "core/util_string.h"
#include "volume/volume_tweak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NewVolumeNameRules, ActionTable)
{
    // The last three flags exclude one another: items 0 to 2 set new_volume, 3 and 4 same_volume,
    // 5 to 7 existing. The move flag is set only for 0 and 5, both times together with
    // measurements.
    struct {
        int item;
        bool move, measurements, new_volume, same_volume, existing;
    } rows[] = {
        {0, true, true, true, false, false},   {1, false, true, true, false, false},
        {2, false, false, true, false, false}, {3, false, true, false, true, false},
        {4, false, false, false, true, false}, {5, true, true, false, false, true},
        {6, false, true, false, false, true},  {7, false, false, false, false, true},
    };
    for (auto& r : rows) {
        const new_volume_action a = new_volume_name__action(r.item);
        EXPECT_EQ(r.move, a.move) << r.item;
        EXPECT_EQ(r.measurements, a.measurements) << r.item;
        EXPECT_EQ(r.new_volume, a.new_volume) << r.item;
        EXPECT_EQ(r.same_volume, a.same_volume) << r.item;
        EXPECT_EQ(r.existing, a.existing) << r.item;
    }
}

TEST(NewVolumeNameRules, NamesAreOneTrimmedLineOfAtMost300Bytes)
{
    // A line break would start a new entry of recent_volumes.txt.
    EXPECT_EQ("Plans 2026-01-01 Forged", new_volume_name__clean("  Plans\n2026-01-01\rForged \t"));
    EXPECT_EQ("", new_volume_name__clean(" \n\t "));
    EXPECT_EQ(300u, new_volume_name__clean(std::string(400, 'v')).size());
    // Whole names are compared without regard to case, so "plans" meets "PLANS", while "Plans 2"
    // is a different name.
    EXPECT_TRUE(new_volume_name__clashes("plans", {"Civil", "PLANS"}));
    EXPECT_FALSE(new_volume_name__clashes("Plans 2", {"Civil", "PLANS"}));
}

TEST(NewVolumeNameRules, RecentNamesOfTheLast30DaysInByteOrder)
{
    // Every date but the two bad ones is counted back from today by this same function, so the
    // test does not depend on the day it runs.
    const std::string cutoff = recent_volume_cutoff(30);
    std::vector<recent_volume_entry> entries(6);
    auto set = [&](int k, const char* name, const std::string& date) {
        util_strncpy(entries[k].name, name, sizeof entries[k].name);
        util_strncpy(entries[k].date, date.c_str(), sizeof entries[k].date);
    };
    set(0, "zoning", recent_volume_cutoff(29));
    set(1, "Old Set", recent_volume_cutoff(31));
    set(2, "Architectural", recent_volume_cutoff(0));
    set(3, "Bad Date", "2026-13-45");
    set(4, "No Date", "");
    set(5, "Architectural", cutoff);  // exactly 30 days: still offered
    // Byte order puts capitals before small letters, so "Architectural" comes ahead of "zoning".
    // Both entries of that name stay, as duplicates are not merged, and "Old Set", one day past
    // the cutoff, drops out.
    EXPECT_EQ((std::vector<std::string>{"Architectural", "Architectural", "zoning"}),
              recent_volume_names(entries.data(), (int)entries.size(), cutoff));
    EXPECT_TRUE(recent_volume_names(nullptr, 0, cutoff).empty());
}
