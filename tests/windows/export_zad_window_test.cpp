// Export .zad of an open .zad project of the file server on the real main
// frame: a rectangle measured with the mouse since the project was opened,
// the dialog's Export .zad File button, the archive named in the file
// dialog, then the exported archive opened as a project of its own.
#include "tests/support/local_project_files.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/window_helpers.h"

#include "app/bridge_session.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_store.h"
#include "tests/windows/measure_steps.h"
#include "projects/project_export.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"
#include "ui/session/project_checkout.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks out the file-server archive at `path` into the frame as the
// document center does and shows its first sheet. True when the sheet
// shows.
bool open_archive_project(KendavorFrame* frame, const std::string& path)
{
    session_info* s = &frame->session_info;
    project_record project = {};
    return volume_zad__read_project_xml(s, s->organizer_mode, path.c_str(), 1, 1, &project,
                                        nullptr, 0, frame) == 1 &&
           project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &project,
                            frame) &&
           volume__set(s, &frame->frame_info, &frame->view, &frame->vector, 0, 0, frame, frame) ==
               1 &&
           volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 0, 0,
                             nullptr) == 1;
}

// A .zad project "Zad Job" of the sample sheet A-101 in the file-server
// folder `server`; its path, or "".
std::string make_archive_project(session_info* s, const std::string& server)
{
    const std::string folder = std::string(s->local_projects_path) + "zad_job_source";
    const std::string archive = server + "/Zad Job.zad";
    kd_test_run("rm -rf '" + folder + "' '" + archive + "'* && mkdir -p '" + folder + "'");
    if (!kd_test_write_local_project(folder, "Zad Job",
                                     {{"A-101", KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif"}}) ||
        !volume_zad_copy__folder_to_zad(folder.c_str(), archive.c_str(), s->server_cache_path))
        return "";
    kd_test_run("rm -rf '" + folder + "'");
    return archive;
}

} // namespace

// The export holds the whole project with the rectangle, and the project
// stays open under its lock, whole on disk: the archive being edited holds
// only the changed members until it is saved.
TEST(ExportZadWindow, AnEditedArchiveIsSavedExportedWholeAndOpenedAgainWithItsLock)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(frame->session_info.user_id > 0 || window_test_sign_in(frame));
    session_info* s = &frame->session_info;
    // A user past the first measurements: no video offer.
    s->config->Write("/UserPreferences/First/Measurement", true);
    s->config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    const std::string server = kd_test_make_dir("file_server");
    util_strncpy(s->file_server_path, server.c_str(), sizeof s->file_server_path);
    const std::string archive = make_archive_project(s, server);
    ASSERT_NE("", archive);
    ASSERT_TRUE(open_archive_project(frame, archive));
    ASSERT_EQ(1, s->project.zipped);
    ASSERT_TRUE(window_test_measure_rectangle(frame));

    const std::string exported = kd_test_make_dir("zad_export") + "/Exported.zad";
    window_test_answers answers;
    bool acted = false;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        acted = true;
        window_test_answer_file_dialog(exported);
        window_test_click(dialog, "dl_export_zad");
    });
    items_send_tool(frame, "ID_Export");
    ASSERT_TRUE(window_test_run_until([&] {
        return acted && !window_test_is_open(frame->DLG_DownloadExport) && !answers.texts.empty();
    }));
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_EQ(0u, answers.texts[0].find("Export complete. File:\nExported.zad\n")) << answers.texts[0];

    // The export is a whole archive with the measurement file.
    int code = -1;
    kd_test_run("unzip -tq '" + exported + "'", &code);
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, volume_zad__archive_is_full_save(exported.c_str()));
    EXPECT_NE(std::string::npos,
              shell_output("unzip -Z1 '" + exported + "'").find("1_plans_00_measurements.txt"));
    // The project is open again under its lock, saved whole.
    EXPECT_EQ(archive, std::string(s->project.path));
    EXPECT_EQ(1, volume_zad__lock_is_live(archive.c_str(), 1));
    EXPECT_EQ(0, s->editing_copy);
    EXPECT_EQ(1, volume_zad__archive_is_full_save(archive.c_str()));
    ASSERT_EQ(1, s->local_volume_count);

    // The exported archive opens with the rectangle.
    window_test_close_project(frame);
    ASSERT_TRUE(open_archive_project(frame, exported));
    EXPECT_EQ(1, meas_modify__current_store(&frame->vector)->measure_count);
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    s->file_server_path[0] = 0;
}
