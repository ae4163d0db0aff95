// The reader of project.xml: header fields and their limits, the version
// rule, the volume-list rules (strict on identities, names and types) and
// the messages for damaged projects.
#include "projects/project_xml_read.h"

#include "core/util_string.h"
#include "projects/project_list_local.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "projects/project_xml_limits.h"
#include "projects/project_xml_write.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <clocale>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/xml/xml.h>

namespace {

// `root_attributes` is pasted straight after the element name, so a non-empty value must begin
// with a blank. Neither argument is escaped, which lets a test put in broken markup or entities on
// purpose.
std::string project_file(const std::string& root_attributes, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project" + root_attributes + ">\n" + body +
           "</Project>\n";
}

// Reads `text` as a folder's project.xml into `record`.
int read_header(const std::string& text, project_record* record, long long* backup = nullptr)
{
    std::string folder = kd_test_make_dir("proj_header");
    kd_test_write_file(folder + "/project.xml", text);
    // The path is read as a plain folder: the archive argument is 0. With a null parent a refusal
    // shows no message, so tests built on this helper look at the return value and the record.
    return volume_zad__read_project_xml(nullptr, 0, folder.c_str(), 0, 0, record, backup, 1, nullptr);
}

// Owns the volumes the reader allocates and frees them at the end of the scope, even when the read
// was refused halfway and left some behind. Pass it by pointer: a copy would hold the same
// `volumes` pointer and free it a second time.
struct volume_list {
    int count = 0;
    int capacity = 0;
    volume_record* volumes = nullptr;
    ~volume_list() { volume_aux__free_volume_list(&count, &volumes); }
};

// Loads the description and then runs the volume-list rules alone, without the header reader. It
// returns -1 when the text does not load as XML, so a row that expects 0 proves that the volume
// rules refused it and not that the row itself is malformed.
int read_volumes(const std::string& documents, volume_list* list)
{
    std::string text = project_file(" KDStructVersion=\"2\"", "<Documents>" + documents + "</Documents>");
    std::string folder = kd_test_make_dir("proj_volumes");
    kd_test_write_file(folder + "/project.xml", text);
    // The document is deleted on return while the caller goes on reading `list`, so the volume
    // records must hold their own copies of names and attributes.
    std::unique_ptr<wxXmlDocument> document(volume_zad__load_folder_xml(folder.c_str()));
    if (!document)
        return -1;
    return volume_zad__read_volume_list(document.get(), &list->count, &list->capacity, &list->volumes);
}

// Extra attributes need a leading blank and must not repeat `SheetID` or `Type`, since XML refuses
// an attribute given twice. Each sheet made here has SheetID 1; several in one volume still read,
// so these tests also rely on repeated sheet ids being accepted.
std::string sheet(const std::string& attributes, const std::string& name = "a_0001.jpg")
{
    return "<File SheetID=\"1\" Type=\"single drawing sheet image\"" + attributes + ">" + name +
           "</File>";
}

// Wraps sheets in a volume with fixed identity, file base and name. The identity is 1 each time,
// so a second volume in the same row is written by hand with another id, or shares this one on
// purpose, as in the twelve-volume row further down.
std::string folder_of(const std::string& sheets, const std::string& attributes = "")
{
    return "<Folder VolumeID=\"1\" FileName=\"a\" Name=\"Plans\"" + attributes + ">" + sheets +
           "</Folder>";
}

// The count is of copies, not bytes: 160 copies of the two-byte "\xc3\xa9" give 320 bytes.
std::string repeat(const char* text, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += text;
    return out;
}

} // namespace

TEST(ProjectXmlRead, HeaderFieldsAreTrimmedCutAndNormalised)
{
    // The date rows show that one leading zero goes from each part, not the whole run:
    // "03/05/2024" becomes "3/5/2024", "10/007/2003" becomes "10/07/2003", and "1/00/2024" keeps a
    // zero day as "1/0/2024". The year follows the same rule, so "1/2/05" ends in "5".
    struct row {
        const char* name;
        std::string body;
        // Checks one record after a successful read. The two long names show that the limit counts
        // characters: 200 one-byte letters are cut to 150 bytes, while 160 two-byte letters are
        // cut to 150 letters, which is 300 bytes. A cut by bytes could split a letter and leave
        // invalid UTF-8.
        std::function<void(const project_record&)> check;
    } rows[] = {
        {"bid date loses leading zeros", "<BidDate> 03/05/2024 </BidDate>",
         [](const project_record& r) { EXPECT_STREQ("3/5/2024", r.bid_date); }},
        {"day zero after a slash", "<BidDate>12/01/2024</BidDate>",
         [](const project_record& r) { EXPECT_STREQ("12/1/2024", r.bid_date); }},
        {"two-digit year", "<BidDate>1/2/05</BidDate>",
         [](const project_record& r) { EXPECT_STREQ("1/2/5", r.bid_date); }},
        {"a run of zeros loses one", "<BidDate>10/007/2003</BidDate>",
         [](const project_record& r) { EXPECT_STREQ("10/07/2003", r.bid_date); }},
        {"a zero day stays", "<BidDate>1/00/2024</BidDate>",
         [](const project_record& r) { EXPECT_STREQ("1/0/2024", r.bid_date); }},
        {"name cut after 150 characters", "<Name>" + std::string(200, 'x') + "</Name>",
         [](const project_record& r) { EXPECT_EQ(150u, strlen(r.name)); }},
        {"name cut at a character, not a byte", "<Name>" + repeat("\xc3\xa9", 160) + "</Name>",
         [](const project_record& r) { EXPECT_EQ(300u, strlen(r.name)); }},
        {"elements in capitals", "<NAME>Upper</NAME><nOtE>n</nOtE>",
         [](const project_record& r) {
             // Element names match in any mix of capitals, unlike the version attribute, whose
             // spelling must be exact.
             EXPECT_STREQ("Upper", r.name);
             EXPECT_STREQ("n", r.note);
         }},
        {"empty status reads New", "<ProjectStatus> </ProjectStatus>",
         [](const project_record& r) { EXPECT_STREQ("New", r.proj_status); }},
        {"created time in hexadecimal, created by not a number", "<CreatedTime>0x10</CreatedTime><CreatedBy>x</CreatedBy>",
         [](const project_record& r) {
             // The number takes a 0x prefix, so "0x10" is 16, and text that is no number gives 0
             // without failing the read.
             EXPECT_EQ(16, r.created);
             EXPECT_EQ(0, r.created_by);
         }},
        {"Count 13 reads no phases", "<Phases Count=\"13\"><Phase>a</Phase></Phases>",
         [](const project_record& r) { EXPECT_EQ(0, r.phase_count); }},
        {"Count 12", "<Phases Count=\"12\"><Phase>a</Phase><Phase>b</Phase></Phases>",
         [](const project_record& r) { EXPECT_EQ(2, r.phase_count); }},
        {"Count 3 with two phases and other elements between",
         "<Phases Count=\"3\"><Phase>a</Phase><X/><phase> b </phase></Phases>",
         [](const project_record& r) {
             // The count kept is the number of phases found, 2, and not the 3 that the attribute
             // declares. The attribute still matters as a gate: the row with 13 reads none at all.
             EXPECT_EQ(2, r.phase_count);
             EXPECT_STREQ("b", r.phases[1].name);
             // The index is the position among the phases, so the `X` element between them takes
             // no number and the second phase gets 1.
             EXPECT_EQ(1, r.phases[1].old_index);
         }},
        {"later element overwrites", "<Name>one</Name><Name>two</Name>",
         [](const project_record& r) { EXPECT_STREQ("two", r.name); }},
        {"unknown elements skipped", "<Other>x</Other><Note>kept</Note>",
         [](const project_record& r) { EXPECT_STREQ("kept", r.note); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A zeroed record for each row keeps a value left by one row from satisfying the next.
        project_record record = {};
        // This is an assertion that stops the test, because the checks below would say nothing
        // about a record that was not filled.
        ASSERT_EQ(1, read_header(project_file(" KDStructVersion=\"2\"", r.body), &record));
        // These three values do not come from the text: they are the same for each row, whatever
        // the body holds.
        EXPECT_EQ(3, record.kind);
        EXPECT_EQ(-1, record.project_id);
        EXPECT_EQ(0, record.zipped);
        r.check(record);
    }
}

TEST(ProjectXmlRead, VersionMustBeAWholeNumberNotAboveTwo)
{
    // The accepted versions are 0, 1 and 2 under a root spelled in any capitals. A higher number,
    // trailing letters, an empty value, a missing attribute, the attribute in lower case and a
    // root with another name are each refused.
    struct row {
        const char* root;
        int expected;
    } rows[] = {
        {"<Project KDStructVersion=\"2\">", 1}, {"<PROJECT KDStructVersion=\"1\">", 1},
        {"<project KDStructVersion=\"0\">", 1}, {"<Project KDStructVersion=\"3\">", 0},
        {"<Project KDStructVersion=\"2a\">", 0}, {"<Project KDStructVersion=\"\">", 0},
        {"<Project kdstructversion=\"2\">", 0}, {"<Project>", 0},
        {"<Projects KDStructVersion=\"2\">", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.root);
        std::string root = r.root;
        // Takes the element name out of the start tag so that the end tag has the same spelling;
        // XML compares them by case, and a mismatch would fail the row for the wrong reason.
        // "<Project>" has no blank, so 9 - 2 = 7 letters are taken; in "<Project KD..." the blank
        // is at 8, and 8 - 1 is 7 again.
        std::string name = root.substr(1, root.find(' ') == std::string::npos ? root.size() - 2
                                                                               : root.find(' ') - 1);
        project_record record = {};
        EXPECT_EQ(r.expected, read_header("<?xml version=\"1.0\"?>" + root + "<Name>n</Name></" +
                                              name + ">",
                                          &record));
        // The body always holds a name, so an empty one here shows that nothing from a refused
        // project reached the record.
        if (!r.expected)
            EXPECT_STREQ("", record.name);
    }
}

TEST(ProjectXmlRead, BackupTimeAndWorkedOnFallback)
{
    project_record record = {};
    long long backup = 0;
    // The body has a backup time but no `WorkedOn` element, which is what forces the fallback
    // checked below.
    ASSERT_EQ(1, read_header(project_file(" KDStructVersion=\"2\" PartialSave=\"1\"",
                                          "<BackupTime>1700000400</BackupTime>"),
                             &record, &backup));
    EXPECT_EQ(1700000400, backup);
    EXPECT_GT(record.worked_on, 0); // the file's modification time
}

TEST(ProjectXmlRead, VolumeListRules)
{
    struct row {
        const char* name;
        std::string documents;
        int expected;
        // The number of volumes in the list after the call, also after a refusal. In "volume id
        // missing" the first folder is good and the second is not: the result is 0 but the count
        // is 1, so a caller must free the list on failure too. A folder with a bad sheet is not
        // counted.
        int volumes;
    } rows[] = {
        {"plan and spec", folder_of(sheet("")) +
                              "<File VolumeID=\"2\" Type=\"Multi-Page Specification PDF\">b.pdf</File>",
         1, 2},
        {"other children skipped", "<Junk/>" + folder_of("<Note/>" + sheet("")), 1, 1},
        {"volume id 0", "<Folder VolumeID=\"0\" FileName=\"a\"/>", 0, 0},
        {"volume id missing", folder_of(sheet("")) + "<Folder FileName=\"b\"/>", 0, 1},
        {"empty file name", "<Folder VolumeID=\"1\" FileName=\"\"/>", 0, 0},
        {"sheet id 0", folder_of("<File SheetID=\"0\" Type=\"single drawing sheet image\">a.jpg</File>"),
         0, 0},
        {"wrong type", folder_of("<File SheetID=\"1\" Type=\"image\">a.jpg</File>"), 0, 0},
        {"spec without type", "<File VolumeID=\"2\">b.pdf</File>", 0, 0},
        {"41-byte member name", folder_of(sheet("", std::string(41, 'a'))), 0, 0},
        {"40-byte member name", folder_of(sheet("", std::string(40, 'a'))), 1, 1},
        {"member climbing out", folder_of(sheet("", "../evil.jpg")), 0, 0},
        {"absolute member", folder_of(sheet("", "/etc/passwd")), 0, 0},
        {"old name climbing out", folder_of(sheet(" OldFileName=\"../../.ssh/id_rsa\"")), 0, 0},
        {"file base with a slash", "<Folder VolumeID=\"1\" FileName=\"a/b\"/>", 0, 0},
        {"spec named ..", "<File VolumeID=\"2\" Type=\"multi-page specification pdf\">..</File>", 0, 0},
        {"sheet name of 201 characters", folder_of(sheet(" Name=\"" + std::string(201, 'n') + "\"")), 0, 0},
    };
    // Type texts match in any capitals. A member name may have 40 bytes but not 41, and a sheet
    // name of 201 characters is refused, where the project's own name is merely cut. Names with a
    // slash or ".." are refused because they are joined to the project's folder and could reach
    // outside it.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        volume_list list;
        EXPECT_EQ(r.expected, read_volumes(r.documents, &list));
        EXPECT_EQ(r.volumes, list.count);
    }
}

TEST(ProjectXmlRead, SheetAttributes)
{
    // Width is read without the user's locale: a decimal-comma locale, when
    // installed, must not change 8.5.
    const char* old_locale = setlocale(LC_NUMERIC, nullptr);
    // The text is copied at once, since the pointer from `setlocale` may be overwritten by the
    // next call, which comes on the following line.
    std::string saved = old_locale ? old_locale : "C";
    // If this locale is not installed the call changes nothing, and the width is then read under
    // the locale already set.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    volume_list list;
    // The name's literal is split after "\x93" because a hexadecimal escape swallows the digits
    // that follow it; unsplit, the "1" would become part of the escape.
    ASSERT_EQ(1, read_volumes(folder_of(sheet(" Rotation=\"4\" Width=\"8.5 in\" Height=\"11in\" "
                                              "NewFile=\"1\" Name=\" A\xe2\x80\x93" "1\n2 \"") +
                                        sheet(" Rotation=\"-1\" NewFile=\"yes\" Width=\"x in\"") +
                                        sheet(" Rotation=\"3\" OldFileName=\"old.jpg\" SourceURL=\"s\"")),
                              &list));
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(1, list.count);
    const volume_record& volume = list.volumes[0];
    // A folder without the mark reads as empty, not as "f"; the writer fills that in later.
    EXPECT_STREQ("", volume.has_meas);
    ASSERT_EQ(3, volume.sheet_count);
    // Rotations outside the accepted range fall back to 0 and do not refuse the sheet: 4 and -1
    // both give 0, while 3 is kept.
    EXPECT_EQ(0, volume.sheets[0].rotation);
    EXPECT_DOUBLE_EQ(8.5, volume.sheets[0].width_in);
    // "11in" has no blank before the unit and reads as 0, while "8.5 in" reads as 8.5. The bad
    // height leaves the good width alone.
    EXPECT_DOUBLE_EQ(0, volume.sheets[0].height_in);
    EXPECT_EQ(1, volume.sheets[0].new_file);
    // Outer blanks go, the en dash becomes a plain hyphen and the line break becomes a blank.
    EXPECT_STREQ("A-1 2", volume.sheets[0].description);
    EXPECT_EQ(0, volume.sheets[1].rotation);
    // "yes" is not taken for the mark, though "1" is on the first sheet.
    EXPECT_EQ(0, volume.sheets[1].new_file);
    EXPECT_DOUBLE_EQ(0, volume.sheets[1].width_in);
    EXPECT_EQ(3, volume.sheets[2].rotation);
    EXPECT_STREQ("old.jpg", volume.sheets[2].old_file_name);
    EXPECT_STREQ("s", volume.sheets[2].source_url);
}

TEST(ProjectXmlRead, DamagedProjectsAreReportedOnlyWithAParent)
{
    fixture_session f;
    // Not a window, just a pointer that is not null: that alone turns the messages on. Code under
    // test may hand it on but must not follow it; the recorder takes the message box in place of a
    // real one.
    wxWindow* parent = reinterpret_cast<wxWindow*>(0x1);
    std::string local = f.session->local_projects_path;
    struct row {
        const char* name;
        // Makes the damaged project and returns its path. It runs inside the loop, after the
        // recorder is cleared, and captures `local` by reference, so that string must outlive the
        // table.
        std::function<std::string()> make;
        int archive;
        int with_parent;
        // Null means that no message may appear: either there is no parent, or the folder is
        // empty, which is refused in silence even with one.
        const char* message_start;
    } rows[] = {
        {"not a zip", [&] { kd_test_write_file(local + "bad.zad", "junk"); return local + "bad.zad"; },
         1, 1, "Error reading project .zad: "},
        {"no project.xml",
         [&] { fixture_write_archive(local + "n.zad", {{"a.jpg", "x"}}); return local + "n.zad"; }, 1, 1,
         "Error reading project .zad: "},
        {"not well-formed",
         [&] { fixture_write_archive(local + "w.zad", {{"project.xml", "<Project"}}); return local + "w.zad"; },
         1, 1, "Error reading project .zad: "},
        {"silent without parent",
         [&] { kd_test_write_file(local + "s.zad", "junk"); return local + "s.zad"; }, 1, 0, nullptr},
        {"folder with entries", [&] {
             // The folder holds a drawing but no project.xml. That entry is what sets it apart
             // from the empty folder below, which gets no message.
             kd_test_run("mkdir -p '" + local + "proj_x' && touch '" + local + "proj_x/a.jpg'");
             return local + "proj_x";
         }, 0, 1, "Error reading project info: "},
        {"empty folder", [&] { kd_test_run("mkdir -p '" + local + "proj_e'"); return local + "proj_e"; },
         0, 1, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bridge_recorder_reset();
        std::string path = r.make();
        project_record record = {};
        EXPECT_EQ(0, volume_zad__read_project_xml(f.session.get(), 0, path.c_str(), r.archive, 0,
                                                  &record, nullptr, 1, r.with_parent ? parent : nullptr));
        auto& boxes = bridge_recorder_message_boxes();
        if (!r.message_start) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // Stops here if there is no box, because the next checks index the first one.
        ASSERT_EQ(1u, boxes.size());
        // A position of 0 means the message begins with this text: the fixed start, then the full
        // path, then a line break.
        EXPECT_EQ(0u, boxes[0].message.find(std::string(r.message_start) + path + "\n"));
        // The advice to delete the file belongs to archives alone; a folder's message must not
        // carry it.
        EXPECT_EQ(r.archive != 0,
                  boxes[0].message.find("you can delete the file.") != std::string::npos);
    }
}

TEST(ProjectXmlRead, APathTooLongForTheRecordIsLeftOut)
{
    std::string folder = kd_test_make_dir("proj_long");
    std::string deep = folder;
    // Adds 61 bytes a turn until the path has at least 1,100, so it ends between 1,100 and 1,160.
    // The length is spread over many short parts because file systems limit a single name,
    // commonly to 255 bytes.
    while (deep.size() < 1100)
        deep += "/" + std::string(60, 'd');
    kd_test_run("mkdir -p '" + deep + "'");
    project_record project = fixture_project("Deep");
    // The writer takes this path, so a good project.xml does exist there and the refusal below can
    // come only from the length of the path.
    ASSERT_EQ(1, volume_zad__write_project_xml(deep.c_str(), &project, 0, nullptr));
    project_record record = {};
    EXPECT_EQ(0, volume_zad__read_project_xml(nullptr, 0, deep.c_str(), 0, 0, &record, nullptr, 0, nullptr));
}

// Files past the format's bounds are refused as damaged, in time and
// memory that follow their size: nesting 150,000 deep crashed every reader
// when the toolkit freed its tree; a 1 MB name or 200,000 sheets held the
// project list for many seconds. Files just within the bounds read.
TEST(ProjectXmlRead, FilesPastTheFormatsBoundsAreRefused)
{
    const std::string header = "<Name>Job</Name>";
    // The entity name is 200,000 times five bytes, a million in the file. The escaped address
    // takes 10,235 bytes in the file but is 2,047 once read, and must pass. Twelve volumes of
    // 9,999 sheets make 119,988: each volume is within its own bound, so a bound on the whole file
    // has to refuse them.
    struct row {
        const char* name;
        std::string body;
        bool reads;
    } rows[] = {
        {"nested 150,000 deep", repeat("<a>", 150000) + repeat("</a>", 150000), false},
        {"nested 60 deep", repeat("<a>", 60) + repeat("</a>", 60), true},
        {"a 1 MB name", "<Name>" + std::string(1 << 20, 'n') + "</Name>", false},
        {"a 1 MB name of entities", "<Name>" + repeat("&amp;", 200000) + "</Name>", false},
        {"a 1 MB attribute", folder_of("", " SourceURL=\"" + std::string(1 << 20, 'u') + "\""), false},
        {"a 2,047-byte address, escaped",
         "<Documents>" + folder_of(sheet(" SourceURL=\"" + repeat("&amp;", 2047) + "\"")) + "</Documents>", true},
        {"200,000 sheets in a volume", "<Documents>" + folder_of(repeat(sheet("").c_str(), 200000)) + "</Documents>",
         false},
        {"9,999 sheets in a volume", "<Documents>" + folder_of(repeat(sheet("").c_str(), 9999)) + "</Documents>",
         true},
        {"120,000 sheets in 12 volumes",
         "<Documents>" + repeat(folder_of(repeat(sheet("").c_str(), 9999)).c_str(), 12) + "</Documents>", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        project_record record;
        EXPECT_EQ(r.reads ? 1 : 0, read_header(project_file(" KDStructVersion=\"2\"", header + r.body), &record));
        if (r.reads)
            EXPECT_STREQ("Job", record.name);
    }
}

// What the store writes opens again: volumes numbered on past 9,999
// sheets open whole; the largest project the store lets grow (its volumes
// and sheets at the store's bound, every optional element of the
// description written too) keeps the description's bounds in both forms
// (opening it whole costs the test some 700 MB).
TEST(ProjectXmlRead, EveryProjectTheStoreMayWriteOpensAgain)
{
    // The fixture makes two volumes, so the last row takes 2 off the bound to make volumes and
    // sheets together come to exactly PROJECT_MAX_DOCUMENTS.
    struct row {
        int sheets;
        bool open;
    } rows[] = {{9999, true}, {10000, true}, {20000, true}, {PROJECT_MAX_DOCUMENTS - 2, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.sheets);
        fixture_session f;
        project_record project = fixture_project("Big");
        util_strncpy(project.publisher_url, "https://example.org/p", sizeof project.publisher_url);
        util_strncpy(project.publisher_id, "P-1", sizeof project.publisher_id);
        util_strncpy(project.proj_status, "Bidding", sizeof project.proj_status);
        // Twelve is the most phases the writer puts out; with thirteen it would leave the whole
        // element away and make the text shorter.
        project.phase_count = 12;
        int count = 0;
        volume_record* volumes = fixture_volumes(r.sheets, &count);
        // The partial form adds the backup time and the marks for new and old files, so it is the
        // longer one; the full form is what goes into the folder below.
        for (int partial : {1, 0})
            EXPECT_EQ(1, project_xml_within_limits(volume_zad__make_project_xml(
                             &project, partial, 1700000000, count, volumes, 0)))
                << "partial " << partial;
        std::string folder = std::string(f.session->local_projects_path) + "proj_big";
        kd_test_run("mkdir -p '" + folder + "'");
        const int written = r.open ? volume_zad__write_project_xml(folder.c_str(), &project,
                                                                   count, volumes)
                                   : 0;
        // Freed before the assertions, which leave the function at once on failure. The result of
        // the write is kept in `written` for that reason.
        volume_aux__free_volume_list(&count, &volumes);
        if (!r.open)
            continue;
        ASSERT_EQ(1, written);
        opened_volumes list;
        ASSERT_EQ(1, volume_zad__open_project(f.session.get(), &list.count, &list.capacity,
                                              &list.volumes, 1, folder.c_str(), 0, 3));
        ASSERT_EQ(2, list.count);
        // The sheets are in the second volume; the first is the specification. This must hold
        // before the last sheet is indexed below.
        ASSERT_EQ(r.sheets, list.volumes[1].sheet_count);
        // The last sheet is the one that a cut list or a shifted order would get wrong.
        EXPECT_EQ(fixture_sheet_name(r.sheets - 1), list.volumes[1].sheets[r.sheets - 1].file_name);
    }
}

// The list and the open meet a nested archive among good ones: the list
// shows the good ones, the open refuses it, nothing crashes.
TEST(ProjectXmlRead, ADeeplyNestedArchiveIsListedAsDamagedAndNotOpened)
{
    fixture_session f;
    std::string local = f.session->local_projects_path;
    ASSERT_TRUE(fixture_write_archive(local + "good.zad", fixture_full_members(fixture_project("Good"), 1)));
    std::string nested = project_file(" KDStructVersion=\"2\"", repeat("<a>", 150000) + repeat("</a>", 150000));
    ASSERT_TRUE(fixture_write_archive(local + "nested.zad", {{"project.xml", nested}}));
    int capacity = 0;
    // The damaged archive neither fails the listing nor takes a place in it.
    EXPECT_EQ(1, volume_zad__get_projects(f.session.get(), &capacity, 1, nullptr));
    ASSERT_EQ(1, f.session->project_count);
    EXPECT_STREQ("Good", f.session->project_list[0].name);
    volume_list list;
    // Opening by its own path must fail as well, since a caller can reach the archive without
    // going through the list.
    EXPECT_EQ(0, volume_zad__open_project(f.session.get(), &list.count, &list.capacity, &list.volumes, 1,
                                          (local + "nested.zad").c_str(), 1, 3));
}
