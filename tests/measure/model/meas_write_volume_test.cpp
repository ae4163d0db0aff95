// A volume's measurement stores opened, saved, uploaded and closed, and the
// sheet operations on them: a server project on the stand-in server (its
// request log shows every pull and push), local folder and archive projects
// on disk.
#include "measure/model/meas_write_save.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/meas_write_volume.h"

#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "imaging/symbol_text.h"
#include "measure/model/meas_modify_sheet_copy.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/ui/library/library_session_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/volume/stand_in_server.h"
#include "volume/zad_store.h"
#include "ui/library/store/library_edit.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <sys/stat.h>

namespace {

wxWindow* const some_parent = reinterpret_cast<wxWindow*>(0x1000);  // only passed on

int retry_waits = 0;  // seconds the save retries would have waited

// A project archive holding one member, written by the real zip library.
bool write_archive(const std::string& path, const std::string& name, const std::string& bytes)
{
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file);
    if (!file.IsOk() || !zip.PutNextEntry(wxString::FromUTF8(name)))
        return false;
    zip.Write(bytes.data(), bytes.size());
    return zip.Close() && file.Close();
}

class VolumeFiles : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        bridge_recorder_reset();
        retry_waits = 0;
        meas_write__set_retry_sleep([](int seconds) { retry_waits += seconds; });
        session = (session_info*)calloc(1, sizeof(session_info));
        util_strncpy(session->server_cache_path, (folder + "/").c_str(),
                     sizeof session->server_cache_path);
        session->phase_count = 3;
        vec = (vector*)calloc(1, sizeof(vector));
        vec->current_phase = -1;
        vector_saved* golden = fixture_golden_store();
        golden->annotations[0].rev = 0;  // a note's first revision, as a copy needs
        saved_annot& note = fixture_add_annot(golden, 4, 12, ANNOT_TEXTBOX);  // sheet 12: a note alone
        note.text = strdup("Mind the gap");
        note.last = 1;
        golden_text = fixture_render(golden);
        vector_saved__free(golden);
        sheets[0].sheet_id = 11;
        sheets[1].sheet_id = 12;
        sheets[2].sheet_id = 13;
    }
    void TearDown() override
    {
        unprepare_volume(session, vec, 0, 1, 0, 1);
        free(vec->phase_stores);
        free(vec);
        volume_aux__free_local_volumes(session);
        free(session);
        meas_write__set_retry_sleep(nullptr);
        StandInServer::TearDown();
    }

    // A server project: every phase of volume 14 on the server.
    void server_project()
    {
        log_in("estimator", "secret");
        static_cast<request_context&>(*session) = context;
        session->project_kind = 1;
        for (int phase = 0; phase < 3; phase++)
            kdserver_put_file(server, kdserver_measurement_key(14, phase), golden_text);
    }
    // A local folder project with volumes 3 and 4 ("1_plans", "2_more").
    void local_project()
    {
        static_cast<request_context&>(*session) = context;
        session->project_kind = 3;
        util_strncpy(session->project.path, folder.c_str(), sizeof session->project.path);
        add_volume(3, "1_plans");
        add_volume(4, "2_more");
    }
    void add_volume(int id, const char* base)
    {
        int n = session->local_volume_count++;
        session->local_volumes = (volume_record*)realloc(session->local_volumes,
                                                         sizeof(volume_record) * (n + 1));
        memset(&session->local_volumes[n], 0, sizeof(volume_record));
        session->local_volumes[n].volume_id = id;
        util_strncpy(session->local_volumes[n].file_base, base,
                     sizeof session->local_volumes[n].file_base);
        session->local_volume_capacity = session->local_volume_count;
    }
    std::string local_file(int phase, int volume_id)
    {
        char* path = volume_aux__meas_path(session, phase, volume_id);
        std::string result = path ? path : "";
        free(path);
        return result;
    }
    bool prepare(int volume_id, int make_backup = 0, int peek = 0)
    {
        return meas_write__prepare_volume(session, peek, 0, volume_id, sheets, 3, vec, make_backup,
                                          nullptr, some_parent);
    }
    vector_saved* store(int phase) { return vec->phase_stores[phase]; }
    // Changes the current phase's store as an edit would.
    void edit(const char* location)
    {
        util_strncpy(meas_modify__current_store(vec)->groups[0].location, location,
                     sizeof meas_modify__current_store(vec)->groups[0].location);
        meas_modify__current_store(vec)->modified = 1;
    }
    std::string server_copy(int volume_id, int phase)
    {
        std::string bytes;
        kdserver_get_file(server, kdserver_measurement_key(volume_id, phase), &bytes);
        return bytes;
    }
    // Requests of a verb ("read" or "write" of volume_measurements).
    int requests(const char* kind)
    {
        int n = 0;
        for (const auto& r : kdserver_requests(server))
            if (r.param(kind) == "volume_measurements")
                n++;
        return n;
    }
    void fail_uploads(int count)
    {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::server_error;
        fault.count = count;
        kdserver_set_fault(server, "volume_measurements", fault);
    }
    // A measurement file that breaks off in the middle.
    std::string broken_file() { return golden_text.substr(0, golden_text.size() / 2) + "\nbroken"; }
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& box : bridge_recorder_message_boxes())
            texts.push_back(box.message);
        return texts;
    }

    session_info* session = nullptr;
    vector* vec = nullptr;
    sheet_record sheets[3] = {};
    std::string golden_text;
};

TEST_F(VolumeFiles, ServerVolumeIsPulledWholeAndOnlyChangesArePushed)
{
    server_project();
    ASSERT_TRUE(prepare(14));
    EXPECT_EQ(3, requests("read"));
    EXPECT_EQ(0, vec->current_phase);
    for (int phase = 0; phase < 3; phase++) {
        ASSERT_NE(nullptr, store(phase));
        EXPECT_EQ(1, store(phase)->group_count);
        EXPECT_EQ(0, store(phase)->modified);
        EXPECT_EQ(0, store(phase)->upload_pending);
    }
    // An unchanged store writes and sends nothing.
    int length = 0;
    EXPECT_EQ(nullptr, measure_write(vec, &length));
    EXPECT_TRUE(measure_server_save(session, session, vec, nullptr, 0, 0));
    EXPECT_EQ(0, requests("write"));

    edit("Level 2");
    char* text = measure_write(vec, &length);
    ASSERT_NE(nullptr, text);
    std::string written(text, (size_t)length);
    EXPECT_TRUE(measure_server_save(session, session, vec, text, length, 0));
    EXPECT_EQ(1, requests("write"));
    EXPECT_EQ(written, server_copy(14, 0));
    EXPECT_EQ(0, store(0)->upload_pending);

    // Closing with every phase saves nothing more: nothing else changed.
    unprepare_volume(session, vec, 14, 0, 1, 0);
    EXPECT_EQ(1, requests("write"));
    EXPECT_EQ(nullptr, vec->phase_stores[0]);
    EXPECT_TRUE(messages().empty());
}

// Closing saves with up to three attempts: the user hears of it once, and
// only when all three failed.
TEST_F(VolumeFiles, ClosingRetriesAFailedUploadThreeTimes)
{
    const struct {
        int failures;
        int pushes;
        int waits;
        bool told;
    } cases[] = {{1, 2, 2, false}, {2, 3, 4, false}, {3, 3, 4, true}};
    server_project();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failures);
        bridge_recorder_reset();
        retry_waits = 0;
        ASSERT_TRUE(prepare(14));
        edit(("Level " + std::to_string(c.failures)).c_str());
        kdserver_clear_requests(server);
        fail_uploads(c.failures);
        unprepare_volume(session, vec, 14, 0, 0, 0);
        kdserver_clear_faults(server);
        EXPECT_EQ(c.pushes, requests("write"));
        EXPECT_EQ(c.waits, retry_waits);
        std::string on_disk = kd_test_read_file(folder + "/volume_14_00_measurements.txt");
        if (c.told) {
            EXPECT_EQ(std::vector<std::string>{"Error saving volume measurement file to "
                                               "server (attempted 3 times)."},
                      messages());
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(on_disk, server_copy(14, 0));
        }
    }
}

// A failed upload is sent again from disk on the next tick, without a
// further change, through the request record the timer passes; and a
// volume closed while its upload is still pending sends it then, so the
// next open never pulls an old copy back over the edits.
TEST_F(VolumeFiles, PendingUploadIsSentOnTheNextTickAndOnClose)
{
    server_project();
    request_context timer = context;  // the timer's own request record
    ASSERT_TRUE(prepare(14));
    session->user_id = 0;  // the session's own is not asked
    edit("Level 9");
    int length = 0;
    char* text = measure_write(vec, &length);
    ASSERT_NE(nullptr, text);
    fail_uploads(1);
    EXPECT_FALSE(measure_server_save(session, &timer, vec, text, length, 0));
    EXPECT_EQ(1, store(0)->upload_pending);
    EXPECT_EQ(nullptr, measure_write(vec, &length));  // nothing changed since
    EXPECT_TRUE(measure_server_save(session, &timer, vec, nullptr, 0, 0));
    EXPECT_EQ(0, store(0)->upload_pending);
    std::string saved = server_copy(14, 0);
    EXPECT_NE(std::string::npos, saved.find("Level 9"));
    EXPECT_EQ(2, requests("write"));
    EXPECT_TRUE(measure_server_save(session, &timer, vec, nullptr, 0, 0));
    EXPECT_EQ(2, requests("write"));  // nothing pending: nothing sent

    // Failed on the tick, then closed without a further change.
    session->user_id = timer.user_id;
    edit("Level 10");
    text = measure_write(vec, &length);
    fail_uploads(1);
    EXPECT_FALSE(measure_server_save(session, &timer, vec, text, length, 0));
    unprepare_volume(session, vec, 14, 0, 0, 0);
    ASSERT_TRUE(prepare(14));
    EXPECT_STREQ("Level 10", store(0)->groups[0].location);
    EXPECT_TRUE(messages().empty());
}

// A changed item library goes up before the measurements: saved, packed
// beside itself (the plain file removed) and pushed with the digest of the
// packed bytes; an unchanged one is not sent again, and a failed push keeps
// it changed for the next save without holding up the measurements.
TEST_F(VolumeFiles, AChangedLibraryIsPushedPackedBeforeTheMeasurements)
{
    server_project();
    ASSERT_TRUE(prepare(14));
    ASSERT_EQ(1, item_db__open(&session->item_db));
    std::string plain = folder + "/user_" + std::to_string(session->user_id) + "_library.txt";
    vec->library_path = strdup(plain.c_str());
    kd_test_write_file(plain, library_text({"A1|Wall|Walls", "B2|Door|Doors"}));
    ASSERT_EQ(1, load_library(&session->item_db, vec, nullptr, 0, 0, nullptr, 0, nullptr,
                              log_path.c_str()));
    library__set_changed(vec);
    edit("Level 2");
    int length = 0;
    char* text = measure_write(vec, &length);
    ASSERT_NE(nullptr, text);
    kdserver_clear_requests(server);
    EXPECT_TRUE(measure_server_save(session, session, vec, text, length, 0));

    auto log = kdserver_requests(server);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("user_gz_library", log[0].param("write"));
    EXPECT_EQ(std::to_string(session->user_id), log[0].param("user_id"));
    EXPECT_EQ("volume_measurements", log[1].param("write"));
    ASSERT_NE(nullptr, vec->library_path_z);
    EXPECT_EQ(plain + ".gz", std::string(vec->library_path_z));
    EXPECT_LT(util_file_size(plain.c_str()), 0);
    std::string packed = kd_test_read_file(vec->library_path_z);
    char digest[41];
    util_sha1_hex(packed.data(), (uint32_t)packed.size(), digest);
    EXPECT_EQ(digest, log[0].param("sha1"));
    std::string pushed;
    ASSERT_EQ(1, kdserver_get_file(server, "library/" + std::to_string(session->user_id), &pushed));
    EXPECT_EQ(packed, pushed);
    std::string unpacked = folder + "/pushed_library.txt";
    ASSERT_EQ(1, util_wx_gunzip_file(nullptr, vec->library_path_z, unpacked.c_str()));
    std::string saved = kd_test_read_file(unpacked);
    EXPECT_NE(std::string::npos, saved.find("item_num=A1"));
    EXPECT_NE(std::string::npos, saved.find("item_num=B2"));
    EXPECT_EQ(0, library__is_changed(vec));

    // Unchanged: nothing is sent.
    kdserver_clear_requests(server);
    EXPECT_TRUE(measure_server_save(session, session, vec, nullptr, 0, 0));
    EXPECT_TRUE(kdserver_requests(server).empty());

    // A refused push is reported and told; the library stays changed and
    // the pending measurements still go up.
    library__set_changed(vec);
    edit("Level 3");
    text = measure_write(vec, &length);
    ASSERT_NE(nullptr, text);
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::error_reply;
    fault.count = 1;
    kdserver_set_fault(server, "user_gz_library", fault);
    kdserver_clear_requests(server);
    EXPECT_TRUE(measure_server_save(session, session, vec, text, length, 0));
    log = kdserver_requests(server);
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("user_gz_library", log[0].param("write"));
    EXPECT_EQ("error uploading library to server", log[1].param("message"));
    EXPECT_EQ("volume_measurements", log[2].param("write"));
    EXPECT_EQ(std::vector<std::string>{"Error saving Kenda-Library file to server."}, messages());
    EXPECT_EQ(1, library__is_changed(vec));
    EXPECT_NE(std::string::npos, server_copy(14, 0).find("Level 3"));

    unprepare_volume(session, vec, 14, 0, 1, 1);
    EXPECT_EQ(nullptr, vec->library);
    item_db__close(&session->item_db);
}

// A phase whose fetch failed is never opened as empty, so nothing is
// written or pushed over the server's copy when the volume is closed.
TEST_F(VolumeFiles, FailedFetchNeverOpensAnEmptyPhase)
{
    server_project();
    fail_uploads(1);  // catches the first pull
    EXPECT_FALSE(prepare(14));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ("Failed to retreive measurements file from Kendavor Server", messages().back());
    unprepare_volume(session, vec, 14, 0, 1, 1);
    EXPECT_EQ(0, requests("write"));
    EXPECT_EQ(golden_text, server_copy(14, 0));

    // Zero sheets in a server project: refused before anything is pulled.
    kdserver_clear_requests(server);
    EXPECT_FALSE(meas_write__prepare_volume(session, 0, 0, 14, sheets, 0, vec, 0, nullptr, nullptr));
    EXPECT_EQ(0, requests("read"));
}

TEST_F(VolumeFiles, LocalVolumeOpensMissingAndEmptyFilesAsEmptyStores)
{
    local_project();
    kd_test_write_file(local_file(0, 3), golden_text);
    kd_test_write_file(local_file(1, 3), "");  // phase 2's file does not exist
    ASSERT_TRUE(prepare(3, 1));
    EXPECT_EQ(1, store(0)->group_count);
    EXPECT_EQ(0, store(1)->group_count);
    EXPECT_EQ(0, store(2)->group_count);
    EXPECT_NE(std::string::npos,
              kd_test_read_file(log_path).find("empty local measurement file"));
    EXPECT_EQ(golden_text, kd_test_read_file(local_file(0, 3) + ".tweak_back"));

    // Each phase's changed store is written on closing with every phase;
    // nothing is sent anywhere.
    edit("Level 3");
    vec->current_phase = 2;
    meas_modify__current_store(vec)->modified = 1;
    unprepare_volume(session, vec, 3, 0, 1, 0);
    EXPECT_NE(std::string::npos, kd_test_read_file(local_file(0, 3)).find("Level 3"));
    EXPECT_EQ("", kd_test_read_file(local_file(1, 3)));
    EXPECT_GT(util_file_size(local_file(2, 3).c_str()), 0);
    EXPECT_EQ(2, vec->current_phase);
    EXPECT_TRUE(kdserver_requests(server).empty());

    // Closing a peek saves nothing.
    ASSERT_TRUE(prepare(3, 0, 1));
    vec->current_phase = 0;
    edit("Level 4");
    unprepare_volume(session, vec, 3, 1, 1, 0);
    EXPECT_EQ(std::string::npos, kd_test_read_file(local_file(0, 3)).find("Level 4"));

    // Closing with no phase current still lets go of every store (they were
    // kept, and the next opening wrote over them).
    ASSERT_TRUE(prepare(3, 0, 1));
    vec->current_phase = -1;
    unprepare_volume(session, vec, 3, 1, 0, 0);
    for (int phase = 0; phase < 3; phase++)
        EXPECT_EQ(nullptr, vec->phase_stores[phase]) << phase;

    // A file that breaks off stops the opening (the user told) and is never
    // written back, even by a close that saves.
    const std::string broken = broken_file();
    kd_test_write_file(local_file(1, 3), broken);
    bridge_recorder_reset();
    EXPECT_FALSE(prepare(3));
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages()[0].find("Failed to load volume measurements\nPLEASE contact support"));
    vec->current_phase = 1;
    meas_modify__current_store(vec)->modified = 1;
    unprepare_volume(session, vec, 3, 0, 1, 0);
    EXPECT_EQ(broken, kd_test_read_file(local_file(1, 3)));
}

// The run status names the file a crash would damage: the measured
// phase's, whichever phase was opened last; a peek names none, and closing
// clears it.
TEST_F(VolumeFiles, TheRunStatusNamesTheMeasuredPhasesFile)
{
    local_project();
    wxFileConfig config("kendavor", "", wxString::FromUTF8((folder + "/status.ini").c_str()), "",
                        wxCONFIG_USE_LOCAL_FILE);
    session->config = &config;
    auto loaded = [&] { return std::string(config.Read("/Status/Measurement_Loaded", "x").utf8_str()); };
    const struct {
        int phase;
    } cases[] = {{0}, {1}, {2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        vec->current_phase = c.phase;
        ASSERT_TRUE(prepare(3));
        EXPECT_EQ(local_file(c.phase, 3), loaded());
        unprepare_volume(session, vec, 3, 0, 1, 1);
        EXPECT_EQ("", loaded());
    }
    ASSERT_TRUE(prepare(3, 0, 1));
    EXPECT_EQ("", loaded());
    unprepare_volume(session, vec, 3, 1, 1, 1);
    session->config = nullptr;
}

TEST_F(VolumeFiles, OldFileIsConvertedWhenOpened)
{
    local_project();
    kd_test_write_file(local_file(0, 3), "[Scales/Sheet_ID_11]\nFactor=0.5\nUnits=Feet\nDPI=200\n"
                                         "[Groups]\nGroup_Count=1\n"
                                         "[Groups/0]\nSheet_ID=11\nGroup_Num=4\n"
                                         "Location=Old level\nUnits=\nLine_Color=300,-5,12\n"
                                         "Length_Width=2\n"
                                         "[Measurements]\nVersion=1\nMeasure_Count=1\n"
                                         "[Measurements/0]\nSheet_ID=11\nGroup_Num=4\n"
                                         "Tool=Area\nLine_Thickness=1\nSymbol_Size=10\n"
                                         "Line_Color=1,2,3\nPoint_Count=3\n"
                                         "[Measurements/0/Points]\n0=10,10\n1=110,10\n2=110,60\n");
    ASSERT_TRUE(prepare(3));
    ASSERT_EQ(1, store(0)->group_count);
    EXPECT_STREQ("Old level", store(0)->groups[0].location);
    EXPECT_GT(util_file_size((local_file(0, 3) + ".ver1_back").c_str()), 0);
}

// The older versions' built-in cross, known by the checksum the setting
// holds, is renamed when a volume opens; without the setting it stays.
TEST_F(VolumeFiles, OldCrossIsRenamedOnlyWhenTheSettingHoldsItsChecksum)
{
    local_project();
    vector_saved* old = fixture_golden_store();
    util_strncpy(old->symbols[0].name, "Cross", sizeof old->symbols[0].name);
    ASSERT_EQ(1, symbol__compute_checksum(&old->symbols[0]));
    const std::string old_checksum = old->symbols[0].checksum;
    kd_test_write_file(local_file(0, 3), fixture_render(old));
    vector_saved__free(old);

    ASSERT_TRUE(prepare(3));
    EXPECT_STREQ("Cross", store(0)->symbols[0].name);
    EXPECT_EQ(old_checksum, store(0)->symbols[0].checksum);
    unprepare_volume(session, vec, 3, 0, 1, 0);

    wxFileConfig config("kendavor", "", wxString::FromUTF8((folder + "/settings.ini").c_str()), "",
                        wxCONFIG_USE_LOCAL_FILE);
    config.Write(MEAS_WRITE_OLD_CROSS_KEY, wxString::FromUTF8(old_checksum.c_str()));
    session->config = &config;
    ASSERT_TRUE(prepare(3));
    EXPECT_STREQ("Cross, Solid", store(0)->symbols[0].name);
    EXPECT_NE(old_checksum, store(0)->symbols[0].checksum);
    unprepare_volume(session, vec, 3, 0, 1, 1);
    session->config = nullptr;
}

// An archive project's closed volume lists its written file for the
// archive.
TEST_F(VolumeFiles, ArchiveVolumeRecordsItsChangedFile)
{
    local_project();
    std::string archive = folder + "/job.zad";
    ASSERT_TRUE(write_archive(archive, "1_plans_00_measurements.txt", golden_text));
    util_strncpy(session->project.path, archive.c_str(), sizeof session->project.path);
    session->project.zipped = 1;
    ASSERT_TRUE(prepare(3));
    EXPECT_EQ(1, store(0)->group_count);
    edit("Level 5");
    unprepare_volume(session, vec, 3, 0, 0, 0);
    ASSERT_EQ(1, session->changed_meas_count);
    EXPECT_NE(std::string::npos, kd_test_read_file(local_file(0, 3)).find("Level 5"));
}

TEST_F(VolumeFiles, MarksComeFromFilesOfAtLeast200Bytes)
{
    local_project();
    std::string short_text = golden_text.substr(0, 150);
    kd_test_write_file(local_file(0, 3), short_text);
    kd_test_write_file(local_file(1, 3), golden_text);
    sheets[2].phase_marks[0][0] = 1;  // stale marks are cleared
    sheets[2].has_marks = 1;
    meas_write__mark_sheets(session, vec, 3, 3, sheets, 0);
    EXPECT_FALSE(meas_write__phase_file_empty(session, 0, 3));  // 150 bytes: not empty...
    EXPECT_EQ(0, sheets[0].phase_marks[0][0]);                  // ...but not scanned
    EXPECT_EQ(1, sheets[0].phase_marks[1][0]);
    EXPECT_EQ(1, sheets[0].phase_marks[1][1]);
    EXPECT_EQ(1, sheets[1].phase_marks[1][0]);  // a note alone: content, no measurements
    EXPECT_EQ(0, sheets[1].phase_marks[1][1]);
    EXPECT_EQ(1, sheets[1].has_marks);
    EXPECT_EQ(0, sheets[2].has_marks);
    EXPECT_EQ(0, sheets[2].phase_marks[0][0]);

    // The loaded volume's changed store is saved before its file is read.
    kd_test_write_file(local_file(0, 3), golden_text);
    ASSERT_TRUE(prepare(3));
    vec->current_phase = 1;
    ASSERT_TRUE(meas_modify__delete_sheet(vec, 11));
    meas_write__mark_sheets(session, vec, 3, 3, sheets, 1);  // not saved: still marked
    EXPECT_EQ(1, sheets[0].phase_marks[1][1]);
    meas_write__mark_sheets(session, vec, 3, 3, sheets, 0);
    EXPECT_EQ(0, sheets[0].phase_marks[1][1]);
    EXPECT_EQ(1, sheets[1].phase_marks[1][0]);
}

TEST_F(VolumeFiles, FailedFetchWhileMarkingIsToldOnceAndMarksNothingLater)
{
    server_project();
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    fault.count = 0;
    kdserver_set_fault(server, "volume_measurements", fault);
    meas_write__mark_sheets(session, vec, 14, 3, sheets, 1);
    EXPECT_EQ(std::vector<std::string>{"Failed to retreive measurements file from Kendavor Server"},
              messages());
    EXPECT_EQ(1, requests("read"));
    EXPECT_EQ(0, sheets[0].has_marks);
}

// Sheets copied to another volume read back whole in every phase; the
// source's files are backed up first and left as they were.
TEST_F(VolumeFiles, SheetsCopiedBetweenVolumesReadBackWhole)
{
    local_project();
    for (int phase = 0; phase < 3; phase++)
        kd_test_write_file(local_file(phase, 3), golden_text);
    sheet_record targets[2] = {};
    targets[0].sheet_id = 21;
    targets[1].sheet_id = 22;
    const int from[] = {11, 12};
    const int to[] = {21, 22};
    ASSERT_TRUE(meas_write__copy_sheets(session, vec, 3, sheets, 3, from, to, 2, 4, targets, 2,
                                        nullptr, nullptr));
    EXPECT_EQ(nullptr, meas_modify__current_store(vec));  // nothing left open
    for (int phase = 0; phase < 3; phase++) {
        SCOPED_TRACE(phase);
        vector_saved* copy = meas_write__load_phase_store(session, phase, 4, nullptr);
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(1, copy->group_count);
        EXPECT_EQ(21, copy->groups[0].sheet_id);
        EXPECT_STREQ("Level 1", copy->groups[0].location);
        EXPECT_EQ(1, copy->measure_count);
        EXPECT_EQ(1, copy->item_count);
        int notes_21 = 0, notes_22 = 0;
        for (int i = 0; i < copy->annotation_count; i++) {
            notes_21 += copy->annotations[i].sheet_id == 21;
            notes_22 += copy->annotations[i].sheet_id == 22;
        }
        EXPECT_EQ(1, notes_21);
        EXPECT_EQ(1, notes_22);
        vector_saved__free(copy);
        EXPECT_EQ(golden_text, kd_test_read_file(local_file(phase, 3)));
        EXPECT_EQ(golden_text, kd_test_read_file(local_file(phase, 3) + ".tweak_back"));
    }
    // Within one volume the one measuring state is source and target.
    const int again_from[] = {11};
    const int again_to[] = {13};
    ASSERT_TRUE(meas_write__copy_sheets(session, vec, 3, sheets, 3, again_from, again_to, 1, 3,
                                        sheets, 3, nullptr, nullptr));
    vector_saved* same = meas_write__load_phase_store(session, 2, 3, nullptr);
    ASSERT_NE(nullptr, same);
    EXPECT_EQ(2, same->group_count);
    vector_saved__free(same);

    // A volume that cannot be opened copies and saves nothing.
    kd_test_write_file(local_file(1, 4), broken_file());
    std::string before = kd_test_read_file(local_file(0, 4));
    EXPECT_FALSE(meas_write__copy_sheets(session, vec, 3, sheets, 3, from, to, 1, 4, targets, 2,
                                         nullptr, nullptr));
    EXPECT_EQ(before, kd_test_read_file(local_file(0, 4)));
}

TEST_F(VolumeFiles, DeletedSheetsLeaveEveryPhase)
{
    local_project();
    for (int phase = 0; phase < 3; phase++)
        kd_test_write_file(local_file(phase, 3), golden_text);
    const int gone[] = {11};
    ASSERT_TRUE(
        meas_write__delete_sheets(session, vec, 3, sheets, 3, gone, 1, nullptr, nullptr));
    for (int phase = 0; phase < 3; phase++) {
        vector_saved* left = meas_write__load_phase_store(session, phase, 3, nullptr);
        ASSERT_NE(nullptr, left);
        EXPECT_EQ(0, left->group_count);
        EXPECT_EQ(0, left->measure_count);
        ASSERT_EQ(1, left->annotation_count);  // sheet 12's note stays
        EXPECT_EQ(12, left->annotations[0].sheet_id);
        vector_saved__free(left);
    }
    kd_test_write_file(local_file(2, 3), broken_file());
    EXPECT_FALSE(
        meas_write__delete_sheets(session, vec, 3, sheets, 3, gone, 1, nullptr, nullptr));
}

} // namespace
