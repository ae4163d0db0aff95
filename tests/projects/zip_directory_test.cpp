// The archive check read straight from the file: it must judge every
// archive as the toolkit's reader does, and hand any form it does not know
// to that reader.
#include "projects/zip_directory.h"

#include "projects/member_name.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/log.h>
#include <wx/zipstrm.h>

namespace {

const long long ANY_SIZE = 1LL << 30;

// The offset of the first local header's name `name` in `bytes`.
size_t local_name_at(const std::string& bytes, const std::string& name)
{
    const size_t at = bytes.find(name);
    EXPECT_NE(std::string::npos, at);
    return at;
}

void put_u32(std::string& bytes, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        bytes[at + k] = (char)((v >> (8 * k)) & 0xff);
}

// A whole archive of a sheet, a measurement text large enough to be
// deflated across many blocks, and the description, the middle member
// being the one the damages aim at.
bool write_three_member_archive(const std::string& path)
{
    return fixture_write_archive(path, {{"1_plans_0001.jpg", "jpeg bytes"},
                                        {"1_plans_00_measurements.txt", std::string(200000, 'q')},
                                        {"project.xml", "<Project/>"}},
                                 1600000000);
}

} // namespace

TEST(ZipDirectory, DamagedArchivesAreRefusedAsTheToolkitRefusesThem)
{
    const std::string folder = kd_test_make_dir("zipdir");
    const std::string good = folder + "/good.zad";
    ASSERT_TRUE(write_three_member_archive(good));
    const std::string whole = kd_test_read_file(good);
    std::vector<std::string> names;
    ASSERT_EQ(ZIP_PLAIN_OK, zip_directory_check_whole(good.c_str(), ANY_SIZE, volume_zad__member_path_safe, &names));
    EXPECT_EQ((std::vector<std::string>{"1_plans_0001.jpg", "1_plans_00_measurements.txt", "project.xml"}),
              names);

    const size_t text_name = local_name_at(whole, "1_plans_00_measurements.txt");
    const size_t text_data = text_name + strlen("1_plans_00_measurements.txt");
    const size_t directory_text = whole.rfind("1_plans_00_measurements.txt");
    struct damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    } damages[] = {
        {"a flipped byte in the deflated data",
         [&](std::string b) { b[text_data + 5] ^= 0x55; return b; }},
        {"a stated size smaller than the data inflates to (both headers)",
         [&](std::string b) {
             put_u32(b, text_name - 8, 1000);            // local header's size
             put_u32(b, directory_text - 46 + 24, 1000); // directory entry's size
             return b;
         }},
        {"a CRC that does not match (both headers)",
         [&](std::string b) {
             put_u32(b, text_name - 16, 0x12345678);
             put_u32(b, directory_text - 46 + 16, 0x12345678);
             return b;
         }},
        {"cut in half", [&](std::string b) { return b.substr(0, b.size() / 2); }},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        const std::string path = folder + "/damaged.zad";
        kd_test_write_file(path, d.apply(whole));
        EXPECT_EQ(0, zip_archive_is_whole(path.c_str(), &names));
        EXPECT_TRUE(names.empty());
    }
    // A member name that leaves the project is refused in the plain form.
    ASSERT_TRUE(fixture_write_archive(folder + "/escape.zad", {{"../outside.jpg", "x"}}));
    EXPECT_EQ(ZIP_PLAIN_DAMAGED, zip_directory_check_whole((folder + "/escape.zad").c_str(), ANY_SIZE,
                                                           volume_zad__member_path_safe, nullptr));
    EXPECT_EQ(0, zip_archive_is_whole((folder + "/escape.zad").c_str(), nullptr));
}

TEST(ZipDirectory, ArchivesOfOtherFormsGoToTheToolkitsReader)
{
    // Info-ZIP writes extra fields the plain form has none of.
    const std::string folder = kd_test_make_dir("zipdir_other");
    kd_test_write_file(folder + "/a.jpg", "sheet");
    kd_test_write_file(folder + "/project.xml", "<Project/>");
    kd_test_run("cd '" + folder + "' && zip -q other.zad a.jpg project.xml");
    const std::string other = folder + "/other.zad";
    EXPECT_EQ(ZIP_PLAIN_OTHER, zip_directory_check_whole(other.c_str(), ANY_SIZE, volume_zad__member_path_safe, nullptr));
    std::vector<std::string> names;
    EXPECT_EQ(1, zip_archive_is_whole(other.c_str(), &names));
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "project.xml"}), names);
    // Not a zip at all, and no file.
    kd_test_write_file(folder + "/junk.zad", std::string(100, 'j'));
    EXPECT_EQ(ZIP_PLAIN_OTHER, zip_directory_check_whole((folder + "/junk.zad").c_str(), ANY_SIZE,
                                                         volume_zad__member_path_safe, nullptr));
    EXPECT_EQ(ZIP_PLAIN_OTHER, zip_directory_check_whole((folder + "/none.zad").c_str(), ANY_SIZE,
                                                         volume_zad__member_path_safe, nullptr));
}

namespace {

// zip_read_member as the toolkit's reader alone answers it: entry by entry
// to the member, its time, its data read through.
int toolkit_read_member(const std::string& path, const std::string& name, std::string* bytes, long long* time)
{
    bytes->clear();
    *time = -1;
    std::unique_ptr<wxZipInputStream> zip(zip_open_reader(path.c_str()));
    if (!zip)
        return 0;
    wxLogNull quiet;
    while (wxZipEntry* entry = zip->GetNextEntry()) {
        std::unique_ptr<wxZipEntry> owner(entry);
        if (std::string(entry->GetInternalName().utf8_str()) != name)
            continue;
        *time = zip_entry_time(entry);
        return zip_read_entry_data(zip.get(), entry, ANY_SIZE, bytes);
    }
    return zip->GetLastError() == wxSTREAM_READ_ERROR ? 0 : -1;
}

} // namespace

// A member read straight from the directory must be what the toolkit's
// reader gives: the same answer, bytes and time, for members before and
// after others, a missing one, damaged archives and other forms.
TEST(ZipDirectory, MembersReadStraightFromTheFileAreTheToolkitsMembers)
{
    const std::string folder = kd_test_make_dir("zipdir_member");
    const std::string good = folder + "/good.zad";
    ASSERT_TRUE(write_three_member_archive(good));
    const std::string whole = kd_test_read_file(good);
    const size_t text_name = local_name_at(whole, "1_plans_00_measurements.txt");
    const size_t text_data = text_name + strlen("1_plans_00_measurements.txt");
    kd_test_write_file(folder + "/a.jpg", "sheet");
    kd_test_write_file(folder + "/project.xml", "<Project/>");
    kd_test_run("cd '" + folder + "' && zip -q other.zad a.jpg project.xml");
    struct archive {
        const char* what;
        std::string bytes;
    } archives[] = {
        {"whole", whole},
        {"a flipped byte in the middle member's data",
         [&] { std::string b = whole; b[text_data + 5] ^= 0x55; return b; }()},
        {"the middle member's local CRC changed",
         [&] { std::string b = whole; put_u32(b, text_name - 16, 0x12345678); return b; }()},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"Info-ZIP's form", kd_test_read_file(folder + "/other.zad")},
        {"no zip", std::string(100, 'j')},
    };
    const char* names[] = {"1_plans_0001.jpg", "1_plans_00_measurements.txt", "project.xml", "a.jpg", "none.txt"};
    for (const archive& a : archives) {
        const std::string path = folder + "/read.zad";
        kd_test_write_file(path, a.bytes);
        for (const char* name : names) {
            SCOPED_TRACE(std::string(a.what) + ", " + name);
            std::string expected, bytes;
            long long expected_time = 0, time = 0;
            const int result = toolkit_read_member(path, name, &expected, &expected_time);
            EXPECT_EQ(result, zip_read_member(path.c_str(), name, ANY_SIZE, &bytes, &time));
            EXPECT_EQ(expected, bytes);
            EXPECT_EQ(expected_time, time);
        }
    }
}
