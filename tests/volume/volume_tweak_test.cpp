// Moving, shifting, separating and merging sheets on the stand-in server
// and in a local project, and the recent-names and default-name files.
#include "volume/volume_tweak.h"

#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "tests/volume/stand_in_server.h"
#include "imaging/view_change.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Builds the canned answer to a sheet list request: the count first, then one record per sheet
// with consecutive ids. Apart from the id, the records are identical, so a test can tell sheets
// apart only by id and position.
std::string sheet_list_reply(int first_id, int count)
{
    std::string reply = "<count>" + std::to_string(count) + "</count>";
    for (int id = first_id; id < first_id + count; id++)
        reply += "<sheet_id>" + std::to_string(id) + "</sheet_id><file_id>1</file_id>"
                 "<description>S</description><source_url></source_url><rotation>0</rotation>"
                 "<uploaded>t</uploaded><sha1></sha1>";
    return reply;
}

} // namespace

// The sheet view is not part of these tests: closing its image is counted.
int image_closes = 0;
void image_close(session_info*, frame_info*, view*)
{
    image_closes++;
}

// Sheet lists of a volume: ids from `first_id`.
static sheet_record* sheets_from(int first_id, int count)
{
    // The zeroed records leave the other fields empty. The caller owns the array: the fixture
    // hands it to a frame or a volume, whose list is freed in TearDown, while a test that keeps it
    // must free it.
    sheet_record* sheets = (sheet_record*)calloc((size_t)count, sizeof(sheet_record));
    for (int i = 0; i < count; i++)
        sheets[i].sheet_id = first_id + i;
    return sheets;
}

// Holds a zeroed session, frame and measurement vector for one test. A test first calls either
// server_volume or local_project, which fill the volume lists and pending_sheets; the functions
// under test then pick sheets by their position in pending_sheets, not by id.
class ArrangeSheets : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        bridge_recorder_reset();
        session = (session_info*)calloc(1, sizeof(session_info));
        vec = (vector*)calloc(1, sizeof(vector));
        // Has to be set by hand, since calloc would leave 0 here.
        vec->current_phase = -1;
        frame = (frame_info*)calloc(1, sizeof(frame_info));
        static_cast<request_context&>(*session) = context;
    }
    void TearDown() override
    {
        // The lists hang off the frame and the session, so they are freed while those structs
        // still exist. The server side is torn down last.
        volume_aux__free_volumes(&frame->tmp_volume_ct, &frame->tmp_volumes);
        volume_aux__free_sheet_list(&frame->pending_sheet_ct, &frame->pending_sheets);
        volume_aux__free_volumes(&session->local_volume_count, &session->local_volumes);
        free(vec->phase_stores);
        free(vec);
        free(session);
        free(frame);
        StandInServer::TearDown();
    }
    // Makes the server answer `verb` with a fixed text. A later call for the same verb takes over:
    // the shift test first has sheet_sort succeed and then has it refused.
    void serve(const std::string& verb, const std::string& reply)
    {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::canned_reply;
        fault.count = 0;
        fault.text = reply;
        kdserver_set_fault(server, verb, fault);
    }
    // A server project whose volume 40 holds sheets 1..n, listed in pending_sheets.
    void server_volume(int n)
    {
        session->project_kind = 1;
        // The second volume is there as the target of a copy. Only the ids are filled in; the
        // sheets of volume 40 are in pending_sheets.
        frame->tmp_volumes = (volume_record*)calloc(2, sizeof(volume_record));
        frame->tmp_volume_ct = 2;
        frame->tmp_volumes[0].volume_id = 40;
        frame->tmp_volumes[1].volume_id = 41;
        frame->pending_sheets = sheets_from(1, n);
        frame->pending_sheet_ct = n;
        // The canned list matches pending_sheets, so a reload after an operation brings back n
        // sheets in the original order, whatever order was sent.
        serve("volume_sheets", sheet_list_reply(1, n));
    }
    // A local project with volumes of the given sizes (ids 1.. in each),
    // the first listed in pending_sheets.
    void local_project(std::vector<int> sizes)
    {
        session->project_kind = 3;
        util_strncpy(session->project.path, folder.c_str(), sizeof session->project.path);
        // Count equals capacity, so the array is full and adding a volume has to grow it. The
        // sheet arrays below are filled to capacity in the same way.
        session->local_volume_count = session->local_volume_capacity = (int)sizes.size();
        session->local_volumes = (volume_record*)calloc(sizes.size(), sizeof(volume_record));
        for (size_t i = 0; i < sizes.size(); i++) {
            volume_record& v = session->local_volumes[i];
            // Ids are one above the index. Calls that take both a volume id and a volume index
            // therefore fail visibly if the two are swapped.
            v.volume_id = (int)i + 1;
            v.valid = 1;
            // Since ids start at 1 in each volume, sheets brought from one volume into another
            // collide unless their ids are raised.
            v.sheets = sheets_from(1, sizes[i]);
            v.sheet_count = v.sheet_capacity = sizes[i];
            // A real folder project: each sheet's image is a file in it.
            snprintf(v.file_base, sizeof v.file_base, "%d_plans", v.volume_id);
            snprintf(v.name, sizeof v.name, "Plans %d", v.volume_id);
            for (int j = 0; j < sizes[i]; j++) {
                // The third sheet of volume 2, for example, becomes "2_plans_0003.jpg": the file
                // number is the position plus one.
                snprintf(v.sheets[j].file_name, sizeof v.sheets[j].file_name, "%s_%04d.jpg",
                         v.file_base, j + 1);
                kd_test_write_file(folder + "/" + v.sheets[j].file_name, "sheet");
            }
        }
        session->max_volume_id = (int)sizes.size();
        // A failed ASSERT here returns from this helper only; the test body carries on.
        ASSERT_EQ(1, volume_aux__set_tmp_volumes(session->local_volume_count,
                                                 session->local_volumes, frame));
        session->arrange_volume_index = 0;
        ASSERT_EQ(1, volume_aux__load_sheets_for_kd_volume(session, frame, 0, &frame->pending_sheets,
                                                           &frame->pending_sheet_ct, 0, nullptr));
    }
    // Returns the ids in list order, so comparing with an expected vector checks the order of the
    // sheets as well as which ones are there.
    std::vector<int> local_ids(int volume_index)
    {
        std::vector<int> ids;
        const volume_record& v = session->local_volumes[volume_index];
        for (int i = 0; i < v.sheet_count; i++)
            ids.push_back(v.sheets[i].sheet_id);
        return ids;
    }

    // The volume's measurement file with one group on each sheet listed
    // (`broken`: the file breaks off in the middle).
    void write_measurements(int volume_id, const std::vector<int>& sheet_ids, bool broken = false)
    {
        vector_saved* store = fixture_new_store();
        ASSERT_EQ(1, util_array_reserve(1, &store->symbols, &store->symbol_capacity));
        meas_modify__symbol_cross_solid(&store->symbols[0]);
        store->symbols[0].symbol_id = 1;
        store->symbol_count = 1;
        for (int id : sheet_ids) {
            fixture_add_scale(store, id, 100, 1);
            const int g = fixture_add_group(store, id, id);
            // The group must name a symbol the store holds; the single symbol set up above has id
            // 1.
            store->groups[g].symbol_id = 1;
        }
        std::string text = fixture_render(store);
        if (broken)
            text = text.substr(0, text.size() / 2) + "\nbroken";
        // The path is allocated for the caller, hence the free below. Project index and volume id
        // select the file, so the volume must already be in the session.
        char* path = volume_aux__meas_path(session, 0, volume_id);
        ASSERT_NE(nullptr, path);
        kd_test_write_file(path, text);
        free(path);
        vector_saved__free(store);
    }
    // The sheets that carry groups in the volume's file, as it reads back.
    std::vector<int> measured_sheets(int volume_id)
    {
        // One entry per group, in file order. A file that cannot be loaded gives a null store and
        // so an empty list, which looks the same as a file without groups.
        std::vector<int> ids;
        vector_saved* store = meas_write__load_phase_store(session, 0, volume_id, nullptr);
        for (int i = 0; store && i < store->group_count; i++)
            ids.push_back(store->groups[i].sheet_id);
        vector_saved__free(store);
        return ids;
    }

    session_info* session = nullptr;
    frame_info* frame = nullptr;
    vector* vec = nullptr;
};

TEST_F(ArrangeSheets, ShiftsOnTheServerAsFarAsTheListAllows)
{
    server_volume(6);
    kdserver_clear_requests(server);
    // Position 0 cannot go further up, and in the next call position 5, the last of six, cannot go
    // further down. Both return 0 and send nothing.
    EXPECT_EQ(0, volume_tweak__shift_sheets(session, frame, nullptr, 1, 1, 0, 0, recorder_parent));
    EXPECT_EQ(0, volume_tweak__shift_sheets(session, frame, nullptr, 0, 3, 5, 5, recorder_parent));
    EXPECT_TRUE(kdserver_requests(server).empty());

    serve("sheet_sort", "<success>1</success>");
    // A made-up address that must never be dereferenced. It only has to be non-null, and the
    // counting image_close ignores its arguments.
    view* some_view = reinterpret_cast<view*>(0x2000);
    image_closes = 0;
    // Five steps up are asked for the sheet at position 2, but only two are possible. The result
    // is the distance really moved, 2, and sheet 3 ends in front of 1 and 2.
    EXPECT_EQ(2, volume_tweak__shift_sheets(session, frame, some_view, 1, 5, 2, 2, recorder_parent));
    EXPECT_EQ(1, image_closes);
    auto requests = kdserver_requests(server);
    // The order is written first and the list is read back after it, so at least two requests must
    // exist before they are indexed.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ("sheet_sort", requests[0].param("write"));
    EXPECT_NE(std::string::npos,
              requests[0].body.find("<sheet_id>3</sheet_id><sort>1</sort>\n"
                                    "<sheet_id>1</sheet_id><sort>2</sort>\n"
                                    "<sheet_id>2</sheet_id><sort>3</sort>\n"
                                    "<sheet_id>4</sheet_id><sort>4</sort>"));
    EXPECT_EQ("volume_sheets", requests[1].param("read"));

    // A refused order gives 0, and the list is still reloaded.
    serve("sheet_sort", "<error>No</error>");
    EXPECT_EQ(0, volume_tweak__shift_sheets(session, frame, nullptr, 0, 1, 0, 1, nullptr));
    EXPECT_EQ(6, frame->pending_sheet_ct);
}

TEST_F(ArrangeSheets, CopyOnTheServerSendsTheIncrement)
{
    server_volume(10);
    serve("copy_sheets", "<success>1</success>");
    sheet_record* target = sheets_from(1, 10);
    // The increment lifts the lowest copied id just past the highest id in the target. Sheets 3
    // and 4 go into a volume with ids 1 to 10: 10 - 3 + 1 = 8, giving 11 and 12.
    int increment = volume_tweak__sheet_id_increment(target, 10, frame->pending_sheets + 2, 2);
    free(target);
    EXPECT_EQ(8, increment);
    kdserver_clear_requests(server);
    // Positions 2 to 3 of pending_sheets are sheets 3 and 4. The request names the volumes by id,
    // 40 and 41, while 0 and 1 are their indexes. The original ids are sent along with the
    // increment.
    ASSERT_EQ(1, volume_tweak__move_sheets(session, frame, 2, 3, 40, 41, 0, 1, increment, 0,
                                           recorder_parent));
    kdserver_request request = last_request();
    EXPECT_EQ("copy_sheets", request.param("write"));
    EXPECT_NE(std::string::npos,
              request.body.find("<from_volume_id>40</from_volume_id><to_volume_id>41</to_volume_id>"
                                "<move_count>2</move_count><sheet_id_increment>8</sheet_id_increment>\n"
                                "<sheet_id>3</sheet_id>\n<sheet_id>4</sheet_id>\n"));
    // Into an empty target sheet 1 can keep its id, so the increment is 0. With no sheets to copy
    // either, the result is 1.
    EXPECT_EQ(0, volume_tweak__sheet_id_increment(nullptr, 0, frame->pending_sheets, 1));
    EXPECT_EQ(1, volume_tweak__sheet_id_increment(nullptr, 0, frame->pending_sheets, 0));
}

TEST_F(ArrangeSheets, CopiesWithinALocalVolumeTakeNewIds)
{
    local_project({10});
    // With no target index (-1) and no new volume, the copies stay in the same volume. Positions 2
    // and 3 hold sheets 3 and 4, which are raised by 10 - 3 + 1 = 8 to 11 and 12.
    volume_tweak__separate_sheets(session, frame, nullptr, nullptr, 2, 3, "", 0, 0, 0, 0, -1,
                                  recorder_parent);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), local_ids(0));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    // Copying ids that would land on ids in use is refused.
    EXPECT_EQ(0, volume_tweak__move_sheets(session, frame, 0, 0, 1, 1, 0, 0, 5, 0, recorder_parent));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Error Moving local sheets (sheet_id already exists)",
              bridge_recorder_message_boxes()[0].message);
}

TEST_F(ArrangeSheets, SeparatingMovesSheetsOnlyWithTheirMeasurements)
{
    local_project({4, 2});
    write_measurements(1, {1, 2, 3, 4});
    write_measurements(2, {1}, true);  // the target cannot be read: the copy fails
    // Moves positions 1 to 2, sheets 2 and 3, into the volume at index 1. Sources may be deleted
    // only after their measurements have been copied, so the failure must leave the first volume
    // whole.
    volume_tweak__separate_sheets(session, frame, nullptr, vec, 1, 2, "East", 1, 0, 0, 0, 1,
                                  recorder_parent);
    // The sheets are in both volumes, and nothing was deleted.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), local_ids(0));
    // The target's highest id is 2 and the lowest moved id is 2, so the increment is 2 - 2 + 1 =
    // 1.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), local_ids(1));  // 2, 3 raised by 1
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), measured_sheets(1));
    // The unreadable file is told, then the separation.
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    // Finding the text at offset 0 checks only how the message begins; what follows may vary.
    EXPECT_EQ(0u, bridge_recorder_message_boxes()[0].message.find(
                      "Failed to load volume measurements"));
    EXPECT_EQ(0u, bridge_recorder_message_boxes()[1].message.find(
                      "Error separating measurement file (a backup was made, please call "
                      "support)(1)"));

    // Into a new volume, the copies read back: the sources go.
    bridge_recorder_reset();
    // The next separation picks positions from pending_sheets, so the list is loaded afresh from
    // volume index 0 first.
    volume_aux__load_sheets_for_kd_volume(session, frame, 0, &frame->pending_sheets,
                                          &frame->pending_sheet_ct, 0, nullptr);
    volume_tweak__separate_sheets(session, frame, nullptr, vec, 0, 1, "North", 1, 0, 1, 0, -1,
                                  recorder_parent);
    ASSERT_EQ(3, session->local_volume_count);
    EXPECT_STREQ("North", session->local_volumes[2].name);
    // The new volume starts empty, so the increment is 0 and the sheets keep ids 1 and 2.
    EXPECT_EQ((std::vector<int>{1, 2}), local_ids(2));
    EXPECT_EQ((std::vector<int>{3, 4}), local_ids(0));
    EXPECT_EQ((std::vector<int>{1, 2}), measured_sheets(session->local_volumes[2].volume_id));
    EXPECT_EQ((std::vector<int>{3, 4}), measured_sheets(1));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST_F(ArrangeSheets, MergesLocalVolumesIntoTheFirst)
{
    local_project({2, 3, 1});
    write_measurements(1, {2});
    write_measurements(2, {1, 3});
    write_measurements(3, {1});
    volume_tweak__merge_volumes(session, frame, vec, 0, 2, "All", recorder_parent);
    ASSERT_EQ(1, session->local_volume_count);
    EXPECT_STREQ("All", session->local_volumes[0].name);
    // Each volume's ids are raised past those already merged: 1 to 3 of the second become 3 to 5,
    // and 1 of the third becomes 6.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), local_ids(0));
    // The groups follow their sheets: 2 stays, 1 and 3 of the second volume become 3 and 5, and 1
    // of the third becomes 6.
    EXPECT_EQ((std::vector<int>{2, 3, 5, 6}), measured_sheets(1));
    EXPECT_EQ(6, frame->pending_sheet_ct);
    // The highest volume id is not lowered although one volume is left, so the ids of merged
    // volumes are not handed out again.
    EXPECT_EQ(3, session->max_volume_id);
}

namespace {

std::string days_ago(int days)
{
    time_t when = time(nullptr) - (time_t)days * 86400;
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", localtime(&when));
    return text;
}

} // namespace

TEST(RecentVolumes, DropsOldNamesAndRefreshesUsedOnes)
{
    std::string folder = kd_test_make_dir("recent") + "/";
    std::string path = folder + "recent_volumes.txt";
    // Two names are 31 days old, one is recent and one has an unreadable date. Adding "Again" must
    // refresh it before its age could drop it, while "Old" and "Broken" go.
    kd_test_write_file(path, "recent_count=4\n" + days_ago(31) + " Old\n" + days_ago(31) +
                                 " Again\n" + days_ago(2) + " Fresh\nbad-date-x Broken\n");
    volume_tweak__add_recent_volume(folder.c_str(), "Again");
    recent_volume_entry* entries = nullptr;
    ASSERT_EQ(2, volume_tweak__read_recent_volumes(path.c_str(), &entries));
    // A refreshed name keeps its place in the list; a new name, as below, goes to the end.
    EXPECT_STREQ("Again", entries[0].name);
    EXPECT_EQ(days_ago(0), entries[0].date);
    EXPECT_STREQ("Fresh", entries[1].name);
    // Each successful read allocates a new array that the caller frees, so it is released before
    // the pointer is used again.
    free(entries);

    volume_tweak__add_recent_volume(folder.c_str(), "New one");
    ASSERT_EQ(3, volume_tweak__read_recent_volumes(path.c_str(), &entries));
    EXPECT_STREQ("New one", entries[2].name);
    free(entries);

    // A count of zero, a missing count line and an empty file each read as no entries. The pointer
    // still holds the freed array on entry, so the check shows that the reader resets it to null.
    for (const char* text : {"recent_count=0\n2026-01-01 A\n", "2026-01-01 A\n", ""}) {
        SCOPED_TRACE(text);
        kd_test_write_file(path, text);
        EXPECT_EQ(0, volume_tweak__read_recent_volumes(path.c_str(), &entries));
        EXPECT_EQ(nullptr, entries);
    }
    EXPECT_EQ(0, volume_tweak__read_recent_volumes((folder + "none.txt").c_str(), &entries));
}

TEST(DefaultVolumeName, StoredForTheSeparationKey)
{
    session_info* session = (session_info*)calloc(1, sizeof(session_info));
    std::string folder = kd_test_make_dir("defnames") + "/";
    util_strncpy(session->local_projects_path, folder.c_str(), sizeof session->local_projects_path);
    // Filled beforehand to show that a failed load empties the buffer instead of leaving the old
    // text.
    char name[404] = "left over";
    // The result tells three cases apart: -1 when there is no file yet, 0 when the file lacks the
    // key, and 1 when the name was found.
    EXPECT_EQ(-1, volume_tweak__load_def_vol_name(session, "A", name, sizeof name));
    EXPECT_STREQ("", name);
    // Saving takes the key from the session rather than from an argument, so it has to be set
    // before the call.
    util_strncpy(session->separate_key, "A", sizeof session->separate_key);
    volume_tweak__save_def_vol_name(session, "Architectural");
    EXPECT_EQ("def_vols_count=1\nA Architectural\n",
              kd_test_read_file(folder + "separate_def_vol_names.txt"));
    EXPECT_EQ(1, volume_tweak__load_def_vol_name(session, "A", name, sizeof name));
    EXPECT_STREQ("Architectural", name);
    EXPECT_EQ(0, volume_tweak__load_def_vol_name(session, "S", name, sizeof name));
    EXPECT_STREQ("", name);
    free(session);
}
