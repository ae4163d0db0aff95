// Adding documents to an open local project: PDFs as specification volumes
// and images as sheets, with the member names they get, the new-files
// archive of an archive project, and a failure that leaves nothing behind
// and is told once.
#include "projects/add_documents.h"

#include "core/records/new_document_entry.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"
#include "projects/project_open.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

new_document_entry pdf_entry(const std::string& path, const char* name)
{
    new_document_entry entry = {};
    util_strncpy(entry.path, path.c_str(), sizeof entry.path);
    util_strncpy(entry.name, name, sizeof entry.name);
    entry.page_count = 2;
    return entry;
}

// A 200 x 100 JPEG of 100 DPI in the server cache, as the import leaves it.
new_document_entry image_entry(session_info* s, const char* cached_name, int sheet_id)
{
    std::string path = std::string(s->server_cache_path) + cached_name;
    kd_test_run("convert -size 200x100 xc:white -density 100 -units PixelsPerInch 'jpeg:" + path + "'");
    new_document_entry entry = {};
    util_strncpy(entry.cached_name, cached_name, sizeof entry.cached_name);
    snprintf(entry.description, sizeof entry.description, "A-%d", sheet_id);
    entry.sheet_id = sheet_id;
    entry.remove_after = 1;
    return entry;
}

// The messages shown since the last look, which forgets them.
std::vector<std::string> told()
{
    std::vector<std::string> texts;
    for (const recorded_message_box& box : bridge_recorder_message_boxes())
        texts.push_back(box.message);
    bridge_recorder_reset();
    return texts;
}

const std::vector<std::string> NOT_ADDED = {
    "Error adding documents to the project. Nothing was added."};

std::string newfiles_members(const open_archive& p)
{
    std::string path = p.folder + "proj_job.newfiles";
    return kd_test_run("unzip -Z1 '" + path + "' | tr '\\n' ' '");
}

} // namespace

TEST(AddDocuments, SpecificationPdfNames)
{
    open_folder p(1);
    session_info* s = p.f.session.get();
    std::string pdf = p.f.root + "/notes.pdf";
    kd_test_write_file(pdf, "%PDF-1.4 notes");
    // Volume ids 3 and 4 name their PDFs; a name already taken gets "_b".
    new_document_entry two[] = {pdf_entry(pdf, "General Notes"), pdf_entry(pdf, "General Notes")};
    ASSERT_EQ(1, volume_zad__add_files(s, -1, two, 2));
    EXPECT_STREQ("3_general_notes.pdf", s->local_volumes[2].file_base);
    EXPECT_STREQ("4_general_notes.pdf", s->local_volumes[3].file_base);
    EXPECT_EQ("%PDF-1.4 notes", kd_test_read_file(p.file("4_general_notes.pdf")));
    EXPECT_EQ(0, s->changed); // project.xml written at once

    // With "5_spec.pdf" and "_b" to "_y" taken, "_z" is tested too; with
    // that taken as well the call fails and adds nothing.
    auto take = [s](const std::string& name) {
        ASSERT_TRUE(util_array_reserve(s->local_volume_count + 1, &s->local_volumes,
                                       &s->local_volume_capacity));
        volume_record& volume = s->local_volumes[s->local_volume_count++];
        volume = volume_record{};
        volume.spec = 1;
        volume.volume_id = -1;
        util_strncpy(volume.file_base, name.c_str(), sizeof volume.file_base);
    };
    take("5_spec.pdf");
    for (char letter = 'b'; letter <= 'y'; letter++)
        take(std::string("5_spec_") + letter + ".pdf");
    int count = s->local_volume_count;
    new_document_entry spec = pdf_entry(pdf, "Spec");
    ASSERT_EQ(1, volume_zad__add_files(s, -1, &spec, 1));
    EXPECT_STREQ("5_spec_z.pdf", s->local_volumes[count].file_base);
    s->local_volume_count = count;
    take("5_spec_z.pdf");
    s->max_volume_id = 4;
    told();
    EXPECT_EQ(0, volume_zad__add_files(s, -1, &spec, 1));
    EXPECT_EQ(count + 1, s->local_volume_count);
    EXPECT_EQ(NOT_ADDED, told());
    s->local_volume_count = 4;

    // A missing PDF fails the whole call, said once: the first entry is
    // dropped again.
    new_document_entry bad[] = {pdf_entry(pdf, "Fine"), pdf_entry(p.f.root + "/gone.pdf", "Gone")};
    std::string files = p.files();
    EXPECT_EQ(0, volume_zad__add_files(s, -1, bad, 2));
    EXPECT_EQ(4, s->local_volume_count);
    EXPECT_EQ(files, p.files());
    EXPECT_EQ(NOT_ADDED, told());
}

TEST(AddDocuments, SheetsTakeTheNextFreeNumberAndNeverAnotherSheetsFile)
{
    open_folder p(3);
    session_info* s = p.f.session.get();
    // After the second sheet is deleted the names are 0001 and 0003 until
    // renumbered; the new sheet must not take 0003.
    util_strncpy(s->local_volumes[1].sheets[1].file_name, "1_plans_0003.jpg",
                 sizeof s->local_volumes[1].sheets[1].file_name);
    s->local_volumes[1].sheet_count = 2;
    new_document_entry image = image_entry(s, "upload_1.jpg", 41);
    told();
    ASSERT_EQ(1, volume_zad__add_files(s, 1, &image, 1));
    EXPECT_TRUE(told().empty());
    const sheet_record& sheet = s->local_volumes[1].sheets[2];
    EXPECT_STREQ("1_plans_0004.jpg", sheet.file_name);
    EXPECT_DOUBLE_EQ(2.0, sheet.width_in);
    EXPECT_DOUBLE_EQ(1.0, sheet.height_in);
    EXPECT_EQ(41, sheet.sheet_id);
    EXPECT_EQ("sheet image 3", kd_test_read_file(p.file("1_plans_0003.jpg")));
    EXPECT_TRUE(p.has("1_plans_0004.jpg"));
    EXPECT_FALSE(util_file_size((std::string(s->server_cache_path) + "upload_1.jpg").c_str()) >= 0);
    // A ".jpeg" file keeps the first three letters of its extension.
    new_document_entry jpeg = image_entry(s, "upload_2.jpeg", 42);
    ASSERT_EQ(1, volume_zad__add_files(s, 1, &jpeg, 1));
    EXPECT_STREQ("1_plans_0004.jpe", s->local_volumes[1].sheets[3].file_name);

    // An unreadable image fails the call; its file stays for the caller.
    kd_test_write_file(std::string(s->server_cache_path) + "bad.jpg", "not an image");
    new_document_entry bad = {};
    util_strncpy(bad.cached_name, "bad.jpg", sizeof bad.cached_name);
    bad.remove_after = 1;
    EXPECT_EQ(0, volume_zad__add_files(s, 1, &bad, 1));
    EXPECT_EQ(4, s->local_volumes[1].sheet_count);
    EXPECT_EQ(NOT_ADDED, told());
}

TEST(AddDocuments, ArchiveNewFilesGetCountedNamesAndReachTheFullSave)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    new_document_entry first = image_entry(s, "a.jpg", 10);
    ASSERT_EQ(1, volume_zad__add_files(s, 1, &first, 1));
    EXPECT_EQ("1_plans_0002.jpg ", newfiles_members(p));
    // The sheet is deleted again; the next one gets the same final name,
    // stored under a counted one beside the first in A.newfiles.
    ASSERT_EQ(1, volume_aux__delete_local_sheets(s, 1, 1, 1));
    new_document_entry second[] = {image_entry(s, "b.jpg", 11), image_entry(s, "c.jpg", 12)};
    ASSERT_EQ(1, volume_zad__add_files(s, 1, second, 2));
    EXPECT_EQ("1_plans_0002.jpg 1_plans_0002_1.jpg 1_plans_0003.jpg ", newfiles_members(p));
    EXPECT_STREQ("1_plans_0002.jpg", s->local_volumes[1].sheets[1].file_name);
    EXPECT_STREQ("1_plans_0002_1.jpg", s->local_volumes[1].sheets[1].old_file_name);
    EXPECT_EQ(1, s->local_volumes[1].sheets[1].new_file);
    EXPECT_TRUE(unzip_test(p.folder + "proj_job.newfiles"));

    std::string pdf = p.f.root + "/notes.pdf";
    kd_test_write_file(pdf, "%PDF-1.4 notes");
    new_document_entry spec = pdf_entry(pdf, "Notes");
    ASSERT_EQ(1, volume_zad__add_files(s, -1, &spec, 1));

    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("2_spec.pdf 1_plans_0001.jpg 1_plans_0002.jpg 1_plans_0003.jpg 3_notes.pdf "
              "1_plans_00_measurements.txt project.xml ",
              p.members());
    EXPECT_TRUE(unzip_test(p.archive));
    EXPECT_FALSE(p.exists(".newfiles"));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
}

TEST(AddDocuments, ADamagedNewFilesArchiveChangesNothing)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    ASSERT_EQ(1, volume_aux__open_editing_copy(s));
    kd_test_write_file(p.folder + "proj_job.newfiles", "PK damaged");
    new_document_entry image = image_entry(s, "a.jpg", 10);
    told();
    EXPECT_EQ(0, volume_zad__add_files(s, 1, &image, 1));
    EXPECT_EQ(NOT_ADDED, told());
    EXPECT_EQ(1, s->local_volumes[1].sheet_count);
    EXPECT_EQ("PK damaged", kd_test_read_file(p.folder + "proj_job.newfiles"));
    EXPECT_FALSE(p.exists(".newfiles_tmp"));
    EXPECT_TRUE(util_file_size((std::string(s->server_cache_path) + "a.jpg").c_str()) > 0);
}

TEST(AddDocuments, ReplacingAPhotograph)
{
    open_folder p(2);
    session_info* s = p.f.session.get();
    kd_test_write_file(p.file("1_plans_0002.jpg.50"), "reduced");
    fixture_age(p.file("1_plans_0002.jpg.50"), -60);
    std::string photo = p.f.root + "/photo.png";
    kd_test_run("convert -size 20x10 xc:white 'png:" + photo + "'");
    ASSERT_EQ(1, volume_zad__replace_sheet_file(s, 1, 1, photo.c_str()));
    EXPECT_STREQ("1_plans_0002.png", s->local_volumes[1].sheets[1].file_name);
    EXPECT_FALSE(p.has("1_plans_0002.jpg"));
    EXPECT_FALSE(p.has("1_plans_0002.jpg.50"));
    EXPECT_TRUE(p.has("1_plans_0002.png"));
    EXPECT_NE(std::string::npos, kd_test_read_file(p.file("project.xml")).find("1_plans_0002.png"));

    open_archive a(2);
    session_info* t = a.f.session.get();
    ASSERT_EQ(1, volume_zad__replace_sheet_file(t, 1, 0, photo.c_str()));
    EXPECT_EQ("1_plans_0001.png ", newfiles_members(a));
    ASSERT_EQ(1, volume_aux__save_local_project(t, 1, nullptr));
    EXPECT_EQ("2_spec.pdf 1_plans_0001.png 1_plans_0002.jpg 1_plans_00_measurements.txt project.xml ",
              a.members());
}
