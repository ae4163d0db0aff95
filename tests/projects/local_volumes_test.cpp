// Editing the volume list of an open local project: sheets moved, copied,
// deleted and sorted, volumes added, deleted and moved, for folders (files
// renamed on disk, a crash between the renames finished at the next open)
// and archives (names kept for the next full save); the room a project has
// for volumes and sheets, and member names its reader takes.
#include "projects/local_volumes.h"

#include "core/records/changed_meas_file.h"
#include "core/records/new_document_entry.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/add_documents.h"
#include "projects/folder_changes.h"
#include "projects/local_store.h"
#include "projects/project_open.h"
#include "projects/project_xml_limits.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

std::string sheet_files(const session_info* s, int volume_index)
{
    std::string text;
    const volume_record& volume = s->local_volumes[volume_index];
    for (int j = 0; j < volume.sheet_count; j++)
        text += std::string(volume.sheets[j].file_name) + " ";
    return text;
}

// The plan volume's file base as a project written by hand or by an old
// program may give it (the reader takes up to 40 bytes).
void set_plan_file_base(session_info* s, const std::string& base)
{
    util_strncpy(s->local_volumes[1].file_base, base.c_str(), sizeof s->local_volumes[1].file_base);
}

std::string volume_ids(const session_info* s)
{
    std::string text;
    for (int i = 0; i < s->local_volume_count; i++)
        text += std::to_string(s->local_volumes[i].volume_id) + " ";
    return text;
}

} // namespace

TEST(LocalVolumes, FolderDeleteAndSortRenameTheFilesOnDisk)
{
    open_folder p(3);
    session_info* s = p.f.session.get();
    ASSERT_EQ(1, volume_aux__delete_local_sheets(s, 1, 1, 1));
    EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg ", sheet_files(s, 1));
    EXPECT_EQ("sheet image 1", kd_test_read_file(p.file("1_plans_0001.jpg")));
    EXPECT_EQ("sheet image 3", kd_test_read_file(p.file("1_plans_0002.jpg")));
    EXPECT_FALSE(p.has("1_plans_0003.jpg"));
    EXPECT_FALSE(p.has(FOLDER_CHANGES_FILE));
    std::string xml = kd_test_read_file(p.file("project.xml"));
    EXPECT_EQ(std::string::npos, xml.find("1_plans_0003.jpg"));
    EXPECT_EQ(0, s->changed);

    // Two sheets swap places: their files swap names through aside names.
    ASSERT_EQ(1, volume_aux__sort_local_sheets(s, 1, 1, 1, 1, 1));
    EXPECT_EQ("sheet image 3", kd_test_read_file(p.file("1_plans_0001.jpg")));
    EXPECT_EQ("sheet image 1", kd_test_read_file(p.file("1_plans_0002.jpg")));
    EXPECT_STREQ("A-103", s->local_volumes[1].sheets[0].description);
    EXPECT_STREQ("", s->local_volumes[1].sheets[0].old_file_name);
    EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg 1_plans_00_measurements.txt 2_spec.pdf "
              "project.lock project.xml ",
              p.files());
}

// A move reads the folder once, after its renames, for what the folder
// owes: the reduced copies the new names make stale and the temporaries
// that killed writers left (old and unlocked); a fresh temporary, whose
// writer may still be at work, and other files stay.
TEST(LocalVolumes, AFolderMoveClearsStaleTemporariesAndReducedCopies)
{
    open_folder p(3);
    session_info* s = p.f.session.get();
    kd_test_run("cd '" + p.path + "' && touch -d yesterday .kd_replace_left 1_plans_0002.jpg.25 " +
                "1_plans_0003.jpg.50 && touch .kd_replace_fresh notes.txt");
    ASSERT_EQ(1, volume_aux__sort_local_sheets(s, 1, 1, 1, 1, 1));
    EXPECT_EQ(".kd_replace_fresh 1_plans_0001.jpg 1_plans_0002.jpg 1_plans_0003.jpg "
              "1_plans_00_measurements.txt 2_spec.pdf notes.txt project.lock project.xml ",
              kd_test_run("cd '" + p.path + "' && ls -A | LC_ALL=C sort | tr '\\n' ' '"));
    EXPECT_EQ("sheet image 2", kd_test_read_file(p.file("1_plans_0001.jpg")));
}

// Each row is the folder as a crash left it while two files swapped names
// and a third was deleted; the next open finishes the changes.
TEST(LocalVolumes, InterruptedFolderChangesAreFinishedAtTheNextOpen)
{
    struct row {
        const char* stage;
        std::vector<std::pair<const char*, const char*>> files;
    };
    const row rows[] = {
        {"stage 1", {{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}}},
        {"stage 1", {{"a.jpgweird", "A"}, {"b.jpg", "B"}}},
        {"stage 2", {{"a.jpgweird", "A"}, {"b.jpgweird", "B"}}},
        {"stage 2", {{"b.jpg", "A"}, {"b.jpgweird", "B"}}},
        {"stage 2", {{"b.jpg", "A"}, {"a.jpg", "B"}}},
    };
    for (const row& r : rows) {
        std::string folder = kd_test_make_dir("renames");
        for (const auto& file : r.files)
            kd_test_write_file(folder + "/" + file.first, file.second);
        kd_test_write_file(folder + "/project.renames", std::string(r.stage) +
                                                            "\ndelete\tc.jpg\nrename\ta.jpg\tb.jpg\n"
                                                            "rename\tb.jpg\ta.jpg\n");
        EXPECT_EQ(1, volume_zad__finish_folder_changes(folder.c_str(), nullptr)) << r.stage;
        EXPECT_EQ("a.jpg b.jpg ", kd_test_run("ls '" + folder + "' | tr '\\n' ' '")) << r.stage;
        EXPECT_EQ("B", kd_test_read_file(folder + "/a.jpg"));
        EXPECT_EQ("A", kd_test_read_file(folder + "/b.jpg"));
    }

    // A record naming paths outside the folder is dropped untouched.
    std::string folder = kd_test_make_dir("renames");
    kd_test_write_file(folder + "/x.jpg", "X");
    kd_test_write_file(folder + "/project.renames", "stage 1\nrename\tx.jpg\t../y.jpg\n");
    EXPECT_EQ(1, volume_zad__finish_folder_changes(folder.c_str(), nullptr));
    EXPECT_EQ("x.jpg ", kd_test_run("ls '" + folder + "' | tr '\\n' ' '"));

    // Through the open itself: a crash after project.xml named the new files.
    open_folder p(2);
    session_info* s = p.f.session.get();
    kd_test_run("mv '" + p.file("1_plans_0001.jpg") + "' '" + p.file("1_plans_0001.jpgweird") + "'");
    kd_test_write_file(p.file("project.renames"), "stage 1\nrename\t1_plans_0001.jpg\t1_plans_0002.jpg\n"
                                                  "rename\t1_plans_0002.jpg\t1_plans_0001.jpg\n");
    kd_test_run("touch -d '10 minutes ago' '" + p.file("project.lock") + "'");
    volume_aux__free_local_volumes(s);
    ASSERT_EQ(1, volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
                                          &s->local_volumes, 1, p.path.c_str(), 0, 3));
    EXPECT_EQ("sheet image 2", kd_test_read_file(p.file("1_plans_0001.jpg")));
    EXPECT_EQ("sheet image 1", kd_test_read_file(p.file("1_plans_0002.jpg")));
    EXPECT_FALSE(p.has("project.renames"));
}

TEST(LocalVolumes, ArchiveEditsReachTheFullSaveUnderTheirNewNames)
{
    open_archive p(3);
    session_info* s = p.f.session.get();
    int index = -1;
    ASSERT_EQ(3, volume_aux__new_local_volume(s, &index, "Second Floor"));
    EXPECT_EQ(2, index);
    EXPECT_STREQ("3_second_floor", s->local_volumes[2].file_base);
    EXPECT_TRUE(p.exists(".editing"));

    // Sheets 2 and 3 are moved to the new volume, then taken from the old.
    frame_info frame = {};
    frame.pending_sheets = s->local_volumes[1].sheets;
    frame.pending_sheet_ct = s->local_volumes[1].sheet_count;
    ASSERT_EQ(1, volume_aux__move_local_sheets(s, &frame, 2, 1, 2, 100));
    frame.pending_sheets = nullptr;
    ASSERT_EQ(1, volume_aux__delete_local_sheets(s, 1, 1, 2));
    EXPECT_EQ("3_second_floor_0001.jpg 3_second_floor_0002.jpg ", sheet_files(s, 2));
    EXPECT_STREQ("1_plans_0002.jpg", s->local_volumes[2].sheets[0].old_file_name);
    EXPECT_EQ(102, s->local_volumes[2].sheets[0].sheet_id);
    // Sorting renumbers; the stored names stay with the images.
    ASSERT_EQ(1, volume_aux__sort_local_sheets(s, 2, 0, 1, 0, 0));
    EXPECT_STREQ("1_plans_0003.jpg", s->local_volumes[2].sheets[0].old_file_name);

    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("2_spec.pdf 1_plans_0001.jpg 3_second_floor_0001.jpg 3_second_floor_0002.jpg "
              "1_plans_00_measurements.txt project.xml ",
              p.members());
    EXPECT_EQ("sheet image 2", p.member("3_second_floor_0001.jpg"));
    EXPECT_EQ("sheet image 1", p.member("3_second_floor_0002.jpg"));
    EXPECT_TRUE(unzip_test(p.archive));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
}

TEST(LocalVolumes, BadIndexesFailBeforeTheEditingCopy)
{
    open_archive p(2);
    session_info* s = p.f.session.get();
    frame_info frame = {};
    frame.pending_sheets = s->local_volumes[1].sheets;
    frame.pending_sheet_ct = 2;
    int missing = 99;
    EXPECT_EQ(0, volume_aux__delete_local_sheets(s, 5, 0, 0));
    EXPECT_EQ(0, volume_aux__delete_local_sheets(s, 1, 1, 0));
    EXPECT_EQ(0, volume_aux__delete_local_sheets(s, 0, 0, 0)); // a specification volume
    EXPECT_EQ(0, volume_aux__delete_local_volumes(s, &missing, 1));
    EXPECT_EQ(0, volume_aux__move_local_volumes(s, 1, 2, 1, 1));
    EXPECT_EQ(0, volume_aux__sort_local_sheets(s, 1, 0, 1, 1, 1));
    EXPECT_EQ(0, volume_aux__move_local_sheets(s, &frame, 1, 0, 0, 0));
    EXPECT_EQ(0, volume_aux__move_local_sheets(s, &frame, 2, 0, 1, 0));
    frame.pending_sheets = nullptr;
    EXPECT_FALSE(p.exists(".editing"));
    EXPECT_EQ(0, s->changed);
    EXPECT_EQ(2, s->local_volumes[1].sheet_count);
}

TEST(LocalVolumes, VolumesAddedDeletedAndMoved)
{
    open_folder p(2);
    session_info* s = p.f.session.get();
    int index = -1;
    ASSERT_EQ(3, volume_aux__new_local_volume(s, &index, "C"));
    ASSERT_EQ(4, volume_aux__new_local_volume(s, &index, "D"));
    EXPECT_EQ("2 1 3 4 ", volume_ids(s));
    struct row {
        int up, distance, first, last;
        const char* order;
    };
    const row rows[] = {
        {1, 1, 1, 2, "1 3 2 4 "}, {0, 2, 0, 1, "2 4 1 3 "}, {1, 0, 3, 3, "2 4 1 3 "},
        {0, 1, 2, 2, "2 4 3 1 "}, {1, 3, 3, 3, "1 2 4 3 "},
    };
    for (const row& r : rows) {
        ASSERT_EQ(1, volume_aux__move_local_volumes(s, r.up, r.distance, r.first, r.last));
        EXPECT_EQ(r.order, volume_ids(s));
    }

    // The plan volume goes with its files and measurement files, once
    // project.xml no longer lists it; its id is never handed out again.
    kd_test_write_file(p.file("1_plans_01_measurements.txt.back"), "old");
    int ids[] = {1, 4};
    ASSERT_EQ(1, volume_aux__delete_local_volumes(s, ids, 2));
    EXPECT_EQ("2 3 ", volume_ids(s));
    EXPECT_EQ("2_spec.pdf project.lock project.xml ", p.files());
    EXPECT_EQ(std::string::npos, kd_test_read_file(p.file("project.xml")).find("1_plans"));
    ASSERT_EQ(5, volume_aux__new_local_volume(s, &index, "E"));
    int last[] = {5};
    ASSERT_EQ(1, volume_aux__delete_local_volumes(s, last, 1));
    EXPECT_EQ(6, volume_aux__new_local_volume(s, &index, "F"));
}

TEST(LocalVolumes, DeletingAVolumeForgetsItsChangedMeasurementFiles)
{
    open_archive p(2);
    session_info* s = p.f.session.get();
    ASSERT_TRUE(p.edit(0, "kendavor measurements:\nmeasurement: 1\n"));
    ASSERT_EQ(1, s->changed_meas_count);
    int ids[] = {1};
    ASSERT_EQ(1, volume_aux__delete_local_volumes(s, ids, 1));
    EXPECT_EQ(0, s->changed_meas_count);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("2_spec.pdf project.xml ", p.members());
}

// A project may hold PROJECT_MAX_DOCUMENTS volumes and sheets together, so
// that its description always reads again: the room is counted over every
// volume (a specification volume counts one, a plan volume its sheets too).
TEST(LocalVolumes, RoomForDocumentsCountsVolumesAndSheets)
{
    struct row {
        int plan_sheets;
        int adding;
        int room;
    } rows[] = {
        {PROJECT_MAX_DOCUMENTS - 3, 1, 1},
        {PROJECT_MAX_DOCUMENTS - 2, 1, 0},
        {PROJECT_MAX_DOCUMENTS - 3, 2, 0},
        {0, PROJECT_MAX_DOCUMENTS - 2, 1},
        {0, PROJECT_MAX_DOCUMENTS - 1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.plan_sheets) + " + " + std::to_string(r.adding));
        fixture_session f;
        session_info* s = f.session.get();
        int count = 0;
        s->local_volumes = fixture_volumes(0, &count);
        s->local_volume_count = count;
        s->local_volumes[1].sheet_count = r.plan_sheets; // counted only, never read
        bridge_recorder_message_boxes().clear();
        EXPECT_EQ(r.room, volume_aux__room_for_documents(s, r.adding));
        EXPECT_EQ(r.room ? 0u : 1u, bridge_recorder_message_boxes().size());
        s->local_volumes[1].sheet_count = 0;
        volume_aux__free_volume_list(&s->local_volume_count, &s->local_volumes);
    }
}

// A full project refuses every way of adding a volume or a sheet, says so,
// and keeps what it holds: the store, the files and project.xml.
TEST(LocalVolumes, AFullProjectRefusesEveryAdditionAndKeepsWhatItHolds)
{
    open_folder p(3);
    session_info* s = p.f.session.get();
    // A third volume fills the project: its sheets are counted, never read.
    ASSERT_EQ(1, util_array_reserve(3, &s->local_volumes, &s->local_volume_capacity));
    volume_record& filler = s->local_volumes[2];
    filler = volume_record{};
    filler.volume_id = 3;
    filler.sheet_count = PROJECT_MAX_DOCUMENTS - 3 - 3;
    s->local_volume_count = 3;
    const std::string files = p.files();
    const std::string xml = kd_test_read_file(p.file("project.xml"));

    std::string image = std::string(s->server_cache_path) + "upload.jpg";
    kd_test_run("convert -size 200x100 xc:white -density 100 -units PixelsPerInch 'jpeg:" + image +
                "'");
    new_document_entry sheet = {};
    util_strncpy(sheet.cached_name, "upload.jpg", sizeof sheet.cached_name);
    sheet.sheet_id = 40;
    std::string notes = p.f.root + "/notes.pdf";
    kd_test_write_file(notes, "%PDF-1.4 notes");
    new_document_entry pdf = {};
    util_strncpy(pdf.path, notes.c_str(), sizeof pdf.path);
    util_strncpy(pdf.name, "Specs Two", sizeof pdf.name);
    pdf.page_count = 2;
    frame_info frame = {};
    frame.pending_sheets = s->local_volumes[1].sheets;
    frame.pending_sheet_ct = 3;
    int index = -1;
    struct row {
        const char* name;
        std::function<int()> add;
    } rows[] = {
        {"a sheet imported", [&] { return volume_zad__add_files(s, 1, &sheet, 1); }},
        {"a specification PDF", [&] { return volume_zad__add_files(s, -1, &pdf, 1); }},
        {"a sheet copied", [&] { return volume_aux__move_local_sheets(s, &frame, 0, 0, 1, 100); }},
        {"a new volume", [&] { return volume_aux__new_local_volume(s, &index, "Annex"); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bridge_recorder_message_boxes().clear();
        EXPECT_EQ(0, r.add());
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        const std::string& shown = bridge_recorder_message_boxes()[0].message;
        EXPECT_NE(std::string::npos, shown.find("at most 99,900 volumes and sheets")) << shown;
        EXPECT_EQ(3, s->local_volume_count);
        EXPECT_EQ(3, s->local_volumes[1].sheet_count);
        EXPECT_EQ(files, p.files());
        EXPECT_EQ(xml, kd_test_read_file(p.file("project.xml")));
        EXPECT_EQ(0, s->changed);
    }
    frame.pending_sheets = nullptr;
    s->local_volume_count = 2;
    filler.sheet_count = 0;
}

// A volume named at length still gives its sheets member names the reader
// takes: the project opens again after a sheet is copied or imported into
// it. A volume whose file base is already too long (made before the bound)
// refuses the copy rather than write a project that cannot be read.
TEST(LocalVolumes, ALongVolumeNameKeepsTheProjectReadable)
{
    struct row {
        const char* name;
        const char* file_base; // forced before the sheet is added, or null
        bool added;
    } rows[] = {
        {"copied", nullptr, true},
        {"imported", nullptr, true},
        {"copied", "3_architectural_drawings_phase_t", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.file_base ? " into a long base" : ""));
        open_folder p(2);
        session_info* s = p.f.session.get();
        int index = -1;
        ASSERT_EQ(3, volume_aux__new_local_volume(s, &index, "Architectural Drawings Phase Two B"));
        EXPECT_STREQ("3_architectural_drawings_phase", s->local_volumes[index].file_base);
        if (r.file_base)
            util_strncpy(s->local_volumes[index].file_base, r.file_base,
                         sizeof s->local_volumes[index].file_base);
        int added = 0;
        if (std::string(r.name) == "copied") {
            frame_info frame = {};
            frame.pending_sheets = s->local_volumes[1].sheets;
            frame.pending_sheet_ct = 2;
            added = volume_aux__move_local_sheets(s, &frame, 0, 0, index, 100);
            frame.pending_sheets = nullptr;
        } else {
            std::string image = std::string(s->server_cache_path) + "upload.jpg";
            kd_test_run("convert -size 200x100 xc:white -density 100 -units PixelsPerInch 'jpeg:" +
                        image + "'");
            new_document_entry sheet = {};
            util_strncpy(sheet.cached_name, "upload.jpg", sizeof sheet.cached_name);
            sheet.sheet_id = 40;
            added = volume_zad__add_files(s, index, &sheet, 1);
        }
        EXPECT_EQ(r.added ? 1 : 0, added);
        EXPECT_EQ(r.added ? 1 : 0, s->local_volumes[index].sheet_count);
        ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
        opened_volumes list;
        ASSERT_EQ(1, volume_zad__open_project(s, &list.count, &list.capacity, &list.volumes, 0,
                                              p.path.c_str(), 0, 3));
        ASSERT_EQ(3, list.count);
        EXPECT_EQ(r.added ? 1 : 0, list.volumes[2].sheet_count);
        if (r.added)
            EXPECT_TRUE(p.has(list.volumes[2].sheets[0].file_name));
    }
}

// A plan volume whose file base leaves no room for "_0001.jpg" within the
// 40 bytes a member name may have (a project from before that bound reads
// with it) cannot renumber its sheets into names the reader takes: a
// delete or a sort is refused with a message before anything changes,
// and the project stays as it was. A base that just fits is renumbered,
// and the project opens again.
TEST(LocalVolumes, ARenumberingPastTheNameBoundIsRefusedBeforeAnythingChanges)
{
    const std::string too_long = "1_plans_of_the_second_floor_west"; // 32: names of 41
    const std::string fits = "1_plans_of_the_second_floor_wes";     // 31: names of 40
    const std::function<int(session_info*)> edits[] = {
        [](session_info* s) { return volume_aux__delete_local_sheets(s, 1, 0, 0); },
        [](session_info* s) { return volume_aux__sort_local_sheets(s, 1, 0, 1, 0, 0); },
        [](session_info* s) { return volume_aux__renumber_sheet_files(s, 1); },
    };
    for (int e = 0; e < 3; e++) {
        SCOPED_TRACE("edit " + std::to_string(e));
        {
            open_folder p(3);
            session_info* s = p.f.session.get();
            set_plan_file_base(s, too_long);
            const std::string files = p.files(), xml = kd_test_read_file(p.file("project.xml"));
            bridge_recorder_message_boxes().clear();
            EXPECT_EQ(0, edits[e](s));
            ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
            EXPECT_NE(std::string::npos,
                      bridge_recorder_message_boxes()[0].message.find("40 characters"));
            EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg 1_plans_0003.jpg ", sheet_files(s, 1));
            EXPECT_EQ(files, p.files());
            EXPECT_EQ(xml, kd_test_read_file(p.file("project.xml")));
            EXPECT_EQ(0, s->changed);
        }
        {
            open_archive p(3);
            session_info* s = p.f.session.get();
            set_plan_file_base(s, too_long);
            bridge_recorder_message_boxes().clear();
            EXPECT_EQ(0, edits[e](s));
            EXPECT_EQ(1u, bridge_recorder_message_boxes().size());
            EXPECT_EQ("1_plans_0001.jpg 1_plans_0002.jpg 1_plans_0003.jpg ", sheet_files(s, 1));
            EXPECT_STREQ("", s->local_volumes[1].sheets[0].old_file_name);
            EXPECT_FALSE(p.exists(".editing"));
            EXPECT_EQ(0, s->changed);
        }
    }

    open_folder p(3);
    session_info* s = p.f.session.get();
    set_plan_file_base(s, fits);
    bridge_recorder_message_boxes().clear();
    ASSERT_EQ(1, volume_aux__delete_local_sheets(s, 1, 0, 0));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    EXPECT_EQ(fits + "_0001.jpg " + fits + "_0002.jpg ", sheet_files(s, 1));
    opened_volumes list;
    ASSERT_EQ(1, volume_zad__open_project(s, &list.count, &list.capacity, &list.volumes, 0,
                                          p.path.c_str(), 0, 3));
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(2, list.volumes[1].sheet_count);
    EXPECT_EQ("sheet image 3", kd_test_read_file(p.file(fits + "_0002.jpg")));
}
