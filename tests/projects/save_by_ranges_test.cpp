// The full save of an archive project copies its members by range: the
// archive it writes has the toolkit writer's bytes, and a member whose data
// does not match its CRC fails the save with the project untouched.
#include "projects/save_by_ranges.h"

#include "core/records/new_document_entry.h"
#include "core/util_file.h"
#include "core/util_file_range.h"
#include "core/util_string.h"
#include "projects/add_documents.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"
#include "projects/project_open.h"
#include "projects/zip_splice.h"
#include "volume/zad_store.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// An archive comment takes an archive out of the plain form without
// changing a member: the save then goes through the toolkit's streams.
void add_comment(const std::string& archive)
{
    kd_test_run("echo 'a comment' | zip -q -z '" + archive + "'");
    EXPECT_NE(std::string::npos, kd_test_read_file(archive).find("a comment")) << archive;
}

// A project edited, with sheets added (one stored under a counted name,
// renamed on the save) and a measurement file changed, saved in full. With
// `other_form`, S and N carry an archive comment first.
std::string saved_bytes(bool other_form)
{
    fixture_clock_set(1700000000);
    open_archive p(3, noise(50000));
    session_info* s = p.f.session.get();
    auto add = [&](const char* name, int id) {
        std::string path = std::string(s->server_cache_path) + name;
        kd_test_run("convert -size 60x40 xc:gray -seed " + std::to_string(id) +
                    " +noise Random -density 100 -units PixelsPerInch 'jpeg:" + path + "'");
        new_document_entry entry = {};
        util_strncpy(entry.cached_name, name, sizeof entry.cached_name);
        entry.sheet_id = id;
        return volume_zad__add_files(s, 1, &entry, 1);
    };
    EXPECT_EQ(1, add("a.jpg", 10));
    EXPECT_EQ(1, volume_aux__delete_local_sheets(s, 1, 3, 3));
    EXPECT_EQ(1, add("b.jpg", 11));
    EXPECT_STREQ("1_plans_0004_1.jpg", s->local_volumes[1].sheets[3].old_file_name);
    EXPECT_TRUE(p.edit(0, "kendavor measurements:\nchanged\n"));
    // The working copy goes in stamped with its own time.
    char* copy = volume_aux__meas_path(s, 0, 1);
    kd_test_run(std::string("touch -d @1700000000 '") + copy + "'");
    free(copy);
    if (other_form) {
        add_comment(p.folder + "proj_job.editing");
        add_comment(p.folder + "proj_job.newfiles");
    }
    EXPECT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
    EXPECT_TRUE(unzip_test(p.archive));
    fixture_clock_clear();
    return kd_test_read_file(p.archive);
}

// Writes `members` with the toolkit's writer at `level` (0 stores).
void write_archive(const std::string& path, int level, const std::vector<std::string>& members)
{
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file, level);
    for (size_t i = 0; i < members.size(); i++) {
        zip.PutNextEntry("m" + std::to_string(i));
        zip.Write(members[i].data(), members[i].size());
    }
    ASSERT_TRUE(zip.Close() && file.Close());
}

} // namespace

TEST(SaveByRanges, TheSavedArchiveHasTheBytesOfTheToolkitsSave)
{
    std::string by_ranges = saved_bytes(false);
    std::string by_streams = saved_bytes(true);
    EXPECT_GT(by_ranges.size(), 150000u);
    EXPECT_EQ(by_streams.size(), by_ranges.size());
    size_t differ = 0;
    while (differ < by_ranges.size() && differ < by_streams.size() && by_ranges[differ] == by_streams[differ])
        differ++;
    EXPECT_TRUE(by_streams == by_ranges) << "first difference at byte " << differ;
}

// A stored or deflated member with one byte of its data changed is
// refused by the copy; an intact one copies to the same bytes.
TEST(SaveByRanges, AMemberThatDoesNotMatchItsCrcIsNotCopied)
{
    std::string folder = kd_test_make_dir("splice");
    for (int level : {0, 6}) {
        for (bool damaged : {false, true}) {
            SCOPED_TRACE(std::string(level ? "deflated" : "stored") + (damaged ? ", damaged" : ""));
            std::string source = folder + "/source.zip", copy = folder + "/copy.zip";
            write_archive(source, level, {"first member", noise(70000)});
            zip_splice_source archive;
            ASSERT_EQ(ZIP_PLAIN_OK, zip_splice_open(source.c_str(), &archive));
            if (damaged) {
                // A byte in the middle of the second member's data.
                const zip_listed_member& m = archive.directory.members[1];
                int fd = open(source.c_str(), O_RDWR);
                char byte = 0;
                const long long at = m.data_offset + m.compressed / 2;
                ASSERT_EQ(1, util_read_at(fd, &byte, 1, at));
                byte ^= 0x5a;
                ASSERT_EQ(1, util_write_at(fd, &byte, 1, at));
                close(fd);
            }
            zip_splice_writer writer;
            writer.fd = open(copy.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            EXPECT_TRUE(zip_splice_member(&writer, archive, 0, 1 << 20));
            EXPECT_EQ(!damaged, zip_splice_member(&writer, archive, 1, 1 << 20));
            if (!damaged) {
                EXPECT_TRUE(zip_splice_finish(&writer));
                EXPECT_EQ(kd_test_read_file(source), kd_test_read_file(copy));
            }
            close(writer.fd);
            zip_splice_close(&archive);
        }
    }
}

// A damaged member of N fails the full save and leaves A as it was.
TEST(SaveByRanges, ADamagedNewFileFailsTheSaveAndKeepsTheProject)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    std::string path = std::string(s->server_cache_path) + "a.jpg";
    kd_test_run("convert -size 60x40 xc:gray -seed 3 +noise Random 'jpeg:" + path + "'");
    new_document_entry entry = {};
    util_strncpy(entry.cached_name, "a.jpg", sizeof entry.cached_name);
    entry.sheet_id = 10;
    ASSERT_EQ(1, volume_zad__add_files(s, 1, &entry, 1));
    std::string newfiles = p.folder + "proj_job.newfiles";
    zip_splice_source archive;
    ASSERT_EQ(ZIP_PLAIN_OK, zip_splice_open(newfiles.c_str(), &archive));
    const zip_listed_member m = archive.directory.members[0];
    zip_splice_close(&archive);
    int fd = open(newfiles.c_str(), O_RDWR);
    char byte = 0;
    ASSERT_EQ(1, util_read_at(fd, &byte, 1, m.data_offset + 20));
    byte ^= 0x5a;
    ASSERT_EQ(1, util_write_at(fd, &byte, 1, m.data_offset + 20));
    close(fd);
    std::string before = kd_test_read_file(p.archive);
    EXPECT_EQ(0, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ(before, kd_test_read_file(p.archive));
    EXPECT_TRUE(p.exists(".newfiles"));
}
