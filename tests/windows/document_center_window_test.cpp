// The document center on the real main frame: opened by the toolbar's
// Select Project, filled with local, file-server and stand-in server
// projects, a double click that checks a local project out and asks for
// Select Sheet, an archive the user may not write left as it was on every
// road, the list while a project is open, the filter, deleting a project
// that is locked or cannot be removed, and archiving several projects at
// once.
#include "tests/support/file_modes_child.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"

#include "app/bridge_session.h"
#include "app/document_calls.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/session_calls.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "projects/project_new.h"
#include "tools/server/kdserver.h"
#include "ui/projects/project_delete.h"
#include "ui/projects/projects_dlg.h"
#include "ui/session/project_checkout.h"
#include "volume/kds_project.h"
#include "volume/projects_aux.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/generic/msgdlgg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real double click in the middle of row `row`.
void double_click_row(wxWindow* dialog, long row)
{
    KendavorGenericList* list = project_list(dialog);
    window_test_mouse_click_row(list, row);
    ASSERT_EQ(row, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    wxUIActionSimulator().MouseDblClick();
}

} // namespace

TEST(DocumentCenterWindow, ToolOpensItAndADoubleClickChecksOutALocalProject)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    std::string clinic = make_project(s, "Harbor Clinic", "east wing", "Bidding");
    make_project(s, "Depot Annex", "", "Won & Lost", true);
    ASSERT_GT(kds_new_project(s, "12/01/2027", "9:00 AM", "PST", "Server Tower", "podium", 0, "",
                              "", frame),
              0);

    long clinic_row = -1;
    with_document_center(frame, [&](wxWindow* dialog) {
        EXPECT_EQ("Kendavor Document Center - Select Project", control_label(dialog, "select_project_title"));
        KendavorGenericList* list = project_list(dialog);
        ASSERT_EQ(5, list->GetColumnCount());
        clinic_row = row_of(dialog, "Harbor Clinic");
        long annex = row_of(dialog, "Depot Annex"), tower = row_of(dialog, "Server Tower");
        ASSERT_GE(clinic_row, 0);
        ASSERT_GE(annex, 0);
        ASSERT_GE(tower, 0);
        EXPECT_EQ("Local - Bidding", project_cell(dialog, clinic_row, 0));
        EXPECT_EQ("6/1/2027 2:00 PM EST", project_cell(dialog, clinic_row, 2));
        EXPECT_EQ("east wing", project_cell(dialog, clinic_row, 4));
        EXPECT_EQ("File Server - Won & Lost", project_cell(dialog, annex, 0));
        EXPECT_EQ("KD Server - Bidding", project_cell(dialog, tower, 0));
        EXPECT_EQ("Shown:  " + std::to_string(list->GetItemCount()), control_label(dialog, "shown_count"));
        EXPECT_EQ("Hidden: 0", control_label(dialog, "hidden_count"));
        EXPECT_TRUE(list->IsEnabled());
        EXPECT_TRUE(control_enabled(dialog, "ID_project_new"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkin"));
        kd_screenshot_window(dialog, "DLG_Projects.png");
        double_click_row(dialog, clinic_row);
    });
    // The close handler checks the project out and asks for Select Sheet on
    // the main timer's next tick, 250 ms on.
    ASSERT_TRUE(window_test_run_until([&] { return s->project_kind == project_kind_local; }));
    EXPECT_TRUE(s->pending_select_sheet);
    EXPECT_TRUE(s->timer_main->IsRunning());
    EXPECT_EQ(250, s->timer_main->GetInterval());
    EXPECT_EQ(clinic, std::string(s->project.path));
    EXPECT_EQ(1, volume_zad__lock_is_live(clinic.c_str(), 0));
    EXPECT_EQ(0, s->project_count) << "the project list is freed";
    EXPECT_FALSE(window_test_is_open(frame->DLG_Projects));
    // The main timer opens the real Select Sheet; the user closes it.
    EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"))
        << "the main timer opened Select Sheet";
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_SelectSheet); }));
    EXPECT_FALSE(s->pending_select_sheet);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    EXPECT_EQ(0, volume_zad__lock_is_live(clinic.c_str(), 0));
}

// An archive in the local projects folder that the user may not write
// stays as it was on every road (no folder is made of it, and it becomes
// no backup and takes no lock): opening it (a double click in the document
// center, in basic mode and signed in, or its name on the command line) is
// refused with the reason; Edit shows it and Set Status leaves it be.
TEST(DocumentCenterWindow, AnArchiveTheUserMayNotWriteStaysAsItWasOnEveryRoad)
{
    KendavorFrame* frame = window_test_frame();
    enum road { DOUBLE_CLICK, COMMAND_LINE, EDIT, SET_STATUS };
    const std::string refused = "The project could not be opened:\n%s\n\nIts file is read-only";
    struct {
        const char* name;
        bool basic;
        road by;
        std::vector<std::string> told;   // the start of each message, "%s" the archive
    } rows[] = {
        {"double click, basic mode", true, DOUBLE_CLICK, {refused}},
        {"double click, signed in", false, DOUBLE_CLICK, {refused}},
        // The dispatcher adds its own word on archives after a refusal.
        {"command line, signed in", false, COMMAND_LINE, {refused, "Direct viewing from Zip"}},
        {"Edit, basic mode", true, EDIT, {}},
        {"Set Status, signed in", false, SET_STATUS, {"This process may take some time."}},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string shot = "read_only_archive_" + std::to_string(++n);
        session_info* s = fresh_session(frame);
        if (r.basic)
            set_basic_mode(s, &frame->frame_info, &frame->view, 1, 0);
        const std::string title = "Read Only Archive " + std::to_string(n);
        char archive[1024] = "";
        ASSERT_EQ(1, volume_zad__new_project(s, archive, sizeof archive, 1, 0, "06/01/2027",
                                             "2:00 PM", "EST", title.c_str(), "", "Bidding", "",
                                             ""));
        ASSERT_EQ(0, chmod(archive, 0444));
        // Set Status acts on several rows: a folder project beside it.
        const std::string other = "Other Project " + std::to_string(n);
        const std::string other_path = make_project(s, other.c_str(), "", "Bidding");
        const std::string bytes = kd_test_read_file(archive);
        const std::string listing = "LC_ALL=C ls -A '" + std::string(s->local_projects_path) + "'";
        const std::string before = kd_test_run(listing);

        // The messages as the user sees them; a refused open brings the
        // document center back, which the user closes.
        bool closed = false;
        window_test_answers answers;
        answers.answer = [&](const std::string&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal())
                    kd_screenshot_window(box, shot + "_message_" +
                                                  std::to_string(answers.texts.size()) + ".png");
            if (r.by == DOUBLE_CLICK && answers.texts.size() == 1)
                close_document_center_when_back(&closed, [&](wxWindow* back) {
                    EXPECT_GE(row_of(back, title), 0);
                });
            return wxID_OK;
        };
        {
            kd_file_modes_on_this_thread modes;
            if (r.by == COMMAND_LINE) {
                int password_needed = 0, login_needed = 0;
                file_load_random_file(s, &frame->frame_info, &frame->view, &frame->vector, archive,
                                      &password_needed, &login_needed,
                                      frame->program_path.utf8_str(), frame);
            } else if (r.by == DOUBLE_CLICK) {
                with_document_center(frame, [&](wxWindow* dialog) {
                    long row = row_of(dialog, title);
                    ASSERT_GE(row, 0);
                    kd_screenshot_window(dialog, shot + "_listed.png");
                    double_click_row(dialog, row);
                });
                ASSERT_TRUE(window_test_run_until([&] { return closed || s->project_kind; }));
                // Opened for editing after all: Select Sheet follows.
                if (s->project_kind)
                    window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets");
            } else {
                with_document_center(frame, [&](wxWindow* center) {
                    long row = row_of(center, title);
                    ASSERT_GE(row, 0);
                    bool done = false;
                    if (r.by == EDIT) {
                        select_rows(center, {row});
                        window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
                            EXPECT_EQ(title, control_value(dialog, "ID_project_title"));
                            kd_screenshot_window(dialog, shot + "_edit.png");
                            window_test_click(dialog, "ID_close_edit_proj");
                            done = true;
                        });
                        window_test_click(center, "ID_project_edit");
                    } else {
                        select_rows(center, {row, row_of(center, other)});
                        window_test_when_shown("DLG_EditProjStatus", [&](wxWindow* dialog) {
                            window_test_choose(dialog, "ID_edit_proj_status", 1);
                            window_test_click(dialog, "ID_ProjStatusSave");
                            done = true;
                        });
                        window_test_click(center, "ID_project_checkin");
                    }
                    ASSERT_TRUE(window_test_run_until([&] {
                        return done && !window_test_is_open(frame->DLG_EditProject) &&
                               !window_test_is_open(frame->DLG_EditProjStatus);
                    }));
                    window_test_click(center, "ID_close_projects");
                });
                ASSERT_TRUE(window_test_run_until(
                    [&] { return !window_test_is_open(frame->DLG_Projects); }));
            }
        }
        EXPECT_EQ(r.told.size(), answers.texts.size()) << ::testing::PrintToString(answers.texts);
        for (size_t i = 0; i < r.told.size() && i < answers.texts.size(); i++) {
            std::string start = r.told[i];
            if (size_t at = start.find("%s"); at != std::string::npos)
                start.replace(at, 2, archive);
            EXPECT_EQ(0u, answers.texts[i].find(start)) << answers.texts[i];
        }
        EXPECT_EQ(0, s->project_kind);
        EXPECT_EQ(before, kd_test_run(listing)) << "no folder, backup or lock";
        EXPECT_TRUE(bytes == kd_test_read_file(archive)) << "the archive is left as it was";
        struct stat info = {};
        EXPECT_EQ(0, stat(archive, &info));
        EXPECT_EQ(0444u, info.st_mode & 0777);
        unlink(archive);
        kd_test_run("rm -rf '" + other_path + "'");
    }
}

TEST(DocumentCenterWindow, OpenProjectGreysTheOthersAndTheFilterShowsAMessageRow)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    std::string path = make_project(s, "Quarry Office", "", "Bidding");
    make_project(s, "Mill Lofts", "renovation xabcx", "Bidding");
    project_record open = {};
    open.kind = project_kind_local;
    open.project_id = -1;
    util_strncpy(open.path, path.c_str(), sizeof open.path);
    ASSERT_TRUE(projects_aux__fetch_list(s, frame));
    for (int i = 0; i < s->project_count; i++)
        if (path == s->project_list[i].path)
            open = s->project_list[i];
    ASSERT_TRUE(project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &open, frame));

    with_document_center(frame, [&](wxWindow* dialog) {
        long own = row_of(dialog, "Quarry Office"), other = row_of(dialog, "Mill Lofts");
        ASSERT_GE(own, 0);
        ASSERT_GE(other, 0);
        KendavorGenericList* list = project_list(dialog);
        EXPECT_EQ("Local - Bidding, Checked-Out", project_cell(dialog, own, 0));
        EXPECT_FALSE(list->IsEnabled());
        EXPECT_EQ(wxColour(128, 128, 128), list->GetItemTextColour(other));
        EXPECT_NE(wxColour(128, 128, 128), list->GetItemTextColour(own));
        EXPECT_TRUE(control_enabled(dialog, "ID_project_checkin"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_new"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkout"));
        EXPECT_FALSE(control_enabled(dialog, "proj_filter"));

        // Check In closes the project and frees the list for a new choice.
        window_test_click(dialog, "ID_project_checkin");
        EXPECT_EQ(0, s->project_kind);
        EXPECT_TRUE(list->IsEnabled());
        EXPECT_TRUE(control_enabled(dialog, "ID_project_new"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkin"));
        EXPECT_EQ(0, volume_zad__lock_is_live(path.c_str(), 0));

        // The filter runs on every keystroke, over names and notes.
        window_test_type(dialog, "proj_filter", "ABC");
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_EQ("Mill Lofts", project_cell(dialog, 0, 3));
        window_test_type(dialog, "proj_filter", "no such project");
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_EQ(-1, (long)list->GetItemData(0));
        EXPECT_EQ("*** Zero Projects match Search ***", project_cell(dialog, 0, 3));
        EXPECT_EQ("Clear filter to see projects", project_cell(dialog, 0, 4));
        EXPECT_EQ("Shown:  0", control_label(dialog, "shown_count"));
        // The message row opens nothing.
        select_rows(dialog, {0});
        window_test_click(dialog, "ID_project_checkout");
        EXPECT_TRUE(window_test_is_open(dialog));
        window_test_type(dialog, "proj_filter", "");
        EXPECT_GE(row_of(dialog, "Quarry Office"), 0);
        window_test_click(dialog, "ID_close_projects");
    });
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
    EXPECT_EQ(0, s->project_count);
    EXPECT_EQ(0, s->project_kind);
}

// Deleting refuses a project another program holds open, and a removal
// that leaves files behind is reported, not passed off as done.
TEST(DocumentCenterWindow, DeletingRefusesALockedProjectAndReportsAFailedRemoval)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    struct {
        const char* name;
        bool lock, stuck;
        bool deleted;
        const char* message;
    } rows[] = {
        {"Delete Free", false, false, true, ""},
        {"Delete Locked", true, false, false, "This project is open in Kendavor"},
        {"Delete Stuck", false, true, false, "could not all be deleted"},
    };
    for (const auto& r : rows) {
        std::string path = make_project(s, r.name, "", "Bidding");
        if (r.lock)
            std::ofstream(path + "/project.lock") << "held";
        if (r.stuck)
            kd_test_run("mkdir -p '" + path + "/left_over'");
        project_record p = {};
        p.kind = project_kind_local;
        p.project_id = -1;
        util_strncpy(p.path, path.c_str(), sizeof p.path);
        window_test_answers answers;
        bool gone = m_delete_project(s, &frame->frame_info, &frame->view, &frame->vector, &p, frame);
        EXPECT_EQ(r.deleted, gone) << r.name;
        struct stat info = {};
        EXPECT_EQ(r.deleted, stat(path.c_str(), &info) != 0) << r.name;
        if (r.message[0]) {
            ASSERT_EQ(1u, answers.texts.size()) << r.name;
            EXPECT_NE(std::string::npos, answers.texts[0].find(r.message)) << answers.texts[0];
        } else {
            EXPECT_TRUE(answers.texts.empty()) << r.name;
        }
    }
}

TEST(DocumentCenterWindow, EditOnSeveralProjectsArchivesThemIntoTheChosenFolder)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    std::string north = make_project(s, "Archive North", "", "Bidding");
    std::string south = make_project(s, "Archive South", "", "Bidding");
    std::string held = make_project(s, "Archive Held", "", "Bidding");
    std::ofstream(held + "/project.lock") << "held";  // open in another program
    // A folder that does not exist yet, two levels deep.
    const std::string out = kd_test_make_dir("archives") + "/bids/2027";

    window_test_answers answers;
    bool closed = false;
    with_document_center(frame, [&](wxWindow* dialog) {
        select_rows(dialog, {row_of(dialog, "Archive North"), row_of(dialog, "Archive South"),
                             row_of(dialog, "Archive Held")});
        window_test_answer_dir_dialog(out);
        close_document_center_when_back(&closed, [&](wxWindow* back) {
            // What is left is listed again.
            EXPECT_EQ(-1, row_of(back, "Archive North"));
            EXPECT_GE(row_of(back, "Archive Held"), 0);
        });
        window_test_click(dialog, "ID_project_edit");
    });
    ASSERT_TRUE(window_test_run_until([&] { return closed; }, 60000));
    // The question, the held project's refusal and the summary, in order
    // (other projects' reading errors left by earlier tests aside).
    std::vector<std::string> run_texts;
    for (const std::string& text : answers.texts)
        if (text.find("Error reading project info") == std::string::npos)
            run_texts.push_back(text);
    ASSERT_EQ(3u, run_texts.size()) << ::testing::PrintToString(answers.texts);
    EXPECT_NE(std::string::npos, run_texts[0].find("You have selected 3 projects to archive."));
    EXPECT_NE(std::string::npos, run_texts[1].find("This project is open in Kendavor"));
    EXPECT_EQ(0u, run_texts[2].find("An error occurred on 1 projects.\n2 projects successfully "
                                    "archived of 3 selected."));
    // Each project went into an archive that checks whole; only the held
    // one is still in the collection.
    struct stat info = {};
    EXPECT_NE(0, stat(north.c_str(), &info));
    EXPECT_NE(0, stat(south.c_str(), &info));
    EXPECT_EQ(0, stat(held.c_str(), &info));
    const std::string listing = kd_test_run("ls '" + out + "'");
    int archives = 0;
    for (const char* name : {"archive_north", "archive_south", "archive_held"})
        if (listing.find(std::string(name) + ".zad") != std::string::npos) {
            archives++;
            int code = -1;
            kd_test_run("unzip -tq '" + out + "/" + name + ".zad'", &code);
            EXPECT_EQ(0, code) << name;
        }
    EXPECT_EQ(3, archives) << listing;
    EXPECT_EQ(out, frame->session_info.config->Read("/UserPreferences/Archive_Projects_Folder", "")
                       .utf8_string());
    EXPECT_EQ(1, s->input_allowed);
    EXPECT_EQ(0, s->archiving);
    std::remove((held + "/project.lock").c_str());
}

// Archive projects are unpacked into folders for the run: the one whose
// export fails (every free name in the output folder taken) is put back as
// the archive it was, and the one archived leaves no backup behind.
TEST(DocumentCenterWindow, ArchiveProjectsLeaveNoBackupAndAFailedExportLeavesTheArchive)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    char kept[1024] = "", gone[1024] = "";
    ASSERT_EQ(1, volume_zad__new_project(s, kept, sizeof kept, 1, 0, "06/01/2027", "2:00 PM",
                                         "EST", "Zipped Kept", "", "Bidding", "", ""));
    ASSERT_EQ(1, volume_zad__new_project(s, gone, sizeof gone, 1, 0, "06/01/2027", "2:00 PM",
                                         "EST", "Zipped Gone", "", "Bidding", "", ""));
    const long long kept_time = util_file_mtime(kept) - 3600;
    ASSERT_EQ(0, util_set_file_mtime(kept, kept_time));
    const std::string kept_bytes = kd_test_read_file(kept);
    const std::string out = kd_test_make_dir("full_archives");
    kd_test_write_file(out + "/zipped_kept.zad", "taken");
    for (int n = 1; n <= 99; n++)
        kd_test_write_file(out + "/zipped_kept (" + std::to_string(n) + ").zad", "taken");

    window_test_answers answers;
    bool closed = false;
    with_document_center(frame, [&](wxWindow* dialog) {
        select_rows(dialog, {row_of(dialog, "Zipped Kept"), row_of(dialog, "Zipped Gone")});
        window_test_answer_dir_dialog(out);
        close_document_center_when_back(&closed, [&](wxWindow* back) {
            EXPECT_GE(row_of(back, "Zipped Kept"), 0);
            EXPECT_EQ(-1, row_of(back, "Zipped Gone"));
            kd_screenshot_window(back, "DLG_Projects_after_a_failed_archive.png");
        });
        window_test_click(dialog, "ID_project_edit");
    });
    ASSERT_TRUE(window_test_run_until([&] { return closed; }, 60000));
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ(0u, answers.texts.back().find("An error occurred on 1 projects.\n1 projects "
                                            "successfully archived of 2 selected."))
        << answers.texts.back();

    // What the local projects folder holds of the two: the kept archive,
    // as it was, and nothing else (no folder, no backup).
    std::string local = kd_test_run("ls -A '" + std::string(s->local_projects_path) +
                                    "' | grep zipped_ | tr '\\n' ' '");
    EXPECT_EQ(std::string(strrchr(kept, '/') + 1) + " ", local);
    EXPECT_EQ(kept_bytes, kd_test_read_file(kept));
    EXPECT_EQ(kept_time, util_file_mtime(kept));
    int code = -1;
    kd_test_run("unzip -tq '" + out + "/zipped_gone.zad'", &code);
    EXPECT_EQ(0, code);
    EXPECT_EQ("taken", kd_test_read_file(out + "/zipped_kept.zad"));
}

TEST(DocumentCenterWindow, ClosingTheMainWindowDuringAnArchiveRunCancelsItQuietly)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    std::string held = make_project(s, "Cancel Held", "", "Bidding");
    make_project(s, "Cancel Other", "", "Bidding");
    std::ofstream(held + "/project.lock") << "held";
    const std::string out = kd_test_make_dir("cancelled_archives");

    // While the held project's refusal shows, the user closes the main
    // window and answers Yes to cancelling the run.
    window_test_answers answers;
    answers.answer = [&](const std::string& text) {
        if (text.find("This project is open in Kendavor") != std::string::npos)
            frame->CallAfter([frame] { frame->Close(); });
        return text.find("?") != std::string::npos ? wxID_YES : wxID_OK;
    };
    bool closed = false;
    with_document_center(frame, [&](wxWindow* dialog) {
        select_rows(dialog, {row_of(dialog, "Cancel Held"), row_of(dialog, "Cancel Other")});
        window_test_answer_dir_dialog(out);
        close_document_center_when_back(&closed);
        window_test_click(dialog, "ID_project_edit");
    });
    ASSERT_TRUE(window_test_run_until([&] { return closed; }, 60000));
    window_test_pump(200);
    EXPECT_NE(answers.texts.end(), std::find(answers.texts.begin(), answers.texts.end(),
                                             "Do you want to cancel archiving projects?"))
        << ::testing::PrintToString(answers.texts);
    for (const std::string& text : answers.texts)
        EXPECT_EQ(std::string::npos, text.find("Archived")) << "no summary after a cancel";
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(1, s->input_allowed);
    EXPECT_EQ(0, s->archiving);
    EXPECT_EQ(0, s->archiving_cancel);
    std::remove((held + "/project.lock").c_str());
}

// A project list the server garbles unloads the open project: the buttons
// then follow the list as it is after the fill (nothing open, nothing to
// check in), not the project that was open when the dialog was asked for.
TEST(DocumentCenterWindow, AMalformedListUnloadsTheOpenProjectAndTheButtonsFollow)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    std::string path = make_project(s, "Garbled Works", "", "Bidding");
    ASSERT_TRUE(projects_aux__fetch_list(s, frame));
    project_record open = {};
    for (int i = 0; i < s->project_count; i++)
        if (path == s->project_list[i].path)
            open = s->project_list[i];
    ASSERT_EQ(path, open.path);
    ASSERT_TRUE(project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &open, frame));
    projects_aux__free_list(s);

    kdserver_fault garble;
    garble.kind = kdserver_fault_kind::rename_tag;
    garble.tag = "archived_count";
    garble.text = "other";
    kdserver_set_fault(window_test_server(), "project_list", garble);
    window_test_answers answers;
    with_document_center(frame, [&](wxWindow* dialog) {
        EXPECT_EQ(0, s->project_kind) << "the open project was unloaded";
        EXPECT_EQ(0, project_list(dialog)->GetItemCount());
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkin"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_checkout"));
        EXPECT_FALSE(control_enabled(dialog, "ID_project_edit"));
        for (const char* name : {"ID_project_new", "ID_hide_proj", "ID_select_file", "proj_filter"})
            EXPECT_TRUE(control_enabled(dialog, name)) << name;
        kd_screenshot_window(dialog, "DLG_Projects_malformed_list.png");
        window_test_click(dialog, "ID_close_projects");
    });
    kdserver_clear_faults(window_test_server());
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
    // The unload leaves the project's lock to run out; no other test needs it.
    std::remove((path + "/project.lock").c_str());
}

// Select File on a project folder that cannot be read says why, and the
// document center comes back, as after a failed open from anywhere else.
TEST(DocumentCenterWindow, SelectFileOnAProjectFolderThatFailsBringsTheListBack)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const std::string folder = kd_test_make_dir("unreadable_project");
    kd_test_write_file(folder + "/project.xml", "not a project");
    window_test_answers answers;
    bool back = false;
    with_document_center(frame, [&](wxWindow* dialog) {
        window_test_answer_file_dialog(folder);
        close_document_center_when_back(&back, [&](wxWindow* again) {
            kd_screenshot_window(again, "DLG_Projects_after_select_file.png");
        });
        window_test_click(dialog, "ID_select_file");
    });
    EXPECT_TRUE(window_test_run_until([&] { return back; }));
    ASSERT_GE(answers.texts.size(), 2u);
    EXPECT_EQ("Opening an individial file is a utility function.\nTo build an estimate, create a "
              "New project\nand save the files into it.",
              answers.texts.front());
    EXPECT_EQ("Error loading project file: " + folder, answers.texts.back());
    EXPECT_EQ(0, s->show_projects_after_load);
    EXPECT_EQ(0, s->project_kind);
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}
