// One phase's measurement file apart from the measuring state: a server
// project's files on the stand-in server, a local folder project's on disk.
#include "measure/model/meas_write_phase.h"

#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/volume/stand_in_server.h"
#include "volume/zad_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PhaseFiles : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        bridge_recorder_reset();
        session = (session_info*)calloc(1, sizeof(session_info));
        static_cast<request_context&>(*session) = context;
        util_strncpy(session->server_cache_path, (folder + "/").c_str(),
                     sizeof session->server_cache_path);
        vector_saved* golden = fixture_golden_store();
        golden_text = fixture_render(golden);
        vector_saved__free(golden);
        int result = 0;
        vector_saved* read = fixture_load(golden_text, &result);
        golden_groups = read->group_count;  // what a whole read of the file gives
        vector_saved__free(read);
    }
    void TearDown() override
    {
        free(session->local_volumes);
        free(session);
        StandInServer::TearDown();
    }
    // A local folder project whose volume 3 keeps its files under "1_plans".
    std::string local_file(int phase)
    {
        session->project_kind = 3;
        util_strncpy(session->project.path, folder.c_str(), sizeof session->project.path);
        session->local_volumes = (volume_record*)calloc(1, sizeof(volume_record));
        session->local_volume_count = session->local_volume_capacity = 1;
        session->local_volumes[0].volume_id = 3;
        util_strncpy(session->local_volumes[0].file_base, "1_plans",
                     sizeof session->local_volumes[0].file_base);
        char* path = volume_aux__meas_path(session, phase, 3);
        std::string result = path ? path : "";
        free(path);
        return result;
    }

    session_info* session = nullptr;
    std::string golden_text;
    int golden_groups = 0;
};

TEST(MeasurementFileName, VolumeAndTwoDigitPhase)
{
    char* path = get_measurements_path(2, 14, "/cache/");
    EXPECT_STREQ("/cache/volume_14_02_measurements.txt", path);
    free(path);
    EXPECT_EQ(nullptr, get_measurements_path(0, 1, std::string(1020, 'a').c_str()));
}

TEST_F(PhaseFiles, ServerPhaseIsFetchedEveryTime)
{
    session->project_kind = 1;
    kdserver_put_file(server, kdserver_measurement_key(14, 2), golden_text);
    EXPECT_FALSE(meas_write__phase_file_empty(session, 2, 14));
    EXPECT_TRUE(meas_write__phase_has_content(session, 2, 14));
    vector_saved* store = meas_write__load_phase_store(session, 2, 14, nullptr);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(golden_groups, store->group_count);
    EXPECT_EQ(0, store->partial);
    EXPECT_EQ(0, store->modified);
    vector_saved__free(store);

    // 150 bytes: not empty, but too short to hold anything.
    kdserver_put_file(server, kdserver_measurement_key(14, 2), golden_text.substr(0, 150));
    EXPECT_FALSE(meas_write__phase_file_empty(session, 2, 14));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

// A fetch that fails: the empty test answers empty and the content test
// no content, each telling the user and sending its problem report; reading
// the phase into a store gives none without a word, since its callers read
// every phase of several volumes in a row. A project that keeps no files
// has neither an empty phase nor content.
TEST_F(PhaseFiles, FailedFetch)
{
    session->project_kind = 1;
    kdserver_put_file(server, kdserver_measurement_key(14, 0), golden_text);
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    fault.count = 0;
    kdserver_set_fault(server, "volume_measurements", fault);
    std::string issue;
    EXPECT_TRUE(meas_write__phase_file_empty(session, 0, 14));
    ASSERT_TRUE(report__issue_reported(&issue));
    EXPECT_EQ("Failed to retreive measurements file from Kendavor Server (2)", issue);
    EXPECT_FALSE(meas_write__phase_has_content(session, 0, 14));
    ASSERT_TRUE(report__issue_reported(&issue));
    EXPECT_EQ("Failed to retreive measurements file from Kendavor Server (3)", issue);
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    for (const recorded_message_box& box : bridge_recorder_message_boxes()) {
        EXPECT_EQ("Failed to retreive measurements file from Kendavor Server", box.message);
        EXPECT_EQ("Kendavor Load", box.caption);
    }
    for (int phase = 0; phase < 3; phase++)
        EXPECT_EQ(nullptr, meas_write__load_phase_store(session, phase, 14, nullptr));
    EXPECT_EQ(2u, bridge_recorder_message_boxes().size());
    ASSERT_TRUE(report__issue_reported(&issue));
    EXPECT_EQ("Failed to retreive measurements file from Kendavor Server (3)", issue);

    session->project_kind = 0;  // no project: no files to ask about
    EXPECT_FALSE(meas_write__phase_file_empty(session, 0, 14));
    EXPECT_FALSE(meas_write__phase_has_content(session, 0, 14));
    EXPECT_EQ(nullptr, meas_write__load_phase_store(session, 0, 14, nullptr));
    EXPECT_EQ(2u, bridge_recorder_message_boxes().size());
}

TEST_F(PhaseFiles, LocalPhaseFiles)
{
    std::string path = local_file(1);
    ASSERT_FALSE(path.empty());
    // Missing: empty, no content, nothing to load.
    EXPECT_TRUE(meas_write__phase_file_empty(session, 1, 3));
    EXPECT_FALSE(meas_write__phase_has_content(session, 1, 3));
    EXPECT_EQ(nullptr, meas_write__load_phase_store(session, 1, 3, nullptr));

    // A zero-byte file is an empty store.
    kd_test_write_file(path, "");
    vector_saved* store = meas_write__load_phase_store(session, 1, 3, nullptr);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(0, store->group_count);
    EXPECT_EQ(0, store->partial);
    vector_saved__free(store);

    // A file broken off in the middle gives what was read, marked partial
    // and without the path it could be written back to.
    kd_test_write_file(path, golden_text.substr(0, golden_text.size() * 2 / 3) + "\nbroken");
    store = meas_write__load_phase_store(session, 1, 3, nullptr);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(1, store->partial);
    EXPECT_EQ(nullptr, store->path);
    vector_saved__free(store);

    // An unknown header gives no store.
    kd_test_write_file(path, "not a measurement file\n" + golden_text);
    EXPECT_EQ(nullptr, meas_write__load_phase_store(session, 1, 3, nullptr));

    kd_test_write_file(path, golden_text);
    EXPECT_FALSE(meas_write__phase_file_empty(session, 1, 3));
    EXPECT_TRUE(meas_write__phase_has_content(session, 1, 3));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

} // namespace
