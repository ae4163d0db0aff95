// The writer of project.xml: the exact text of every form, well-formed
// output, a file replaced whole even when the writer dies or the disk
// fills, and no text longer than the reader takes.
#include "projects/project_xml_write.h"

#include "core/util_string.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

namespace {

// A project whose fields are set so that nearly each rule of the writer shows in the expected
// text: characters to escape, a marked and an unmarked sheet, and sizes given whole and in part.
// It owns its volumes and frees them, so it must not be copied.
struct golden_project {
    project_record project = {};
    volume_record* volumes = nullptr;
    int count = 0;

    golden_project()
    {
        project = fixture_project("Mill & \"Main\"");
        util_strncpy(project.publisher_url, "https://pub.example/p?a=1&b=2", sizeof project.publisher_url);
        util_strncpy(project.publisher_id, "P-9", sizeof project.publisher_id);
        util_strncpy(project.proj_status, "Bidding", sizeof project.proj_status);
        util_strncpy(project.bid_date, "3/5/2024", sizeof project.bid_date);
        util_strncpy(project.bid_time, "2:00 PM", sizeof project.bid_time);
        util_strncpy(project.bid_zone, "EST", sizeof project.bid_zone);
        util_strncpy(project.note, "North <wing>", sizeof project.note);
        // Gives the specification first and then the plans with two sheets. The expected texts
        // depend on that order.
        volumes = fixture_volumes(2, &count);
        volume_record& spec = volumes[0];
        spec.created_by = 3;
        spec.new_file = 1;
        util_strncpy(spec.old_file_name, "2_spec_1.pdf", sizeof spec.old_file_name);
        util_strncpy(spec.source_url, "https://x/s.pdf", sizeof spec.source_url);
        volume_record& plans = volumes[1];
        plans.created_by = 3;
        // Set on the plans alone. The specification's mark stays empty, so that the tests see the
        // writer turn it into "f".
        util_strncpy(plans.has_meas, "t", sizeof plans.has_meas);
        sheet_record& first = plans.sheets[0];
        // The two sizes show the number format: 8.5 is written as "8.5 in" and 11 as "11 in", with
        // no decimals added.
        first.width_in = 8.5;
        first.height_in = 11;
        first.rotation = 1;
        sheet_record& second = plans.sheets[1];
        // Deliberately not the sheet's position, 2, so the expected text shows that the number
        // comes from the record and not from counting.
        second.sheet_id = 4;
        util_strncpy(second.description, "A-102's", sizeof second.description);
        second.new_file = 1;
        util_strncpy(second.old_file_name, "1_plans_0002_1.jpg", sizeof second.old_file_name);
        util_strncpy(second.source_url, "u", sizeof second.source_url);
        // A width without a height: neither is written for this sheet.
        second.width_in = 8.5;
    }
    ~golden_project() { volume_aux__free_volume_list(&count, &volumes); }
};

// The part that both forms share, up to the place where the partial form puts its backup time.
// Publisher and ID both appear because both are set; one without the other is left out.
const char* const HEAD =
    " <Publisher>https://pub.example/p?a=1&amp;b=2</Publisher>\n"
    " <ID>P-9</ID>\n"
    " <ProjectStatus>Bidding</ProjectStatus>\n"
    " <Name>Mill &amp; &quot;Main&quot;</Name>\n"
    " <BidDate>3/5/2024</BidDate>\n"
    " <BidTime>2:00 PM</BidTime>\n"
    " <BidZone>EST</BidZone>\n"
    " <Note>North &lt;wing&gt;</Note>\n"
    " <CreatedBy>7</CreatedBy>\n"
    " <CreatedTime>1700000000</CreatedTime>\n"
    " <WorkedOn>1700000500</WorkedOn>\n";

const char* const PHASES =
    "\n"
    " <Phases Count=\"2\">\n"
    "  <Phase>Base</Phase>\n"
    "  <Phase>Alt 1</Phase>\n"
    " </Phases>\n"
    "\n";

class ProjectXmlWrite : public testing::Test {
  protected:
    // The clock stands at the second that `HEAD` expects in `WorkedOn`. With a running clock the
    // texts could not be compared byte for byte, nor could two texts made at different moments.
    void SetUp() override { fixture_clock_set(1700000500); }
    // Gives the clock back, so that the fixed time does not reach tests outside this class.
    void TearDown() override { fixture_clock_clear(); }
};

bool well_formed(const std::string& xml)
{
    return fixture_xml_ok(xml);
}

} // namespace

TEST_F(ProjectXmlWrite, PartialFormIsByteExact)
{
    golden_project g;
    // In this form a sheet carries `NewFile` and `OldFileName` even when they are 0 and empty, as
    // the first sheet shows, while `SourceURL`, the sizes and the rotation appear only when set.
    // Attribute order is part of the comparison.
    std::string expected = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n"
                                       "<Project KDStructVersion=\"2\" PartialSave=\"1\">\n\n") +
                           HEAD + " <BackupTime>1700000400</BackupTime>\n" + PHASES +
                           "\n <Documents>\n"
                           "  <File CreatedBy=\"3\" VolumeID=\"2\" PageCount=\"3\" HasMeas=\"f\" "
                           "Name=\"Specs\" NewFile=\"1\" OldFileName=\"2_spec_1.pdf\" "
                           "SourceURL=\"https://x/s.pdf\" Type=\"multi-page specification pdf\">"
                           "2_spec.pdf</File>\n"
                           "  <Folder CreatedBy=\"3\" VolumeID=\"1\" HasMeas=\"t\" Name=\"Plans\" "
                           "FileName=\"1_plans\">\n"
                           "   <File SheetID=\"1\" Name=\"A-101\" NewFile=\"0\" OldFileName=\"\" "
                           "Type=\"single drawing sheet image\" Width=\"8.5 in\" Height=\"11 in\" "
                           "Rotation=\"1\">1_plans_0001.jpg</File>\n"
                           "   <File SheetID=\"4\" Name=\"A-102&apos;s\" NewFile=\"1\" "
                           "OldFileName=\"1_plans_0002_1.jpg\" Type=\"single drawing sheet image\" "
                           "SourceURL=\"u\">1_plans_0002.jpg</File>\n"
                           "  </Folder>\n\n"
                           " </Documents>\n\n</Project>\n";
    std::string xml = volume_zad__make_project_xml(&g.project, 1, 1700000400, g.count, g.volumes, 0);
    EXPECT_EQ(expected, xml);
    EXPECT_STREQ("f", g.volumes[0].has_meas); // an empty mark is set in the record itself
    EXPECT_TRUE(well_formed(xml));
}

TEST_F(ProjectXmlWrite, FullFormIsByteExactAndNeverCarriesTheBackupTime)
{
    golden_project g;
    // The same project without `PartialSave`, and without `NewFile` and `OldFileName` although the
    // records have them set: those marks belong to a partial save.
    std::string expected = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n"
                                       "<Project KDStructVersion=\"2\">\n\n") +
                           HEAD + PHASES +
                           "\n <Documents>\n"
                           "  <File CreatedBy=\"3\" VolumeID=\"2\" PageCount=\"3\" HasMeas=\"f\" "
                           "Name=\"Specs\" SourceURL=\"https://x/s.pdf\" "
                           "Type=\"multi-page specification pdf\">2_spec.pdf</File>\n"
                           "  <Folder CreatedBy=\"3\" VolumeID=\"1\" HasMeas=\"t\" Name=\"Plans\" "
                           "FileName=\"1_plans\">\n"
                           "   <File SheetID=\"1\" Name=\"A-101\" Type=\"single drawing sheet image\" "
                           "Width=\"8.5 in\" Height=\"11 in\" Rotation=\"1\">1_plans_0001.jpg</File>\n"
                           "   <File SheetID=\"4\" Name=\"A-102&apos;s\" "
                           "Type=\"single drawing sheet image\" SourceURL=\"u\">1_plans_0002.jpg</File>\n"
                           "  </Folder>\n\n"
                           " </Documents>\n\n</Project>\n";
    // The backup time is passed on purpose, to show that the full form ignores it.
    std::string xml = volume_zad__make_project_xml(&g.project, 0, 1700000400, g.count, g.volumes, 0);
    EXPECT_EQ(expected, xml);
    EXPECT_TRUE(well_formed(xml));
}

TEST_F(ProjectXmlWrite, OptionalPartsFollowTheirRules)
{
    struct row {
        const char* name;
        int phase_count;
        const char* publisher_url;
        const char* publisher_id;
        int partial;
        long long backup;
        int update_only;
        // `present` must occur in the text and `absent` must not. Zero phases still give an
        // element with Count 0, but thirteen drop it whole, so `WorkedOn` is followed directly by
        // the documents. In the update row no volume is marked, and the list is left empty.
        const char* present;
        const char* absent;
    } rows[] = {
        {"no phases", 0, "", "", 0, 0, 0, " <Phases Count=\"0\">\n </Phases>\n", "<Phase>"},
        {"twelve phases", 12, "", "", 0, 0, 0, "<Phases Count=\"12\">", "<Phases Count=\"13\""},
        {"thirteen phases", 13, "", "", 0, 0, 0,
         " <WorkedOn>1700000500</WorkedOn>\n\n <Documents>\n", "<Phases"},
        {"publisher without id", 2, "https://p", "", 0, 0, 0, "<Name>", "<Publisher>"},
        {"id without publisher", 2, "", "9", 0, 0, 0, "<Name>", "<ID>"},
        {"partial without backup", 2, "", "", 1, 0, 0, "PartialSave=\"1\"", "<BackupTime>"},
        {"update copy, nothing marked", 2, "", "", 0, 0, 1, " <Documents>\n </Documents>\n",
         "<Folder"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        project_record project = fixture_project("P");
        // The thirteen row raises just the count; names are set for twelve. The writer has to
        // decide from the count, before it reads any phase.
        project.phase_count = r.phase_count;
        for (int i = 0; i < 12; i++)
            snprintf(project.phases[i].name, sizeof project.phases[i].name, "Ph %d", i);
        util_strncpy(project.publisher_url, r.publisher_url, sizeof project.publisher_url);
        util_strncpy(project.publisher_id, r.publisher_id, sizeof project.publisher_id);
        int count = 0;
        volume_record* volumes = fixture_volumes(1, &count);
        std::string xml =
            volume_zad__make_project_xml(&project, r.partial, r.backup, count, volumes, r.update_only);
        EXPECT_NE(std::string::npos, xml.find(r.present)) << xml;
        EXPECT_EQ(std::string::npos, xml.find(r.absent)) << xml;
        EXPECT_TRUE(well_formed(xml));
        volume_aux__free_volume_list(&count, &volumes);
    }
}

TEST_F(ProjectXmlWrite, WrittenFolderFileReadsBack)
{
    golden_project g;
    std::string folder = kd_test_make_dir("proj_roundtrip");
    ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &g.project, g.count, g.volumes));
    // The folder gets the full form, with no backup time. The two texts are made at different
    // moments and agree because the clock is held still.
    EXPECT_EQ(volume_zad__make_project_xml(&g.project, 0, 0, g.count, g.volumes, 0),
              kd_test_read_file(folder + "/project.xml"));
    project_record back = {};
    ASSERT_EQ(1, volume_zad__read_project_xml(nullptr, 0, folder.c_str(), 0, 0, &back, nullptr, 1,
                                              nullptr));
    EXPECT_STREQ(g.project.name, back.name);
    EXPECT_STREQ(g.project.publisher_url, back.publisher_url);
    EXPECT_EQ(2, back.phase_count);
    EXPECT_STREQ("Alt 1", back.phases[1].name);
    EXPECT_EQ(2, back.volume_count);
    // The file was written just now in real time, so this value can only come from the `WorkedOn`
    // element and not from the file's modification time.
    EXPECT_EQ(1700000500, back.worked_on);
}

// A writer killed at any moment, or stopped by a full disk, leaves the old
// file or the new one, never a torn one.
TEST_F(ProjectXmlWrite, KilledOrFullDiskWriterNeverLeavesATornFile)
{
    golden_project g;
    std::string folder = kd_test_make_dir("proj_kill");
    ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &g.project, g.count, g.volumes));
    std::string old_text = kd_test_read_file(folder + "/project.xml");
    // A big note makes each write long enough to be cut in the middle.
    util_strncpy(g.project.note, std::string(300, 'n').c_str(), sizeof g.project.note);
    int big = 3000;
    volume_record& plans = g.volumes[1];
    // The block is grown in place of the old one and stored back in the list, so the destructor of
    // `g` frees the new one.
    plans.sheets = (sheet_record*)realloc(plans.sheets, sizeof(sheet_record) * (size_t)big);
    // The added part holds no defined values after `realloc`. Clearing everything also wipes the
    // first two sheets, and the loop below fills all 3,000 alike.
    memset(plans.sheets, 0, sizeof(sheet_record) * (size_t)big);
    for (int i = 0; i < big; i++) {
        plans.sheets[i].sheet_id = i + 1;
        snprintf(plans.sheets[i].file_name, sizeof plans.sheets[i].file_name, "1_plans_%04d.jpg", i);
    }
    plans.sheet_count = big;
    // Made before the fork. The child inherits the fixed clock, so each text it writes equals this
    // one and the comparison after the kill is exact.
    std::string new_text = volume_zad__make_project_xml(&g.project, 0, 0, g.count, g.volumes, 0);

    for (int round = 0; round < 5; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop by itself, so it cannot run on into the rest of the
            // test; the signal ends it.
            for (;;)
                volume_zad__write_project_xml(folder.c_str(), &g.project, g.count, g.volumes);
        }
        // The wait grows from 20 ms to 48 ms over the five rounds, so the kill falls at different
        // points of a write.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        // Waits until the child is gone, so that nothing can change the file while it is read.
        waitpid(child, nullptr, 0);
        std::string text = kd_test_read_file(folder + "/project.xml");
        EXPECT_TRUE(text == old_text || text == new_text) << "round " << round;
    }

    // A file-size limit below the new text: the write fails, the old file stays.
    ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &g.project, 1, g.volumes));
    std::string small_text = kd_test_read_file(folder + "/project.xml");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit normally kills the process. With the signal ignored the write call
        // fails instead, and the writer's own handling of the error is what gets tested.
        signal(SIGXFSZ, SIG_IGN);
        // 4,096 bytes are far less than the text of 3,000 sheets. The limit is set in the child,
        // so the parent keeps its own.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Hands the writer's result to the parent as the exit status. `_exit` skips destructors,
        // exit handlers and the flushing of buffers copied from the parent, which must not run
        // twice.
        _exit(volume_zad__write_project_xml(folder.c_str(), &g.project, g.count, g.volumes));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status means something only if the child ended by itself; a child killed by a
    // signal must fail here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(small_text, kd_test_read_file(folder + "/project.xml"));
}

// A description past the size the reader takes (sheets whose escaped
// addresses fill it) is never written, in a folder or into an archive, so
// the project keeps the one before it and still opens; one just within the
// size is written.
TEST_F(ProjectXmlWrite, ADescriptionPastTheReadersSizeIsNeverWritten)
{
    // An address of 2,047 ampersands takes 5 bytes for each, 10,235 in all. The addresses alone
    // then make 61,410,000 bytes for 6,000 sheets and 71,645,000 for 7,000, and the reader's size
    // limit lies between the two.
    struct row {
        int sheets;
        int written;
    } rows[] = {{6000, 1}, {7000, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.sheets);
        project_record project = fixture_project("Links");
        int count = 0;
        volume_record* volumes = fixture_volumes(r.sheets, &count);
        for (int j = 0; j < r.sheets; j++)
            memset(volumes[1].sheets[j].source_url, '&', 2047);
        std::string folder = kd_test_make_dir("proj_links");
        // A small description without volumes is written first, so that there is an earlier one to
        // keep when the large one is refused.
        ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &project, 0, nullptr));
        const std::string before = kd_test_read_file(folder + "/project.xml");
        EXPECT_EQ(r.written, volume_zad__write_project_xml(folder.c_str(), &project, count, volumes));
        std::string archive = folder + "/links.zad";
        {
            wxFFileOutputStream file(archive, "wb");
            wxZipOutputStream zip(file);
            EXPECT_EQ(r.written, volume_zad__write_xml_to_zip(&zip, &project, 1, 1700000000, count,
                                                              volumes, 0));
            zip.Close();
        }
        volume_aux__free_volume_list(&count, &volumes);
        // Lists the member names, one to a line. Error output is joined in because an archive left
        // without members makes the tool complain, and that text then shows in a failure.
        const std::string members = kd_test_run("unzip -Z1 '" + archive + "' 2>&1");
        EXPECT_EQ(r.written == 1, members.find("project.xml") != std::string::npos) << members;
        if (r.written)
            continue;
        EXPECT_EQ(before, kd_test_read_file(folder + "/project.xml"));
        opened_volumes list;
        // After the refusal the folder must still open, from the description written first.
        EXPECT_EQ(1, volume_zad__open_project(nullptr, &list.count, &list.capacity, &list.volumes,
                                              0, folder.c_str(), 0, 3));
    }
}
