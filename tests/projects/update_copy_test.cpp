// The file-server update copy written when a file-server archive project
// is closed: the changed volumes only, beside the earlier copy.
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/add_documents.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "volume/zad_store.h"

#include <gtest/gtest.h>

namespace {

std::string update_members(const open_archive& p)
{
    return kd_test_run("unzip -Z1 '" + p.folder + "updates/proj_job.zad' | tr '\\n' ' '");
}

void as_file_server(open_archive& p)
{
    session_info* s = p.f.session.get();
    s->project.kind = 4;
    s->file_server_updates = 1;
    util_strncpy(s->file_server_path, p.folder.c_str(), sizeof s->file_server_path);
}

} // namespace

TEST(UpdateCopy, HoldsTheChangedVolumesOnly)
{
    open_archive p(2);
    session_info* s = p.f.session.get();
    as_file_server(p);
    // Only measurements changed: every plan volume is as it was, yet a
    // project with a specification volume always gets a copy (without
    // documents).
    ASSERT_TRUE(p.edit(0, "kendavor measurements:\nmeasurement: 1\n"));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("project.xml ", update_members(p));
    std::string xml = kd_test_run("unzip -p '" + p.folder + "updates/proj_job.zad' project.xml");
    EXPECT_EQ(std::string::npos, xml.find("1_plans"));
    EXPECT_TRUE(unzip_test(p.folder + "updates/proj_job.zad"));

    // Sheets reordered next session: their volume goes into the copy.
    p.stale_lock();
    ASSERT_TRUE(p.reopen());
    as_file_server(p);
    ASSERT_EQ(1, volume_aux__sort_local_sheets(s, 1, 1, 1, 1, 1));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg project.xml ", update_members(p));
    EXPECT_EQ("sheet image 0", kd_test_run("unzip -p '" + p.folder + "updates/proj_job.zad' 1_plans_0002.jpg"));
    EXPECT_EQ("", kd_test_run("ls '" + p.folder + "updates' | grep -v '^proj_job.zad$'"));
}

TEST(UpdateCopy, NotWrittenWithoutTheOptionOrAFolder)
{
    for (int option = 0; option < 2; option++) {
        open_archive p(1);
        session_info* s = p.f.session.get();
        as_file_server(p);
        s->file_server_updates = (uint8_t)option;
        if (option)
            s->file_server_path[0] = 0;
        ASSERT_TRUE(p.edit(0, "kendavor measurements:\n"));
        ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
        EXPECT_LT(util_file_size((p.folder + "updates").c_str()), 0);
    }
}
