// The dialogs the document center opens, on the real main frame: New
// Project from its New button (its checks, and its close bringing the
// document center back), Edit Project from Edit on one row (checks, a
// saved change read back from the list, a close that changes nothing; its
// Export, Archive, a new location and Delete, each on a project of its own),
// Edit Project Status from Set Status on three rows, Show/Hide from its
// Hide button (statuses hidden and shown again), the account's pages, and
// titles and notes longer than typing allows.
#include "tests/core/launch_recorder.h"
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"

#include "projects/project_files.h"
#include "projects/project_xml_read.h"
#include "tests/support/local_project_files.h"
#include "core/util_string.h"
#include "ui/projects/project_dialogs.h"
#include "ui/projects/project_list_rules.h"
#include "volume/kds_project.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace {

std::vector<std::string> entries(wxWindow* dialog, const char* name)
{
    std::vector<std::string> out;
    if (auto* list = window_test_control<wxListBox>(dialog, name))
        for (unsigned k = 0; k < list->GetCount(); k++)
            out.push_back(std::string(list->GetString(k).utf8_str()));
    return out;
}

// A row of the project list as the project behind it lives.
struct listed_project {
    std::string where;  // "local folder", "local archive", "file server archive", ...
    std::string path;
};

// The rows whose project column reads `name`, in list order.
std::vector<listed_project> listed_as(session_info* s, wxWindow* center, const std::string& name)
{
    std::vector<listed_project> out;
    KendavorGenericList* list = project_list(center);
    for (long r = 0; r < list->GetItemCount(); r++) {
        long i = (long)list->GetItemData(r);
        if (project_cell(center, r, 3) != name || i < 0 || i >= s->project_count)
            continue;
        const project_record& p = s->project_list[i];
        std::string kind = p.kind == project_kind_local         ? "local"
                           : p.kind == project_kind_file_server ? "file server"
                                                                : "kind " + std::to_string(p.kind);
        out.push_back({kind + (p.zipped ? " archive" : " folder"), p.path});
    }
    return out;
}

// The archive at `path` reads back as the project `name` with `note`, its
// one volume whole.
void expect_archive_reads_back(session_info* s, const std::string& path, const std::string& name,
                               const std::string& note)
{
    SCOPED_TRACE(path);
    project_record read = {};
    ASSERT_EQ(1, volume_zad__read_project_xml(nullptr, 0, path.c_str(), 1, 0, &read, nullptr, 1,
                                              nullptr));
    EXPECT_EQ(name, read.name);
    EXPECT_EQ(note, read.note);
    EXPECT_EQ(1, read.volume_count);
    EXPECT_EQ(1, volume_aux__verify_project_files(s, path.c_str(), 1, 0));
}

} // namespace

// New ends the document center; New Project opens on the next turn, refuses
// a blank title and a two-digit year, and its close brings the document
// center back (mode 1), which the test closes.
TEST(ProjectDialogsWindow, NewFromTheDocumentCenterChecksItsFieldsAndCloseReturnsToTheList)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    bool back_closed = false, new_done = false;
    with_document_center(frame, [&](wxWindow* center) {
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            EXPECT_EQ("New Project", control_label(dialog, "new_project_title"));
            EXPECT_EQ("Bid Date:", control_label(dialog, "bid_date_label"));
            EXPECT_EQ("Project Status:", control_label(dialog, "project_status_label"));
            EXPECT_EQ((std::vector<std::string>{"Bidding", "Won & Lost", "Archived"}),
                      entries(dialog, "proj_new_project_status"));
            EXPECT_TRUE(control_enabled(dialog, "ID_new_location"));
            EXPECT_TRUE(control_enabled(dialog, "proj_new_options"));
            window_test_type(dialog, "ID_project_title", "Site Office");
            window_test_type(dialog, "ID_project_note", "two storeys");
            window_test_type(dialog, "ID_project_bid_date", "06/15/2027");
            window_test_type(dialog, "proj_bid_time", "2:30 pm");
            window_test_type(dialog, "proj_bid_zone", "est");
            kd_screenshot_window(dialog, "DLG_NewProject.png");
            struct {
                const char* date;
                const char* time;
                const char* title;
                const char* message;
            } refused[] = {
                {"06/15/2027", "", "   ", "Please enter a project title or label."},
                {"1/2/99", "", "Site Office", "Please use four digit year in the Bid Date."},
                {"31/31/2024", "", "Site Office", "Bid Date is not recognized as a valid date."},
            };
            for (const auto& r : refused) {
                window_test_type(dialog, "ID_project_bid_date", r.date);
                window_test_type(dialog, "proj_bid_time", r.time);
                window_test_type(dialog, "ID_project_title", r.title);
                window_test_answers answers;
                window_test_click(dialog, "ID_ProjectCreate");
                ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }))
                    << r.message;
                EXPECT_EQ(r.message, answers.texts[0]);
                EXPECT_TRUE(window_test_is_open(dialog)) << r.message;
            }
            close_document_center_when_back(&back_closed, [frame](wxWindow* again) {
                EXPECT_EQ(frame->DLG_Projects, again);
            });
            window_test_click(dialog, "ID_close_new_proj");
            new_done = true;
        });
        window_test_click(center, "ID_project_new");
    });
    ASSERT_TRUE(window_test_run_until([&] { return new_done && back_closed; }));
    EXPECT_EQ(1, s->new_project_mode);
    EXPECT_TRUE(window_test_run_until([&] {
        return !window_test_is_open(frame->DLG_Projects) &&
               !window_test_is_open(frame->DLG_NewProject);
    }));
}

// Edit on one row opens Edit Project filled from the project; a bad date
// keeps it open, Save stores the change (read back from the list and the
// project's own file), and its close changes nothing.
TEST(ProjectDialogsWindow, EditOnOneRowSavesTheChangedFieldsAndCloseKeepsThem)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Edit Warehouse", "loading dock", "Bidding");
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, "Edit Warehouse");
        ASSERT_GE(row, 0);
        select_rows(center, {row});
        bool edited = false;
        window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
            EXPECT_EQ("Edit Project", control_label(dialog, "edit_project_title"));
            EXPECT_EQ("Edit Warehouse", control_value(dialog, "ID_project_title"));
            EXPECT_EQ("loading dock", control_value(dialog, "ID_project_note"));
            EXPECT_EQ("6/1/2027", control_value(dialog, "ID_project_bid_date"));
            EXPECT_EQ("2:00 PM", control_value(dialog, "ed_proj_bid_time"));
            auto* location = window_test_control<wxRadioBox>(dialog, "ID_edit_location");
            ASSERT_NE(nullptr, location);
            EXPECT_EQ(1, location->GetSelection());
            EXPECT_TRUE(control_enabled(dialog, "ID_ProjectDelete")) << "a project without documents";
            EXPECT_EQ(0, control_label(dialog, "k2k_status_1").find("Created on "));
            kd_screenshot_window(dialog, "DLG_EditProject.png");
            {
                window_test_answers answers;
                window_test_type(dialog, "ID_project_bid_date", "31/31/2024");
                window_test_click(dialog, "ID_ProjectSave");
                ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
                EXPECT_EQ("Bid Date is not recognized as a valid date.", answers.texts[0]);
                EXPECT_TRUE(window_test_is_open(dialog));
            }
            window_test_type(dialog, "ID_project_bid_date", "07/04/2027");
            window_test_type(dialog, "ID_project_note", "loading dock, two bays");
            window_test_click(dialog, "ID_ProjectSave");
            edited = true;
        });
        window_test_click(center, "ID_project_edit");
        ASSERT_TRUE(window_test_run_until([&] { return edited; }));
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_EditProject); }));
        row = row_of(center, "Edit Warehouse");
        ASSERT_GE(row, 0);
        EXPECT_EQ("loading dock, two bays", project_cell(center, row, 4));
        EXPECT_EQ("7/4/2027 2:00 PM EST", project_cell(center, row, 2));

        // Edit again and close: nothing changes.
        select_rows(center, {row});
        bool closed = false;
        window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
            EXPECT_EQ("loading dock, two bays", control_value(dialog, "ID_project_note"));
            window_test_type(dialog, "ID_project_note", "not kept");
            window_test_click(dialog, "ID_close_edit_proj");
            closed = true;
        });
        window_test_click(center, "ID_project_edit");
        ASSERT_TRUE(window_test_run_until([&] { return closed; }));
        row = row_of(center, "Edit Warehouse");
        ASSERT_GE(row, 0);
        EXPECT_EQ("loading dock, two bays", project_cell(center, row, 4));
        window_test_click(center, "ID_close_projects");
    });
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// Edit Project's Export, Archive, Save with a new location and Delete, each
// on its own project selected in the document center: the edited note is
// saved first, then each leaves on disk and in the rebuilt list what it
// should, and every archive it writes reads back whole.
TEST(ProjectDialogsWindow, EditProjectExportsArchivesMovesAndDeletesTheSelectedProject)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const std::string local = s->local_projects_path;
    const std::string exports = kd_test_make_dir("edit_exports");
    struct {
        const char* name;
        const char* folder;       // in the projects folder; "" for an empty project
        const char* button;       // pressed in Edit Project after the note is typed
        int location;             // chosen first; -1 leaves it
        std::string picked;       // the file the user picks; "" when none is asked for
        std::vector<std::string> messages;  // shown, in order (each a prefix)
        bool folder_kept;
        std::vector<std::string> listed;    // the project's rows after the rebuild
    } cases[] = {
        {"Edit Exported", "proj_edit_exported", "ID_ProjectExport", -1,
         exports + "/edit_exported.zad", {"Export complete. File:\nedit_exported.zad\n"}, true,
         {"local folder"}},
        {"Edit Archived", "proj_edit_archived", "ID_ProjectArchive", -1,
         local + "edit_archived.zad",
         {"If you have multiple projects to Archive, just select them all from the project list "
          "and press Archive.",
          "Export complete. File:\nedit_archived.zad\n",
          "Done Moving project to .zad file (Archive)."},
         false, {"local archive"}},
        {"Edit Moved", "proj_edit_moved", "ID_ProjectSave", 2, "", {}, true,
         {"local folder", "file server archive"}},
        {"Edit Deleted", "", "ID_ProjectDelete", -1, "",
         {"Are you sure you want to delete this project?"}, false, {}},
    };
    std::vector<std::string> folders;
    for (const auto& c : cases) {
        if (c.folder[0]) {
            folders.push_back(local + c.folder);
            ASSERT_TRUE(kd_test_run("mkdir -p '" + folders.back() + "'").empty());
            ASSERT_TRUE(kd_test_write_local_project(
                folders.back(), c.name,
                {{"A-101", KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif"}}, nullptr));
        } else {
            folders.push_back(make_project(s, c.name, "", "Bidding"));
        }
    }
    with_document_center(frame, [&](wxWindow* center) {
        for (size_t k = 0; k < std::size(cases); k++) {
            const auto& c = cases[k];
            SCOPED_TRACE(c.name);
            const std::string note = std::string("before ") + c.button;
            long row = row_of(center, c.name);
            ASSERT_GE(row, 0);
            select_rows(center, {row});
            // The row a deleted project leaves selected: the next, else the one before.
            const long count = project_list(center)->GetItemCount();
            ASSERT_GE(count, 2);
            const std::string neighbour =
                project_cell(center, row + 1 < count ? row + 1 : row - 1, 3);
            if (!c.picked.empty())
                window_test_answer_file_dialog(c.picked);
            window_test_answers answers;
            bool pressed = false;
            window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
                window_test_type(dialog, "ID_project_note", note);
                if (c.location >= 0)
                    window_test_choose(dialog, "ID_edit_location", c.location);
                window_test_click(dialog, c.button);
                pressed = true;
            });
            window_test_click(center, "ID_project_edit");
            ASSERT_TRUE(window_test_run_until([&] {
                return pressed && !window_test_is_open(frame->DLG_EditProject);
            }));
            EXPECT_EQ(c.messages.size(), answers.texts.size())
                << ::testing::PrintToString(answers.texts);
            for (size_t m = 0; m < std::min(c.messages.size(), answers.texts.size()); m++)
                EXPECT_EQ(0u, answers.texts[m].find(c.messages[m])) << answers.texts[m];
            kd_screenshot_window(center, std::string("DLG_Projects_after_") + c.button + ".png");

            EXPECT_EQ(c.folder_kept, path_exists(folders[k]));
            std::vector<listed_project> listed = listed_as(s, center, c.name);
            std::vector<std::string> where;
            for (const listed_project& l : listed) {
                where.push_back(l.where);
                if (l.where.find("archive") != std::string::npos)
                    expect_archive_reads_back(s, l.path, c.name, note);
                else
                    EXPECT_EQ(folders[k], l.path);
            }
            EXPECT_EQ(c.listed, where);
            if (!c.picked.empty())
                expect_archive_reads_back(s, c.picked, c.name, note);
            if (listed.empty()) {
                long selected = project_list(center)->GetNextItem(-1, wxLIST_NEXT_ALL,
                                                                  wxLIST_STATE_SELECTED);
                ASSERT_GE(selected, 0);
                EXPECT_EQ(neighbour, project_cell(center, selected, 3));
            }
        }
        window_test_click(center, "ID_close_projects");
    });
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// Set Status on three rows (two already "Won & Lost"): the dialog shows no
// common status, Save only once a different one is chosen, and every row
// ends with the chosen status.
TEST(ProjectDialogsWindow, SetStatusOnThreeRowsChangesTheOneThatDiffers)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const char* names[] = {"Status Alpha", "Status Beta", "Status Gamma"};
    make_project(s, names[0], "", "Bidding");
    make_project(s, names[1], "", "Won & Lost");
    make_project(s, names[2], "", "Won & Lost");
    with_document_center(frame, [&](wxWindow* center) {
        std::vector<long> rows;
        for (const char* name : names) {
            rows.push_back(row_of(center, name));
            ASSERT_GE(rows.back(), 0) << name;
        }
        select_rows(center, rows);
        EXPECT_EQ("Set Status", control_label(center, "ID_project_checkin"));
        EXPECT_EQ("Local Archive", control_label(center, "ID_project_edit"));
        bool saved = false;
        window_test_when_shown("DLG_EditProjStatus", [&](wxWindow* dialog) {
            EXPECT_EQ("3 selected projects.", control_label(dialog, "txt_instructions"));
            auto* choice = window_test_control<wxListBox>(dialog, "ID_edit_proj_status");
            ASSERT_NE(nullptr, choice);
            EXPECT_EQ(wxNOT_FOUND, choice->GetSelection()) << "no status common to all three";
            EXPECT_FALSE(control_enabled(dialog, "ID_ProjStatusSave"));
            window_test_choose(dialog, "ID_edit_proj_status", 1);
            EXPECT_TRUE(control_enabled(dialog, "ID_ProjStatusSave"));
            kd_screenshot_window(dialog, "DLG_EditProjStatus.png");
            window_test_click(dialog, "ID_ProjStatusSave");
            saved = true;
        });
        // The close asks for patience over the document center once the
        // status dialog has ended.
        window_test_answers answers;
        window_test_click(center, "ID_project_checkin");
        ASSERT_TRUE(window_test_run_until([&] { return saved; }));
        ASSERT_TRUE(window_test_run_until([&] {
            return !window_test_is_open(frame->DLG_EditProjStatus);
        }));
        EXPECT_EQ(std::vector<std::string>{"This process may take some time."}, answers.texts);
        for (const char* name : names) {
            long row = row_of(center, name);
            ASSERT_GE(row, 0) << name;
            EXPECT_EQ("Local - Won & Lost", project_cell(center, row, 0)) << name;
        }
        window_test_click(center, "ID_close_projects");
    });
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// Show/Hide lists each status with its count; hiding "Archived" hides its
// project from the list and counts it, and Select All shows it again. A
// status whose name holds "&" does the same for local and server projects
// alike: listed, counted and hidden by its own name.
TEST(ProjectDialogsWindow, HidingAStatusHidesItsProjectsUntilShownAgain)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Hide Shelved", "", "Archived");
    make_project(s, "Hide Settled", "", "Won & Lost");
    ASSERT_GT(kds_new_project(s, "12/01/2027", "9:00 AM", "PST", "Hide Tower", "", 1, "", "",
                              frame),
              0);
    auto hide_dialog = [&](wxWindow* center, std::function<void(wxWindow*)> act) {
        bool done = false;
        window_test_when_shown("DLG_ProjectHide", [&](wxWindow* dialog) {
            act(dialog);
            done = true;
        });
        window_test_click(center, "ID_hide_proj");
        ASSERT_TRUE(window_test_run_until([&] { return done; }));
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_ProjectHide); }));
    };
    with_document_center(frame, [&](wxWindow* center) {
        ASSERT_GE(row_of(center, "Hide Shelved"), 0);
        long settled = row_of(center, "Hide Settled"), tower = row_of(center, "Hide Tower");
        ASSERT_GE(settled, 0);
        ASSERT_GE(tower, 0);
        EXPECT_EQ("Local - Won & Lost", project_cell(center, settled, 0));
        EXPECT_EQ("KD Server - Won & Lost", project_cell(center, tower, 0));
        hide_dialog(center, [&](wxWindow* dialog) {
            auto* list = window_test_control<wxCheckListBox>(dialog, "hide_project_status");
            ASSERT_NE(nullptr, list);
            ASSERT_EQ(5u, list->GetCount()) << "three statuses, the file server, local";
            const std::string won(list->GetString(1).utf8_str());
            EXPECT_EQ(0u, won.find("Won & Lost (")) << won;
            EXPECT_EQ(std::string::npos, won.find("(0)")) << "both projects counted: " << won;
            EXPECT_EQ(0, list->GetString(2).Find("Archived ("));
            EXPECT_EQ(0, list->GetString(3).Find("File Server ("));
            EXPECT_EQ(0, list->GetString(4).Find("Local ("));
            EXPECT_TRUE(list->IsChecked(1));
            EXPECT_TRUE(list->IsChecked(2));
            list->Check(1, false);
            list->Check(2, false);
            kd_screenshot_window(dialog, "DLG_ProjectHide.png");
            window_test_click(dialog, "ID_apply_hide");
        });
        wxString stored;
        EXPECT_TRUE(s->config->Read(
            wxString::FromUTF8(projects_rules__status_key("Archived").c_str()), &stored));
        EXPECT_EQ("Hide", stored);
        EXPECT_TRUE(s->config->Read(
            wxString::FromUTF8(projects_rules__status_key("Won & Lost").c_str()), &stored));
        EXPECT_EQ("Hide", stored);
        for (const char* name : {"Hide Shelved", "Hide Settled", "Hide Tower"})
            EXPECT_EQ(-1, row_of(center, name)) << name;
        EXPECT_NE("Hidden: 0", control_label(center, "hidden_count"));
        kd_screenshot_window(center, "DLG_Projects_statuses_hidden.png");

        hide_dialog(center, [&](wxWindow* dialog) {
            auto* list = window_test_control<wxCheckListBox>(dialog, "hide_project_status");
            ASSERT_NE(nullptr, list);
            EXPECT_FALSE(list->IsChecked(1));
            EXPECT_FALSE(list->IsChecked(2));
            window_test_click(dialog, "hide_select");
            EXPECT_TRUE(list->IsChecked(2));
            window_test_click(dialog, "ID_apply_hide");
        });
        for (const char* name : {"Hide Shelved", "Hide Settled", "Hide Tower"})
            EXPECT_GE(row_of(center, name), 0) << name;
        EXPECT_EQ("Hidden: 0", control_label(center, "hidden_count"));
        window_test_click(center, "ID_close_projects");
    });
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// Edit Status Choices (from Set Status, Edit Project and New Project) and
// Show/Hide's Archived open the account's pages on the project server,
// where the account lives, not on the web site.
TEST(ProjectDialogsWindow, AccountPagesOpenOnTheProjectServer)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Account Annex", "", "Bidding");
    s->config->Write("/Server/WebOrigin", "https://web.example.test");
    const std::string account = std::string(s->server_origin) + "/account/";
    ASSERT_EQ(0u, account.find("http://127.0.0.1:"));
    launch_recorder launches;
    struct road {
        const char* opener;  // the document center's button
        const char* dialog;
        const char* button;  // the dialog's button to the page
        const char* close;   // what closes the dialog afterwards; null: the button did
    };
    const road roads[] = {
        {"ID_project_checkin", "DLG_EditProjStatus", "edit_proj_status_list", nullptr},
        {"ID_project_edit", "DLG_EditProject", "edit_status_list", nullptr},
        {"ID_hide_proj", "DLG_ProjectHide", "hide_archived", "ID_close_hide_proj"},
    };
    bool new_done = false, back_closed = false;
    with_document_center(frame, [&](wxWindow* center) {
        for (const road& r : roads) {
            SCOPED_TRACE(r.button);
            select_rows(center, {row_of(center, "Account Annex")});
            bool pressed = false;
            window_test_when_shown(r.dialog, [&](wxWindow* dialog) {
                window_test_click(dialog, r.button);
                if (r.close) {
                    kd_screenshot_window(dialog, "DLG_ProjectHide_archived_pressed.png");
                    window_test_click(dialog, r.close);
                }
                pressed = true;
            });
            window_test_click(center, r.opener);
            ASSERT_TRUE(window_test_run_until([&] { return pressed; }));
            ASSERT_TRUE(window_test_run_until([&] {
                return !window_test_is_open(window_test_window(r.dialog));
            }));
            window_test_pump(50);
        }
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            close_document_center_when_back(&back_closed);
            window_test_click(dialog, "proj_new_edit_status_list");
            new_done = true;
        });
        window_test_click(center, "ID_project_new");
    });
    ASSERT_TRUE(window_test_run_until([&] { return new_done && back_closed; }));
    std::vector<std::string> opened;
    for (const auto& argv : recorded_launches())
        opened.push_back(argv.size() > 1 ? argv[0] + " " + argv[1] : "?");
    const std::string statuses = "xdg-open " + account + "?server_statuses=1";
    EXPECT_EQ((std::vector<std::string>{statuses, statuses, "xdg-open " + account + "?archived=1",
                                        statuses}),
              opened);
    EXPECT_TRUE(window_test_run_until([&] {
        return !window_test_is_open(frame->DLG_Projects) &&
               !window_test_is_open(frame->DLG_NewProject);
    }));
}

// A title or note may be longer than the 150 and 80 characters typing
// allows (a server project's, a download's): the fields show them whole,
// Save keeps them, and a shorter one opens within the limit again.
TEST(ProjectDialogsWindow, TitlesAndNotesLongerThanTypingAllowsOpenWholeAndAreKept)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const std::string title = "Long Tower " + std::string(150, 't');
    const std::string note = "long note " + std::string(80, 'n');
    ASSERT_GT(kds_new_project(s, "12/01/2027", "9:00 AM", "PST", title.c_str(), note.c_str(), 0,
                              "", "", frame),
              0);
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, title);
        ASSERT_GE(row, 0);
        select_rows(center, {row});
        bool edited = false;
        window_test_answers answers;
        window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
            EXPECT_EQ(title, control_value(dialog, "ID_project_title"));
            EXPECT_EQ(note, control_value(dialog, "ID_project_note"));
            kd_screenshot_window(dialog, "DLG_EditProject_long_title.png");
            window_test_click(dialog, "ID_ProjectSave");
            EXPECT_EQ(std::vector<std::string>{}, answers.texts) << "Save refused the fields";
            if (!answers.texts.empty())
                window_test_click(dialog, "ID_close_edit_proj");
            edited = true;
        });
        window_test_click(center, "ID_project_edit");
        ASSERT_TRUE(window_test_run_until([&] { return edited; }));
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_EditProject); }));
        row = row_of(center, title);
        ASSERT_GE(row, 0) << "the title was saved as it was";
        EXPECT_EQ(note, project_cell(center, row, 4));
        window_test_click(center, "ID_close_projects");
    });
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));

    // New Project for a download: the published project's title, then a
    // short one on the next opening.
    ASSERT_TRUE(window_test_open_project(frame, 1));
    for (const std::string& prefilled : {title + " (published)", std::string("Short Annex")}) {
        SCOPED_TRACE(prefilled.size());
        util_strncpy(s->new_project_title, prefilled.c_str(), sizeof s->new_project_title);
        bool seen = false;
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            EXPECT_EQ(prefilled, control_value(dialog, "ID_project_title"));
            if (prefilled.size() > 150)
                kd_screenshot_window(dialog, "DLG_NewProject_download_title.png");
            window_test_click(dialog, "ID_close_new_proj");
            seen = true;
        });
        frame->CallAfter([frame] { m_new_project_dlg(frame, 2); });
        ASSERT_TRUE(window_test_run_until([&] { return seen; }));
        EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
        ASSERT_TRUE(window_test_run_until([&] {
            return !window_test_is_open(frame->DLG_NewProject) &&
                   !window_test_is_open(frame->DLG_SelectSheet);
        }));
    }
    s->new_project_title[0] = 0;
    window_test_close_project(frame);
}
