// Exporting local projects as archives and converting between folders and
// archives: names, verification of every member, KDI images as JPEG, never
// writing over the project itself, hostile archives.
#include "projects/project_export.h"

#include "core/records/project_record.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/color_regions.h"
#include "imaging/kdi_format.h"
#include "projects/project_open.h"
#include "projects/project_xml_write.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Copies the session's project into a record of its own with zipped cleared, the form the export
// takes as a folder project. The session's project keeps its values, so a test can change the
// record freely.
project_record folder_record(const open_folder& p)
{
    project_record record = p.f.session->project;
    record.zipped = 0;
    return record;
}

// As folder_record, but marked zipped and with path naming the archive file. The export onto
// itself relies on that path: the test gives the same path as the dialog's answer.
project_record archive_record(const open_archive& p)
{
    project_record record = p.f.session->project;
    record.zipped = 1;
    util_strncpy(record.path, p.archive.c_str(), sizeof record.path);
    return record;
}

// The text of the newest recorded message box, or an empty string when there is none, so it can
// also serve as failure text after a call that showed nothing.
std::string last_message()
{
    auto& boxes = bridge_recorder_message_boxes();
    return boxes.empty() ? "" : boxes.back().message;
}

// Lists the member names in the archive's own order. Every newline becomes a blank, so the last
// name is followed by one too; expected strings end in a blank, and searching for a name plus a
// blank also checks where the name ends.
std::string members_of(const std::string& archive)
{
    return kd_test_run("unzip -Z1 '" + archive + "' | tr '\\n' ' '");
}

} // namespace

TEST(ProjectExport, InteractiveExportNamesAndMessages)
{
    open_folder p(2);
    session_info* s = p.f.session.get();
    project_record record = folder_record(p);
    std::string out = p.f.root + "/exports";
    kd_test_run("mkdir -p '" + out + "'");
    // The working directory is noted before the exports and compared after them, since the rest of
    // the process resolves relative paths against it.
    char working[4096];
    ASSERT_NE(nullptr, getcwd(working, sizeof working));

    struct row {
        const char* typed;
        const char* written;
    };
    // An ending of .zad or .ZAD is kept as typed. The mixed-case .Zad is not taken as the ending,
    // so job.Zad gains a second one and becomes job.Zad.zad.
    const row rows[] = {{"job", "job.zad"}, {"job.ZAD", "job.ZAD"}, {"job.Zad", "job.Zad.zad"}};
    for (const row& r : rows) {
        bridge_recorder_reset();
        fixture_dialog_answer() = out + "/" + r.typed;
        ASSERT_TRUE(__zad_export(s, &record, nullptr, nullptr)) << last_message();
        // The name the dialog proposes is the same in every row, whatever the row types over it.
        EXPECT_EQ("job.zad", fixture_dialog_default());
        std::string archive = out + "/" + r.written;
        EXPECT_TRUE(unzip_test(archive)) << r.written;
        // Position 0 means the message starts with this text and gives the bare file name, without
        // its folder. What follows the name is left open.
        EXPECT_EQ(0, last_message().find(std::string("Export complete. File:\n") + r.written + "\n"))
            << last_message();
    }
    char now[4096];
    ASSERT_NE(nullptr, getcwd(now, sizeof now));
    EXPECT_STREQ(working, now);
    // The first row's archive is compared as a whole string, so an extra member, a lost one or a
    // changed order fails: sheets, measurements, specification, then project.xml last.
    EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg 1_plans_00_measurements.txt 2_spec.pdf project.xml ",
              members_of(out + "/job.zad"));

    // An empty answer stands for a cancelled dialog: the export returns false and shows nothing.
    // The reset is needed because the rows above left their own messages in the recorder.
    bridge_recorder_reset();
    fixture_dialog_answer() = "";
    EXPECT_FALSE(__zad_export(s, &record, nullptr, nullptr));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST(ProjectExport, ArchiveExportNeverWritesOverItself)
{
    open_archive p(2);
    session_info* s = p.f.session.get();
    project_record record = archive_record(p);
    // The bytes are held from before the call, so that a refusal which had already truncated or
    // rewritten the project would show in the comparison below.
    std::string before = kd_test_read_file(p.archive);
    bridge_recorder_reset();
    fixture_dialog_answer() = p.archive;
    EXPECT_FALSE(__zad_export(s, &record, nullptr, nullptr));
    EXPECT_EQ("Export project failed. File:\nproj_job.zad", last_message());
    EXPECT_EQ(before, kd_test_read_file(p.archive));

    // Elsewhere: a byte-for-byte copy.
    fixture_dialog_answer() = p.f.root + "/copy.zad";
    ASSERT_TRUE(__zad_export(s, &record, nullptr, nullptr));
    EXPECT_EQ(before, kd_test_read_file(p.f.root + "/copy.zad"));
}

// The busy cursor covers the check and the packing or copy, and is off
// again on every return, failures included; a cancelled dialog or a folder
// with no free name never shows it.
TEST(ProjectExport, TheBusyCursorEndsOnEveryReturn)
{
    // The last field is compared with both the begins and the ends, so a row passes when the two
    // balance. Zero means the export returned before it showed the cursor; a failing row with 1
    // returned after showing it and still had to end it.
    struct row {
        const char* what;
        bool archive;
        const char* dialog;  // the answer ("" cancels), or null for the folder form
        const char* spoil;   // "missing": a sheet file gone; "empty": an empty .txt; "full": no free name
        bool result;
        int begins;
    };
    const row rows[] = {
        {"folder exported", false, "out.zad", "", true, 1},
        {"folder form", false, nullptr, "", true, 1},
        {"archive exported", true, "out.zad", "", true, 1},
        {"archive onto itself", true, "self", "", false, 1},
        {"a sheet file missing", false, "out.zad", "missing", false, 1},
        {"packing fails", false, "out.zad", "empty", false, 1},
        {"dialog cancelled", false, "", "", false, 0},
        {"no free name", false, nullptr, "full", false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // One of the two fixtures is built per row. Both pointers are declared outside the
        // branches because s points into the fixture's session, which must live until the end of
        // the row.
        std::unique_ptr<open_archive> archive;
        std::unique_ptr<open_folder> folder;
        session_info* s;
        project_record record;
        std::string root;
        if (r.archive) {
            archive.reset(new open_archive(2));
            s = archive->f.session.get();
            record = archive_record(*archive);
            root = archive->f.root;
        } else {
            folder.reset(new open_folder(2));
            s = folder->f.session.get();
            record = folder_record(*folder);
            root = folder->f.root;
            // The file goes while project.xml still names it, so the folder's sheets are
            // incomplete when the export checks them.
            if (std::string(r.spoil) == "missing")
                util_unlink(folder->file("1_plans_0002.jpg").c_str());
            if (std::string(r.spoil) == "empty")
                kd_test_write_file(folder->file("empty.txt"), "");
        }
        std::string out = root + "/exports/";
        kd_test_run("mkdir -p '" + out + "'");
        // These files take every name the folder form tries: job.zad and then job (1).zad to job
        // (99).zad, a hundred in all.
        if (std::string(r.spoil) == "full") {
            kd_test_write_file(out + "job.zad", "x");
            for (int n = 1; n <= 99; n++)
                kd_test_write_file(out + "job (" + std::to_string(n) + ").zad", "x");
        }
        // The word self becomes the record's own path, an empty string stays empty and cancels,
        // and other names go below the exports folder. A null leaves the dialog's answer alone, as
        // the call then passes a folder.
        if (r.dialog)
            fixture_dialog_answer() = std::string(r.dialog) == "self" ? std::string(record.path)
                                      : r.dialog[0]                  ? out + r.dialog
                                                                     : "";
        bridge_recorder_reset();
        // Zeroed after the fixture is built and just before the call, so that the counts belong to
        // this export alone.
        bridge_recorder_busy_begins() = bridge_recorder_busy_ends() = 0;
        // A null third argument makes the export ask the dialog for its target; a folder there
        // makes it choose a free name itself.
        EXPECT_EQ(r.result, __zad_export(s, &record, r.dialog ? nullptr : out.c_str(), nullptr));
        EXPECT_EQ(r.begins, bridge_recorder_busy_begins());
        EXPECT_EQ(r.begins, bridge_recorder_busy_ends());
    }
}

TEST(ProjectExport, FolderFormFindsAFreeName)
{
    open_folder p(1);
    session_info* s = p.f.session.get();
    project_record record = folder_record(p);
    std::string out = p.f.root + "/archive_run/";
    kd_test_run("mkdir -p '" + out + "'");
    // The names already taken hold a plain x, which is no archive, so the unzip test below can
    // pass on a newly written file alone.
    kd_test_write_file(out + "job.zad", "x");
    kd_test_write_file(out + "job (1).zad", "x");
    bridge_recorder_reset();
    ASSERT_TRUE(__zad_export(s, &record, out.c_str(), nullptr));
    EXPECT_TRUE(unzip_test(out + "job (2).zad"));
    // Together with job.zad, job (1).zad and the job (2).zad just exported, numbers 3 to 99 use up
    // the names, and the next call must fail.
    for (int n = 3; n <= 99; n++)
        kd_test_write_file(out + "job (" + std::to_string(n) + ").zad", "x");
    EXPECT_FALSE(__zad_export(s, &record, out.c_str(), nullptr));
    // The recorder was reset before the first call, so this covers both: the folder form shows no
    // message on success or on failure.
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

// Each row: a folder whose documents or extra files make the packing pass
// or fail; a failed pack leaves nothing at the target.
TEST(ProjectExport, PackingAFolderVerifiesEveryMember)
{
    struct row {
        const char* sheet_name;  // the second sheet's file
        const char* extra;       // another file in the folder, or ""
        bool packed;
    };
    const row rows[] = {
        {"1_plans_0002.jpe", "", true},   // named by project.xml: packed despite its ending
        {"1_plans_0002.JPG", "", true},
        {"1_plans_0002.jpg", "notes.JPG", true},  // not a member: neither packed nor checked
        {"1_plans_0002.jpg", "other.xml", false}, // checked, never packed
        {"1_plans_0002.jpg", "empty.txt", false}, // an empty member fails the check
    };
    for (const row& r : rows) {
        open_folder p(2);
        session_info* s = p.f.session.get();
        volume_record& plans = s->local_volumes[1];
        // The file is moved while the record still holds its old name, and the move is skipped
        // when the names agree, since mv refuses to move a file onto itself.
        if (std::string(r.sheet_name) != plans.sheets[1].file_name)
            kd_test_run("mv '" + p.file(plans.sheets[1].file_name) + "' '" + p.file(r.sheet_name) + "'");
        util_strncpy(plans.sheets[1].file_name, r.sheet_name, sizeof plans.sheets[1].file_name);
        // The new name has to reach project.xml on disk, because the packing is given the folder's
        // path and not the records in memory.
        ASSERT_EQ(1, volume_zad__write_project_xml(p.path.c_str(), &s->project, s->local_volume_count,
                                                   s->local_volumes));
        if (r.extra[0])
            kd_test_write_file(p.file(r.extra), std::string(r.extra) == "empty.txt" ? "" : "extra");
        std::string target = p.f.root + "/packed.zad";
        EXPECT_EQ(r.packed, volume_zad_copy__folder_to_zad(p.path.c_str(), target.c_str(),
                                                           s->server_cache_path))
            << r.sheet_name << " " << r.extra;
        if (r.packed) {
            EXPECT_NE(std::string::npos, members_of(target).find(r.sheet_name));
            EXPECT_EQ(1, volume_zad__archive_is_full_save(target.c_str()));
        } else {
            // A size below zero means there is no file, so a failed check may not leave a partial
            // archive at the target.
            EXPECT_LT(util_file_size(target.c_str()), 0);
        }
    }
}

TEST(ProjectExport, KdiSheetsBecomeJpegMembers)
{
    open_folder p(1);
    session_info* s = p.f.session.get();
    // A white 24-bit image of 300 by 200 pixels, 180000 bytes, whose first 45000 bytes, 50 rows of
    // 900, are then made black.
    std::vector<unsigned char> pixels(300 * 200 * 3, 255);
    for (int i = 0; i < 300 * 50 * 3; i++)
        pixels[i] = 0;
    color_region_set regions = {};
    ASSERT_TRUE(kdi_write_v2(p.file("1_plans_0001.kdi").c_str(), 300, 200, 200, pixels.data(), 24,
                             &regions));
    // With the JPEG gone and the sheet renamed in the record and project.xml, the .kdi file is the
    // one source for the sheet's member.
    util_unlink(p.file("1_plans_0001.jpg").c_str());
    volume_record& plans = s->local_volumes[1];
    util_strncpy(plans.sheets[0].file_name, "1_plans_0001.kdi", sizeof plans.sheets[0].file_name);
    ASSERT_EQ(1, volume_zad__write_project_xml(p.path.c_str(), &s->project, s->local_volume_count,
                                               s->local_volumes));
    std::string target = p.f.root + "/kdi.zad";
    ASSERT_TRUE(volume_zad_copy__folder_to_zad(p.path.c_str(), target.c_str(), s->server_cache_path));
    EXPECT_EQ("1_plans_0001.jpg 1_plans_00_measurements.txt 2_spec.pdf project.xml ", members_of(target));
    std::string jpeg = p.f.root + "/sheet.jpg";
    kd_test_run("unzip -p '" + target + "' 1_plans_0001.jpg > '" + jpeg + "'");
    // Format, size and quality are read from the extracted member itself, so a KDI file merely
    // renamed to .jpg would fail here.
    EXPECT_EQ("JPEG 300x200 88", kd_test_run("identify -format '%m %wx%h %Q' '" + jpeg + "'"));
    std::string xml = kd_test_run("unzip -p '" + target + "' project.xml");
    // The project.xml in the archive has to follow the conversion: it names the JPEG, and no .kdi
    // name is left that would point to a member the archive lacks.
    EXPECT_NE(std::string::npos, xml.find("1_plans_0001.jpg</File>"));
    EXPECT_EQ(std::string::npos, xml.find(".kdi"));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(target.c_str()));
    // The conversion and packing may leave no file with zad in its name in the server cache.
    EXPECT_EQ("", kd_test_run("ls '" + std::string(s->server_cache_path) + "' | grep zad"));
}

// Each row is an archive project; unpacking writes a complete project
// folder or nothing at all, and never outside the local projects folder.
TEST(ProjectExport, UnpackingAnArchiveIntoAFolder)
{
    struct row {
        const char* member;  // an extra member, or ""
        bool unpacked;
    };
    // The first row is the plain archive. The others add one member with a parent path, an
    // absolute path, a subfolder or a very long name, and that single member makes the whole
    // archive be refused.
    const row rows[] = {
        {"", true},
        {"../evil.txt", false},
        {"/tmp/kendavor_abs.txt", false},
        {"sub/x.txt", false},
        {"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.txt", false},
    };
    for (const row& r : rows) {
        fixture_session f;
        session_info* s = f.session.get();
        project_record project = fixture_project("Job");
        archive_members members = fixture_full_members(project, 2);
        // The extra member is put in front of a full set, so the archive is complete apart from it
        // and the refusal can be due to that member alone.
        if (r.member[0])
            members.insert(members.begin(), {r.member, "evil"});
        std::string archive = std::string(s->local_projects_path) + "job.zad";
        ASSERT_TRUE(fixture_write_archive(archive, members));
        project.zipped = 1;
        project.kind = 3;
        util_strncpy(project.path, archive.c_str(), sizeof project.path);
        EXPECT_EQ(r.unpacked, volume_zad_copy__zad_to_folder(s, &project)) << r.member;
        std::string listing = kd_test_run("ls '" + std::string(s->local_projects_path) + "' | tr '\\n' ' '");
        // On success the folder stands beside the archive, which is kept. On refusal the listing
        // holds the archive alone, so not even an empty or half-filled proj_job may remain.
        EXPECT_EQ(r.unpacked ? "job.zad proj_job " : "job.zad ", listing) << r.member;
        // Joined to proj_job, ../evil.txt would land beside job.zad, where the listing shows it;
        // joined to the projects folder it would land one level higher, which is looked at here.
        EXPECT_LT(util_file_size((std::string(s->local_projects_path) + "../evil.txt").c_str()), 0);
        EXPECT_LT(util_file_size("/tmp/kendavor_abs.txt"), 0);
    }
    // A folder project is not unpacked.
    open_folder p(1);
    project_record record = folder_record(p);
    EXPECT_FALSE(volume_zad_copy__zad_to_folder(p.f.session.get(), &record));
}

// A plan volume's file base may run to 30 bytes, so its measurement file's
// name to 50: the export, the archive run's folder form and the copy to the
// file server each pack it, and the archive opens with those measurements.
TEST(ProjectExport, LongMeasurementFileNamesArePackedByEveryRoad)
{
    // The suffix _00_measurements.txt has 20 bytes, so these bases of 21 and 30 bytes give names
    // of 41 and 50, the second being the longest allowed.
    const char* bases[] = {"1_architectural_plans", "1_architectural_plans_level_02"};
    const char* roads[] = {"export", "archive run", "file server"};
    for (const char* base : bases) {
        for (const char* road : roads) {
            const std::string meas_name = std::string(base) + "_00_measurements.txt";
            SCOPED_TRACE(std::string(road) + ", " + std::to_string(meas_name.size()) + "-byte " + meas_name);
            open_folder p(2);
            session_info* s = p.f.session.get();
            volume_record& plans = s->local_volumes[1];
            // The measurement file's name follows from the file base, so the base is changed in
            // the record and in project.xml, and the file under the old base is replaced by one
            // under the new.
            util_strncpy(plans.file_base, base, sizeof plans.file_base);
            ASSERT_EQ(1, volume_zad__write_project_xml(p.path.c_str(), &s->project, s->local_volume_count,
                                                       s->local_volumes));
            util_unlink(p.file("1_plans_00_measurements.txt").c_str());
            // The text contains the file's own name, so measurements taken from another file could
            // not pass the comparison at the end.
            const std::string measurements = "kendavor measurements:\nmeasured in " + meas_name + "\n";
            kd_test_write_file(p.file(meas_name), measurements);
            project_record record = folder_record(p);
            std::string out = p.f.root + "/out/";
            kd_test_run("mkdir -p '" + out + "'");
            bridge_recorder_reset();
            std::string road_name = road;
            bool written;
            if (road_name == "export") {
                fixture_dialog_answer() = out + "job.zad";
                written = __zad_export(s, &record, nullptr, nullptr);
            } else if (road_name == "archive run") {
                written = __zad_export(s, &record, out.c_str(), nullptr);
            } else {
                // The file server is this row's own out folder. Each of the three roads therefore
                // ends at job.zad in a folder that was empty before.
                util_strncpy(s->file_server_path, out.c_str(), sizeof s->file_server_path);
                written = volume_zad_copy__to_zad(s, &record);
            }
            EXPECT_TRUE(written) << last_message();
            // A road that fails is reported and passed over, so the remaining roads and bases are
            // still tried.
            if (!written)
                continue;
            std::string archive = out + "job.zad";
            ASSERT_TRUE(unzip_test(archive)) << kd_test_run("ls '" + out + "'");
            // The blank after the name makes a name cut short, or one with more text after it,
            // fail to match.
            EXPECT_NE(std::string::npos, members_of(archive).find(meas_name + " "));

            opened_volumes reopened;
            ASSERT_EQ(1, volume_zad__open_project(s, &reopened.count, &reopened.capacity,
                                                  &reopened.volumes, 1, archive.c_str(), 1, 3));
            // Asserted rather than expected, because the lines below read volumes[1].
            ASSERT_EQ(2, reopened.count);
            EXPECT_STREQ(base, reopened.volumes[1].file_base);
            // Takes the measurements out of the archive through the same base and returns the path
            // of the copy, which the caller must free. A failed comparison below does not leave
            // the test, so the free is still reached.
            char* copy = volume_zad__get_meas_file(archive.c_str(), 1, s->server_cache_path, "zad",
                                                   reopened.volumes[1].volume_id, 0, base);
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(measurements, kd_test_read_file(copy));
            free(copy);
        }
    }
}
