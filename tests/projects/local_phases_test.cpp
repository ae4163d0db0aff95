// The phases of an open local project and their measurement files, and the
// volumes' has-measurements flags.
#include "projects/local_phases.h"

#include "core/records/phase_name.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/local_store.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<phase_name> phases(std::vector<std::pair<const char*, int>> list)
{
    std::vector<phase_name> out;
    for (const auto& item : list) {
        phase_name phase = {};
        util_strncpy(phase.name, item.first, sizeof phase.name);
        phase.old_index = item.second;
        out.push_back(phase);
    }
    return out;
}

} // namespace

// Each row: the project's phase count before, the new list, and what the
// measurement files of phases 0, 1 and 2 of the plan volume hold after
// ("-" for no file).
TEST(LocalPhases, MeasurementFilesFollowTheirPhases)
{
    struct row {
        int old_count;
        std::vector<std::pair<const char*, int>> list;
        int result;
        const char* after[3];
        int count_after;
    };
    const row rows[] = {
        // Without phases, phase 0's file goes to the first later phase that was 0.
        {0, {{"A", -1}, {"B", 0}}, 1, {"-", "zero", "-"}, 2},
        {0, {{"A", 0}, {"B", -1}}, 1, {"zero", "-", "-"}, 2},
        // Swapped; one dropped (a count of 1 is stored as 0); one added.
        {2, {{"Alt 1", 1}, {"Base", 0}}, 1, {"one", "zero", "-"}, 2},
        {2, {{"Base", 0}}, 1, {"zero", "-", "-"}, 0},
        {2, {{"Alt 1", 1}, {"New", -1}, {"Base", 0}}, 1, {"one", "-", "zero"}, 3},
        // A file already in the way of phase 2: nothing moves, the old list stays.
        {2, {{"X", -1}, {"Y", -1}, {"Base", 0}}, 0, {"zero", "one", "stale"}, 2},
    };
    for (const row& r : rows) {
        open_folder p(1);
        session_info* s = p.f.session.get();
        s->project.phase_count = r.old_count;
        kd_test_write_file(p.file("1_plans_00_measurements.txt"), "zero");
        if (r.old_count > 1)
            kd_test_write_file(p.file("1_plans_01_measurements.txt"), "one");
        if (r.result == 0)
            kd_test_write_file(p.file("1_plans_02_measurements.txt"), "stale");
        std::vector<phase_name> list = phases(r.list);
        EXPECT_EQ(r.result, volume_aux__set_local_phases(s, (int)list.size(), list.data()));
        for (int phase = 0; phase < 3; phase++) {
            std::string name = "1_plans_0" + std::to_string(phase) + "_measurements.txt";
            EXPECT_EQ(r.after[phase], p.has(name) ? kd_test_read_file(p.file(name)) : "-")
                << r.list.size() << " phases, phase " << phase;
        }
        EXPECT_EQ(std::string::npos, p.files().find(".existing")) << p.files();
        EXPECT_EQ(r.count_after, s->project.phase_count);
        if (r.result == 1 && r.count_after > 0)
            EXPECT_STREQ(r.list[0].first, s->project.phases[0].name);
        if (r.result == 0)
            EXPECT_STREQ("Base", s->project.phases[0].name);
    }
}

TEST(LocalPhases, ArchivePhaseChangesReachTheFullSave)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    ASSERT_TRUE(p.edit(0, "zero"));
    ASSERT_TRUE(p.edit(1, "one"));
    std::vector<phase_name> swapped = phases({{"Alt 1", 1}, {"Base", 0}});
    ASSERT_EQ(1, volume_aux__set_local_phases(s, 2, swapped.data()));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("one", p.member("1_plans_00_measurements.txt"));
    EXPECT_EQ("zero", p.member("1_plans_01_measurements.txt"));

    // A dropped phase leaves no member behind, not even the archive's old one.
    ASSERT_TRUE(p.reopen());
    std::vector<phase_name> only_second = phases({{"Base", 1}, {"Gone", -1}});
    ASSERT_EQ(1, volume_aux__set_local_phases(s, 2, only_second.data()));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("zero", p.member("1_plans_00_measurements.txt"));
    EXPECT_EQ(std::string::npos, p.members().find("1_plans_01_measurements.txt")) << p.members();
    EXPECT_TRUE(unzip_test(p.archive));
}

TEST(LocalPhases, HasMeasurementsFollowsTheFiles)
{
    open_folder p(1);
    session_info* s = p.f.session.get();
    const char* texts[] = {"kendavor measurements:\n", "x\nannot: 1\n", "x\nmeasurement: 2\n",
                           "x\n measurement: 2\n"};
    const char* flags[] = {"f", "t", "t", "f"};
    for (int i = 0; i < 4; i++) {
        kd_test_write_file(p.file("1_plans_01_measurements.txt"), texts[i]);
        volume_aux__refresh_has_meas(s, 1);
        EXPECT_STREQ(flags[i], s->local_volumes[1].has_meas) << texts[i];
        EXPECT_STREQ("f", s->local_volumes[0].has_meas);
    }
    EXPECT_EQ(0, s->changed); // the folder's project.xml was written at once
}
