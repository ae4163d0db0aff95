// Old local project folders: which folders are old projects, their
// descriptions, the created marker, the listing, volume and sheet lists
// with hostile names, and the renamed measurement files of phase 0.
#include "projects/legacy_project.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The date carries leading zeros and there is no ProjectStatus line. DescriptionEntries depends on
// both: the date must come back as "1/2/2003" and the status as the default "New".
const char* const valid_info = "Project=Town Hall\nBid_Date=01/02/2003\nNote=North wing\n";

// Makes the folder `name` in `base` holding `info` as its description.
std::string old_folder(const std::string& base, const std::string& name, const std::string& info)
{
    // `base` must already end in a slash, since the name is joined straight onto it. The folder
    // may exist already: `mkdir -p` accepts that, and only the description is overwritten, so
    // other files in it stay.
    std::string folder = base + name + "/";
    kd_test_run("mkdir -p '" + folder + "'");
    kd_test_write_file(folder + "project_information.txt", info);
    return folder;
}

struct LegacyProject : ::testing::Test {
    std::string base;
    project_record record;
    void SetUp() override
    {
        base = kd_test_make_dir("oldprojects") + "/";
        memset(&record, 0, sizeof record);
    }
    // Writes the folder and then reads it back through the code under test. The record is cleared
    // before each read, so a value left by an earlier case cannot satisfy a later expectation.
    bool read(const std::string& name, const std::string& info = valid_info)
    {
        old_folder(base, name, info);
        memset(&record, 0, sizeof record);
        return legacy__read_project_info(wxString::FromUTF8(base), wxString::FromUTF8(name),
                                         &record);
    }
};

TEST_F(LegacyProject, FolderNames)
{
    // The id is the number the folder name starts with. The two long names sit on either side of
    // the length limit: "7" with 49 letters is 50 characters and is taken, with 50 letters it is
    // 51 and is refused. A leading space or a minus sign does not spoil the number, but
    // 99999999999, which does not fit a 32-bit int, makes the folder no old project.
    struct name_case {
        std::string name;
        int project_id; // 0: not an old project
    } cases[] = {
        {"12", 0},
        {"_123", 0},
        {"0_x", 0},
        {"proj_x", 0},
        {"7" + std::string(49, 'a'), 7},
        {"7" + std::string(50, 'a'), 0},
        {" 42_job", 42},
        {"12ab_x", 12},
        {"1234", 1234},
        {"99999999999_x", 0},
        {"-7_job", -7},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected id of 0 doubles as "the read must fail", so no row can ask for a project
        // whose id really is 0.
        EXPECT_EQ(c.project_id != 0, read(c.name));
        if (c.project_id) {
            EXPECT_EQ(c.project_id, record.project_id);
            EXPECT_EQ(project_kind_old_local, record.kind);
            EXPECT_EQ(-1, record.user_id);
            // The path keeps the folder name exactly as it is on disk, even the leading space of "
            // 42_job", and ends in a slash.
            EXPECT_EQ(base + c.name + "/", record.path);
        }
    }
}

TEST_F(LegacyProject, DescriptionEntries)
{
    // One bad entry fails the whole read instead of being cut to fit. A date may have 10
    // characters, as 10/20/2003 does, and 11 are refused. Only one leading zero is taken from a
    // part of the date, so 1/007/2003 becomes 1/07/2003 and not 1/7/2003.
    struct info_case {
        const char* name;
        std::string info;
        bool ok;
        const char* bid_date;
        const char* status;
    } cases[] = {
        {"date with leading zeros", valid_info, true, "1/2/2003", "New"},
        {"date without", "Project=P\nBid_Date=10/20/2003\nProjectStatus=Bidding\n", true, "10/20/2003", "Bidding"},
        {"date with a run of zeros", "Project=P\nBid_Date=1/007/2003\n", true, "1/07/2003", "New"},
        {"date of 11 characters", "Project=P\nBid_Date=10/20/20031\n", false, "", ""},
        {"no project name", "Note=x\n", false, "", ""},
        {"project name of 151 characters", "Project=" + std::string(151, 'p') + "\n", false, "", ""},
        {"note of 81 characters", "Project=P\nNote=" + std::string(81, 'n') + "\n", false, "", ""},
        {"status of 31 characters", "Project=P\nProjectStatus=" + std::string(31, 's') + "\n", false, "", ""},
        {"no description file", "", false, "", ""},
    };
    for (const info_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ok, read("100", c.info));
        if (c.ok) {
            EXPECT_STREQ(c.bid_date, record.bid_date);
            EXPECT_STREQ(c.status, record.proj_status);
        }
    }
    // The old program's code page: the name arrives as UTF-8.
    ASSERT_TRUE(read("101", "Project=B\xe9ton\n"));
    // The single byte E9 must become the two bytes C3 A9. Both escapes end at the "t", which is no
    // hex digit, so the literals hold the bytes intended.
    EXPECT_STREQ("B\xc3\xa9ton", record.name);
}

TEST_F(LegacyProject, CreatedMarkerDatedToTheOldestFile)
{
    std::string folder = old_folder(base, "200", valid_info);
    kd_test_write_file(folder + "plans_info.txt", "Image_Count=0\n");
    // The times are set after both files are written, because writing would date them anew. The
    // sheet list is made the older of the two, so the expected date cannot have come from the
    // description file.
    util_set_file_mtime((folder + "plans_info.txt").c_str(), 1000000000);
    util_set_file_mtime((folder + "project_information.txt").c_str(), 1100000000);
    ASSERT_TRUE(legacy__read_project_info(wxString::FromUTF8(base), "200", &record));
    EXPECT_EQ(1000000000u, record.created);
    EXPECT_EQ("1", kd_test_read_file(folder + "created"));
    // A second record, zeroed, is read now that the marker exists. The date must come from the
    // disk again, and the newly made marker must not change it.
    project_record again;
    memset(&again, 0, sizeof again);
    ASSERT_TRUE(legacy__read_project_info(wxString::FromUTF8(base), "200", &again));
    EXPECT_EQ(1000000000u, again.created);
}

TEST_F(LegacyProject, ListingAddsOldProjectsOnly)
{
    fixture_session f;
    session_info* s = f.session.get();
    std::string local = s->local_projects_path;
    old_folder(local, "300_a", valid_info);
    old_folder(local, "301_b", valid_info);
    // This folder has a good description but no leading number, while 302 has a number but no
    // project name. Each must be left out for its own reason.
    old_folder(local, "proj_current", valid_info);
    old_folder(local, "302_no_name", "Note=x\n");
    s->project_list_sort = 4;
    // Room for one record is too little for the two projects found, so the listing has to grow the
    // array and report the new capacity.
    int capacity = 1;
    s->project_list = (project_record*)calloc(1, sizeof(project_record));
    klocal_get_projects(s, &capacity);
    ASSERT_EQ(2, s->project_count);
    EXPECT_GT(capacity, s->project_count) << "a free record is kept ready";
    int ids = 0;
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(project_kind_old_local, s->project_list[i].kind);
        EXPECT_EQ(4u, s->project_list[i].sort_mode);
        ids += s->project_list[i].project_id;
    }
    // The sum 300 + 301 checks both ids without depending on the order in which they were listed.
    EXPECT_EQ(601, ids);
}

TEST_F(LegacyProject, VolumeListEntries)
{
    std::string folder = base + "400/";
    int count = -1;
    volume_record* volumes = nullptr;
    // The folder does not exist yet. The read must fail and leave the count at the -1 it was
    // given.
    EXPECT_FALSE(legacy__read_volume_list(nullptr, &count, &volumes, folder.c_str())) << "no folder";
    EXPECT_EQ(-1, count);
    old_folder(base, "400",
               "Project=P\nVolume_Count=5\n[Volume_List]\n1_File_Name=" + std::string(41, 'f') +
                   "\n2_File_Name=plans\n2_Volume_Name=Plans\n2_Source_URL=http://x/\n"
                   "3_PDF_File_Name=spec.pdf\n3_PDF_Page_Count=12\n3_Volume_Name=Specs\n"
                   "4_File_Name=../x\n5_PDF_File_Name=../../.ssh/id_rsa\n");
    // Volume 2 gets its sheet count and creator from this list, found through its file name
    // "plans". The PDF volume has its page count in the description itself.
    kd_test_write_file(folder + "plans_info.txt", "Image_Count=3\nCreated_By=9\n");
    ASSERT_TRUE(legacy__read_volume_list(nullptr, &count, &volumes, folder.c_str()));
    // Unusable entries keep their place, so entry n is at index n - 1 and the count stays 5. An id
    // of 0 marks such an entry: the first has a name of 41 characters, the last two have names
    // with a path.
    ASSERT_EQ(5, count);
    EXPECT_EQ(0, volumes[0].volume_id);
    EXPECT_STREQ("", volumes[0].name);
    EXPECT_EQ(2, volumes[1].volume_id);
    EXPECT_STREQ("plans", volumes[1].file_base);
    EXPECT_STREQ("Plans", volumes[1].name);
    EXPECT_EQ(3, volumes[1].sheet_count);
    EXPECT_EQ(9, volumes[1].created_by);
    EXPECT_EQ(1, volumes[1].valid);
    EXPECT_EQ(3, volumes[2].volume_id);
    EXPECT_EQ(1, volumes[2].spec);
    EXPECT_STREQ("spec.pdf", volumes[2].file_base);
    EXPECT_EQ(12, volumes[2].page_count);
    EXPECT_EQ(0, volumes[3].volume_id) << "a name with a path is unusable";
    EXPECT_EQ(0, volumes[4].volume_id) << "a document name with a path is unusable";
    EXPECT_STREQ("", volumes[4].file_base);
    free(volumes);

    // A negative count, and one too large for an int, read as an empty list and succeed, whereas
    // 100001 is refused. In none of these cases is an array handed out.
    struct count_case {
        const char* info;
        bool ok;
        int count;
    } counts[] = {{"Volume_Count=-3\n", true, 0}, {"Volume_Count=100001\n", false, 0},
                  {"Volume_Count=99999999999\n", true, 0}};
    for (const count_case& c : counts) {
        SCOPED_TRACE(c.info);
        kd_test_write_file(folder + "project_information.txt", c.info);
        volumes = nullptr;
        count = 0;
        EXPECT_EQ(c.ok, legacy__read_volume_list(nullptr, &count, &volumes, folder.c_str()));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(nullptr, volumes);
    }
}

TEST_F(LegacyProject, SheetListEntries)
{
    std::string folder = old_folder(base, "500", "Project=P\n");
    std::string list = folder + "plans_info.txt";
    // Sheet 2 has an id but no file name, so it keeps its id and ends the reading. Sheet 3 is well
    // formed yet stays zeroed, while the count remains 3.
    kd_test_write_file(list, "Image_Count=3\n[Image_List]\n1_Sheet_ID=12\n1_File_Name=a.tif\n"
                             "1_Rotation=1\n2_Sheet_ID=5\n3_Sheet_ID=6\n3_File_Name=c.tif\n");
    sheet_record* sheets = nullptr;
    int count = 0, highest = -1;
    ASSERT_TRUE(legacy__read_sheet_list(folder.c_str(), "plans", &highest, &sheets, &count));
    ASSERT_EQ(3, count);
    EXPECT_EQ(12, sheets[0].sheet_id);
    EXPECT_STREQ("a.tif", sheets[0].file_name);
    EXPECT_STREQ("Page 1", sheets[0].description);
    EXPECT_EQ(1, sheets[0].rotation);
    EXPECT_EQ(5, sheets[1].sheet_id);
    EXPECT_STREQ("", sheets[1].file_name);
    EXPECT_EQ(0, sheets[2].sheet_id) << "reading stopped at the first sheet without a file";
    // The highest id is taken over the sheets read, here 12 and 5, and not from the last one. The
    // caller may pass null for it, as the next read does.
    EXPECT_EQ(12, highest);
    free(sheets);

    // A sheet without an id takes its position, saved into the list; hostile
    // and over-long names leave their sheet unusable.
    kd_test_write_file(list, "Image_Count=4\n[Image_List]\n1_File_Name=a.tif\n"
                             "2_Sheet_ID=7\n2_File_Name=../../evil.tif\n"
                             "3_Sheet_ID=8\n3_File_Name=" + std::string(41, 'n') + "\n"
                             "4_Sheet_ID=9\n4_File_Name=d.tif\n4_URL=" + std::string(2048, 'u') + "\n");
    ASSERT_TRUE(legacy__read_sheet_list(folder.c_str(), "plans", nullptr, &sheets, &count));
    EXPECT_EQ(1, sheets[0].sheet_id);
    EXPECT_EQ(0, sheets[1].sheet_id);
    EXPECT_STREQ("", sheets[1].file_name);
    EXPECT_EQ(0, sheets[2].sheet_id);
    EXPECT_EQ(0, sheets[3].sheet_id);
    EXPECT_STREQ("", sheets[3].file_name);
    free(sheets);
    // The position given as an id must be in the file too, so that the sheet has the same id at
    // the next read. The section heading has to survive that rewrite.
    EXPECT_NE(std::string::npos, kd_test_read_file(list).find("1_Sheet_ID=1")) << kd_test_read_file(list);
    EXPECT_NE(std::string::npos, kd_test_read_file(list).find("[Image_List]"));

    // A missing list is an empty one, not a failure. A count of 50,001 is refused but still
    // reported, while a base with a path is refused with the count untouched. "../500/plans" leads
    // back to the list that does exist, so it is the name that is refused and not a missing file.
    struct list_case {
        const char* name;
        std::string text;
        const char* base;
        bool ok;
        int count;
    } cases[] = {
        {"no list file", "", "none", true, 0},
        {"negative count", "Image_Count=-2\n", "plans", true, 0},
        {"count 50,001", "Image_Count=50001\n", "plans", false, 50001},
        {"file base with a path", "Image_Count=1\n", "../500/plans", false, -1},
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.name);
        kd_test_write_file(list, c.text);
        // The pointer still holds the array freed above, so it is reset before each case and must
        // stay null.
        sheets = nullptr;
        count = -1;
        EXPECT_EQ(c.ok, legacy__read_sheet_list(folder.c_str(), c.base, nullptr, &sheets, &count));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(nullptr, sheets);
    }
}

TEST_F(LegacyProject, MeasurementPathsOfPhaseZeroAreRenamed)
{
    std::string folder = old_folder(base, "600", "Project=P\n");
    kd_test_write_file(folder + "plans_measurements.txt", "old");
    kd_test_write_file(folder + "plans_measurements.txt.back", "older");
    char* path = get_local_measurments_path(nullptr, folder.c_str(), 1, "plans");
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(folder + "plans_01_measurements.txt", path);
    free(path);
    EXPECT_EQ("old", kd_test_read_file(folder + "plans_measurements.txt")) << "phase 1 renames nothing";
    // The folder is passed without its closing slash this time, and the returned path must still
    // have one. Asking for phase 0 is what renames the old file and its .back copy. The caller
    // frees the path.
    path = get_local_measurments_path(nullptr, (base + "600").c_str(), 0, "plans");
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(folder + "plans_00_measurements.txt", path);
    free(path);
    EXPECT_EQ("old", kd_test_read_file(folder + "plans_00_measurements.txt"));
    EXPECT_EQ("older", kd_test_read_file(folder + "plans_00_measurements.txt.back"));
    // A negative size means there is no file under the old name any more.
    EXPECT_LT(util_file_size((folder + "plans_measurements.txt").c_str()), 0);

    EXPECT_EQ(nullptr, get_local_measurments_path(nullptr, "", 0, "plans"));
    EXPECT_EQ(nullptr, get_local_measurments_path(nullptr, folder.c_str(), 0, ""));
    EXPECT_EQ(nullptr, get_local_measurments_path(nullptr, folder.c_str(), 0, "../plans"));
    // A rename that cannot be made gives no path.
    kd_test_write_file(folder + "walls_measurements.txt", "old");
    // The .back entry is made a directory and its new name a directory that is not empty. A rename
    // cannot replace a directory with something in it, which is why "full" is there: an empty one
    // could be replaced. The failure of the .back rename alone must be enough to give null.
    kd_test_run("mkdir -p '" + folder + "walls_measurements.txt.back' '" + folder +
                "walls_00_measurements.txt.back/full' ");
    EXPECT_EQ(nullptr, get_local_measurments_path(nullptr, folder.c_str(), 0, "walls"));
}

} // namespace
