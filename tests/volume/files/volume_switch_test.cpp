// Switching volumes: a local folder project's volumes made current and
// their sheets shown, links to deleted volumes and sheets, rotations on the
// stand-in server and in local folder and archive projects, renames, and
// the nearest sheet with marks.
#include "tests/volume/files/shown_sheet_fixture.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "volume/zad_store.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <fstream>
#include <wx/statusbr.h>

class VolumeSwitch : public ShownSheet {
protected:
    void SetUp() override
    {
        ShownSheet::SetUp();
        f->last_volume_id = -1;
    }

    // A local folder project of two volumes: ids 1 and 2, sheets 1..n each,
    // every sheet a real JPEG in the folder.
    void local_project(int sheets_per_volume)
    {
        project = folder + "project";
        util_mkdir(project.c_str());
        session->project_kind = 3;
        session->project.kind = 3;
        // Working offline: no account, so opening a volume loads no item
        // library from the server.
        session->user_id = 0;
        util_strncpy(session->project.path, project.c_str(), sizeof session->project.path);
        session->local_volume_count = session->local_volume_capacity = 2;
        session->local_volumes = (volume_record*)calloc(2, sizeof(volume_record));
        for (int i = 0; i < 2; i++) {
            volume_record& volume = session->local_volumes[i];
            volume.volume_id = i + 1;
            volume.valid = 1;
            snprintf(volume.name, sizeof volume.name, "Plans %d", i + 1);
            snprintf(volume.file_base, sizeof volume.file_base, "%d_plans", i + 1);
            volume.sheets = (sheet_record*)calloc(sheets_per_volume, sizeof(sheet_record));
            volume.sheet_count = volume.sheet_capacity = sheets_per_volume;
            for (int j = 0; j < sheets_per_volume; j++) {
                sheet_record& sheet = volume.sheets[j];
                sheet.sheet_id = j + 1;
                snprintf(sheet.description, sizeof sheet.description, "A-%d0%d", i + 1, j + 1);
                snprintf(sheet.file_name, sizeof sheet.file_name, "%s_%04d.jpg",
                         volume.file_base, j + 1);
                color_jpeg_file(project + "/" + sheet.file_name, 120 + 10 * j, 80);
            }
        }
    }

    // Server volume 3 of `count` sheets (ids 1..count), the frame's list.
    void server_volume(int count)
    {
        session->project_kind = 1;
        session->project.kind = 1;
        std::string tiff = g4_tiff_file(folder + "files/a.tif", 64, 64, 100);
        for (int i = 1; i <= count; i++)
            put_server_file(i, 70 + i, tiff, "");
        ASSERT_EQ(1, get_server_sheets(session.get(), 3, &f->sheets, &f->sheet_ct, nullptr));
        f->volume_id = 3;
        v->sheet_index = 0;
        v->sheet_id = 1;
    }

    int switch_to(int n, int keep_table = 0)
    {
        return volume__set(session.get(), f.get(), v.get(), vec.get(), n, keep_table, frame,
                           nullptr);
    }

    std::vector<int> rotations()
    {
        std::vector<int> turns;
        for (int i = 0; i < f->sheet_ct; i++)
            turns.push_back(f->sheets[i].rotation);
        return turns;
    }

    std::string project;
};

TEST_F(VolumeSwitch, ALocalVolumeBecomesCurrentAndItsSheetsShow)
{
    local_project(3);
    ASSERT_EQ(1, switch_to(1, 1));
    EXPECT_EQ(2, f->volume_id);
    EXPECT_EQ(2, f->last_volume_id);
    EXPECT_STREQ("Plans 2", f->volume_name);
    EXPECT_STREQ("2_plans", f->volume_file_base);
    ASSERT_EQ(3, f->sheet_ct);
    EXPECT_STREQ("A-203", f->sheets[2].description);
    ASSERT_NE(nullptr, f->tmp_volumes); // kept when asked

    ASSERT_EQ(1, volume_sheet__set(session.get(), 0, f.get(), v.get(), vec.get(), 2, -1, nullptr));
    EXPECT_EQ(140, v->xform.image_w);

    // The same volume again keeps the shown sheet and takes the list again.
    int titles = bridge_recorder_sheet_set().title_updates;
    ASSERT_EQ(1, switch_to(1));
    EXPECT_EQ(2, v->sheet_index);
    EXPECT_EQ(titles, bridge_recorder_sheet_set().title_updates); // not unloaded
    EXPECT_EQ(nullptr, f->tmp_volumes);                          // freed without the flag

    // Another volume unloads the shown one first.
    ASSERT_EQ(1, switch_to(0));
    EXPECT_EQ(1, f->volume_id);
    EXPECT_EQ(-1, v->sheet_index);
    EXPECT_FALSE(image_is_loaded(&v->images));
    EXPECT_STREQ("A-101", f->sheets[0].description);

    // An index outside the table changes nothing.
    EXPECT_EQ(0, switch_to(2));
    EXPECT_EQ(1, f->volume_id);
}

TEST_F(VolumeSwitch, AVolumeWhoseDocumentWasDeletedIsLoadedAgain)
{
    local_project(1);
    ASSERT_EQ(1, switch_to(0));
    std::string document = folder + "files/spec.pdf";
    kd_test_write_file(document, "%PDF-1.4");
    util_strncpy(f->volume_doc_path, document.c_str(), sizeof f->volume_doc_path);
    int titles = bridge_recorder_sheet_set().title_updates;
    ASSERT_EQ(1, switch_to(0)); // the document is there: nothing unloaded
    EXPECT_EQ(titles, bridge_recorder_sheet_set().title_updates);
    unlink(document.c_str());
    ASSERT_EQ(1, switch_to(0));
    EXPECT_EQ(titles + 1, bridge_recorder_sheet_set().title_updates);
    EXPECT_EQ(1, f->volume_id);
    EXPECT_STREQ("", f->volume_doc_path);
}

TEST_F(VolumeSwitch, LinksToDeletedVolumesAndSheetsSayWhatIsGone)
{
    local_project(2);
    ASSERT_EQ(1, switch_to(0));
    struct {
        int volume_id, sheet_id;
        const char* message;
    } gone[] = {
        {9, 1, "The linked volume and sheet have been deleted."},
        {2, 9, "The linked sheet has been deleted."},
    };
    for (const auto& g : gone) {
        SCOPED_TRACE(g.message);
        bridge_recorder_reset();
        EXPECT_EQ(0, volume__goto_link(session.get(), f.get(), v.get(), vec.get(), g.volume_id,
                                       g.sheet_id, frame, nullptr));
        EXPECT_EQ((std::vector<std::string>{g.message}), messages());
        EXPECT_EQ(1, f->volume_id); // the shown volume stays
        EXPECT_EQ(nullptr, f->pending_sheets);
    }
    ASSERT_EQ(1, volume__goto_link(session.get(), f.get(), v.get(), vec.get(), 2, 2, frame,
                                   nullptr));
    EXPECT_EQ(2, f->volume_id);
    EXPECT_EQ(1, v->sheet_index);
    EXPECT_EQ(2, v->sheet_id);
    EXPECT_EQ(130, v->xform.image_w);
    EXPECT_EQ(1, bridge_recorder_sheet_set().after_sheet_sets);
}

TEST_F(VolumeSwitch, ServerRotationsOfFollowingSheetsTakeTheirStep)
{
    server_volume(6);
    struct {
        int following, step_choice;
        std::string verb;
        std::vector<int> after;
    } cases[] = {
        {0, 0, "rotate_sheet", {3, 0, 0, 0, 0, 0}},
        {1, 0, "rotate_rest_sheets", {0, 3, 3, 3, 3, 3}},
        {1, 1, "rotate_alt_sheets", {0, 0, 3, 0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        for (int i = 0; i < f->sheet_ct; i++)
            f->sheets[i].rotation = 0;
        kdserver_clear_requests(server);
        EXPECT_EQ(1, volume_store_rotate_flag(session.get(), f.get(), v.get(), 3, c.following,
                                              c.step_choice, nullptr));
        EXPECT_EQ(c.after, rotations());
        EXPECT_EQ((std::vector<std::string>{c.verb}), verbs());
    }
    // From the last sheet, following sheets: nothing to do.
    v->sheet_index = 5;
    kdserver_clear_requests(server);
    for (int i = 0; i < f->sheet_ct; i++)
        f->sheets[i].rotation = 0;
    EXPECT_EQ(1, volume_store_rotate_flag(session.get(), f.get(), v.get(), 1, 1, 0, nullptr));
    EXPECT_TRUE(verbs().empty());
    // Basic mode keeps the shown sheet's rotation in the view and the list only.
    session->basic_mode = 1;
    v->sheet_index = 0;
    EXPECT_EQ(1, volume_store_rotate_flag(session.get(), f.get(), v.get(), 2, 0, 0, nullptr));
    EXPECT_EQ(1, volume_store_rotate_flag(session.get(), f.get(), v.get(), 2, 1, 0, nullptr));
    EXPECT_EQ((std::vector<int>{2, 0, 0, 0, 0, 0}), rotations());
    EXPECT_EQ(2, v->sheet_rotation);
    EXPECT_TRUE(verbs().empty());
}

TEST_F(VolumeSwitch, LocalRotationsAreStoredAndWritten)
{
    local_project(5);
    ASSERT_EQ(1, switch_to(0));
    v->sheet_index = 1;
    ASSERT_EQ(1, volume_store_rotate_flag(session.get(), f.get(), v.get(), 1, 1, 1, nullptr));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), rotations());
    EXPECT_EQ(1, session->local_volumes[0].sheets[3].rotation);
    EXPECT_TRUE(file_exists(project + "/project.xml")); // a folder is written at once
}

TEST_F(VolumeSwitch, AnArchiveIsLeftAloneWhenTheSheetOrVolumeIsNotThere)
{
    local_project(2);
    ASSERT_EQ(1, switch_to(0));
    std::string archive = folder + "job.zad";
    kd_test_write_file(archive, "PK old archive");
    util_strncpy(session->project.path, archive.c_str(), sizeof session->project.path);
    session->project.zipped = 1;
    v->sheet_index = 7;
    EXPECT_EQ(0, volume_store_rotate_flag(session.get(), f.get(), v.get(), 1, 0, 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Can not apply rotation in .zad file (file server project)"}),
              messages());
    EXPECT_EQ(0, volume_aux__rename_local_volume(session.get(), 5, "New"));
    EXPECT_EQ(0, volume_aux__rename_local_sheet(session.get(), 0, 9, "New"));
    // Nothing touched the archive: no editing copy, the same bytes.
    EXPECT_EQ("PK old archive", kd_test_read_file(archive));
    EXPECT_FALSE(file_exists(archive + ".editing"));
    EXPECT_EQ(0, session->editing_copy);
    EXPECT_EQ(0, session->changed);
}

TEST_F(VolumeSwitch, LocalRenamesAreBoundedAndStored)
{
    local_project(2);
    ASSERT_EQ(1, volume_aux__rename_local_volume(session.get(), 1, "Civil"));
    EXPECT_STREQ("Civil", session->local_volumes[1].name);
    ASSERT_EQ(1, volume__rename_sheet(session.get(), f.get(), 0, 1, "  C-1\nSite  ", nullptr));
    EXPECT_STREQ("C-1 Site", session->local_volumes[0].sheets[1].description);
    // An unchanged name is not stored again.
    EXPECT_EQ(0, volume__rename_sheet(session.get(), f.get(), 0, 1, "C-1 Site", nullptr));
    ASSERT_EQ(1, volume_aux__rename_local_sheet(session.get(), 0, 0, std::string(300, 'x').c_str()));
    EXPECT_EQ(200u, strlen(session->local_volumes[0].sheets[0].description));
    // A folder project is written at once, so nothing is left marked changed.
    std::string xml = kd_test_read_file(project + "/project.xml");
    EXPECT_NE(std::string::npos, xml.find("Name=\"Civil\""));
    EXPECT_NE(std::string::npos, xml.find("Name=\"C-1 Site\""));
    EXPECT_NE(std::string::npos, xml.find("Name=\"" + std::string(200, 'x') + "\""));
    EXPECT_EQ(0, session->changed);
}

// Marks come from the phase files, so the sheets get real ones: phase 1
// has a note on sheet 1 (index 0) and a measurement on sheet 5 (index 4),
// phase 0 a measurement on sheet 6 (index 5).
TEST_F(VolumeSwitch, TheNearestMarkedSheetInEitherDirection)
{
    local_project(6);
    session->phase_count = 2;
    struct {
        int phase, measured_sheet, noted_sheet;
    } files[] = {{0, 6, 0}, {1, 5, 1}};
    for (const auto& file : files) {
        vector_saved* store = fixture_new_store();
        fixture_add_scale(store, file.measured_sheet, 200, 48);
        fixture_add_group(store, 1, file.measured_sheet);
        fixture_add_measure(store, 1, MEASURE_TOOL_RECTANGLE, 48, {{0, 0}, {200, 100}});
        if (file.noted_sheet) {
            saved_annot& note = fixture_add_annot(store, 1, file.noted_sheet, ANNOT_TEXTBOX);
            note.text = strdup("See detail 4");
            note.last = 1;
        }
        char* path = volume_aux__meas_path(session.get(), file.phase, 1);
        ASSERT_NE(nullptr, path);
        kd_test_write_file(path, fixture_render(store));
        free(path);
        vector_saved__free(store);
    }
    ASSERT_EQ(1, switch_to(0));
    vec->current_phase = 1;
    v->sheet_index = 2;
    struct {
        int backward, any, found;
    } cases[] = {{0, 1, 4}, {0, 0, 4}, {1, 1, 0}, {1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.found, volume__adjacent_marked_sheet(session.get(), f.get(), v.get(),
                                                         vec.get(), 0, c.backward, c.any))
            << c.backward << c.any;
    // Phase 0's only sheet lies ahead of every other.
    vec->current_phase = 0;
    EXPECT_EQ(5, volume__adjacent_marked_sheet(session.get(), f.get(), v.get(), vec.get(), 0, 0, 0));
    EXPECT_EQ(-1, volume__adjacent_marked_sheet(session.get(), f.get(), v.get(), vec.get(), 0, 1, 1));
    v->sheet_index = -1;
    EXPECT_EQ(-1, volume__adjacent_marked_sheet(session.get(), f.get(), v.get(), vec.get(), 0, 0, 1));
}
