// Deleting sheets and volumes of real projects on the real main frame: the
// question counts what would be lost, the sheets go before their take-off,
// and a store that refuses (the stand-in server's fault switch) leaves the
// sheets, the volume and every measurement where they were.
#include "tests/windows/volume_projects.h"

#include "tests/measure/model/store_fixture.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_store.h"

#include "core/util_file.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/vector_saved_access.h"
#include "ui/sheets/volume_delete.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "tests/windows/window_helpers.h"

#include <cstdlib>

namespace {

using names = std::vector<std::string>;

// A group with one rectangle on `sheet_id` in `store`.
void measure_on(vector_saved* store, int sheet_id)
{
    // Each call adds exactly one group with one measurement, and the totals expected in the
    // questions below are built from that.
    fixture_add_scale(store, sheet_id, 150, 1.0);
    // The id comes from the store's own counter because the tests call this twice on one store,
    // and the second group needs an id of its own.
    const int group = store->last_group_id + 1;
    fixture_add_group(store, group, sheet_id);
    fixture_add_measure(store, group, MEASURE_TOOL_RECTANGLE, 1.0, {{10, 10}, {200, 300}});
    // The local test never saves by itself, yet reads the groups back from the measurement file
    // after the delete, so the store has to count as changed.
    store->modified = 1;
}

// The groups of each sheet in a measurement file's text.
int groups_on(const std::string& text, int sheet_id)
{
    int count = 0;
    // The file names each group's sheet on its own line.
    const std::string key = "sheet_id=" + std::to_string(sheet_id) + "\n";
    for (size_t at = text.find("group:"); at != std::string::npos; at = text.find("group:", at + 1)) {
        const size_t end = text.find("end_group", at);
        // The line break that ends the key keeps sheet 1 from matching a line such as
        // "sheet_id=12". A group without its "end_group" is searched to the end of the text, since
        // substr clips the length.
        if (text.substr(at, end - at).find(key) != std::string::npos)
            count++;
    }
    return count;
}

// Lists the volume at `index` as Arrange Sheets does: the rows handed to
// volume_delete__sheets are its sheets.
void arrange(KendavorFrame* frame, int index)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_EQ(1, volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, frame));
    // volume_delete__sheets is given rows but no volume, so the volume and its pending sheets are
    // set up in the session and frame beforehand.
    s->arrange_volume_index = index;
    ASSERT_EQ(1, volume_aux__load_sheets_for_kd_volume(s, f, index, &f->pending_sheets,
                                                       &f->pending_sheet_ct, 0, frame));
}

} // namespace

// Three deletes run on one project: one sheet accepted, one sheet declined, then all that is left
// declined. The recorder of questions spans all three, so its texts are indexed 0, 1 and 2 in that
// order.
TEST(DeleteSheets, LocalSheetsGoWithTheirTakeOffAndOthersStay)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({}, &folder, 3);
    ASSERT_TRUE(frame);
    // Sheet ids count from 1 while the rows passed to the delete count from 0, so this group
    // belongs to row 1, A-102.
    measure_on(meas_modify__current_store(&frame->vector), 2);
    measure_on(meas_modify__current_store(&frame->vector), 3);
    window_test_answers answers;
    arrange(frame, 0);
    ASSERT_TRUE(volume_delete__sheets(frame, {1}, frame));
    // Only the group on sheet 2 is counted; the one on sheet 3 would have made it 2 GROUPS.
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_EQ("Are you sure you want to delete the selected sheet?\n\n(with 1 GROUPS, 0 ITEMS, 1 "
              "MEASUREMENTS\nand 0 ANNOTATIONS)",
              answers.texts[0]);
    const std::string xml = kd_test_read_file(folder + "/project.xml");
    EXPECT_NE(std::string::npos, xml.find("\"A-101\""));
    EXPECT_EQ(std::string::npos, xml.find("\"A-102\""));
    EXPECT_NE(std::string::npos, xml.find("\"A-103\""));
    EXPECT_TRUE(path_exists(folder + "/1_plans_0002.tif"));   // A-103, renumbered
    EXPECT_FALSE(path_exists(folder + "/1_plans_0003.tif"));
    const std::string text = kd_test_read_file(folder + "/1_plans_00_measurements.txt");
    EXPECT_EQ(0, groups_on(text, 2));
    // The remaining group still names sheet 3 although that sheet's image is now numbered 0002:
    // the take-off follows the sheet's id, not its file number.
    EXPECT_EQ(1, groups_on(text, 3));

    // Declined: nothing goes.
    answers.answer = [](const std::string&) { return wxID_NO; };
    ASSERT_EQ(1, volume_aux__load_volume_list(&frame->session_info, &frame->frame_info,
                                              &frame->view, &frame->vector, frame));
    // The volume is opened again after the list is reloaded, so the next delete starts from an
    // open volume as the first did.
    ASSERT_EQ(1, volume__set(&frame->session_info, &frame->frame_info, &frame->view,
                             &frame->vector, 0, 0, frame, frame));
    arrange(frame, 0);
    EXPECT_FALSE(volume_delete__sheets(frame, {0}, frame));
    EXPECT_NE(std::string::npos, kd_test_read_file(folder + "/project.xml").find("\"A-101\""));

    // Every sheet chosen asks the volume question.
    ASSERT_EQ(1, volume__set(&frame->session_info, &frame->frame_info, &frame->view,
                             &frame->vector, 0, 0, frame, frame));
    arrange(frame, 0);
    // Two of the three sheets remain, so rows 0 and 1 are the whole volume. The answer is still No
    // from the step before.
    EXPECT_FALSE(volume_delete__sheets(frame, {0, 1}, frame));
    ASSERT_EQ(3u, answers.texts.size());
    // A find result of 0 means that the text begins with this question; the counts after it are
    // left unchecked.
    EXPECT_EQ(0u, answers.texts[2].find("Are you sure you want to delete the selected volume?"));
    EXPECT_EQ((names{"Plans"}), stored_volume_names(folder));
}

namespace {

// A server project of one plan volume with `sheets` sheets and a group on
// sheet 1 in phases 0 and 1, loaded into the frame.
struct server_volume {
    // The frame and the server are shared by the tests and not owned here; close_server_volume
    // resets their state and frees neither.
    KendavorFrame* frame;
    kdserver* server;
    int volume_id;
    std::string file0;  // the phase-0 measurement file as the server holds it
};

// Fills the server first, then turns the session into a server project and loads its volume list.
// The volume itself is not opened: a test that needs it open calls volume__set afterwards. Checks
// here are EXPECT because ASSERT cannot be used in a function that returns a value.
server_volume open_server_volume(int project_id, int sheets)
{
    server_volume out{window_test_frame(), nullptr, 0, {}};
    window_test_close_project(out.frame);
    EXPECT_TRUE(window_test_sign_in(out.frame));
    out.server = window_test_server();
    kdserver_volume v;
    v.project_id = project_id;
    v.name = "Server Plans";
    v.sort = 1;
    out.volume_id = kdserver_add_volume(out.server, v);
    for (int i = 1; i <= sheets; i++) {
        kdserver_sheet sheet;
        sheet.volume_id = out.volume_id;
        sheet.sheet_id = i;
        // File ids start at 901, so they cannot be mistaken for the sheet ids 1, 2 and so on.
        sheet.file_id = 900 + i;
        sheet.sort = i;
        sheet.description = "S-" + std::to_string(i);
        sheet.mime_type = "image/tiff";
        sheet.upload_status = "done";
        EXPECT_EQ(1, kdserver_put_sheet(out.server, sheet));
    }
    for (int phase = 0; phase < 2; phase++) {
        // This store serves only to render the file's bytes. It is never attached to the frame, so
        // the frame can learn of these groups only from the server.
        vector_saved* store = vector_saved__new(out.volume_id);
        measure_on(store, 1);
        // With sheets 1 and 2 measured in both phases, sheet 1 alone has 2 groups and the whole
        // volume has 4.
        measure_on(store, 2);
        int length = 0;
        char* text = meas_file__render(store, &length);
        const std::string bytes(text, length);
        // The rendered buffer belongs to the caller and is released once its bytes are copied.
        free(text);
        vector_saved__free(store);
        kdserver_put_file(out.server, kdserver_measurement_key(out.volume_id, phase), bytes);
        if (phase == 0)
            out.file0 = bytes;
    }
    session_info* s = &out.frame->session_info;
    s->project_kind = 1;
    s->project.project_id = project_id;
    // The phase count is held in both the session and the project. Both are set before the list is
    // loaded and match the two files stored above.
    s->phase_count = 2;
    s->project.phase_count = 2;
    EXPECT_EQ(1, volume_aux__load_volume_list(s, &out.frame->frame_info, &out.frame->view,
                                              &out.frame->vector, out.frame));
    return out;
}

// Must run before another server volume is opened in the same test. The volume's records stay on
// the server, which is why each opening uses a project id of its own.
void close_server_volume(server_volume& p)
{
    session_info* s = &p.frame->session_info;
    // Unloading comes first, while the session still describes the server project the volume
    // belongs to.
    volume_aux__unload_volume(s, &p.frame->frame_info, &p.frame->view, &p.frame->vector, 0);
    s->project_kind = 0;
    s->project.project_id = 0;
    s->phase_count = 0;
    // The server outlives this project, so a refusal set by one half of a test must not reach the
    // next.
    kdserver_clear_faults(p.server);
}

// Reads the server's copy, not the frame's cached one, so the checks see what was really stored
// there.
std::string server_file(const server_volume& p, int phase)
{
    std::string bytes;
    kdserver_get_file(p.server, kdserver_measurement_key(p.volume_id, phase), &bytes);
    return bytes;
}

int server_sheet_count(const server_volume& p)
{
    std::vector<kdserver_sheet> sheets;
    kdserver_get_sheets(p.server, p.volume_id, &sheets);
    return (int)sheets.size();
}

} // namespace

TEST(DeleteSheets, AServerRefusalKeepsSheetsAndTakeOff)
{
    server_volume p = open_server_volume(7201, 3);
    session_info* s = &p.frame->session_info;
    ASSERT_EQ(1, volume__set(s, &p.frame->frame_info, &p.frame->view, &p.frame->vector, 0, 0,
                             p.frame, p.frame));
    kdserver_set_fault(p.server, "delete_sheets", server_refusal());
    arrange(p.frame, 0);
    {
        window_test_answers answers;
        EXPECT_FALSE(volume_delete__sheets(p.frame, {0}, p.frame));
        // The question, the server's own error, then what is left.
        ASSERT_EQ(3u, answers.texts.size()) << ::testing::PrintToString(answers.texts);
        // One group on sheet 1 in each of two phases gives 2 GROUPS; those on sheet 2 are left
        // out.
        EXPECT_EQ("Are you sure you want to delete the selected sheet?\n\n(with 2 GROUPS, 0 ITEMS, "
                  "2 MEASUREMENTS\nand 0 ANNOTATIONS, across 2 PHASES)",
                  answers.texts[0]);
        EXPECT_EQ(0u, answers.texts[2].find("The sheets could not be deleted."));
    }
    // The take-off of the sheet the server did not give up is untouched.
    EXPECT_EQ(p.file0, server_file(p, 0));
    // Phase 1 is checked as well, since the delete reaches the take-off of every phase and not
    // just the one shown.
    EXPECT_EQ(1, groups_on(server_file(p, 1), 1));
    close_server_volume(p);

    // Accepted: the sheet goes, then its groups in every phase.
    p = open_server_volume(7203, 3);
    s = &p.frame->session_info;
    ASSERT_EQ(1, volume__set(s, &p.frame->frame_info, &p.frame->view, &p.frame->vector, 0, 0,
                             p.frame, p.frame));
    arrange(p.frame, 0);
    {
        window_test_answers answers;
        EXPECT_TRUE(volume_delete__sheets(p.frame, {0}, p.frame));
    }
    EXPECT_EQ(2, server_sheet_count(p));
    EXPECT_EQ(0, groups_on(server_file(p, 0), 1));
    // The group on sheet 2 shares the rewritten file and has to survive the removal of sheet 1's.
    EXPECT_EQ(1, groups_on(server_file(p, 0), 2));
    EXPECT_EQ(0, groups_on(server_file(p, 1), 1));
    close_server_volume(p);
}

// The volume is deleted by id, without being opened or listed for arranging first. The test
// follows two local cache files for each phase, the measurements and their ".back" copy, through a
// refused delete and then an accepted one.
TEST(DeleteVolume, AServerRefusalLeavesTheVolumeAndItsFiles)
{
    server_volume p = open_server_volume(7202, 2);
    session_info* s = &p.frame->session_info;
    std::vector<std::string> files, backs;
    for (int phase = 0; phase < 2; phase++) {
        char* path = get_measurements_path(phase, p.volume_id, s->server_cache_path);
        files.push_back(path);
        backs.push_back(std::string(path) + ".back");
        free(path);
        // The ".back" files are made by hand so that there is something to lose; the measurement
        // files themselves are not created here.
        kd_test_run("echo old > '" + backs.back() + "'");
    }
    kdserver_set_fault(p.server, "delete_volume", server_refusal());
    {
        window_test_answers answers;
        EXPECT_FALSE(m_delete_volume(p.frame, &p.volume_id, 1, p.frame));
        ASSERT_FALSE(answers.texts.empty());
        // Two sheets with one group each, over two phases, make 4.
        EXPECT_EQ("Are you sure you want to delete the selected volume?\n\n(with 4 GROUPS, 0 ITEMS, "
                  "4 MEASUREMENTS\nand 0 ANNOTATIONS, across 2 PHASES)",
                  answers.texts[0]);
    }
    for (int phase = 0; phase < 2; phase++) {
        EXPECT_TRUE(path_exists(files[phase])) << phase;  // the counting fetched it
        // Whether the file was never renamed or was put back, no ".deleted" copy may remain after
        // a refusal.
        EXPECT_FALSE(path_exists(files[phase] + ".deleted")) << phase;
        EXPECT_TRUE(path_exists(backs[phase])) << phase;
    }
    close_server_volume(p);

    // Accepted: the volume goes, its files stay aside as ".deleted".
    p = open_server_volume(7204, 2);
    s = &p.frame->session_info;
    // The second volume has its own id and so its own cache paths; the old ones must not stay in
    // the lists, which are indexed by phase.
    files.clear();
    backs.clear();
    for (int phase = 0; phase < 2; phase++) {
        char* path = get_measurements_path(phase, p.volume_id, s->server_cache_path);
        files.push_back(path);
        backs.push_back(std::string(path) + ".back");
        free(path);
        kd_test_run("echo old > '" + backs.back() + "'");
    }
    std::vector<kdserver_volume> volumes;
    {
        window_test_answers answers;
        EXPECT_TRUE(m_delete_volume(p.frame, &p.volume_id, 1, p.frame));
    }
    // Asking for project 7204 alone leaves out the volume of 7202, which the server kept.
    kdserver_get_volumes(p.server, 7204, &volumes);
    EXPECT_TRUE(volumes.empty());
    for (int phase = 0; phase < 2; phase++) {
        EXPECT_FALSE(path_exists(files[phase])) << phase;
        EXPECT_TRUE(path_exists(files[phase] + ".deleted")) << phase;
        // Unlike the measurement file, the ".back" copy is gone from its place once the volume is
        // deleted.
        EXPECT_FALSE(path_exists(backs[phase])) << phase;
    }
    // An id the table does not hold deletes nothing and asks nothing.
    {
        window_test_answers answers;
        const int stranger = 987654;
        EXPECT_FALSE(m_delete_volume(p.frame, &stranger, 1, p.frame));
        EXPECT_TRUE(answers.texts.empty());
    }
    close_server_volume(p);
}
