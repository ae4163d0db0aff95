// A local project whose session ended without closing it (a crash): its
// lock stays live for the lock's lifetime (three minutes; the setting
// "/DebugSettings/ProjectLockSeconds" shortens it here). In the document
// center a double click says why the project does not open and when it
// can; the list frees the project by itself when the lock runs out; the
// open then shows the measurements the session saved, and the status bar
// says they were recovered.
#include "measure/model/meas_modify_store.h"
#include "tests/windows/measure_steps.h"
#include "projects/project_lock.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/support/local_project_files.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/document_center_steps.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/statusbr.h>

#include <string>

namespace {

const int k_lock_seconds = 8;

// A local project "Crashed Office" of the sample A-101 in the projects
// folder, opened with one rectangle measured on its sheet and saved,
// closed again, then its lock put back as a session that crashed leaves it
// (refreshed a moment ago). Its folder, or "".
std::string project_left_by_a_crash(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    const std::string folder = std::string(s->local_projects_path) + "proj_crashed";
    project_record project;
    kd_test_run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
    if (!kd_test_write_local_project(folder, "Crashed Office",
                                     {{"A-101", KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif"}},
                                     &project) ||
        !project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &project, frame) ||
        volume__set(s, &frame->frame_info, &frame->view, &frame->vector, 0, 0, frame, frame) != 1 ||
        volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 0, 0, nullptr) != 1 ||
        !window_test_measure_rectangle(frame))
        return "";
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    kd_test_run("touch '" + folder + "/project.lock'");
    return folder;
}

// Puts the lock's lifetime back to the program's default when the test
// ends, for the tests run after it in the same process.
struct default_lock_lifetime_after {
    ~default_lock_lifetime_after() { volume_zad__read_lock_setting(nullptr); }
};

} // namespace

TEST(CrashedLockWindow, TheDoubleClickSaysWhyTheListFreesItAndTheOpenRecovers)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    s->config->Write("/DebugSettings/ProjectLockSeconds", k_lock_seconds);
    default_lock_lifetime_after restore;
    window_test_answers answers;
    const std::string folder = project_left_by_a_crash(frame);
    ASSERT_NE("", folder);
    answers.texts.clear();   // measuring's first-time offer
    ASSERT_EQ(1, volume_zad__lock_is_live(folder.c_str(), 0));

    bool sheet_asked = false;
    with_document_center(frame, [&](wxWindow* dialog) {
        long row = row_of(dialog, "Crashed Office");
        ASSERT_GE(row, 0);
        EXPECT_EQ("Local - New, Online", project_cell(dialog, row, 0));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkout"));
        // A double click says why, and when.
        window_test_select_row(dialog, "ID_project_list", row, true);
        window_test_pump(100);
        ASSERT_EQ(1u, answers.texts.size());
        const std::string& told = answers.texts[0];
        EXPECT_EQ(0u, told.find("This project is already locked by another user. (If you crashed "
                                "out, wait 3 minutes.)\n\nIts lock runs out at "))
            << told;
        EXPECT_TRUE(window_test_is_open(dialog));
        kd_screenshot_window(dialog, "document_center_locked.png");
        // The lock runs out: the list frees the project without a Refresh.
        ASSERT_TRUE(window_test_run_until(
            [&] { return project_cell(dialog, row_of(dialog, "Crashed Office"), 0) == "Local - New"; },
            (k_lock_seconds + 8) * 1000));
        row = row_of(dialog, "Crashed Office");
        window_test_select_row(dialog, "ID_project_list", row);
        EXPECT_TRUE(control_enabled(dialog, "ID_project_checkout"));
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* sheets) {
            sheet_asked = true;
            window_test_click(sheets, "ID_open_sheet");
        });
        window_test_select_row(dialog, "ID_project_list", row, true);
    });
    ASSERT_TRUE(window_test_run_until([&] { return sheet_asked && frame->frame_info.volume_id >= 0; }));
    window_test_pump(300);
    EXPECT_EQ(1u, answers.texts.size()) << answers.texts.back();
    EXPECT_EQ(folder, std::string(s->project.path));
    EXPECT_EQ(1, meas_modify__current_store(&frame->vector)->measure_count);
    EXPECT_EQ("Saved measurements recovered: the project's last session ended without closing it.",
              std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()));
    kd_screenshot_window(frame, "document_center_recovered.png");
    // The next project opened says nothing of the kind.
    EXPECT_EQ(0, s->recovered_after_unclosed);
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
}
