// Windows whose heading the code writes say the same in their caption, on
// the real main frame: the document center and the dialogs it opens (Show/
// Hide, Edit Project, New Project, the phase edit) under each document name
// and in organizer mode, New Project in each of its modes, and Select Sheet
// by the kind of project open.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"

#include "ui/projects/project_dialogs.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

namespace {

// The heading `heading` of `window` reads `expected`, and the window's
// caption says the same.
void expect_caption_says(wxWindow* window, const char* heading, const std::string& expected)
{
    SCOPED_TRACE(window->GetName().utf8_string());
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(expected, control_label(window, heading));
    EXPECT_EQ(expected, top->GetTitle().utf8_string());
}

// Document names and modes the project windows are headed with.
struct project_words {
    int document_description;  // choice of Project Options' Document Description
    bool organizer;            // organizer mode
    const char* doc;           // the name the headings use
};

const project_words k_words[] = {
    {0, false, "Project"},
    {1, false, "Building"},
    {5, true, "Document Set"},
};

} // namespace

// The document center, and Show/Hide and Edit Project over it, by each
// document name and in organizer mode.
TEST(WindowCaptionsWindow, TheDocumentCenterAndTheDialogsOverItSayTheirHeadings)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Caption Depot", "", "Bidding");
    for (const project_words& w : k_words) {
        SCOPED_TRACE(w.doc);
        s->document_description = w.document_description;
        s->organizer_mode = w.organizer ? 1 : 0;
        const std::string doc = w.doc;
        with_document_center(frame, [&](wxWindow* center) {
            expect_caption_says(center, "select_project_title",
                                "Kendavor Document Center - Select " + doc);
            bool hide_seen = false;
            window_test_when_shown("DLG_ProjectHide", [&](wxWindow* dialog) {
                expect_caption_says(dialog, "ShowHideTitle", "Show/Hide " + doc);
                if (w.document_description == 1)
                    kd_screenshot_window(dialog, "DLG_ProjectHide_caption.png");
                window_test_click(dialog, "ID_close_hide_proj");
                hide_seen = true;
            });
            window_test_click(center, "ID_hide_proj");
            ASSERT_TRUE(window_test_run_until(
                [&] { return hide_seen && !window_test_is_open(frame->DLG_ProjectHide); }));

            long row = row_of(center, "Caption Depot");
            ASSERT_GE(row, 0);
            select_rows(center, {row});
            bool edit_seen = false;
            window_test_when_shown("DLG_EditProject", [&](wxWindow* dialog) {
                expect_caption_says(dialog, "edit_project_title", "Edit " + doc);
                window_test_click(dialog, "ID_close_edit_proj");
                edit_seen = true;
            });
            window_test_click(center, "ID_project_edit");
            ASSERT_TRUE(window_test_run_until(
                [&] { return edit_seen && !window_test_is_open(frame->DLG_EditProject); }));
            window_test_click(center, "ID_close_projects");
        });
        EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
    }
    s->document_description = 0;
    s->organizer_mode = 0;
}

// New Project from the document center's New (mode 1), and for a download
// and for volumes (modes 2 and 3, asked for with a project open: their
// close goes on to Select Sheet).
TEST(WindowCaptionsWindow, NewProjectSaysItsHeadingInEachMode)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    bool new_seen = false, back_closed = false;
    with_document_center(frame, [&](wxWindow* center) {
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            expect_caption_says(dialog, "new_project_title", "New Project");
            kd_screenshot_window(dialog, "DLG_NewProject_caption.png");
            close_document_center_when_back(&back_closed);
            window_test_click(dialog, "ID_close_new_proj");
            new_seen = true;
        });
        window_test_click(center, "ID_project_new");
    });
    ASSERT_TRUE(window_test_run_until([&] { return new_seen && back_closed; }));
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));

    ASSERT_TRUE(window_test_open_project(frame, 1));
    const struct {
        int mode;
        const char* heading;
    } modes[] = {{3, "New Project - for Volumes"}, {2, "New Project - for Download"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        bool seen = false;
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            expect_caption_says(dialog, "new_project_title", m.heading);
            window_test_click(dialog, "ID_close_new_proj");
            seen = true;
        });
        frame->CallAfter([frame, m] { m_new_project_dlg(frame, m.mode); });
        ASSERT_TRUE(window_test_run_until([&] { return seen; }));
        EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
        ASSERT_TRUE(window_test_run_until([&] {
            return !window_test_is_open(frame->DLG_NewProject) &&
                   !window_test_is_open(frame->DLG_SelectSheet);
        }));
    }
    window_test_close_project(frame);
}

// The phase edit for a new phase and for a listed one, reached from the
// document center's Edit, Edit Phases.
TEST(WindowCaptionsWindow, ThePhaseEditSaysNewOrEdit)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Caption Phases", "", "Bidding");
    bool phases_done = false, back_closed = false;
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, "Caption Phases");
        ASSERT_GE(row, 0);
        select_rows(center, {row});
        window_test_when_shown("DLG_EditProject", [&](wxWindow* edit) {
            window_test_click(edit, "edit_phases");
        });
        window_test_click(center, "ID_project_edit");
        window_test_when_shown("DLG_Phases", [&](wxWindow* dialog) {
            // New: a name added to the project's phases; then that phase
            // selected and edited.
            bool added = false;
            window_test_when_shown("DLG_PhaseEdit", [&](wxWindow* edit) {
                expect_caption_says(edit, "edit_phase_label", "New Phase");
                kd_screenshot_window(edit, "DLG_PhaseEdit_caption.png");
                window_test_type(edit, "phase_name", "Caption Trim");
                window_test_click(edit, "add_project");
                added = true;
            });
            window_test_click(dialog, "new_phase");
            ASSERT_TRUE(window_test_run_until(
                [&] { return added && !window_test_is_open(frame->DLG_PhaseEdit); }));
            window_test_choose(dialog, "project_phases_list", 0);
            bool edited = false;
            window_test_when_shown("DLG_PhaseEdit", [&](wxWindow* edit) {
                expect_caption_says(edit, "edit_phase_label", "Edit Phase");
                window_test_click(edit, "ID_close_edit_phase");
                edited = true;
            });
            window_test_click(dialog, "edit_phase");
            ASSERT_TRUE(window_test_run_until(
                [&] { return edited && !window_test_is_open(frame->DLG_PhaseEdit); }));
            close_document_center_when_back(&back_closed);
            window_test_click(dialog, "ID_close_phases");
            phases_done = true;
        });
    });
    ASSERT_TRUE(window_test_run_until([&] { return phases_done && back_closed; }));
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// Select Sheet on a local project, under two document names.
TEST(WindowCaptionsWindow, SelectSheetSaysTheKindOfProjectOpen)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = &frame->session_info;
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_open_project(frame, 1));
    for (const project_words& w : {k_words[0], k_words[1]}) {
        SCOPED_TRACE(w.doc);
        s->document_description = w.document_description;
        bool seen = false;
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* dialog) {
            expect_caption_says(dialog, "select_sheet_title",
                                std::string("Select Sheet - Kendavor Local ") + w.doc);
            if (w.document_description == 0)
                kd_screenshot_window(dialog, "DLG_SelectSheet_caption.png");
            window_test_click(dialog, "ID_close_sheets");
            seen = true;
        });
        send_frame_tool(frame, "ID_Select");
        ASSERT_TRUE(window_test_run_until(
            [&] { return seen && !window_test_is_open(frame->DLG_SelectSheet); }));
    }
    s->document_description = 0;
    window_test_close_project(frame);
}
