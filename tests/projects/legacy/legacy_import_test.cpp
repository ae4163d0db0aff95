// Importing project files: an old export made with zip and upgraded into a
// project folder, archives (twice, in either order of descriptions), files
// that are no project, and hostile archives that must leave nothing
// behind.
#include "projects/legacy_import.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_files.h"
#include "projects/project_xml_read.h"
#include "projects/project_xml_write.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture owns the session and its folders, and each test imports through it. Members are
// destroyed in reverse order, so `config` goes before `f`; that is why TearDown has to clear the
// session's pointer to it first.
struct LegacyImport : ::testing::Test {
    fixture_session f;
    // Borrowed from `f.session`, which keeps ownership; it must not be freed here.
    session_info* s = nullptr;
    std::string local;
    std::unique_ptr<wxFileConfig> config;
    void SetUp() override
    {
        s = f.session.get();
        local = s->local_projects_path;
        // The settings go to a file of their own under the fixture's root, so what an import
        // writes can be read back through the same object without touching the user's settings.
        config.reset(new wxFileConfig("", "", wxString::FromUTF8(f.root + "/settings.ini"), "",
                                      wxCONFIG_USE_LOCAL_FILE));
        s->config = config.get();
        bridge_recorder_reset();
    }
    // Without this the session would still point at a deleted config while `f` is torn down.
    void TearDown() override { s->config = nullptr; }
    // The recorder is emptied before the call, so last_message() afterwards can speak only of this
    // import. The result is the importer's own success value.
    bool import(const std::string& path)
    {
        bridge_recorder_reset();
        return volume_zad_copy__import_project(s, nullptr, path.c_str(), nullptr);
    }
    std::string last_message()
    {
        auto& boxes = bridge_recorder_message_boxes();
        return boxes.empty() ? "" : boxes.back().message;
    }
    // The folders in the local projects folder, one per line.
    std::string projects() { return kd_test_run("cd '" + local + "' && ls -1"); }
};

// One member of a hand-made archive: its name exactly as stored, its data
// and its Unix file mode (a link's data is its target).
struct raw_member {
    std::string name;
    std::string data;
    // The file type bits are part of it: 0100644 is a regular file and 0120777 a symbolic link.
    unsigned mode;
};

// Appends the low `bytes` bytes of the value, lowest byte first, as zip headers need whatever the
// machine's own byte order. For example put(out, 0x0314, 2) adds 0x14 and then 0x03.
void put(std::string& out, unsigned long value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out += (char)((value >> (8 * i)) & 0xff);
}

// Writes a stored (uncompressed) zip archive of the members, made on Unix,
// names as given: the zip writers of libraries clean names up.
bool write_raw_zip(const std::string& path, const std::vector<raw_member>& members)
{
    std::string out, directory;
    for (const raw_member& m : members) {
        unsigned long crc = crc32(0, (const Bytef*)m.data.data(), (uInt)m.data.size());
        // Taken before the local header is appended, because the directory entry has to point at
        // where that header starts.
        unsigned long offset = out.size();
        // The run of fields that the local header and the directory entry share, in the same order
        // in both. Building it once keeps the two descriptions of a member in agreement; a field
        // added or moved here changes both.
        std::string common;
        put(common, 0, 2);               // flags
        put(common, 0, 2);               // stored
        put(common, 0, 2);               // time
        put(common, 0x21, 2);            // date: 1980-01-01
        put(common, crc, 4);
        // The compressed size and then the full size. They are equal because the data is stored as
        // it is.
        put(common, m.data.size(), 4);
        put(common, m.data.size(), 4);
        put(common, m.name.size(), 2);
        put(common, 0, 2);               // extra field
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        out += common + m.name + m.data;
        put(directory, 0x02014b50, 4);
        put(directory, 0x0314, 2);       // made by Unix
        put(directory, 20, 2);
        directory += common;
        put(directory, 0, 2);            // comment
        put(directory, 0, 2);            // disk
        put(directory, 0, 2);            // internal attributes
        // The Unix mode sits in the upper 16 bits of the external attributes, so 0100644 (0x81A4)
        // is written as 0x81A40000. This is what makes a reader take a member for a link; the
        // local header has no such field.
        put(directory, (unsigned long)m.mode << 16, 4);
        put(directory, offset, 4);
        directory += m.name;
    }
    // The end record needs the offset at which the directory begins, so it is read before the
    // directory is appended.
    unsigned long start = out.size();
    out += directory;
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    // The number of entries on this disk and then in the whole archive, the same for an archive in
    // one piece. Both fields have 16 bits, which limits this writer to 65,535 members.
    put(out, members.size(), 2);
    put(out, members.size(), 2);
    put(out, directory.size(), 4);
    put(out, start, 4);
    put(out, 0, 2);
    return kd_test_write_file(path, out);
}

std::string repeated(const char* text, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += text;
    return out;
}

// Writes an archive of one deflated member `name` whose headers state
// `stated` bytes while its data inflates to `real` zero bytes.
bool write_inflating_zip(const std::string& path, const char* name, unsigned long stated,
                         unsigned long real)
{
    std::string data;
    z_stream z = {};
    // The negative window size makes zlib write raw deflate data, without its own header and
    // trailer, which is the form a zip member holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
    // Feeds the same 1 MiB buffer of zeros again and again, so the full data is never in memory.
    // For `real` = 200 << 20 that makes 200 pieces; the last one brings `left` to 0 and switches
    // to Z_FINISH.
    for (unsigned long left = real;;) {
        unsigned long piece = left < zeros.size() ? left : zeros.size();
        z.next_in = zeros.data();
        z.avail_in = (uInt)piece;
        left -= piece;
        int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A completely filled output buffer means deflate may hold more, so it is called again
        // with a fresh one. Room left over means the piece has been taken in whole and `zeros` can
        // be handed out anew.
        do {
            z.next_out = out.data();
            z.avail_out = (uInt)out.size();
            result = deflate(&z, flush);
            data.append((const char*)out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && result == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
    std::string common, file_name(name);
    put(common, 0, 2);      // flags
    put(common, 8, 2);      // deflated
    put(common, 0, 2);      // time
    put(common, 0x21, 2);   // date
    // This is zlib's starting value for an empty input, not the checksum of the zeros. An archive
    // from here therefore suits tests that expect a refusal, not ones that expect the member to be
    // read.
    put(common, crc32(0, Z_NULL, 0), 4);
    // The compressed size is the true one, so a reader finds the end of the data and the directory
    // where it expects them. Only the inflated size in the next field can differ from the facts.
    put(common, data.size(), 4);
    put(common, stated, 4);
    put(common, file_name.size(), 2);
    put(common, 0, 2);
    std::string zip;
    put(zip, 0x04034b50, 4);
    put(zip, 20, 2);
    zip += common + file_name + data;
    unsigned long start = zip.size();
    std::string directory;
    put(directory, 0x02014b50, 4);
    put(directory, 0x0314, 2);
    put(directory, 20, 2);
    directory += common;
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0100644UL << 16, 4);
    // The local header of the single member is at the very start of the file.
    put(directory, 0, 4);
    directory += file_name;
    zip += directory;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    put(zip, 1, 2);
    put(zip, 1, 2);
    put(zip, directory.size(), 4);
    put(zip, start, 4);
    put(zip, 0, 2);
    return kd_test_write_file(path, zip);
}

// An old project folder: a specification PDF, a plan volume of two sheets
// and its old measurement file.
std::string old_project(const std::string& root, bool with_images = true)
{
    // The name ends in a slash, so callers and the lines below can append file names directly.
    std::string folder = root + "/old_export/";
    kd_test_run("mkdir -p '" + folder + "'");
    // The two volumes are described differently: the first by a base name, `plans`, which leads to
    // plans_info.txt and plans_measurements.txt, the second by the PDF itself and a page count.
    kd_test_write_file(folder + "project_information.txt",
                       "Project=River Bridge\nNote=Deck\nVolume_Count=2\n[Volume_List]\n"
                       "1_File_Name=plans\n1_Volume_Name=Plans\n2_PDF_File_Name=spec.pdf\n"
                       "2_PDF_Page_Count=3\n2_Volume_Name=Specs\n");
    // Sheet 2 is given neither an id nor a description, so the upgrade has to cope with both being
    // absent.
    kd_test_write_file(folder + "plans_info.txt",
                       "Image_Count=2\n[Image_List]\n1_Sheet_ID=1\n1_File_Name=p1.tif\n"
                       "1_Description=Deck plan\n2_File_Name=p2.tif\n");
    // Without the images plans_info.txt still names p1.tif and p2.tif, which gives a project that
    // is recognized but incomplete.
    if (with_images) {
        kd_test_write_file(folder + "p1.tif", "image one");
        kd_test_write_file(folder + "p2.tif", "image two");
    }
    kd_test_write_file(folder + "spec.pdf", "%PDF-1.4 spec");
    kd_test_write_file(folder + "plans_measurements.txt", "[Groups]\nGroup_Count=0\n");
    return folder;
}

// Follows one old export from the zip to the finished project: the files and their new names, the
// written project.xml, and what the import leaves in the settings and the session for the project
// list to pick up.
TEST_F(LegacyImport, OldExportBecomesAProjectFolder)
{
    std::string folder = old_project(f.root);
    // The specification volume's measurements, under the old single-phase name.
    kd_test_write_file(folder + "spec.pdf_measurements.txt", "[Groups]\nGroup_Count=1\n");
    std::string kdp = f.root + "/bridge.kdp";
    int code = 0;
    // Run from inside the folder so that the members have bare names. The shell sorts them, which
    // puts p1.tif first: the description is found although it is not the first member.
    kd_test_run("cd '" + folder + "' && zip -q -X '" + kdp + "' *", &code);
    ASSERT_EQ(0, code);
    ASSERT_TRUE(import(kdp)) << last_message();
    // The folder name comes from the project's name in lower case with the space turned into an
    // underscore, behind `proj_`: "River Bridge" gives proj_river_bridge.
    std::string project = local + "proj_river_bridge/";
    EXPECT_EQ("proj_river_bridge\n", projects());
    EXPECT_EQ("image one", kd_test_read_file(project + "p1.tif"));
    EXPECT_EQ("%PDF-1.4 spec", kd_test_read_file(project + "spec.pdf"));
    // Measurement files gain a phase number, so plans_measurements.txt becomes
    // plans_00_measurements.txt. The text still has the old form: the import renames the file but
    // does not convert it.
    EXPECT_EQ("[Groups]\nGroup_Count=0\n", kd_test_read_file(project + "plans_00_measurements.txt"));
    EXPECT_EQ("[Groups]\nGroup_Count=1\n", kd_test_read_file(project + "spec.pdf_00_measurements.txt"));
    // A second parser checks the XML, so a mistake shared by the project's own writer and reader
    // would still show. The exit code is also nonzero when xmllint is not installed.
    kd_test_run("xmllint --noout '" + project + "project.xml' 2>&1", &code);
    EXPECT_EQ(0, code);
    project_record record;
    memset(&record, 0, sizeof record);
    ASSERT_EQ(1, volume_zad__read_project_xml(nullptr, 0, project.c_str(), 0, 0, &record, nullptr,
                                              1, nullptr));
    EXPECT_STREQ("River Bridge", record.name);
    EXPECT_EQ(2, record.volume_count);
    EXPECT_EQ(1, volume_aux__verify_project_files(s, project.c_str(), 0, 0));
    EXPECT_EQ(1, s->show_projects_after_load);
    // The defaults of 0 differ from the expected 3 and -1, so a key that was not written fails
    // here.
    EXPECT_EQ(3, config->ReadLong("/UserPreferences/Last_Checkout/Storage", 0));
    EXPECT_EQ(-1, config->ReadLong("/UserPreferences/Last_Checkout/Project_ID", 0));
    // The path is stored without its closing slash, which `project` has, so the last character is
    // cut off before comparing.
    EXPECT_EQ(project.substr(0, project.size() - 1),
              std::string(config->Read("/UserPreferences/Last_Checkout/Path").utf8_str()));
    // The session's record too, which the project list prefers.
    EXPECT_EQ((int)project_kind_local, s->selected_project.kind);
    EXPECT_EQ(-1, s->selected_project.project_id);
    EXPECT_EQ(project.substr(0, project.size() - 1), s->selected_project.path);
    // The export's own time stamp dates the project.
    EXPECT_EQ("1", kd_test_read_file(f.root + "/server_cache/1_tmp_old/created"));
}

// One archive path is reused throughout: first for a good project imported twice, then with both
// kinds of description, then for contents that must be refused with the message of the step that
// failed.
TEST_F(LegacyImport, ArchivesAndFormats)
{
    project_record project = fixture_project("Main Street");
    util_strncpy(project.note, "Lot 4", sizeof project.note);
    // The list ends with project.xml; the cases below rely on that when they take `members.back()`
    // as the description.
    archive_members members = fixture_full_members(project, 2);
    std::string zad = f.root + "/main.zad";
    ASSERT_TRUE(fixture_write_archive(zad, members));
    ASSERT_TRUE(import(zad)) << last_message();
    // The name is taken the second time, so the new project gets the suffix `_1` instead of
    // overwriting or joining the first.
    ASSERT_TRUE(import(zad)) << last_message();
    EXPECT_EQ("proj_main_street\nproj_main_street_1\n", projects());
    EXPECT_EQ(1, volume_aux__verify_project_files(s, (local + "proj_main_street_1").c_str(), 0, 0));

    // Both descriptions: the first member decides.
    kd_test_run("rm -rf '" + local + "'* ");
    archive_members both = members;
    // The two descriptions carry different project names, so the name of the resulting folder
    // shows which one was used.
    both.insert(both.begin(), {"project_information.txt", "Project=Old First\n"});
    ASSERT_TRUE(fixture_write_archive(zad, both));
    EXPECT_TRUE(import(zad));
    EXPECT_EQ("proj_old_first\n", projects()) << "taken as an old export";
    kd_test_run("rm -rf '" + local + "'* ");
    // Takes the old description from the front and puts another at the end, so that project.xml
    // now comes first of the two.
    both.erase(both.begin());
    both.push_back({"project_information.txt", "Project=Old Last\n"});
    ASSERT_TRUE(fixture_write_archive(zad, both));
    EXPECT_TRUE(import(zad));
    EXPECT_EQ("proj_main_street\n", projects());

    // The message tells how far the import got. "Project.xml" is not recognized at all, so the
    // name is matched by exact case. Broken or too deeply nested XML fails when the details are
    // read, a newer version has a message of its own, and missing documents are noticed last.
    struct refused_case {
        const char* name;
        archive_members members;
        const char* message;
    } cases[] = {
        {"other letter case", {{"Project.xml", members.back().second}},
         "Error importing project (could not recognize format)"},
        {"partial save without documents",
         {{"project.xml", fixture_full_members(project, 2, 1).back().second}},
         "Error importing project (while reading the project files)"},
        {"a document missing", {members[0], members.back()},
         "Error importing project (while reading the project files)"},
        {"project.xml not well-formed", {{"project.xml", "<Project KDStructVersion=\"2\"><Name>x"}},
         "Error importing project (could not read project details)"},
        {"project.xml nested 150,000 deep",
         {{"project.xml", "<Project KDStructVersion=\"2\">" + repeated("<a>", 150000) +
                              repeated("</a>", 150000) + "</Project>"}},
         "Error importing project (could not read project details)"},
        {"project.xml of a newer version",
         {{"project.xml", "<Project KDStructVersion=\"3\"><Name>Next</Name></Project>"}},
         "Error importing project (the project file was made by a newer version of Kendavor)"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The star stands outside the quotes so that the shell expands it. It empties the folder
        // but keeps the folder itself, which the next import needs.
        kd_test_run("rm -rf '" + local + "'* ");
        ASSERT_TRUE(fixture_write_archive(zad, c.members));
        EXPECT_FALSE(import(zad));
        EXPECT_EQ(c.message, last_message());
        EXPECT_EQ("", projects());
        // The same session went through successful imports above, so the 0 also shows that a
        // refused import does not leave the flag of an earlier one standing.
        EXPECT_EQ(0, s->show_projects_after_load);
    }
    // A file that is no zip gets the same message as an archive without a description. A file that
    // cannot be opened gets a different one, checked below.
    kd_test_write_file(zad, "not a zip at all");
    EXPECT_FALSE(import(zad));
    EXPECT_EQ("Error importing project (could not recognize format)", last_message());
    EXPECT_FALSE(import(f.root + "/missing.zad"));
    EXPECT_EQ("Error Opening Kendavor Project file.", last_message());
}

// An archive whose file name is not UTF-8 (Latin-1 "caf\xe9") imports as
// one named in UTF-8 does.
TEST_F(LegacyImport, AnArchiveNamedInLatin1Imports)
{
    // The lone byte 0xe9 is not valid UTF-8, so a path passed through wxString::FromUTF8 would
    // come out empty and the archive would not be found. The escape ends at the dot, which is not
    // a hex digit.
    std::string zad = f.root + "/caf\xe9.zad";
    ASSERT_TRUE(fixture_write_archive(zad, fixture_full_members(fixture_project("Cafe"), 2)));
    ASSERT_TRUE(import(zad)) << last_message();
    EXPECT_EQ("proj_cafe\n", projects());
    EXPECT_EQ(1, volume_aux__verify_project_files(s, (local + "proj_cafe").c_str(), 0, 0));
}

// Archives whose members would land outside the new folder: nothing is
// written outside it, and no project folder is left.
TEST_F(LegacyImport, HostileArchivesLeaveNothing)
{
    // Each case pairs a description that imports by itself with one bad member, and runs under
    // both the current and the old description, since these lead to different import paths.
    project_record project = fixture_project("Evil");
    // A description listing no documents: only the hostile member can fail it.
    std::string xml = volume_zad__make_project_xml(&project, 0, 0, 0, nullptr, 0);
    std::string dir = f.root + "/hostile/";
    kd_test_run("mkdir -p '" + dir + "'");
    struct hostile_case {
        const char* name;
        raw_member member;
    } cases[] = {
        {"climbing name", {"../evil.txt", "x", 0100644}},
        {"deep climbing name", {"../../../evil.txt", "x", 0100644}},
        {"absolute name", {"/tmp/kd_evil_abs.txt", "x", 0100644}},
        {"name in a folder", {"sub/evil.txt", "x", 0100644}},
        {"symbolic link", {"link.pdf", "../../evil.txt", 0120777}},
    };
    for (const char* description : {"project.xml", "project_information.txt"}) {
        // Placed first in the archive, so the format is already settled when the bad member is
        // reached.
        raw_member head = {description,
                           std::string(description) == "project.xml" ? xml : "Project=Evil\n",
                           0100644};
        std::string archive = dir + "evil.zad";
        ASSERT_TRUE(write_raw_zip(archive, {head}));
        // The control for the cases below: the description alone imports, so a refusal there is
        // due to the second member.
        EXPECT_TRUE(import(archive)) << "without a hostile member; " << last_message();
        kd_test_run("rm -rf '" + local + "'* ");
        for (const hostile_case& c : cases) {
            SCOPED_TRACE(std::string(description) + ": " + c.name);
            ASSERT_TRUE(write_raw_zip(archive, {head, c.member}));
            std::string before = kd_test_run("cd '" + f.root + "/..' && find . | sort");
            EXPECT_FALSE(import(archive));
            EXPECT_EQ("", projects());
            // The search starts one level above the fixture's root because climbing names may rise
            // past it. It looks for "evil.txt", which matches neither the archive evil.zad nor the
            // file of the absolute case; that one is checked by itself in the next step.
            std::string after = kd_test_run("cd '" + f.root + "/..' && find . | sort");
            EXPECT_EQ(std::string::npos, after.find("evil.txt")) << after;
            // A negative size means that there is no such file.
            EXPECT_LT(util_file_size("/tmp/kd_evil_abs.txt"), 0);
        }
    }
}

// The description is valid and the format is recognized, but the sheets' images are absent. The
// import therefore fails late, after work on the project has begun, and must still take its folder
// away.
TEST_F(LegacyImport, FailedUpgradeLeavesNoFolder)
{
    std::string folder = old_project(f.root, false);
    std::string kdp = f.root + "/bridge.kdp";
    kd_test_run("cd '" + folder + "' && zip -q -X '" + kdp + "' *");
    EXPECT_FALSE(import(kdp));
    EXPECT_EQ("Error importing project (while reading the project files)", last_message());
    EXPECT_EQ("", projects());
}

} // namespace

// A member whose headers say 100 bytes but whose data inflates to 200 MB is
// refused once it passes 100 bytes: its data is not inflated to the end
// (nor up to the 1 GiB member cap) before the refusal.
TEST_F(LegacyImport, AMemberInflatingPastItsStatedSizeIsRefusedThere)
{
    std::string zad = f.root + "/bomb.zad";
    ASSERT_TRUE(write_inflating_zip(zad, "1_plans_0001.jpg", 100, 200UL << 20));
    // Zeros shrink by roughly a thousand to one, so the 200 MB leave an archive of about 200 KB.
    long long compressed = util_file_size(zad.c_str());
    // `zip` reads from this stream by reference, so the stream has to be declared first and
    // outlive it.
    wxFFileInputStream file(wxString::FromUTF8(zad));
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    ASSERT_TRUE(entry);
    // Confirms that the reader believes the header, so the limit that matters below is 100 and not
    // the real length.
    EXPECT_EQ(100, entry->GetSize());
    std::string bytes;
    EXPECT_EQ(0, zip_read_entry_data(&zip, entry.get(), PROJECT_MEMBER_MAX_BYTES, &bytes));
    EXPECT_TRUE(bytes.empty());
    // The position in the underlying file shows how much compressed data was consumed. A quarter
    // of the archive leaves room for what the zip stream reads ahead into its buffers, yet is far
    // from reading the data to its end.
    EXPECT_LT(file.TellI(), compressed / 4) << "the data was read on past the stated size";
    // The check of a whole archive must turn down the same member.
    EXPECT_EQ(0, zip_archive_is_whole(zad.c_str(), nullptr));
}
