// The phases dialogs on the real main frame, reached from the document
// center's Edit, Edit Phases: the project taken under its lock while the
// dialog is open, the standard phases added, a new phase entered in the
// edit dialog and moved, a custom phase added by double-click only once,
// Save storing them in the project and the account lists, the document
// center back; a check-out refused after the lock was taken gives the lock
// back.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"

#include "projects/project_lock.h"
#include "tools/server/kdserver.h"
#include "ui/projects/phases_dlg.h"
#include "volume/kds_account.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

namespace {

std::vector<std::string> rows_of(wxWindow* dialog, const char* name)
{
    std::vector<std::string> out;
    if (auto* list = window_test_control<wxListBox>(dialog, name))
        for (unsigned k = 0; k < list->GetCount(); k++)
            out.push_back(std::string(list->GetString(k).utf8_str()));
    return out;
}

void set_account_lists(session_info* s, const std::vector<std::string>& standard,
                       const std::vector<std::string>& custom)
{
    s->standard_phase_count = (int)standard.size();
    for (size_t k = 0; k < standard.size(); k++)
        util_strncpy(s->standard_phases[k].name, standard[k].c_str(), 26);
    s->custom_phase_count = (int)custom.size();
    for (size_t k = 0; k < custom.size(); k++)
        util_strncpy(s->custom_phases[k].name, custom[k].c_str(), 26);
    s->standard_phases_changed = 1;
    s->custom_phases_changed = 1;
    ASSERT_EQ(1, kds_set_account_phases(s, nullptr));
}

} // namespace

TEST(PhasesWindow, EditPhasesFromTheDocumentCenterStoresThePhases)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    set_account_lists(s, {"Rough-In", "Trim-Out", "Finish"}, {"Punch List", "Warranty"});
    const std::string path = make_project(s, "Phase Depot", "", "Bidding");
    bool phases_done = false, back_closed = false;
    window_test_answers answers;
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, "Phase Depot");
        ASSERT_GE(row, 0);
        select_rows(center, {row});
        window_test_when_shown("DLG_EditProject", [&](wxWindow* edit) {
            window_test_click(edit, "edit_phases");
        });
        window_test_click(center, "ID_project_edit");
        // The main timer ends the document center with the phases code; the
        // phases dialog opens once it has closed.
        window_test_when_shown("DLG_Phases", [&](wxWindow* dialog) {
            EXPECT_EQ("Project: Phase Depot", control_label(dialog, "phases_proj_desc"));
            // The document center's list stays while its project's phases are
            // edited: the center comes back over it.
            EXPECT_NE(nullptr, s->project_list);
            EXPECT_GT(s->project_count, 0);
            EXPECT_EQ(1, volume_zad__lock_is_live(path.c_str(), 0)) << "taken while open";
            EXPECT_TRUE(rows_of(dialog, "project_phases_list").empty());
            EXPECT_EQ((std::vector<std::string>{"Rough-In", "Trim-Out", "Finish"}),
                      rows_of(dialog, "standard_phases_list"));
            EXPECT_FALSE(control_enabled(dialog, "save_phases"));
            window_test_click(dialog, "add_all_phases");
            EXPECT_EQ((std::vector<std::string>{"   Rough-In", "   Trim-Out", "   Finish"}),
                      rows_of(dialog, "project_phases_list"));
            EXPECT_TRUE(control_enabled(dialog, "save_phases"));
            window_test_choose(dialog, "custom_phases_list", 0);
            kd_screenshot_window(dialog, "DLG_Phases.png");

            // New: a name typed into the edit dialog, added to the project.
            bool edited = false;
            window_test_when_shown("DLG_PhaseEdit", [&](wxWindow* edit) {
                EXPECT_EQ("New Phase", control_label(edit, "edit_phase_label"));
                EXPECT_FALSE(control_enabled(edit, "add_project"));
                window_test_type(edit, "phase_name", "trim-out");
                EXPECT_FALSE(control_enabled(edit, "add_project")) << "already a phase, in other letters";
                window_test_type(edit, "phase_name", "Testing");
                EXPECT_TRUE(control_enabled(edit, "add_project"));
                EXPECT_TRUE(control_enabled(edit, "add_custom"));
                kd_screenshot_window(edit, "DLG_PhaseEdit.png");
                window_test_click(edit, "add_project");
                edited = true;
            });
            window_test_click(dialog, "new_phase");
            EXPECT_TRUE(edited);
            ASSERT_EQ(4u, rows_of(dialog, "project_phases_list").size());
            window_test_choose(dialog, "project_phases_list", 3);
            EXPECT_FALSE(control_enabled(dialog, "phase_down"));
            window_test_click(dialog, "phase_up");
            EXPECT_EQ((std::vector<std::string>{"   Rough-In", "   Trim-Out", "   Testing",
                                                "   Finish"}),
                      rows_of(dialog, "project_phases_list"));

            // A double-click adds a custom phase once; on one the project
            // already holds it does nothing: the row stays chosen.
            window_test_choose(dialog, "custom_phases_list", 1, true);
            ASSERT_EQ(5u, rows_of(dialog, "project_phases_list").size());
            EXPECT_EQ("   Warranty", rows_of(dialog, "project_phases_list").back());
            window_test_choose(dialog, "custom_phases_list", 1, true);
            EXPECT_EQ(5u, rows_of(dialog, "project_phases_list").size());
            EXPECT_EQ(1, window_test_control<wxListBox>(dialog, "custom_phases_list")->GetSelection());
            EXPECT_TRUE(control_enabled(dialog, "phase_up"));
            EXPECT_TRUE(control_enabled(dialog, "edit_phase"));
            kd_screenshot_window(dialog, "DLG_Phases_custom_again.png");
            close_document_center_when_back(&back_closed);
            window_test_click(dialog, "save_phases");
            phases_done = true;
        });
    });
    ASSERT_TRUE(window_test_run_until([&] { return phases_done && back_closed; }));
    std::string xml = kd_test_read_file(path + "/project.xml");
    size_t at = 0;
    for (const char* phase : {"Rough-In", "Trim-Out", "Testing", "Finish", "Warranty"}) {
        size_t found = xml.find(std::string("<Phase>") + phase + "</Phase>", at);
        ASSERT_NE(std::string::npos, found) << phase << " in order in\n" << xml;
        at = found;
    }
    EXPECT_EQ(0, volume_zad__lock_is_live(path.c_str(), 0)) << "given back at the close";
    EXPECT_EQ(0, s->project_kind);
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
}

// The server refuses the check-out after the local project was opened under
// its lock: no dialog, the lock is given back, nothing stays open.
TEST(PhasesWindow, ARefusedCheckOutGivesTheLockBack)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const std::string path = make_project(s, "Phase Refused", "", "Bidding");
    s->selected_project.kind = project_kind_local;
    s->selected_project.project_id = -1;
    util_strncpy(s->selected_project.path, path.c_str(), sizeof s->selected_project.path);
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::error_reply;
    fault.text = "Checked out elsewhere";
    kdserver_set_fault(window_test_server(), "checkout_project", fault);
    window_test_answers answers;
    EXPECT_FALSE(m_phases_dlg(frame, "Phase Refused"));
    kdserver_clear_faults(window_test_server());
    EXPECT_FALSE(window_test_is_open(frame->DLG_Phases));
    EXPECT_EQ(0, volume_zad__lock_is_live(path.c_str(), 0));
    EXPECT_EQ(0, s->project_kind);
    EXPECT_EQ(0, s->local_volume_count);

    // Another program's live lock: refused with the lock message.
    kd_test_run("echo held > '" + path + "/project.lock'");
    EXPECT_FALSE(m_phases_dlg(frame, "Phase Refused"));
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("This project is already locked by another user. (If you crashed out, wait 3 "
              "minutes.)",
              answers.texts.back());
}
