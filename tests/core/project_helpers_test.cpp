// The Item Summary checks, the phase title, volume entries that open a
// document, and folders made for a file.
#include "core/records/session_info.h"
#include "core/project_titles.h"
#include "measure/model/summary_checks.h"
#include "core/util_folder.h"
#include "core/records/vector.h"
#include "tests/measure/model/store_fixture.h"
#include "tests/support/test_env.h"
#include "core/records/summary_row.h"
#include "core/records/volume_records.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds one summary row from zeroed memory, so fields not named here are zero. The quantity is
// text, as the checks have to read forms such as "0.00", while the labor unit is a number. The
// copies are bounded by the size of the field they fill.
summary_row item_row(int item_index, const char* number, const char* description,
                     const char* quantity, double labor_unit)
{
    summary_row row = {};
    row.item_index = item_index;
    util_strncpy(row.item_num, number, sizeof row.item_num);
    util_strncpy(row.description, description, sizeof row.description);
    util_strncpy(row.quantity, quantity, sizeof row.quantity);
    row.labor_unit = labor_unit;
    return row;
}

} // namespace

TEST(SummaryChecks, CountItemRowsAndStopAtAnItemThatCannotBeRead)
{
    vector_saved* store = vector_saved__new(1);
    fixture_add_group(store, 1, 1);
    // Three items in the store let the rows below refer to item indexes 0, 1 and 2.
    for (int id = 1; id <= 3; id++)
        fixture_add_item(store, id, 1, "Area", 1, "");
    vector_saved* stores[1] = {store};
    vector vec = {};
    vec.phase_stores = stores;

    std::unique_ptr<session_info> session(new session_info());
    session->phase_count = 1;
    summary_row rows[] = {
        item_row(0, "", "Wall", "0.00", 0),
        item_row(-1, "", "", "0", 0),        // a group without items is never counted
        item_row(1, "A-1", "", "12.5", 0.25),
        item_row(2, "A-2", "Floor", "0.000", 0),
    };
    session->summary_rows = rows;
    session->summary_row_count = 4;

    // Row 0 lacks a number and row 2 a description, one each. Rows 0 and 3 have a labor unit of
    // zero, and their quantities "0.00" and "0.000" both count as zero, so the last two checks
    // give 2. Row 1 would match all four checks but is skipped for its index of -1.
    EXPECT_EQ(1, util_count_items_no_number(session.get(), &vec));
    EXPECT_EQ(1, util_count_items_no_description(session.get(), &vec));
    EXPECT_EQ(2, util_count_items_no_prod_rate(session.get(), &vec));
    EXPECT_EQ(2, util_count_items_zero_quantity(session.get(), &vec));

    // The unreadable item sits in the last row, after row 0 has already matched. The result is
    // still 0 and not the partial count of 1.
    rows[3].item_index = 7; // no such item in the store
    EXPECT_EQ(0, util_count_items_no_number(session.get(), &vec));
    EXPECT_EQ(0, util_count_items_no_prod_rate(session.get(), &vec));

    // The rows are a local array that goes away before the session does, so the session must not
    // keep the pointer.
    session->summary_rows = nullptr;
    vector_saved__free(store);
}

// A title appears once there is more than one phase: with a count of 1 it is empty although the
// second name is filled in. The last argument switches "Editing" to "Viewing". In basic mode the
// title for 1 says "Viewing" even with that argument at 0, and -1 gives an empty title.
TEST(ProjectTitles, PhaseTitle)
{
    std::unique_ptr<session_info> session(new session_info());
    vector vec = {};
    vec.current_phase = 1;
    util_strncpy(session->phases[0].name, "Bid", sizeof session->phases[0].name);
    util_strncpy(session->phases[1].name, "Change Order 1", sizeof session->phases[1].name);

    session->phase_count = 1;
    EXPECT_STREQ("", util_window_title(session.get(), &vec, 0, 0));
    session->phase_count = 2;
    EXPECT_STREQ("Editing: Change Order 1", util_window_title(session.get(), &vec, 0, 0));
    EXPECT_STREQ("Viewing: Change Order 1", util_window_title(session.get(), &vec, 0, 1));
    vec.basic_mode = 1;
    EXPECT_STREQ("Viewing: Change Order 1", util_window_title(session.get(), &vec, 1, 0));
    EXPECT_STREQ("", util_window_title(session.get(), &vec, -1, 0));
}

// Entry 0 can open without a local copy. Entry 1 has a copy but also sheets, which rules it out,
// entry 2 is no spec, and index 3 lies one past the end of the table.
TEST(ProjectTitles, VolumeEntriesThatOpenADocument)
{
    std::unique_ptr<session_info> session(new session_info());
    std::unique_ptr<frame_info> frame(new frame_info());
    volume_record volumes[3] = {};
    volumes[0].spec = 1;                                  // spec, no local copy
    volumes[1].spec = 1;
    util_strncpy(volumes[1].doc_path, "/tmp/spec.pdf", sizeof volumes[1].doc_path);
    volumes[1].sheet_count = 4;                              // spec with sheets and a copy
    volumes[2].spec = 0;

    // A server project reads the frame's volume table.
    session->project_kind = 1;
    frame->tmp_volumes = volumes;
    frame->tmp_volume_ct = 3;
    EXPECT_TRUE(util_volume_can_open(session.get(), frame.get(), 0));
    EXPECT_FALSE(util_volume_can_open(session.get(), frame.get(), 1));
    EXPECT_FALSE(util_volume_can_open(session.get(), frame.get(), 2));
    EXPECT_FALSE(util_volume_can_open(session.get(), frame.get(), 3));
    // The same entry 0 that opened for kind 1 is refused for kind 3.
    session->project_kind = 3;
    EXPECT_FALSE(util_volume_can_open(session.get(), frame.get(), 0));

    // A project opened from a link reads its own volume list.
    volumes[1].sheet_count = 0;
    session->kdv_loaded = 1;
    session->kdv_volumes = volumes;
    session->kdv_volume_count = 3;
    // The frame may be null here, since the list comes from the session. Entry 1 opens while its
    // sheet count is 0 and is refused again at 4, so it is the sheets and not the local copy that
    // decide.
    EXPECT_TRUE(util_volume_can_open(session.get(), nullptr, 1));
    volumes[1].sheet_count = 4;
    EXPECT_FALSE(util_volume_can_open(session.get(), nullptr, 1));
    EXPECT_TRUE(util_volume_can_open(session.get(), nullptr, 0));

    // Both owners outlive the local array, so their pointers to it are cleared before they are
    // destroyed.
    frame->tmp_volumes = nullptr;
    session->kdv_volumes = nullptr;
}

// Both missing levels, a and b, are made in one call. The last part of the path is taken as the
// file name and is not created.
TEST(Folders, MakesTheFoldersOfAFile)
{
    std::string base = kd_test_make_dir("mkdir_for_file");
    util_mkdir_for_file((base + "/a/b/c.txt").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(base + "/a/b"));
    EXPECT_FALSE(std::filesystem::exists(base + "/a/b/c.txt"));
}
