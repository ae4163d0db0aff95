// Zip entry tests and extraction, on archives made by the zip tool and,
// for names no honest tool writes, by the toolkit's zip writer.
#include "core/util_zip.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// Uses lstat so that a symbolic link counts as existing even when its target is missing; with
// stat, a dangling link left by an extraction would go unnoticed. Any lstat failure reads as
// absent.
bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Runs the zip tool in `folder` to pack `members` into `archive`.
void zip_tool(const std::string& folder, const std::string& archive, const std::string& options,
              const std::string& members)
{
    // Starts as a failure, so a command that never reports a code is not taken for a success.
    int code = -1;
    // Changing into the folder first makes the stored names relative to it. The paths are quoted
    // and so must hold no single quote; options and members are left bare so that the shell splits
    // them into separate arguments.
    kd_test_run("cd '" + folder + "' && zip -q " + options + " '" + archive + "' " + members,
                &code);
    ASSERT_EQ(0, code);
}

// One entry for write_raw_zip. For a link, data holds the target path instead of file contents,
// which is how zip archives store Unix links.
struct raw_entry {
    std::string name;
    std::string data;
    bool link;
};

// Writes entries exactly as named, links as Unix symbolic links.
void write_raw_zip(const std::string& archive, const std::vector<raw_entry>& entries)
{
    wxFFileOutputStream file(wxString::FromUTF8(archive.c_str()), "wb");
    wxZipOutputStream zip(file);
    for (const raw_entry& e : entries) {
        wxZipEntry* entry = new wxZipEntry(wxString::FromUTF8(e.name.c_str()));
        // Marks the upper 16 bits of the external attributes as a Unix mode. Without it a reader
        // has no reason to see the link bit set on the next line.
        entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
        // Octal 0120777 is a symbolic link and 0100644 a regular file; the shift puts the mode in
        // the upper half of the field.
        entry->SetExternalAttributes((e.link ? 0120777u : 0100644u) << 16);
        // The stream takes ownership of the entry, so it is not deleted here.
        zip.PutNextEntry(entry);
        zip.Write(e.data.data(), e.data.size());
    }
    // Closing the zip stream writes the central directory, so it has to come before closing the
    // file beneath it.
    zip.Close();
    file.Close();
}

// Packs a small tree afresh for each test: a.txt with 6 bytes, an empty file, and sub/b.txt with
// 10 bytes. The sizes in the entry tests depend on these exact contents.
class Zip : public testing::Test {
protected:
    void SetUp() override
    {
        source = kd_test_make_dir("zip_source");
        kd_test_write_file(source + "/a.txt", "alpha\n");
        kd_test_write_file(source + "/empty.txt", "");
        mkdir((source + "/sub").c_str(), 0700);
        kd_test_write_file(source + "/sub/b.txt", "beta beta\n");
        // The archive gets a folder of its own, so the source tree holds nothing but the files to
        // be packed.
        archive = kd_test_make_dir("zip_archive") + "/a.zip";
        zip_tool(source, archive, "-r", "a.txt empty.txt sub");
    }
    std::string source;
    std::string archive;
};

TEST_F(Zip, EntryTestMatchesNameAndSize)
{
    // A size of -1 or 0 asks for the name alone, while a positive size must equal the unpacked
    // one. Names must match in full, with case and forward slashes. An empty file counts as no
    // entry, even when size 0 is asked for.
    struct {
        const char* name;
        long long size;
        int expected;
    } cases[] = {
        {"a.txt", -1, 1},      {"a.txt", 0, 1},        {"a.txt", 6, 1},
        {"a.txt", 5, 0},       {"A.txt", -1, 0},       {"empty.txt", -1, 0},
        {"empty.txt", 0, 0},   {"sub/b.txt", 10, 1},   {"b.txt", -1, 0},
        {"sub\\b.txt", -1, 0}, {"missing.txt", -1, 0},
    };
    // The listing read once answers every case as a walk of the archive does.
    util_zip_listing listing;
    ASSERT_TRUE(util_wx_zip_read_listing(archive.c_str(), &listing));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        EXPECT_EQ(c.expected, util_wx_zip_has_entry(archive.c_str(), c.name, c.size));
        EXPECT_EQ(c.expected, util_zip_listing_has_entry(listing, c.name, c.size));
    }
}

TEST_F(Zip, ListingKeepsEveryEntryOfARepeatedName)
{
    // Two entries of one name: either size matches, as a walk finds either.
    std::string twice = kd_test_make_dir("zip_twice") + "/twice.zip";
    // The sizes are 3 and 5, so asking for 4 below shows that a size matching neither entry is
    // refused although the name is there.
    write_raw_zip(twice, {{"a.txt", "one", false}, {"a.txt", "three", false}});
    util_zip_listing listing;
    ASSERT_TRUE(util_wx_zip_read_listing(twice.c_str(), &listing));
    EXPECT_EQ(1, util_zip_listing_has_entry(listing, "a.txt", 3));
    EXPECT_EQ(1, util_zip_listing_has_entry(listing, "a.txt", 5));
    EXPECT_EQ(0, util_zip_listing_has_entry(listing, "a.txt", 4));
}

TEST_F(Zip, EntryTestOnUnreadableArchives)
{
    std::string not_zip = kd_test_make_dir("not_zip") + "/plain.zip";
    kd_test_write_file(not_zip, "this is no archive at all");
    // An existing file that is no archive and a path that does not exist both answer 0, the same
    // as an archive without the entry.
    EXPECT_EQ(0, util_wx_zip_has_entry(not_zip.c_str(), "a.txt", -1));
    EXPECT_EQ(0, util_wx_zip_has_entry((not_zip + ".missing").c_str(), "a.txt", -1));
    util_zip_listing listing;
    // Unlike the entry test, reading a listing tells failure apart from an empty result through
    // its return value, and leaves no entries behind.
    EXPECT_FALSE(util_wx_zip_read_listing((not_zip + ".missing").c_str(), &listing));
    EXPECT_TRUE(listing.entries.empty());
}

TEST_F(Zip, ExtractsIntoExistingFoldersOnly)
{
    std::string flat = kd_test_make_dir("unzip_flat");
    // The result is 1 even though sub/b.txt is left out: a missing folder is neither created nor
    // counted as a failure.
    EXPECT_EQ(1, util_wx_unzip(archive.c_str(), flat.c_str()));
    EXPECT_EQ("alpha\n", kd_test_read_file(flat + "/a.txt"));
    EXPECT_TRUE(exists(flat + "/empty.txt"));
    EXPECT_FALSE(exists(flat + "/sub"));

    std::string nested = kd_test_make_dir("unzip_nested");
    mkdir((nested + "/sub").c_str(), 0700);
    // The trailing slash is deliberate: the destination must work with and without one.
    EXPECT_EQ(1, util_wx_unzip(archive.c_str(), (nested + "/").c_str()));
    EXPECT_EQ("alpha\n", kd_test_read_file(nested + "/a.txt"));
    EXPECT_EQ("beta beta\n", kd_test_read_file(nested + "/sub/b.txt"));
    int code = -1;
    // Cross-check against the unzip tool: it unpacks the same archive into check, and the exit
    // code is 0 only if sub and a.txt are identical in both copies.
    kd_test_run("cd '" + nested + "' && unzip -qq -o '" + archive + "' -d check && diff -r check/sub sub && cmp check/a.txt a.txt", &code);
    EXPECT_EQ(0, code);
}

TEST_F(Zip, LinkToAnEarlierFileBecomesACopy)
{
    symlink("a.txt", (source + "/link_after").c_str());
    symlink("later.txt", (source + "/link_before").c_str());
    kd_test_write_file(source + "/later.txt", "later\n");
    std::string links = kd_test_make_dir("zip_links") + "/links.zip";
    // The option -y stores links as links instead of following them. The member order matters:
    // link_after follows its target in the archive, link_before precedes it.
    zip_tool(source, links, "-y", "a.txt link_after link_before later.txt");

    std::string out = kd_test_make_dir("unzip_links");
    EXPECT_EQ(1, util_wx_unzip(links.c_str(), out.c_str()));
    struct stat info;
    // lstat looks at the entry itself; stat would follow a link and report a regular file either
    // way.
    ASSERT_EQ(0, lstat((out + "/link_after").c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ("alpha\n", kd_test_read_file(out + "/link_after"));
    // The target was not yet unpacked when this link was reached, so the result is a plain file
    // holding the target's name. Had a real link been made, reading it would give the contents of
    // later.txt.
    EXPECT_EQ("later.txt", kd_test_read_file(out + "/link_before"));
    EXPECT_EQ("later\n", kd_test_read_file(out + "/later.txt"));
}

TEST(ZipHostile, WritesNothingOutsideTheFolder)
{
    std::string base = kd_test_make_dir("hostile");
    // The destination lies two levels below base, so names climbing one or two levels still land
    // inside the scratch folder, where the checks below can see them.
    std::string outer = base + "/outer";
    std::string dest = outer + "/dest";
    mkdir(outer.c_str(), 0700);
    mkdir(dest.c_str(), 0700);
    kd_test_write_file(base + "/secret", "private key\n");
    std::string absolute = base + "/absolute.txt";
    // A folder link planted in the destination must not carry writes out.
    mkdir((base + "/elsewhere").c_str(), 0700);
    symlink((base + "/elsewhere").c_str(), (dest + "/planted").c_str());

    std::string archive = base + "/evil.zip";
    // Seen from dest, the first and third names resolve to evil and evil2 in outer, and the fourth
    // passes through the planted link into elsewhere. The two links point at the secret file by a
    // relative and an absolute path. The harmless entry comes last to show that extraction carries
    // on past the refused ones.
    write_raw_zip(archive, {
                               {"../evil", "escaped\n", false},
                               {absolute, "absolute\n", false},
                               {"sub/../../evil2", "escaped\n", false},
                               {"planted/through_link", "escaped\n", false},
                               {"steal", "../../secret", true},
                               {"steal_abs", base + "/secret", true},
                               {"fine.txt", "fine\n", false},
                           });
    EXPECT_EQ(1, util_wx_unzip(archive.c_str(), dest.c_str()));

    EXPECT_EQ("fine\n", kd_test_read_file(dest + "/fine.txt"));
    EXPECT_FALSE(exists(outer + "/evil"));
    EXPECT_FALSE(exists(base + "/evil"));
    EXPECT_FALSE(exists(base + "/evil2"));
    EXPECT_FALSE(exists(outer + "/evil2"));
    EXPECT_FALSE(exists(absolute));
    EXPECT_FALSE(exists(base + "/elsewhere/through_link"));
    // Neither a link to the secret nor a copy of its contents may appear, and exists would notice
    // both.
    EXPECT_FALSE(exists(dest + "/steal"));
    EXPECT_FALSE(exists(dest + "/steal_abs"));
    // Also proves that nothing was written through a link onto the file.
    EXPECT_EQ("private key\n", kd_test_read_file(base + "/secret"));
}

TEST(ZipHostile, ExpansionStopsAtTheCap)
{
    std::string base = kd_test_make_dir("bomb");
    std::string dest = base + "/dest";
    mkdir(dest.c_str(), 0700);
    std::string archive = base + "/bomb.zip";
    // The middle entry unpacks to 1,048,576 bytes, far over the cap of 100,000, while the entries
    // around it are tiny.
    write_raw_zip(archive, {{"small.txt", "small\n", false},
                            {"zeros.bin", std::string(1 << 20, '\0'), false},
                            {"after.txt", "after\n", false}});
    // Reaching the cap still returns 1, so the result alone does not tell a caller that files are
    // missing.
    EXPECT_EQ(1, util_wx_unzip_capped(archive.c_str(), dest.c_str(), 100000));
    EXPECT_EQ("small\n", kd_test_read_file(dest + "/small.txt"));
    // No partial file may remain, and the small entry after it is not written either: the cap ends
    // the extraction instead of skipping one entry.
    EXPECT_FALSE(exists(dest + "/zeros.bin"));
    EXPECT_FALSE(exists(dest + "/after.txt"));
    // The same archive unpacked without the small cap yields the large file whole, so its absence
    // above was due to the cap.
    EXPECT_EQ(1, util_wx_unzip(archive.c_str(), dest.c_str()));
    EXPECT_EQ(std::string(1 << 20, '\0'), kd_test_read_file(dest + "/zeros.bin"));
}

} // namespace
