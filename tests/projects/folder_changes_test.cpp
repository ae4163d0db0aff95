// Deleting and reordering the sheet files of a project folder, cut short by
// a kill or a full disk at every write point: the project opens afterwards
// either as it was or as changed, each sheet showing its own image.
#include "projects/folder_changes.h"

#include "core/util_file.h"
#include "core/util_sha.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"
#include "projects/project_open.h"
#include "tests/imaging/file_size_limit.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_env.h"
#include "tests/support/write_faults.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// The sheets of the plan volume as the project opens (with its lock, so
// recorded changes are finished or dropped first): each description with
// the content of the file its entry names.
std::string opened_sheets(const std::string& folder)
{
    fixture_age(folder + "/project.lock", -600);
    opened_volumes list;
    if (!volume_zad__open_project(nullptr, &list.count, &list.capacity, &list.volumes, 1,
                                  folder.c_str(), 0, 3))
        return "does not open";
    std::string text;
    for (int i = 0; i < list.count; i++)
        for (int j = 0; !list.volumes[i].spec && j < list.volumes[i].sheet_count; j++) {
            const sheet_record& sheet = list.volumes[i].sheets[j];
            text += std::string(sheet.description) + "=" +
                    kd_test_read_file(folder + "/" + sheet.file_name) + " ";
        }
    return text;
}

std::string opened_sheets(const open_folder& p)
{
    return opened_sheets(p.path);
}

// A sheet whose file is missing from the folder.
const std::string NO_FILE = "(no file)";

const char* const AS_IT_WAS = "A-101=sheet image 1 A-102=sheet image 2 A-103=sheet image 3 ";

struct folder_edit {
    const char* name;
    int (*run)(session_info*);
    const char* changed;
};

const folder_edit edits[] = {
    {"delete the middle sheet",
     [](session_info* s) { return volume_aux__delete_local_sheets(s, 1, 1, 1); },
     "A-101=sheet image 1 A-103=sheet image 3 "},
    {"move the middle sheet first",
     [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 1, 1, 1, 1); },
     "A-102=sheet image 2 A-101=sheet image 1 A-103=sheet image 3 "},
};

} // namespace

TEST(FolderChanges, AKillOrAFullDiskAtEveryWritePointLeavesTheProjectWhole)
{
    for (write_fault fault : {write_fault::kill, write_fault::full_disk}) {
        for (const folder_edit& edit : edits) {
            int step = 0;
            for (;; step++) {
                SCOPED_TRACE(std::string(edit.name) + (fault == write_fault::kill ? ", killed" : ", full disk") +
                             " at write " + std::to_string(step));
                open_folder p(3);
                session_info* s = p.f.session.get();
                write_fault_run run =
                    kd_run_with_write_fault([&] { return edit.run(s); }, fault, step);
                if (!run.supported)
                    GTEST_SKIP() << "system calls cannot be traced here";
                std::string opened = opened_sheets(p);
                if (run.exited && run.exit_code == 1)
                    EXPECT_EQ(edit.changed, opened) << "the change was reported done";
                else
                    EXPECT_TRUE(opened == AS_IT_WAS || opened == edit.changed) << opened;
                EXPECT_FALSE(p.has(FOLDER_CHANGES_FILE));
                if (!run.reached)
                    break;
            }
            EXPECT_GT(step, 5) << "the edit makes several writes";
        }
    }
}

// The disk fills after the change was recorded: project.xml cannot follow,
// so nothing is renamed and the open session keeps the names the files
// have; once there is room again its save writes a project.xml that names
// each sheet's own file.
TEST(FolderChanges, AChangeStoppedByAFullDiskKeepsTheSessionTrueToTheFiles)
{
    open_folder p(3);
    session_info* s = p.f.session.get();
    {
        file_size_limit full(200); // the record fits, project.xml does not
        EXPECT_EQ(0, volume_aux__delete_local_sheets(s, 1, 1, 1));
    }
    EXPECT_EQ(1, s->changed);
    EXPECT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    EXPECT_EQ("A-101=sheet image 1 A-103=sheet image 3 ", opened_sheets(p));
}

// On a real disk that fills up (a tmpfs with a chosen number of pages
// left): the change fails or succeeds as a whole, and once space is freed
// the session's next save and the next open show each sheet's own image.
TEST(FolderChanges, OnADiskThatIsFullTheProjectStaysWhole)
{
    small_disk disk(1 << 20);
    if (disk.path.empty())
        GTEST_SKIP() << disk.why_not;
    for (const folder_edit& edit : edits) {
        for (int pages = 0; pages <= 4; pages++) {
            SCOPED_TRACE(std::string(edit.name) + " with " + std::to_string(pages) + " pages free");
            kd_test_run("rm -rf '" + disk.path + "/round'; mkdir '" + disk.path + "/round'");
            open_folder p(3, disk.path + "/round");
            session_info* s = p.f.session.get();
            ASSERT_TRUE(disk.fill_to(pages * 4096LL));
            int done = edit.run(s);
            disk.empty_filler();
            if (pages == 0)
                EXPECT_EQ(0, done) << "the disk was full";
            if (done)
                EXPECT_EQ(edit.changed, opened_sheets(p));
            // The session goes on: its names are those of the files.
            EXPECT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
            EXPECT_EQ(edit.changed, opened_sheets(p));
        }
    }
}

// A record whose project.xml was never written (the old order wrote it
// first) is dropped: replaying it against the old project.xml would show
// one sheet's drawing on another and lose the last sheet's file.
TEST(FolderChanges, ARecordOfAProjectXmlNeverWrittenIsDropped)
{
    open_folder p(3);
    kd_test_write_file(p.file(FOLDER_CHANGES_FILE),
                       "stage 1\nbelongs\t0123456789012345678901234567890123456789\n"
                       "delete\t1_plans_0002.jpg\nrename\t1_plans_0003.jpg\t1_plans_0002.jpg\n");
    EXPECT_EQ(AS_IT_WAS, opened_sheets(p));
    EXPECT_FALSE(p.has(FOLDER_CHANGES_FILE));
}

// Renumbering moves only one file of each cycle of names aside and the
// others straight on, one after another: a kill at any of those steps must
// still leave a project whose next open shows each sheet its own image,
// for cycles longer than a swap, several cycles, and a chain that ends in
// a deleted sheet's name.
TEST(FolderChanges, CyclesAndChainsOfRenamesSurviveAKillAtEveryWritePoint)
{
    struct reorder {
        const char* name;
        int (*run)(session_info*);
        std::vector<int> order; // the sheets (1..6) in their new order
    } edits[] = {
        {"the second sheet three places down (one cycle of four)",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 3, 1, 1); }, {1, 3, 4, 5, 2, 6}},
        {"the first two sheets two places down (two cycles of two)",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 2, 0, 1); }, {3, 4, 1, 2, 5, 6}},
        {"the second sheet deleted (a chain of four)",
         [](session_info* s) { return volume_aux__delete_local_sheets(s, 1, 1, 1); }, {1, 3, 4, 5, 6}},
    };
    auto shown = [](const std::vector<int>& order) {
        std::string text;
        for (int sheet : order)
            text += "A-" + std::to_string(100 + sheet) + "=sheet image " + std::to_string(sheet) + " ";
        return text;
    };
    const std::string as_it_was = shown({1, 2, 3, 4, 5, 6});
    for (const reorder& edit : edits) {
        const std::string changed = shown(edit.order);
        int step = 0;
        for (;; step++) {
            SCOPED_TRACE(std::string(edit.name) + ", killed at write " + std::to_string(step));
            open_folder p(6);
            session_info* s = p.f.session.get();
            write_fault_run run = kd_run_with_write_fault([&] { return edit.run(s); }, write_fault::kill, step);
            if (!run.supported)
                GTEST_SKIP() << "system calls cannot be traced here";
            const std::string opened = opened_sheets(p);
            if (run.exited && run.exit_code == 1)
                EXPECT_EQ(changed, opened) << "the change was reported done";
            else
                EXPECT_TRUE(opened == as_it_was || opened == changed) << opened;
            EXPECT_FALSE(p.has(FOLDER_CHANGES_FILE));
            EXPECT_EQ(std::string::npos, p.files().find("weird")) << p.files();
            if (!run.reached)
                break;
        }
        EXPECT_GT(step, 5) << "the edit makes several writes";
    }
}

// Cycles whose files differ in size are turned by exchanging names, which
// leaves no name free to tell how far a cycle got: the sizes in the record
// tell it, also in a copy of the folder (new inodes, same bytes) and on a
// file system that cannot exchange names, where each exchange goes through
// an aside name; a disk that fills at any write leaves the project whole too. Empty files are alike, so a cycle may hold several; a
// cycle with two files of one size is moved round by plain renames in the
// same change. A name without its file (a damaged project) breaks its cycle
// into a chain: the other sheets still get their own files.
TEST(FolderChanges, ExchangedCyclesSurviveAKillOrAFullDiskAtEveryWritePointAlsoInACopy)
{
    struct reorder {
        const char* name;
        int (*run)(session_info*);
        std::vector<int> order;          // the sheets (1..6) in their new order
        std::vector<std::string> images; // the sheets' files
    } edits[] = {
        {"one cycle of four",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 3, 1, 1); },
         {1, 3, 4, 5, 2, 6}, {"a", "bb", "ccc", "dddd", "eeeee", "ffffff"}},
        {"one cycle of five with two empty files",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 1, 4, 5, 5); },
         {1, 6, 2, 3, 4, 5}, {"a", "", "ccc", "", "eeeee", "ffffff"}},
        {"an exchanged and a plain cycle of two",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 2, 0, 1); },
         {3, 4, 1, 2, 5, 6}, {"a", "bb", "ccc", "BB", "eeeee", "ffffff"}},
        {"one cycle of four broken by a sheet without its file",
         [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 3, 1, 1); },
         {1, 3, 4, 5, 2, 6}, {"a", "bb", NO_FILE, "dddd", "eeeee", "ffffff"}},
    };
    for (const reorder& edit : edits) {
        auto shown = [&edit](const std::vector<int>& order) {
            std::string text;
            for (int sheet : order) {
                const std::string& image = edit.images[(size_t)sheet - 1];
                text += "A-" + std::to_string(100 + sheet) + "=" + (image == NO_FILE ? "" : image) + " ";
            }
            return text;
        };
        const std::string as_it_was = shown({1, 2, 3, 4, 5, 6});
        const std::string changed = shown(edit.order);
        const std::pair<write_fault, bool> runs[] = {
            {write_fault::kill, false}, {write_fault::kill, true}, {write_fault::full_disk, false}};
        for (const auto& [fault, refuse_exchanges] : runs) {
            int step = 0;
            for (;; step++) {
                SCOPED_TRACE(std::string(edit.name) + (refuse_exchanges ? ", no exchanges" : "") +
                             (fault == write_fault::kill ? ", killed" : ", full disk") + " at write " +
                             std::to_string(step));
                open_folder p(6);
                for (int i = 0; i < 6; i++)
                    if (edit.images[(size_t)i] == NO_FILE)
                        util_unlink(p.file(fixture_sheet_name(i)).c_str());
                    else
                        kd_test_write_file(p.file(fixture_sheet_name(i)), edit.images[(size_t)i]);
                session_info* s = p.f.session.get();
                write_fault_run run =
                    kd_run_with_write_fault([&] { return edit.run(s); }, fault, step, refuse_exchanges);
                if (!run.supported)
                    GTEST_SKIP() << "system calls cannot be traced here";
                const std::string copy = p.path + "_copy";
                kd_test_run("rm -rf '" + copy + "'; cp -r '" + p.path + "' '" + copy + "'");
                for (const std::string& folder : {p.path, copy}) {
                    SCOPED_TRACE(folder);
                    const std::string opened = opened_sheets(folder);
                    if (run.exited && run.exit_code == 1)
                        EXPECT_EQ(changed, opened) << "the change was reported done";
                    else
                        EXPECT_TRUE(opened == as_it_was || opened == changed) << opened;
                    EXPECT_FALSE(util_file_size((folder + "/" + FOLDER_CHANGES_FILE).c_str()) >= 0);
                    EXPECT_EQ(std::string::npos, kd_test_run("ls '" + folder + "'").find("weird"));
                }
                if (!run.reached)
                    break;
            }
            EXPECT_GT(step, 5) << "the edit makes several writes";
        }
    }
}

// An exchanged cycle that cannot be finished (a file gone by hand) leaves
// its record marked past its first stage, so that a project.xml written
// before the folder is mended does not get the record dropped: once the
// file is back, the next open finishes the cycle.
TEST(FolderChanges, AnExchangedCycleThatCannotFinishIsFinishedOnceTheFolderIsMended)
{
    open_folder p(3);
    kd_test_write_file(p.file("1_plans_0001.jpg"), "a");
    kd_test_write_file(p.file("1_plans_0002.jpg"), "bb");
    char owner[41] = "";
    ASSERT_GT(util_sha1_file_hex(p.file("project.xml").c_str(), owner), 0);
    kd_test_write_file(p.file(FOLDER_CHANGES_FILE),
                       std::string("stage 5\nbelongs\t") + owner +
                           "\nrename\t1_plans_0001.jpg\t1_plans_0002.jpg\t1\n"
                           "rename\t1_plans_0002.jpg\t1_plans_0001.jpg\t2\n");
    ASSERT_EQ(1, util_unlink(p.file("1_plans_0002.jpg").c_str()));
    EXPECT_EQ("A-101=a A-102= A-103=sheet image 3 ", opened_sheets(p));
    EXPECT_EQ("stage 6", kd_test_read_file(p.file(FOLDER_CHANGES_FILE)).substr(0, 7));

    kd_test_write_file(p.file("1_plans_0002.jpg"), "bb");
    kd_test_write_file(p.file("project.xml"), kd_test_read_file(p.file("project.xml")) + "\n");
    EXPECT_EQ("A-101=bb A-102=a A-103=sheet image 3 ", opened_sheets(p));
    EXPECT_FALSE(p.has(FOLDER_CHANGES_FILE));
}
