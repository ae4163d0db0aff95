// The sheet's context menu on the real main frame: its commands, reached by
// id through the frame's table as the menu sends them, with the store read
// back and the reports, messages and server requests recorded; and the
// real menu, right-clicked on the sample sheet with the X server's pointer
// and keyboard, deleting a polygon area from the written file.
#include "app/measure_windows.h"
#include "core/report_issue.h"
#include "core/wx/util_wx_clipboard.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_select.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_write_save.h"
#include "imaging/view_refresh.h"
#include "tests/core/launch_recorder.h"
#include "tests/measure/model/hit_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/windows/context_commands.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/on_menu_open.h"
#include "tools/server/kdserver.h"
#include "app/tool_windows.h"
#include "ui/measure/context_menu_build.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// Marks the end of one polygon's points. A four-corner area is therefore stored as five points.
// The count fixtures below pass their points without it.
const geom_point END_OF_RUN = {-1, -1};

// Hands the reporter a fresh string to fill. If nothing is written to it, the result is empty and
// cannot match an expected report text.
std::string last_report()
{
    std::string message;
    report__issue_reported(&message);
    return message;
}

// Measurements carry a group's id, while the sheet holds the index of the current group, so one is
// looked up from the other. The index must name a real group: do not call this while
// current_group_index is -1, as it is during the legend row test.
int group_id_of(measuring_sheet& sheet)
{
    return sheet.store()->groups[sheet.v()->current_group_index].group_id;
}

// A polygon area of the current group over sheet pixels (x0, y0)-(x1, y1).
int add_area(measuring_sheet& sheet, int x0, int y0, int x1, int y1,
             const std::vector<geom_point>& deducts = {}, double scale = 4)
{
    // The corner (x0, y0) goes in first, and tests rely on that when they tell areas apart by
    // points[0]. Deductions are given as pairs of opposite corners, so one rectangle is two
    // points. The result is the measurement's index in the store.
    return fixture_add_measure(sheet.store(), group_id_of(sheet), MEASURE_TOOL_POLYGON, scale,
                               {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, END_OF_RUN}, deducts);
}

// A right click with the X server's pointer on sheet point `p`.
void right_click_on_screen(KendavorFrame* frame, geom_point p)
{
    // The pointer events go to whatever window lies on top at that screen position, so the frame
    // is raised and given time to get there before the pointer moves.
    frame->Raise();
    window_test_pump(100);
    wxUIActionSimulator sim;
    sim.MouseMove(frame->frame_info.canvas->ClientToScreen(window_test_sheet_to_canvas(frame, p)));
    // Lets the canvas handle the motion before the button goes down, so that the click arrives at
    // the new position.
    window_test_pump(50);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
}

// Counts the measurements of the written measurement file.
int written_measurements(measuring_sheet& sheet)
{
    // The buffer that measure_write returns belongs to the caller and is freed unread. The count
    // comes from the file at the store's path, so it tells what reached the disk and not what is
    // in memory.
    int length = 0;
    free(measure_write(sheet.v(), &length));
    const std::string text = kd_test_read_file(sheet.store()->path);
    int count = 0;
    for (size_t at = text.find("\nmeasurement:\n"); at != std::string::npos;
         at = text.find("\nmeasurement:\n", at + 1))
        count++;
    return count;
}

} // namespace

// The pick fills the context record and the delete command works from that record. The first try
// answers No and the second follows without a new pick, so this also shows that a refusal leaves
// the record usable.
TEST(ContextMenuWindow, DeleteSingleAsksAndDeletesTheShape)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    add_area(sheet, 100, 100, 400, 400);
    add_area(sheet, 600, 100, 900, 400);
    ASSERT_EQ('G', context_menu_pick(frame, {250, 250}));
    {
        // The block limits this answering object's life: its No is gone before the object that
        // answers Yes is made below.
        window_test_answers no;
        no.answer = [](const std::string&) { return wxID_NO; };
        context_menu_choose(frame, CONTEXT_DELETE);
        EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete\nthe selected single measurement?"}),
                  no.texts);
    }
    EXPECT_EQ(2, sheet.store()->measure_count);
    window_test_answers yes;
    context_menu_choose(frame, CONTEXT_DELETE);
    ASSERT_EQ(1, sheet.store()->measure_count);
    // The deleted area began at x = 100 and the other at x = 600. The survivor has moved down to
    // index 0, which is why old indices cannot be kept across a delete and the context record goes
    // back to -1.
    EXPECT_EQ(600, sheet.store()->measurements[0].points[0].x); // the other one is left
    EXPECT_EQ(-1, sheet.v()->context_measure);
    EXPECT_EQ(-1, sheet.v()->context_group);
}

// Each command must check the context record before using it, because the record can outlive what
// it names. Two ways are tried: an index past the end of the store, and a change of sheet that
// resets the record. Two sheets are loaded so that there is one to change to.
TEST(ContextMenuWindow, AStaleRecordIsReportedAndDeletesNothing)
{
    measuring_sheet sheet({window_test_sheet(), window_test_sheet()});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    add_area(sheet, 100, 100, 400, 400, {{150, 150}, {200, 200}});
    window_test_answers answers;

    // An index past the store (the measurement was deleted meanwhile).
    ASSERT_EQ('G', context_menu_pick(frame, {300, 300}));
    // The store holds one measurement, so 0 is the only valid index and 5 lies past the end. The
    // rest of the record stays as the pick left it.
    sheet.v()->context_measure = 5;
    context_menu_choose(frame, CONTEXT_DELETE);
    EXPECT_EQ("OnDeleteObj, error. vector_context:1082", last_report());

    // Another sheet shown: the record was reset and each command refuses.
    ASSERT_EQ('F', context_menu_pick(frame, {170, 170}));
    // Shows the second sheet. The pick just before had set both the measurement and the deduction,
    // so the two -1 values below come from this change.
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   sheet.v(), 1, -1, nullptr));
    EXPECT_EQ(-1, sheet.v()->context_measure);
    EXPECT_EQ(-1, sheet.v()->context_deduct);
    struct Case {
        int id;
        const char* report;
    } refused[] = {
        {CONTEXT_DEDUCT_DELETE, "OnDeductDelete, error. vector_context:1515"},
        {CONTEXT_SELECT_MULTIPLE, "OnSelectMultiple, error. vector_context:1722"},
        {CONTEXT_COPY, "OnCopyObject, error. vector_context:1551"},
        {CONTEXT_DEDUCT_COPY, "OnCopyDeduct, error. vector_context:1589"},
        {CONTEXT_DRAW, "OnDrawObj, error. vector_context:1386"},
        {CONTEXT_DRAW_DEDUCT_RECT, "OnDrawDeductRect, error. vector_context:1484"},
        {CONTEXT_DRAW_DEDUCT_POLY, "OnDrawDeductPoly, error. vector_context:1503"},
        {CONTEXT_EDIT_MODE, "OnEditMode, error. vector_context:1334"},
        {CONTEXT_MOVE, "OnMoveObject, error. vector_context:1703"},
        {CONTEXT_MOVE_TO_BACK, "OnMoveToBack, error. vector_context:1249"},
    };
    // The expected texts all differ, so a report left over from the previous command cannot pass
    // for the current one.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.report);
        context_menu_choose(frame, c.id);
        EXPECT_EQ(c.report, last_report());
    }
    // This object has been listening since before the first command, so an empty list covers the
    // delete with the bad index as well as the whole table.
    EXPECT_TRUE(answers.texts.empty()); // nothing was asked
    EXPECT_EQ(-1, sheet.v()->select_group_index);
    EXPECT_FALSE(sheet.v()->measuring);
    // Goes back to the first sheet before reading the area again. Its count of 2 is the two corner
    // points of the one rectangle, so the refused deduction delete took nothing.
    volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view, sheet.v(), 0, -1,
                      nullptr);
    const saved_measure& m = sheet.store()->measurements[0];
    EXPECT_EQ(2, m.deduct_rect_count);
}

// The point (170, 170) lies in the deduction from 150 to 200, which gives menu F, while a point of
// the same area outside the deduction gives G. The count then drops from two corner points to 0,
// and the area stays in the store.
TEST(ContextMenuWindow, DeductionsAreDeletedAfterAYes)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    add_area(sheet, 100, 100, 400, 400, {{150, 150}, {200, 200}});
    ASSERT_EQ('F', context_menu_pick(frame, {170, 170}));
    window_test_answers answers;
    context_menu_choose(frame, CONTEXT_DEDUCT_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete\nthe selected deduction?"}),
              answers.texts);
    EXPECT_EQ(0, sheet.store()->measurements[0].deduct_rect_count);
    EXPECT_EQ(-1, sheet.v()->context_deduct);
    EXPECT_EQ(-1, sheet.v()->context_measure);
}

// The limit applies to selected points and not to measurements: a single count measurement with
// 1001 points is already too much. The test tries 1001, then takes one out and tries exactly 1000.
TEST(ContextMenuWindow, CopyTakesAThousandPairsButNotOneMore)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    std::vector<geom_point> counts;
    // Lays the points out in rows of 40, spaced 40 pixels apart. Point 41 falls in column 1 of row
    // 1, at (140, 140), and the last, point 1000, in column 0 of row 25, at (100, 1100).
    for (int i = 0; i < 1001; i++)
        counts.push_back(geom_point{100 + (i % 40) * 40, 100 + (i / 40) * 40});
    const int m = fixture_add_measure(sheet.store(), group_id_of(sheet), MEASURE_TOOL_COUNT, 4, counts);
    sheet.store()->measurements[m].symbol_size = 20;
    const int g = sheet.v()->current_group_index;
    for (int i = 0; i < 1001; i++)
        vector_select__toggle(sheet.v(), g, m, i, false);
    ASSERT_EQ(1001, sheet.v()->select_count);
    ASSERT_EQ('G', context_menu_pick(frame, {100, 100}));
    {
        window_test_answers answers;
        context_menu_choose(frame, CONTEXT_COPY);
        EXPECT_EQ((std::vector<std::string>{"Too many measurements selected for copy. Max 1000"}),
                  answers.texts);
    }
    EXPECT_FALSE(sheet.v()->copy_mode);
    EXPECT_EQ(1001, sheet.v()->select_count); // the selection stays
    // Takes point 1000 out of the selection again, which brings it from 1001 to the permitted
    // 1000. The refused copy had left the selection and the context record alone, so no new pick
    // is needed.
    vector_select__toggle(sheet.v(), g, m, 1000, true);
    ASSERT_EQ(1000, sheet.v()->select_count);
    window_test_answers none;
    context_menu_choose(frame, CONTEXT_COPY);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(sheet.v()->copy_mode);
    EXPECT_TRUE(sheet.v()->measuring);
}

// The two areas share a group and a tool and differ in scale, 4 against 8, so the scale alone
// causes the refusal. As with too large a selection, the selection stays as it was.
TEST(ContextMenuWindow, ASelectionOfTwoScalesIsNotCopied)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int a = add_area(sheet, 100, 100, 400, 400, {}, 4);
    const int b = add_area(sheet, 600, 100, 900, 400, {}, 8);
    const int g = sheet.v()->current_group_index;
    vector_select__toggle(sheet.v(), g, a, 0, false);
    vector_select__toggle(sheet.v(), g, b, 0, false);
    ASSERT_EQ('G', context_menu_pick(frame, {250, 250}));
    window_test_answers answers;
    context_menu_choose(frame, CONTEXT_COPY);
    EXPECT_EQ((std::vector<std::string>{"The selected measurements have more than one scale, can not copy."}),
              answers.texts);
    EXPECT_FALSE(sheet.v()->copy_mode);
    EXPECT_EQ(2, sheet.v()->select_count);
}

TEST(ContextMenuWindow, SwitchesAndTheGroupsOrder)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info& s = frame->session_info;

    // Show Formulas toggles for the run.
    s.show_formulas = 0;
    // No menu is built before the first commands here. They act on the session or the sheet as a
    // whole and need no point to have been clicked.
    context_menu_choose(frame, CONTEXT_SHOW_FORMULAS);
    EXPECT_TRUE(s.show_formulas);
    context_menu_choose(frame, CONTEXT_SHOW_FORMULAS);
    EXPECT_FALSE(s.show_formulas);

    // Show Hidden Annotations twice: hidden ones, then the visible again.
    context_menu_choose(frame, CONTEXT_HIDDEN_ANNOT);
    EXPECT_TRUE(sheet.v()->show_hidden);
    context_menu_choose(frame, CONTEXT_HIDDEN_ANNOT);
    EXPECT_FALSE(sheet.v()->show_hidden);

    // Set Scale: the scale window for the Item Creator, in organizer mode
    // for the annotations.
    context_menu_choose(frame, CONTEXT_SET_SCALE);
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_ITEM_CREATOR, frame->vector.scale_resume_action);
    // The window is closed before the command is sent again. Otherwise the second wait could be
    // met by the window still open from the first.
    m_measure_scale_close(frame, wxID_CANCEL);
    s.organizer_mode = 1;
    context_menu_choose(frame, CONTEXT_SET_SCALE);
    EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_ANNOTATION, frame->vector.scale_resume_action);
    m_measure_scale_close(frame, wxID_CANCEL);
    s.organizer_mode = 0;

    // Move Measurement Group to Back: the clicked group's measurements
    // first, the others after them in their order.
    const int first_group = group_id_of(sheet);
    // The first group's id has to be read before this call, because the new group becomes the
    // current one and group_id_of then answers for it.
    ASSERT_TRUE(group__new(&s, frame->view.sheet_id, sheet.v()));
    const int second_group = group_id_of(sheet);
    fixture_add_measure(sheet.store(), first_group, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {400, 100}, {400, 400}, END_OF_RUN});
    fixture_add_measure(sheet.store(), second_group, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {400, 100}, {400, 400}, {100, 400}, END_OF_RUN});
    // The first group's triangle and the second group's square both cover (300, 200), as x is
    // greater than y there. The pick finds the square, which was stored later. Moving its group to
    // the back puts it at index 0, so a lower index means further back.
    ASSERT_EQ('G', context_menu_pick(frame, {300, 200}));
    ASSERT_EQ(second_group, sheet.store()->measurements[sheet.v()->context_measure].group_id);
    context_menu_choose(frame, CONTEXT_MOVE_TO_BACK);
    EXPECT_EQ(second_group, sheet.store()->measurements[0].group_id);
    EXPECT_EQ(first_group, sheet.store()->measurements[1].group_id);
    EXPECT_EQ(-1, sheet.v()->context_measure);
}

// Unhiding does not change the hidden record: it appends a visible one made by the current user.
// The new record's index is therefore the count taken before the command. It is read through the
// store, since the reference `a` may not stay valid once a record is added.
TEST(ContextMenuWindow, AnnotationsAreUnhiddenAsANewRevision)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    saved_annot& a = fixture_add_annot(sheet.store(), frame->view.sheet_id, ANNOT_RECT,
                                       {{1000, 1000}, {1400, 1300}});
    a.hidden = 1;
    const int records = sheet.store()->annotation_count;
    sheet.v()->show_hidden = 1;
    ASSERT_EQ('E', context_menu_pick(frame, {1200, 1100}));
    context_menu_choose(frame, CONTEXT_EDIT_ANNOT);
    ASSERT_EQ(records + 1, sheet.store()->annotation_count);
    const saved_annot& newest = sheet.store()->annotations[records];
    EXPECT_FALSE(newest.hidden);
    EXPECT_EQ(frame->session_info.user_id, newest.user_id);
    EXPECT_FALSE(sheet.v()->show_hidden);
    // Drawing an annotation opens the annotation window for a new one.
    context_menu_choose(frame, CONTEXT_DRAW_ANNOT);
    // With no annotation in the record and none being edited, the window that opens is for a new
    // annotation and not for the one just unhidden.
    EXPECT_EQ(-1, sheet.v()->context_annotation);
    EXPECT_EQ(-1, sheet.v()->annot_edit_index);
    EXPECT_TRUE(frame->session_info.annotation_window_open);
    EXPECT_TRUE(frame->WIN_Annotation->IsShown());
    annot_close(frame);
}

TEST(ContextMenuWindow, CountsAreDrawnLikeTheClickedOneAndItemsCopied)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // A count drawn 40 inches wide at 150 DPI: its pattern is held at 4.
    const int m = fixture_add_measure(sheet.store(), group_id_of(sheet), MEASURE_TOOL_COUNT, 4,
                                      {{800, 800}});
    sheet.store()->measurements[m].symbol_size = 6000;
    measure_item& item = fixture_add_item(sheet.store(), 1, group_id_of(sheet), "Count", 3, "26-100");
    util_strncpy(item.description, "Outlet", sizeof item.description);
    util_strncpy(item.units, "Each", sizeof item.units);
    // The group's items must be calculated before the menu is built, because building the menu
    // also prepares the item text that the copy command will put on the clipboard.
    group__recalc_items(frame->view.sheet_id, sheet.v(), sheet.v()->current_group_index);
    ASSERT_EQ('G', context_menu_pick(frame, {800, 800}));
    ASSERT_NE(nullptr, frame->session_info.context_copy_text);
    EXPECT_NE(std::string::npos, std::string(frame->session_info.context_copy_text).find("26-100, Outlet, "));
    // Keeps its own copy of the text, since the command clears the session's pointer and there
    // would be nothing left to compare the clipboard with.
    const std::string copied = frame->session_info.context_copy_text;
    context_menu_choose(frame, CONTEXT_COPY_ITEM_TEXT);
    EXPECT_EQ(nullptr, frame->session_info.context_copy_text);
    wxString clipboard;
    // The clipboard may not be readable where the tests run. In that case the comparison is left
    // out and the test goes on.
    if (util_wx_clipboard_get(clipboard)) {
        EXPECT_EQ(copied, std::string(clipboard.utf8_str()));
    }

    // Uses the record from the same pick: copying the item text cleared the text but left the
    // clicked count in place for drawing.
    context_menu_choose(frame, CONTEXT_DRAW);
    EXPECT_TRUE(sheet.v()->measuring);
    EXPECT_EQ(MEASURE_TOOL_COUNT, sheet.v()->tool);
    EXPECT_EQ(4, sheet.v()->symbol_size);
}

TEST(ContextMenuWindow, EditGroupFromALegendRowKeepsItsGroup)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int g = sheet.v()->current_group_index;
    // A click on a legend row names a group without any point on the sheet, so the record is
    // filled by hand. The current group is set to -1 so that the dialog can get the right group
    // from the record alone.
    sheet.v()->current_group_index = -1;
    sheet.v()->context_group = g;
    sheet.v()->context_sheet_id = frame->view.sheet_id;
    // Starts at -2 because -1 is a possible answer, meaning no current group. The wait below can
    // then tell "not shown yet" from "shown without a group".
    int group_shown = -2;
    // Set up before the command is sent, so that it is ready when the dialog appears. It reads the
    // group while the dialog is open and then closes it, so the test does not hang on an open
    // dialog.
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        group_shown = sheet.v()->current_group_index;
        window_test_click(w, "ID_close_groups");
    });
    context_menu_choose(frame, CONTEXT_EDIT_GROUP);
    EXPECT_TRUE(window_test_run_until([&] { return group_shown != -2; }));
    EXPECT_EQ(g, group_shown);
    EXPECT_EQ(g, sheet.v()->context_group);
}

TEST(ContextMenuWindow, SharingNeedsAServerProjectAQuestionAndAnHttpsViewer)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info& s = frame->session_info;
    kdserver* server = window_test_server();
    ASSERT_NE(nullptr, server);
    launch_recorder launches;
    // Counts matching parameters over all requests since the last clear, so other traffic to the
    // server does not disturb the numbers. Turning sharing on counts as one and reading the code
    // back as another, which makes the 2 expected after a Yes.
    auto requests = [&] {
        int n = 0;
        for (const kdserver_request& r : kdserver_requests(server))
            for (const auto& p : r.params)
                n += (p.first == "read" || p.first == "write") &&
                     (p.second == "review" || p.second == "scope");
        return n;
    };

    // A local project: the message, nothing sent, nothing opened.
    {
        window_test_answers answers;
        kdserver_clear_requests(server);
        context_menu_choose(frame, CONTEXT_SHARE_REVIEW);
        EXPECT_EQ((std::vector<std::string>{"Requires the project to be stored on Kendavor Server"}),
                  answers.texts);
        EXPECT_EQ(0, requests());
        EXPECT_TRUE(recorded_launches().empty());
    }
    // The project as a server project of the stand-in server.
    const int kind = s.project_kind, project_id = s.project.project_id;
    s.project_kind = project_kind_server;
    s.project.project_id = 4242;
    // With the flags off and both codes empty, the first Yes has to go to the server. Once a code
    // is stored, the same command opens the page without a request.
    s.review_on = s.scope_on = 0;
    s.review_code[0] = s.scope_code[0] = 0;
    s.config->Write("/Server/ReviewViewer", "https://viewer.example.test/");

    {   // No to the question: nothing sent, nothing opened.
        window_test_answers no;
        no.answer = [](const std::string&) { return wxID_NO; };
        kdserver_clear_requests(server);
        context_menu_choose(frame, CONTEXT_SHARE_REVIEW);
        ASSERT_EQ(1u, no.texts.size());
        EXPECT_EQ(0, requests());
        EXPECT_TRUE(recorded_launches().empty());
    }
    {   // Yes: turned on at the server, the code read back, the page opened.
        window_test_answers yes;
        kdserver_clear_requests(server);
        context_menu_choose(frame, CONTEXT_SHARE_REVIEW);
        EXPECT_EQ(2, requests());
        ASSERT_EQ(40u, strlen(s.review_code));
        ASSERT_EQ(1u, recorded_launches().size());
        EXPECT_EQ((std::vector<std::string>{"xdg-open", std::string("https://viewer.example.test/kr/?kr=") +
                                                            s.review_code}),
                  recorded_launches()[0]);
    }
    {   // The code stored: nothing is sent, the page opens again.
        window_test_answers yes;
        kdserver_clear_requests(server);
        context_menu_choose(frame, CONTEXT_SHARE_REVIEW);
        EXPECT_EQ(0, requests());
        // The recorded launches are not cleared between the blocks, unlike the requests. This is
        // the one from the block before plus one new launch, and the next block expects the same 2
        // because it opens nothing.
        EXPECT_EQ(2u, recorded_launches().size());
    }
    {   // A viewer that is not https: the message, nothing opened.
        window_test_answers yes;
        s.config->Write("/Server/ScopeViewer", "http://viewer.example.test");
        context_menu_choose(frame, CONTEXT_SHARE_SCOPE);
        EXPECT_EQ("No secure (https) address is set for the viewer.", yes.texts.back());
        EXPECT_EQ(2u, recorded_launches().size());
        // Sharing is already on although no page was opened: the viewer's address is checked after
        // the server has been asked, so a bad address does not undo the sharing.
        EXPECT_TRUE(s.scope_on);
    }
    {   // A document opened for viewing only may not publish.
        window_test_answers answers;
        s.project_read_only = 1;
        kdserver_clear_requests(server);
        context_menu_choose(frame, CONTEXT_SHARE_SCOPE);
        s.project_read_only = 0;
        EXPECT_EQ((std::vector<std::string>{"This project is open for viewing only and can not be shared."}),
                  answers.texts);
        EXPECT_EQ(0, requests());
    }
    s.config->DeleteEntry("/Server/ReviewViewer");
    s.config->DeleteEntry("/Server/ScopeViewer");
    s.project_kind = kind;
    s.project.project_id = project_id;
}

TEST(ContextMenuWindow, TheRealMenuDeletesAPolygonAreaOfTheSampleSheet)
{
    window_test_sheet sample;
    sample.file = KD_TEST_DATA_DIR "/../../samples/kendavor_sample_a101.tif";
    measuring_sheet sheet({sample});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // The room corners below are pixels of this one image, so the test stops here if the sample
    // has another width.
    ASSERT_EQ(4800, frame->view.xform.image_w);

    // Office 101 and Office 102, each a polygon of the engine's own clicks.
    const geom_point office_101[4] = {{640, 1620}, {1780, 1620}, {1780, 2650}, {640, 2650}};
    const geom_point office_102[4] = {{640, 740}, {1780, 740}, {1780, 1580}, {640, 1580}};
    // Each click places its point (no place-point zoom at this small zoom).
    const int place_point = sheet.v()->place_pt_zoom_action;
    sheet.v()->place_pt_zoom_action = 9;
    // The rooms lie one above the other without touching, so a click in one cannot hit the other.
    // For Office 101 the closing double click falls in the middle, at (1210, 2135).
    for (const geom_point* room : {office_101, office_102}) {
        sheet.v()->tool = MEASURE_TOOL_POLYGON;
        vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
        for (int i = 0; i < 4; i++)
            window_test_click_sheet(frame, room[i]);
        // A double click closes the polygon (its own first click's point is
        // taken back).
        window_test_click_sheet(frame, {(room[0].x + room[2].x) / 2, (room[0].y + room[2].y) / 2}, true);
        // Ends the measuring after each room, so that the second polygon becomes a measurement of
        // its own. The count of 2 below depends on it.
        vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(),
                            false, false);
    }
    sheet.v()->place_pt_zoom_action = place_point;
    ASSERT_EQ(2, sheet.store()->measure_count);
    ASSERT_EQ(2, written_measurements(sheet));

    window_test_answers answers; // Yes to the question
    bool chose = false;
    // Has to exist before the right click, because the open menu holds the pointer and keyboard
    // and the keys must be sent from inside it.
    on_menu_open choosing(frame, [&] {
        // "Delete Single Polygon Area" is the third row from the end:
        // the last row, then up past "Set Status of Single ...".
        wxUIActionSimulator keys;
        keys.Char(WXK_END);
        keys.Char(WXK_UP);
        keys.Char(WXK_UP);
        keys.Char(WXK_RETURN);
        chose = true;
    });
    right_click_on_screen(frame, {1200, 2100});
    // Waits for both signs: `chose` says that the keys were sent, and the recorded text says that
    // the command got as far as its question. Either one alone could come too early or leave a
    // failure unexplained.
    ASSERT_TRUE(window_test_run_until([&] { return chose && !answers.texts.empty(); }, 15000))
        << "the menu opened: " << choosing.opened;
    window_test_pump(200);
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete\nthe selected single measurement?"}),
              answers.texts);
    ASSERT_EQ(1, sheet.store()->measure_count);
    // Office 102 starts at y = 740 and Office 101 at 1620, so this tells which one is left. The 6
    // pixels allow for the small zoom, where one step of the pointer covers several sheet pixels.
    EXPECT_NEAR(740, sheet.store()->measurements[0].points[0].y, 6); // Office 102 is left
    EXPECT_EQ(1, written_measurements(sheet));
}

// Makes a picture of menu G to be looked at. What the test itself checks is that the menu opened
// and the picture was taken; the contents of the menu are not compared.
TEST(ContextMenuWindow, MenuGWithFormulasOnTheScreen)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    add_area(sheet, 300, 300, 1200, 900);
    for (int i = 0; i < 3; i++) {
        measure_item& item = fixture_add_item(sheet.store(), i + 1, group_id_of(sheet), "Area", 1,
                                              i < 2 ? "09-900" : "03-300");
        util_strncpy(item.description, i == 0 ? "Paint, first coat" : i == 1 ? "Paint, finish coat" : "Slab",
                     sizeof item.description);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        item.mult_1 = i < 2 ? 1.1 : 0.5; // the two coats share their formula
    }
    group__recalc_items(frame->view.sheet_id, sheet.v(), sheet.v()->current_group_index);
    frame->session_info.show_formulas = 1;
    // The area drawn under the menu.
    frame->view.regen_needed = 1;
    image__refresh_all(&frame->session_info, &frame->frame_info, &frame->view, true);
    window_test_pump(200);
    // Taken before the menu opens and handed to the screenshot call together with the new picture,
    // so it must come after the redraw and before the right click.
    const wxImage before = kd_capture_screen();
    bool shot = false;
    on_menu_open shooting(frame, [&] {
        kd_screenshot_screen("context_menu_G.png", &before);
        wxUIActionSimulator keys;
        // Escape closes the menu without choosing a command, so the area and its items stay as
        // they are. Without it the menu would stay open and hold the pointer.
        keys.Char(WXK_ESCAPE);
        shot = true;
    });
    right_click_on_screen(frame, {700, 600});
    EXPECT_TRUE(window_test_run_until([&] { return shot; }, 15000));
    window_test_pump(200);
    frame->session_info.show_formulas = 0;
}
