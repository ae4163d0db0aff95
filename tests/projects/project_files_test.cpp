// Free project paths, unpacking an archive project into a folder (a hostile
// archive writes nothing outside it) and checking a project's documents.
#include "projects/project_files.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

// The calls build on one another in one session: the folder made after the first call is what the
// second must avoid and what the third may reuse, so their order matters.
TEST(ProjectFiles, FreePathsAvoidTakenNames)
{
    fixture_session f;
    std::string local = f.session->local_projects_path;
    char out[1024];
    ASSERT_EQ(1, volume_aux__new_project_path(f.session.get(), nullptr, 0, out, sizeof out, 0, 0,
                                              "Job", ""));
    EXPECT_EQ(local + "proj_job", out);
    kd_test_run("mkdir -p '" + local + "proj_job'");
    // "Job" and "job" both reduce to proj_job. That folder now exists, so the search moves on to
    // the first free suffix and gives proj_job_1.
    ASSERT_EQ(1, volume_aux__new_project_path(f.session.get(), nullptr, 0, out, sizeof out, 0, 0,
                                              "job", ""));
    EXPECT_EQ(local + "proj_job_1", out);
    // A path passed as the second argument does not count as taken, and it is compared without
    // regard to case: PROJ_JOB matches the folder proj_job, which is offered again without a
    // suffix.
    ASSERT_EQ(1, volume_aux__new_project_path(f.session.get(), (local + "PROJ_JOB").c_str(), 0, out,
                                              sizeof out, 0, 0, "job", ""));
    EXPECT_EQ(local + "proj_job", out);
    // The result here is a bare file name with the .zad ending, without folder or proj_ prefix.
    // Letters go to lower case and a run such as ". #" shrinks to one underscore, so "Main St. #4"
    // becomes main_st_4.
    ASSERT_EQ(1, volume_aux__new_project_path(f.session.get(), nullptr, 1, out, sizeof out, 1, 0,
                                              "Main St. #4", ""));
    EXPECT_STREQ("main_st_4.zad", out);
    // An empty name fails, and so does a null last argument even when the name is usable.
    EXPECT_EQ(0, volume_aux__new_project_path(f.session.get(), nullptr, 0, out, sizeof out, 0, 0, "",
                                              ""));
    EXPECT_EQ(0, volume_aux__new_project_path(f.session.get(), nullptr, 0, out, sizeof out, 0, 0, "x",
                                              nullptr));
    // The search itself takes a file-server project's note without a name.
    util_strncpy(f.session->file_server_path, local.c_str(), sizeof f.session->file_server_path);
    f.session->file_server_use_note = 1;
    // The name comes from the first word of the note: leading spaces are skipped, "B-12" becomes
    // b_12 and "east wing" is dropped. The file-server path was set to the local folder, so the
    // result can be compared with local.
    ASSERT_EQ(1, volume_aux__find_project_path(f.session.get(), nullptr, 0, out, sizeof out, 1, 1,
                                               nullptr, "  B-12 east wing"));
    EXPECT_EQ(local + "b_12.zad", out);
}

TEST(ProjectFiles, UnpackingKeepsTheArchiveAsBackupOnlyWhenTheFolderIsWhole)
{
    fixture_session f;
    std::string local = f.session->local_projects_path;
    project_record project = fixture_project("Job");
    std::string archive = local + "proj_job.zad";
    ASSERT_TRUE(fixture_write_archive(archive, fixture_full_members(project, 2)));
    // The archive has to pass the check before unpacking, so that a later failure points at the
    // unpacking and not at the fixture.
    ASSERT_EQ(1, volume_aux__verify_project_files(f.session.get(), archive.c_str(), 1, 0));
    util_strncpy(project.path, archive.c_str(), sizeof project.path);
    project.zipped = 1;
    project.kind = 3;
    ASSERT_EQ(1, volume_aux__unzip_local_project(f.session.get(), &project, nullptr));
    // The record is updated in place: the path now names the folder and zipped drops to 0, so the
    // caller can go on using the same record.
    EXPECT_EQ(local + "proj_job", project.path);
    EXPECT_EQ(0, project.zipped);
    EXPECT_GT(util_file_size((local + "proj_job.backup").c_str()), 0);
    // A negative size means there is no such file. Together with the backup's positive size, this
    // shows the archive was moved aside and not copied.
    EXPECT_LT(util_file_size(archive.c_str()), 0);
    EXPECT_EQ(1, volume_aux__verify_project_files(f.session.get(), project.path, 0, 0));
}

TEST(ProjectFiles, AHostileOrIncompleteArchiveUnpacksNothingAndStays)
{
    struct row {
        const char* name;
        archive_members members;
    } rows[] = {
        {"entries climbing out", {{"../outside.txt", "x"}, {"/tmp/abs_outside.txt", "x"}}},
        {"a sheet missing", {}},
    };
    project_record described = fixture_project("Job");
    // The members that depend on the described project are added after the table is built. The
    // first row gets one regular member behind its two escaping entries, the second a full set for
    // two sheets with its second member taken out.
    rows[0].members.push_back(fixture_full_members(described, 1).back());
    rows[1].members = fixture_full_members(described, 2);
    rows[1].members.erase(rows[1].members.begin() + 1);
    for (row& r : rows) {
        SCOPED_TRACE(r.name);
        fixture_session f;
        // Messages recorded for an earlier row would spoil the count of exactly one box per row.
        bridge_recorder_reset();
        std::string local = f.session->local_projects_path;
        std::string archive = local + "proj_job.zad";
        ASSERT_TRUE(fixture_write_archive(archive, r.members));
        // The listing starts one level above the session's root, so a file left beside the root
        // shows up as well as one inside it. Sorting makes the two listings comparable as plain
        // text.
        std::string before = kd_test_run("cd '" + f.root + "/..' && find . | sort");
        // Each row works on its own copy, because unpacking may change the record it is given.
        project_record project = described;
        util_strncpy(project.path, archive.c_str(), sizeof project.path);
        project.zipped = 1;
        project.kind = 3;
        EXPECT_EQ(0, volume_aux__unzip_local_project(f.session.get(), &project, nullptr));
        EXPECT_EQ(before, kd_test_run("cd '" + f.root + "/..' && find . | sort"));
        EXPECT_EQ(archive, project.path);
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        // A find result of 0 means the message begins with this text; what follows it is left
        // open.
        EXPECT_EQ(0u, bridge_recorder_message_boxes()[0].message.find("Error unzipping local project, "));
    }
}
