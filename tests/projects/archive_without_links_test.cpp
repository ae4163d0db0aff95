// Archive projects on a file system without hard links (exFAT, as on USB
// sticks): the first change copies A to A.editing instead of renaming it,
// so a kill or a full disk at any write leaves a project that is listed and
// opens whole; and a project left only as A.editing (by a session that
// renamed it) is listed and opened again.
#include "projects/local_store.h"

#include "core/util_file.h"
#include "projects/project_list_local.h"
#include "projects/project_open.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/exfat_folder.h"
#include "tests/support/test_env.h"
#include "tests/support/write_faults.h"

#include <gtest/gtest.h>

namespace {

// The names of the local projects the list shows.
std::string listed(session_info* session)
{
    free(session->project_list);
    session->project_list = nullptr;
    session->project_count = 0;
    int capacity = 0;
    EXPECT_EQ(1, volume_zad__get_projects(session, &capacity, 0, nullptr));
    std::string names;
    for (int i = 0; i < session->project_count; i++)
        names += std::string(session->project_list[i].name) + " ";
    return names;
}

} // namespace

TEST(ArchiveWithoutLinks, AKillOrAFullDiskAtAnyWriteLeavesTheProjectListedAndWhole)
{
    exfat_folder stick;
    if (stick.path.empty())
        GTEST_SKIP() << stick.why_not;
    for (write_fault fault : {write_fault::kill, write_fault::full_disk}) {
        int step = 0;
        for (;; step++) {
            SCOPED_TRACE(std::string(fault == write_fault::kill ? "killed" : "full disk") + " at write " +
                         std::to_string(step));
            std::string folder = stick.path + "/round";
            kd_test_run("rm -rf '" + folder + "' && mkdir '" + folder + "'");
            open_archive p(2, "", folder);
            write_fault_run run = kd_run_with_write_fault(
                [&] {
                    if (!p.edit(1, "kendavor measurements:\nfirst change\n"))
                        return 2;
                    return volume_aux__save_local_project(p.f.session.get(), 0, nullptr);
                },
                fault, step);
            if (!run.supported)
                GTEST_SKIP() << "system calls cannot be traced here";
            p.stale_lock();
            EXPECT_EQ("Job ", listed(p.f.session.get()));
            ASSERT_TRUE(p.reopen());
            EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
            EXPECT_EQ("sheet image 1", p.member("1_plans_0002.jpg"));
            if (!run.reached)
                break;
        }
        EXPECT_GT(step, 5) << "the first change makes several writes";
    }
}

// What a session that renamed A to A.editing left when it died before its
// partial save: A.editing alone. The list and the open put it back.
TEST(ArchiveWithoutLinks, AProjectLeftOnlyAsItsEditingCopyIsListedAndOpens)
{
    open_archive p(2);
    std::string editing = p.folder + "proj_job.editing";
    ASSERT_EQ(1, util_rename_new(editing.c_str(), p.archive.c_str()));
    p.stale_lock();
    EXPECT_EQ("Job ", listed(p.f.session.get()));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));

    // The open alone does it too; a live lock (a session between the two
    // steps of its first change) keeps the list from touching it.
    ASSERT_EQ(1, util_rename_new(editing.c_str(), p.archive.c_str()));
    kd_test_write_file(p.folder + "proj_job.lock", "");
    EXPECT_EQ("", listed(p.f.session.get()));
    EXPECT_TRUE(p.exists(".editing"));
    p.stale_lock();
    ASSERT_TRUE(p.reopen());
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
    EXPECT_FALSE(p.exists(".editing"));
}
