// The Peek window on the real main frame: reached from Select Sheet's Peek
// button, built once, its toolbar and chooser, the right and middle drags,
// and its close (by the close box and by a window manager) hiding it alive.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"
#include "tests/windows/volume_projects.h"

#include "app/bridge_session.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "app/peek_rules.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_write_volume.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

namespace {

// The fixture's local project (three sheets, phases "Base" and "Alt 1")
// with its first sheet shown in the main window, and a Peek window not yet
// built, as the program's first Peek finds it.
KendavorFrame* open_project()
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({}, &folder, 3);
    window_driver_new_peek();
    EXPECT_NE(nullptr, frame);
    EXPECT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 0, nullptr));
    return frame;
}

// Select Sheet's Peek on the main window's sheet `row`: the Peek window
// shows it.
PeekFrame* peek_from_select_sheet(KendavorFrame* frame, int row = 0)
{
    bool ran = false;
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
        // The fixture's plan volume, wherever other volumes put its row.
        auto* volumes = window_test_control<wxListCtrl>(w, "ID_volumes_list");
        for (long i = 0; volumes && i < volumes->GetItemCount(); i++)
            if (volumes->GetItemText(i, 1) == "Plans" && !volumes->GetItemState(i, wxLIST_STATE_SELECTED))
                window_test_select_row(w, "ID_volumes_list", i);
        window_test_select_row(w, "ID_sheets_list", row);
        window_test_click(w, "ID_peek");
        ran = true;
    });
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Select"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
    PeekFrame* peek = frame->peek_frame;
    EXPECT_TRUE(window_test_run_until([&] { return ran && peek->IsShown(); }));
    window_test_pump(100);
    return peek;
}

void send_peek_tool(PeekFrame* peek, const char* name)
{
    wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
    event.SetEventObject(peek);
    peek->GetEventHandler()->ProcessEvent(event);
}

// Runs `act` in the Peek chooser opened by the Peek window's tool `tool`
// and the loop until the chooser has closed and its close has run.
bool in_peek_chooser(PeekFrame* peek, std::function<void(wxWindow*)> act, const char* tool = "ID_Select")
{
    bool ran = false;
    window_test_when_shown("DLG_PeekSelectSheet", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    peek->CallAfter([peek, tool] { send_peek_tool(peek, tool); });
    bool done = window_test_run_until([&] { return ran && !window_test_is_open(peek->dialog); });
    window_test_pump(100);
    return done;
}

template <class T>
T* control(wxWindow* w, const char* name)
{
    return window_test_control<T>(w, name);
}

// A control event of `kind` from control `name`, sent by its id as the
// toolkit would.
void send_list_event(wxWindow* w, const char* name, wxEventType kind, long row)
{
    wxListEvent event(kind, wxXmlResource::GetXRCID(name));
    event.SetEventObject(window_test_find_control(w, name));
    event.m_itemIndex = row;
    w->GetEventHandler()->ProcessEvent(event);
}

// A button's click event sent by its id (the button may be hidden or
// disabled).
void send_button(wxWindow* w, const char* name)
{
    wxCommandEvent event(wxEVT_BUTTON, wxXmlResource::GetXRCID(name));
    event.SetEventObject(window_test_find_control(w, name));
    w->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST(PeekWindow, TheFirstSheetBuildsTheWindowOnceAndLaterSheetsKeepIt)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = frame->peek_frame;
    ASSERT_NE(nullptr, peek);
    EXPECT_FALSE(peek->IsShown());
    EXPECT_EQ(0, peek->built);
    EXPECT_EQ(nullptr, peek->GetToolBar());

    peek_from_select_sheet(frame, 1);
    ASSERT_EQ(1, peek->built);
    EXPECT_EQ(1, peek->view.sheet_index);
    EXPECT_EQ(frame->frame_info.volume_id, peek->frame_info.volume_id);
    EXPECT_EQ(0, frame->view.sheet_index);  // the main window keeps its sheet
    EXPECT_NE(nullptr, peek->vector.phase_stores);  // its own stores

    // Toolbar: the eight tools at 32 pixels and the sheet-name label.
    wxToolBar* tools = peek->GetToolBar();
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ(tools, peek->frame_info.toolbar);
    EXPECT_EQ(9u, tools->GetToolsCount());
    EXPECT_EQ(32, tools->GetToolBitmapSize().GetHeight());
    EXPECT_NE(nullptr, tools->FindControl(-31780));
    // Status bar: four sunken fields, the first emptied once a sheet shows.
    wxStatusBar* bar = peek->GetStatusBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ("status_line", bar->GetName());
    ASSERT_EQ(4, bar->GetFieldsCount());
    EXPECT_EQ("", bar->GetStatusText(0));
    // The chooser: loaded, three columns a list, its small close hidden.
    ASSERT_NE(nullptr, peek->dialog->GetHandle());
    EXPECT_EQ(3, control<wxListCtrl>(peek->dialog, "ID_volumes_list")->GetColumnCount());
    EXPECT_EQ(3, control<wxListCtrl>(peek->dialog, "ID_sheets_list")->GetColumnCount());
    EXPECT_FALSE(window_test_find_control(peek->dialog, "ID_close_peek_sheets")->IsShown());
    ASSERT_NE(nullptr, peek->modeless->GetHandle());
    EXPECT_EQ(peek, peek->modeless->owner);

    // A later sheet loads nothing again: same toolbar, same fonts.
    const wxFont font = peek->GetFont();
    const wxFont header = window_test_find_control(peek->dialog, "peek_sel_sht_hdr")->GetFont();
    EXPECT_EQ(font.GetFractionalPointSize() + 1, header.GetFractionalPointSize());
    peek_from_select_sheet(frame, 2);
    EXPECT_EQ(2, peek->view.sheet_index);
    EXPECT_EQ(tools, peek->GetToolBar());
    EXPECT_EQ(9u, tools->GetToolsCount());
    EXPECT_EQ(font, peek->GetFont());
    EXPECT_EQ(header, window_test_find_control(peek->dialog, "peek_sel_sht_hdr")->GetFont());

    // The main window and the Peek window side by side.
    frame->SetSize(0, 0, 960, 1000);
    peek->SetSize(960, 0, 960, 1000);
    window_test_pump(300);
    kd_screenshot_screen("peek_window.png");
}

TEST(PeekWindow, LargeToolsAndAWideDisplaysStatusBar)
{
    KendavorFrame* frame = open_project();
    frame->session_info.large_toolbar = 1;
    frame->frame_info.display_width = 2560;  // copied into the Peek window by its build
    PeekFrame* peek = peek_from_select_sheet(frame);
    wxToolBar* tools = peek->GetToolBar();
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ(48, tools->FindById(wxXmlResource::GetXRCID("ID_Next"))->GetNormalBitmap().GetHeight());
    EXPECT_EQ(48, tools->FindById(wxXmlResource::GetXRCID("ID_Rotate"))->GetNormalBitmap().GetHeight());
    int pixel = 0, widths[4];
    peek_status_widths(2560, &pixel, widths);
    wxStatusBar* bar = peek->GetStatusBar();
    ASSERT_EQ(4, bar->GetFieldsCount());
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(widths[i], bar->GetStatusWidth(i)) << i;
    EXPECT_NEAR(25, bar->GetFont().GetPixelSize().GetHeight(), 1);  // the toolkit rounds to points
}

TEST(PeekWindow, StatusWidthsFollowTheDisplayWidth)
{
    struct {
        int display_width, pixel, w1, w2, w3;
    } cases[] = {
        {2559, 0, 220, 250, 75},
        // 25 / 23 + 0.15 = 1.2369...
        {2560, 25, 272, 309, 92},
        // 26 / 23 + 0.15 = 1.2804...
        {3840, 26, 281, 320, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display_width);
        int pixel = -1, widths[4];
        peek_status_widths(c.display_width, &pixel, widths);
        EXPECT_EQ(c.pixel, pixel);
        EXPECT_EQ(-1, widths[0]);
        EXPECT_EQ(c.w1, widths[1]);
        EXPECT_EQ(c.w2, widths[2]);
        EXPECT_EQ(c.w3, widths[3]);
    }
}

TEST(PeekWindow, FontChangeOfItsDisplay)
{
    struct {
        int display_index, font_sizing, width, height;
        int change;
    } cases[] = {
        {-1, -1, 1920, 1080, 2},  // no display of its own: plus 2
        {0, -1, 1920, 1080, 2},
        {0, -1, 1024, 768, -2},
        {0, -1, 1440, 900, 0},
        {-1, 0, 1920, 1080, -2},  // a chosen size holds on any display
        {-1, 1, 1920, 1080, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change, peek_font_change(c.display_index, c.font_sizing, c.width, c.height, 1.0))
            << c.display_index << " " << c.font_sizing << " " << c.width;
}

TEST(PeekWindow, PriorAndNextStepOrOpenTheChooserWithPhases)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    ASSERT_EQ(2, frame->session_info.phase_count);
    // Two phases: either tool opens the chooser and steps nowhere.
    for (const char* tool : {"ID_Next", "ID_Prior"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(in_peek_chooser(
            peek, [&](wxWindow* w) { send_button(w, "ID_close_peek_sheets"); }, tool));
        EXPECT_EQ(0, peek->view.sheet_index);
    }

    // One phase: a step a click, nothing past either end.
    frame->session_info.phase_count = 1;
    struct {
        const char* tool;
        int from, to;
    } steps[] = {
        {"ID_Prior", 0, 0}, {"ID_Next", 0, 1}, {"ID_Next", 1, 2},
        {"ID_Next", 2, 2},  {"ID_Prior", 2, 1}, {"ID_Prior", 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.tool) + " from " + std::to_string(s.from));
        ASSERT_EQ(s.from, peek->view.sheet_index);
        send_peek_tool(peek, s.tool);
        window_test_pump(50);
        EXPECT_EQ(s.to, peek->view.sheet_index);
        EXPECT_EQ(0, frame->view.sheet_index);
    }
    frame->session_info.phase_count = 2;
}

TEST(PeekWindow, TheChooserByItsControls)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    util_strncpy(frame->session_info.project.name, "R&D Tower", sizeof frame->session_info.project.name);
    // 41 bytes: 38 ASCII letters, then a three-byte letter at bytes 39-41.
    const std::string long_filter = std::string(38, 'a') + "\xe2\x82\xac";
    wxImage before;
    ASSERT_TRUE(in_peek_chooser(peek, [&](wxWindow* w) {
        EXPECT_EQ("R&&D Tower", control<wxStaticText>(w, "ID_project_info")->GetLabel());
        EXPECT_EQ(1, control<wxListCtrl>(w, "ID_volumes_list")->GetItemCount());
        EXPECT_EQ(3, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());
        EXPECT_TRUE(window_test_find_control(w, "ID_peek")->IsEnabled());  // the shown sheet's row
        EXPECT_TRUE(window_test_find_control(w, "peek_with_meas")->IsEnabled());  // a local project
        before = kd_screenshot_window(w, "DLG_PeekSelectSheet.png");

        window_test_type(w, "peek_filter", long_filter);
        EXPECT_EQ(std::string(38, 'a'), std::string(peek->frame_info.sheet_filter));
        EXPECT_EQ(0, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());
        window_test_type(w, "peek_filter", "");
        EXPECT_EQ(3, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());

        // No sheet has marks: the switch empties the list.
        control<wxCheckBox>(w, "peek_with_meas")->SetValue(true);
        wxCommandEvent check(wxEVT_CHECKBOX, wxXmlResource::GetXRCID("peek_with_meas"));
        w->GetEventHandler()->ProcessEvent(check);
        EXPECT_EQ(1, peek->frame_info.with_meas_only);
        EXPECT_EQ(0, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());
        control<wxCheckBox>(w, "peek_with_meas")->SetValue(false);
        w->GetEventHandler()->ProcessEvent(check);
        EXPECT_EQ(3, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());

        // A volume row deselected: no volume remembered, Peek off.
        control<wxListCtrl>(w, "ID_volumes_list")->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        send_list_event(w, "ID_volumes_list", wxEVT_LIST_ITEM_DESELECTED, 0);
        EXPECT_EQ(-1, peek->frame_info.last_volume_id);
        EXPECT_FALSE(window_test_find_control(w, "ID_peek")->IsEnabled());
        // OK with nothing chosen.
        send_button(w, "ID_peek");
    }));
    // ... acts as Cancel: the shown sheet stays, the lists are dropped.
    EXPECT_TRUE(peek->IsShown());
    EXPECT_EQ(0, peek->view.sheet_index);
    EXPECT_EQ(nullptr, peek->frame_info.tmp_volumes);
    EXPECT_EQ(nullptr, peek->frame_info.pending_sheets);

    // A sheet row double-clicked shows that sheet.
    ASSERT_TRUE(in_peek_chooser(peek, [&](wxWindow* w) {
        window_test_select_row(w, "ID_sheets_list", 2, true);
    }));
    EXPECT_TRUE(window_test_run_until([&] { return peek->view.sheet_index == 2; }, 5000));
    EXPECT_EQ(0, frame->view.sheet_index);
}

TEST(PeekWindow, ARightDragPansFromTwelvePixels)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    peek->SetSize(100, 100, 900, 800);
    send_peek_tool(peek, "ID_Zoom100");  // the sheet larger than the canvas
    peek->Raise();
    ASSERT_TRUE(window_test_wait_mapped(peek));
    window_test_pump(300);
    wxWindow* canvas = peek->frame_info.canvas;
    const wxPoint start = canvas->ClientToScreen(wxPoint(400, 300));
    wxUIActionSimulator sim;
    struct {
        int dx;
        bool pans;
    } drags[] = {{11, false}, {12, true}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.dx);
        const double pan_x = peek->view.xform.pan_x;
        sim.MouseMove(start);
        window_test_pump(100);
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        window_test_pump(100);
        sim.MouseMove(start + wxPoint(d.dx, 0));
        window_test_pump(200);
        EXPECT_EQ(d.pans, peek->view.xform.pan_x != pan_x);
        EXPECT_EQ(!d.pans, peek->view.right_drag_pending != 0);
        if (d.pans) {
            // Once panning, every movement pans.
            const double moved = peek->view.xform.pan_x;
            sim.MouseMove(start + wxPoint(d.dx + 3, 0));
            window_test_pump(200);
            EXPECT_NE(moved, peek->view.xform.pan_x);
        }
        sim.MouseUp(wxMOUSE_BTN_RIGHT);
        window_test_pump(100);
        EXPECT_EQ(0, peek->view.right_drag_pending);
    }
}

// A middle-button drag starts where the button went down: the sheet moves
// as far as the pointer does, not by the way back to where an earlier drag
// ended.
TEST(PeekWindow, AMiddleDragPansFromWhereItWasPressed)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    peek->SetSize(100, 100, 900, 800);
    send_peek_tool(peek, "ID_Zoom100");  // the sheet larger than the canvas
    peek->Raise();
    ASSERT_TRUE(window_test_wait_mapped(peek));
    window_test_pump(300);
    wxWindow* canvas = peek->frame_info.canvas;
    wxUIActionSimulator sim;
    // The pan of a drag of 10 pixels to the left with `button`, pressed at
    // canvas point `at`.
    auto drag = [&](int button, wxPoint at) {
        const wxPoint start = canvas->ClientToScreen(at);
        sim.MouseMove(start);
        window_test_pump(100);
        sim.MouseDown(button);
        window_test_pump(100);
        const double before = peek->view.xform.pan_x;
        sim.MouseMove(start - wxPoint(10, 0));
        window_test_pump(200);
        const double moved = peek->view.xform.pan_x - before;
        sim.MouseUp(button);
        window_test_pump(100);
        return moved;
    };
    const double by_left = drag(wxMOUSE_BTN_LEFT, wxPoint(600, 500));
    ASSERT_NE(0, by_left);
    kd_screenshot_window(peek, "peek_before_middle_drag.png");
    EXPECT_DOUBLE_EQ(by_left, drag(wxMOUSE_BTN_MIDDLE, wxPoint(300, 200)));
    kd_screenshot_window(peek, "peek_after_middle_drag.png");
    EXPECT_EQ(0, peek->view.middle_drag_pending);
}

TEST(PeekWindow, QTogglesTheRuler)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    // The ruler needs the sheet's scale, in the Peek window's own stores.
    ASSERT_TRUE(meas_modify__set_scale(&peek->vector, peek->view.sheet_id, 4, "Feet", 3000, 2000, true));
    for (int key : {'q', 'Q'}) {
        const uint8_t was = peek->frame_info.ruler_shown;
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.SetEventObject(peek->frame_info.canvas);
        peek->frame_info.canvas->GetEventHandler()->ProcessEvent(event);
        EXPECT_NE(was, peek->frame_info.ruler_shown) << (char)key;
        EXPECT_EQ(0, frame->frame_info.ruler_shown);
    }
}

TEST(PeekWindow, ClosingTwiceUnloadsOnce)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    ASSERT_GE(peek->frame_info.volume_id, 0);
    EXPECT_TRUE(peek->Close());
    window_test_pump(100);
    EXPECT_FALSE(peek->IsShown());
    EXPECT_EQ(peek, frame->peek_frame);
    EXPECT_EQ(nullptr, peek->frame_info.sheets);  // the volume is released
    // The second close finds it hidden and unloads nothing more: a marker
    // left in the records stays.
    peek->frame_info.volume_id = 77;
    EXPECT_TRUE(peek->Close());
    window_test_pump(100);
    EXPECT_EQ(77, peek->frame_info.volume_id);
    EXPECT_FALSE(peek->IsBeingDeleted());
    // The main window's volume is its own.
    EXPECT_GE(frame->frame_info.volume_id, 0);
    EXPECT_EQ(0, frame->view.sheet_index);
}

// A check-in while Peek shows a sheet of a project with two phases frees
// the stores of both: the project's phase count is gone after its unload.
TEST(PeekWindow, ACheckInWhileItShowsASheetFreesTheStoresOfEveryPhase)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    const int phases = meas_write__phase_count(&frame->session_info);
    ASSERT_EQ(2, phases);
    ASSERT_NE(nullptr, peek->vector.phase_stores);
    ASSERT_NE(nullptr, peek->vector.phase_stores[1]);
    project_checkin(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    window_test_pump(100);
    EXPECT_FALSE(peek->IsShown());
    for (int phase = 0; phase < phases; phase++)
        EXPECT_EQ(nullptr, peek->vector.phase_stores[phase]) << "phase " << phase;
}

TEST(PeekWindow, AWindowManagersCloseHidesItAlive)
{
    KendavorFrame* frame = open_project();
    PeekFrame* peek = peek_from_select_sheet(frame);
    ASSERT_TRUE(window_test_wait_mapped(peek));
    const std::string command =
        std::string(KD_X_CLOSE_WINDOW) + " '" + std::string(peek->GetTitle().utf8_str()) + "' " +
        std::to_string(getpid());
    ASSERT_EQ(0, system(command.c_str()) >> 8);
    ASSERT_TRUE(window_test_run_until([&] { return !peek->IsShown(); }, 5000));
    window_test_pump(200);
    EXPECT_EQ(peek, frame->peek_frame);
    EXPECT_FALSE(peek->IsBeingDeleted());
    EXPECT_EQ(nullptr, peek->frame_info.sheets);
    // And it comes back on the next Peek.
    peek_from_select_sheet(frame, 1);
    EXPECT_TRUE(peek->IsShown());
    EXPECT_EQ(1, peek->view.sheet_index);
}

TEST(PeekWindow, ThePagesOfASpecificationDocument)
{
    // A local project with "Plans" and a three-page specification PDF.
    std::string folder;
    KendavorFrame* frame = open_volume_project({{"Specs", true}}, &folder, 3);
    ASSERT_NE(nullptr, frame);
    session_info* s = &frame->session_info;
    volume_record* spec = nullptr;
    for (int i = 0; i < s->local_volume_count; i++)
        if (s->local_volumes[i].spec)
            spec = &s->local_volumes[i];
    ASSERT_NE(nullptr, spec);
    const std::string sample = std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf";
    kd_test_run("qpdf --empty --pages '" + sample + "' 1-2 '" + sample + "' 1 -- '" + folder + "/" +
                spec->file_base + "'");
    spec->page_count = 3;
    ASSERT_EQ(1, volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 0, 0, nullptr));
    s->phase_count = 1;  // Prior and Next step through the pages

    PeekFrame* peek = peek_from_select_sheet(frame);
    ASSERT_TRUE(in_peek_chooser(peek, [&](wxWindow* w) {
        auto* volumes = control<wxListCtrl>(w, "ID_volumes_list");
        for (long i = 0; i < volumes->GetItemCount(); i++)
            if (volumes->GetItemText(i, 1).StartsWith("Specs"))
                window_test_select_row(w, "ID_volumes_list", i);
        EXPECT_EQ(3, control<wxListCtrl>(w, "ID_sheets_list")->GetItemCount());
        window_test_select_row(w, "ID_sheets_list", 2, true);
    }));
    ASSERT_TRUE(window_test_run_until([&] { return peek->view.sheet_index == 2; }, 20000));
    EXPECT_EQ(spec->volume_id, peek->frame_info.volume_id);
    EXPECT_EQ(1, peek->frame_info.volume_pdf);
    EXPECT_EQ(3, peek->frame_info.sheet_ct);
    // The main window keeps its plan sheet.
    EXPECT_NE(spec->volume_id, frame->frame_info.volume_id);
    EXPECT_EQ(0, frame->view.sheet_index);

    send_peek_tool(peek, "ID_Next");  // the last page: nothing
    window_test_pump(50);
    EXPECT_EQ(2, peek->view.sheet_index);
    send_peek_tool(peek, "ID_Prior");
    ASSERT_TRUE(window_test_run_until([&] { return peek->view.sheet_index == 1; }, 20000));
    s->phase_count = 2;
}

// Large Toolbar switched in Project Options while the Peek window shows a
// sheet: the Peek window's tools change size with the main window's, on
// and off, within the same run.
TEST(PeekWindow, LargeToolbarFromProjectOptionsResizesItsToolsToo)
{
    KendavorFrame* frame = open_project();
    session_info* s = &frame->session_info;
    s->large_toolbar = 0;
    PeekFrame* peek = peek_from_select_sheet(frame);
    wxToolBar* peek_tools = peek->GetToolBar();
    ASSERT_NE(nullptr, peek_tools);
    auto sizes = [&](wxToolBar* toolbar, std::initializer_list<const char*> names) {
        std::string text;
        for (const char* name : names) {
            const wxToolBarToolBase* tool = toolbar->FindById(wxXmlResource::GetXRCID(name));
            text += std::string(name) + "=" +
                    (tool ? std::to_string(tool->GetNormalBitmap().GetHeight()) : "none") + " ";
        }
        return text;
    };
    auto peek_sizes = [&] {
        return sizes(peek_tools, {"ID_Select", "ID_Prior", "ID_Next", "ID_Zoom100", "ID_ZoomIn",
                                  "ID_ZoomOut", "ID_ZoomFit", "ID_Rotate"});
    };
    auto main_sizes = [&] {
        return sizes(frame->GetToolBar(), {"ID_Projects", "ID_Select", "ID_Rotate"});
    };
    EXPECT_EQ("ID_Select=32 ID_Prior=32 ID_Next=32 ID_Zoom100=32 ID_ZoomIn=32 ID_ZoomOut=32 "
              "ID_ZoomFit=32 ID_Rotate=32 ",
              peek_sizes());
    const int small_height = peek_tools->GetSize().GetHeight();
    const wxImage before = kd_capture_window(peek);

    // The switch, as a user makes it: document center, Options, the check
    // box, Save.
    for (int large : {1, 0}) {
        SCOPED_TRACE(large);
        with_document_center(frame, [&](wxWindow* center) {
            bool saved = false;
            window_test_when_shown("DLG_ProjectOptions", [&](wxWindow* dialog) {
                window_test_click(dialog, "lg_toolbar");
                window_test_click(dialog, "project_options_save");
                saved = true;
            });
            window_test_click(center, "project_options");
            ASSERT_TRUE(window_test_run_until(
                [&] { return saved && !window_test_is_open(frame->DLG_ProjectOptions); }));
            window_test_click(center, "ID_close_projects");
        });
        ASSERT_EQ(large, s->large_toolbar);
        const std::string height = std::to_string(large ? 48 : 32);
        EXPECT_EQ("ID_Select=" + height + " ID_Prior=" + height + " ID_Next=" + height +
                      " ID_Zoom100=" + height + " ID_ZoomIn=" + height + " ID_ZoomOut=" + height +
                      " ID_ZoomFit=" + height + " ID_Rotate=" + height + " ",
                  peek_sizes());
        EXPECT_EQ("ID_Projects=" + height + " ID_Select=" + height + " ID_Rotate=" + height + " ",
                  main_sizes());
        if (large) {
            // The toolbar itself grew to hold the larger tools.
            window_test_pump(200);
            EXPECT_GT(peek_tools->GetSize().GetHeight(), small_height);
            EXPECT_TRUE(peek->IsShown());
            kd_screenshot_window(peek, "peek_toolbar_large.png", &before);
        }
    }
}
