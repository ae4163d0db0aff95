// Documents added one call at a time to an archive project: each call's
// members are appended to A.newfiles in place, giving the bytes a rewrite
// of the whole batch gives, and a writer killed or out of disk at any of
// its writes leaves A.newfiles whole with or without the new member.
#include "projects/newfiles_batch.h"

#include "core/records/new_document_entry.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/add_documents.h"
#include "projects/local_store.h"
#include "projects/project_housekeeping.h"
#include "projects/project_open.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/write_faults.h"

#include <gtest/gtest.h>
#include <wx/zipstrm.h>

namespace {

// A JPEG sheet in the server cache as the import leaves it: noise, so its
// members have the size of the image.
new_document_entry sheet_entry(session_info* s, const char* cached_name, int sheet_id, int pixels = 120)
{
    std::string path = std::string(s->server_cache_path) + cached_name;
    std::string size = std::to_string(pixels) + "x" + std::to_string(pixels);
    kd_test_run("convert -size " + size + " xc:gray -seed " + std::to_string(sheet_id) +
                " +noise Random -density 100 -units PixelsPerInch 'jpeg:" + path + "'");
    new_document_entry entry = {};
    util_strncpy(entry.cached_name, cached_name, sizeof entry.cached_name);
    snprintf(entry.description, sizeof entry.description, "A-%d", sheet_id);
    entry.sheet_id = sheet_id;
    return entry;
}

std::string listing(const std::string& archive)
{
    return kd_test_run("unzip -Z1 '" + archive + "' 2>/dev/null | tr '\\n' ' '");
}

struct fixed_clock {
    fixed_clock() { fixture_clock_set(1700000000); }
    ~fixed_clock() { fixture_clock_clear(); }
};

} // namespace

// Sheets of several sizes, a specification PDF smaller than the directory
// it joins (written beside and renamed) and a replaced sheet, each added by
// its own call: A.newfiles ends as the archive the toolkit's writer makes
// when it copies the old batch and adds the new member every time.
TEST(NewFilesBatch, EachAdditionAppendsTheBytesOfAWholeRewrite)
{
    fixed_clock clock;
    open_archive p(1);
    session_info* s = p.f.session.get();
    std::string newfiles = p.folder + "proj_job.newfiles";
    std::vector<std::string> sources;
    for (int i = 0; i < 4; i++) {
        std::string name = "add_" + std::to_string(i) + ".jpg";
        new_document_entry entry = sheet_entry(s, name.c_str(), 10 + i, 40 + 60 * i);
        sources.push_back(std::string(s->server_cache_path) + name);
        ASSERT_EQ(1, volume_zad__add_files(s, 1, &entry, 1)) << name;
        EXPECT_TRUE(unzip_test(newfiles)) << name;
    }
    std::string pdf = p.f.root + "/tiny.pdf";
    kd_test_write_file(pdf, "%PDF-1.4 tiny");
    new_document_entry spec = {};
    util_strncpy(spec.path, pdf.c_str(), sizeof spec.path);
    util_strncpy(spec.name, "Tiny", sizeof spec.name);
    spec.page_count = 1;
    ASSERT_EQ(1, volume_zad__add_files(s, -1, &spec, 1));
    sources.push_back(pdf);
    std::string photo = p.f.root + "/photo.jpg";
    kd_test_run("convert -size 90x70 xc:gray -seed 7 +noise Random 'jpeg:" + photo + "'");
    ASSERT_EQ(1, volume_zad__replace_sheet_file(s, 1, 0, photo.c_str()));
    sources.push_back(photo);
    EXPECT_TRUE(unzip_test(newfiles));
    EXPECT_FALSE(p.exists(".newfiles_tmp"));

    // The same members put in by the toolkit's writer, the whole batch
    // copied again for each, in a second project.
    std::vector<std::string> names;
    {
        std::string text = listing(newfiles);
        for (size_t at = 0, blank; (blank = text.find(' ', at)) != std::string::npos; at = blank + 1)
            names.push_back(text.substr(at, blank - at));
    }
    ASSERT_EQ(sources.size(), names.size());
    open_archive q(1);
    session_info* t = q.f.session.get();
    for (size_t i = 0; i < names.size(); i++) {
        std::vector<std::string> held;
        wxZipOutputStream* zip = volume_zad__open_newfiles(t, &held);
        ASSERT_NE(nullptr, zip);
        ASSERT_EQ(1, zip_add_file_member(zip, sources[i].c_str(), names[i].c_str(), util_clock_now()));
        ASSERT_EQ(1, volume_zad__commit_newfiles(t, &zip, nullptr));
    }
    std::string ours = kd_test_read_file(newfiles);
    EXPECT_EQ(kd_test_read_file(q.folder + "proj_job.newfiles"), ours);
    EXPECT_GT(ours.size(), 10000u);

    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
}

// A.newfiles in another form (here an archive comment) is rewritten whole
// by the toolkit's writer, and the next addition appends again.
TEST(NewFilesBatch, ANewFilesArchiveInAnotherFormIsRewrittenThenAppendedTo)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    std::string newfiles = p.folder + "proj_job.newfiles";
    new_document_entry first = sheet_entry(s, "a.jpg", 10);
    ASSERT_EQ(1, volume_zad__add_files(s, 1, &first, 1));
    kd_test_run("echo 'a comment' | zip -q -z '" + newfiles + "'");
    ASSERT_NE(std::string::npos, kd_test_read_file(newfiles).find("a comment"));
    for (const char* name : {"b.jpg", "c.jpg"}) {
        new_document_entry entry = sheet_entry(s, name, name[0]);
        ASSERT_EQ(1, volume_zad__add_files(s, 1, &entry, 1)) << name;
        EXPECT_TRUE(unzip_test(newfiles)) << name;
    }
    EXPECT_EQ(std::string::npos, kd_test_read_file(newfiles).find("a comment"));
    EXPECT_EQ("1_plans_0002.jpg 1_plans_0003.jpg 1_plans_0004.jpg ", listing(newfiles));
}

// The addition stopped at each of its writes in turn, by a kill or a full
// disk: A.newfiles reads whole every time, with the old member alone or
// with the new one too, and the project takes the sheet again and saves.
TEST(NewFilesBatch, AnAdditionStoppedAtAnyWriteLeavesNewFilesWhole)
{
    for (write_fault fault : {write_fault::kill, write_fault::full_disk}) {
        int step = 0;
        for (;; step++) {
            SCOPED_TRACE(std::string(fault == write_fault::kill ? "killed" : "full disk") + " at write " +
                         std::to_string(step));
            open_archive p(1);
            session_info* s = p.f.session.get();
            std::string newfiles = p.folder + "proj_job.newfiles";
            new_document_entry first = sheet_entry(s, "a.jpg", 10, 200);
            ASSERT_EQ(1, volume_zad__add_files(s, 1, &first, 1));
            new_document_entry second = sheet_entry(s, "b.jpg", 11, 300);
            write_fault_run run =
                kd_run_with_write_fault([&] { return volume_zad__add_files(s, 1, &second, 1); }, fault, step);
            if (!run.supported)
                GTEST_SKIP() << "system calls cannot be traced here";
            EXPECT_TRUE(unzip_test(newfiles));
            std::string held = listing(newfiles);
            if (run.exited && run.exit_code == 1)
                EXPECT_EQ("1_plans_0002.jpg 1_plans_0003.jpg ", held);
            else
                EXPECT_TRUE(held == "1_plans_0002.jpg " || held == "1_plans_0002.jpg 1_plans_0003.jpg ") << held;
            ASSERT_EQ(1, volume_zad__add_files(s, 1, &second, 1));
            EXPECT_TRUE(unzip_test(newfiles));
            ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
            EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
            if (!run.reached)
                break;
        }
        EXPECT_GT(step, 5) << "an addition makes several writes";
    }
}

// A power cut in the last writes of an addition leaves A.newfiles without
// its end record, the directory cut partway or whole: the next open closes
// it again, and every sheet the periodic save took from it is in the
// rebuilt archive.
TEST(NewFilesBatch, APowerCutInAnAdditionsDirectoryLosesNoSavedSheet)
{
    struct {
        const char* what;
        long long from_end; // bytes of the finished A.newfiles the cut leaves out
    } cuts[] = {
        {"inside the new directory entry", 22 + 30},
        {"before the end record", 22},
        {"inside the end record", 9},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        open_archive p(1);
        session_info* s = p.f.session.get();
        std::string newfiles = p.folder + "proj_job.newfiles";
        for (int sheet : {10, 11}) {
            new_document_entry entry = sheet_entry(s, ("s" + std::to_string(sheet) + ".jpg").c_str(), sheet, 150);
            ASSERT_EQ(1, volume_zad__add_files(s, 1, &entry, 1));
        }
        ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
        new_document_entry late = sheet_entry(s, "late.jpg", 12, 150);
        ASSERT_EQ(1, volume_zad__add_files(s, 1, &late, 1));
        const std::string finished = kd_test_read_file(newfiles);
        kd_test_write_file(newfiles, finished.substr(0, finished.size() - (size_t)c.from_end));
        ASSERT_FALSE(unzip_test(newfiles));

        p.stale_lock();
        ASSERT_TRUE(p.reopen());
        EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
        const std::string members = p.members();
        EXPECT_NE(std::string::npos, members.find("1_plans_0002.jpg")) << members;
        EXPECT_NE(std::string::npos, members.find("1_plans_0003.jpg")) << members;
    }
}
