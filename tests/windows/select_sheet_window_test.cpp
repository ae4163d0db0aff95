// The Select Sheet and Select Phase dialogs on the real main frame: reached
// from the toolbar, their lists read back from the controls of a local
// project of three sheets and two phases, the end codes of their buttons,
// the filter, and stepping between sheets by tool and key.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/volume_projects.h"

#include "app/bridge_session.h"
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "projects/project_lock.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

namespace {

using lines = std::vector<std::string>;

// A fresh project of three sheets (A-101 .. A-103) and two phases ("Base",
// the editing phase, and "Alt 1"); the first sheet is shown. (The rows of
// marked sheets in several phases are the rule tests' cases.)
KendavorFrame* open_two_phase_project()
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, 3));
    // A user past the first measurements: showing a sheet offers no video
    // (a question box the steps here would wait on).
    frame->session_info.config->Write("/UserPreferences/First/Measurement", true);
    frame->session_info.config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    EXPECT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 0, nullptr));
    return frame;
}

// Opens Select Sheet by its tool, runs `act` inside it and runs the loop
// until `act` has run and the dialog has closed.
bool in_select_sheet(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    send_frame_tool(frame, "ID_Select");
    bool done = window_test_run_until(
        [&] { return ran && !window_test_is_open(frame->DLG_SelectSheet); });
    window_test_pump(100);
    return done;
}

wxListCtrl* list(wxWindow* w, const char* name)
{
    return window_test_control<wxListCtrl>(w, name);
}

lines column(wxWindow* w, const char* name, int col)
{
    lines out;
    wxListCtrl* l = list(w, name);
    for (long k = 0; l && k < l->GetItemCount(); k++)
        out.push_back(std::string(l->GetItemText(k, col).utf8_str()));
    return out;
}

long selected_row(wxWindow* w, const char* name)
{
    return list(w, name)->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void select_row(wxWindow* w, const char* name, long row)
{
    wxListCtrl* l = list(w, name);
    for (long k = 0; k < l->GetItemCount(); k++)
        l->SetItemState(k, 0, wxLIST_STATE_SELECTED);
    if (row >= 0)
        l->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    window_test_pump(20);
}

void activate_row(wxWindow* w, const char* name, long row)
{
    select_row(w, name, row);
    wxListCtrl* l = list(w, name);
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, l->GetId());
    event.m_itemIndex = row;
    event.SetEventObject(l);
    l->GetEventHandler()->ProcessEvent(event);
}

std::string toolbar_phase_label(KendavorFrame* frame)
{
    wxToolBarBase* toolbar = frame->frame_info.toolbar;
    wxControl* c = toolbar ? toolbar->FindControl(-31780) : nullptr;
    return c ? std::string(c->GetLabel().utf8_str()) : "<none>";
}

} // namespace

TEST(SelectSheetWindow, ToolbarListsVolumesAndSheetsAndADoubleClickShowsTheRow)
{
    KendavorFrame* frame = open_two_phase_project();
    wxImage before;
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) {
        EXPECT_EQ("Select Sheet - Kendavor Local Project", control_label(w, "select_sheet_title"));
        EXPECT_EQ("Editing: Base", control_label(w, "ed_phase"));
        EXPECT_TRUE(window_test_find_control(w, "vol_select_phase")->IsShown());
        EXPECT_EQ(1, list(w, "ID_volumes_list")->GetItemCount());
        EXPECT_EQ(0, selected_row(w, "ID_volumes_list"));
        // One row a sheet in the editing phase, none marked.
        EXPECT_EQ((lines{"", "", ""}), column(w, "ID_sheets_list", 0));
        EXPECT_EQ((lines{"A-101", "A-102", "A-103"}), column(w, "ID_sheets_list", 1));
        EXPECT_EQ("Volume Sheets  (3)", control_label(w, "sheets_name"));
        EXPECT_EQ(0, selected_row(w, "ID_sheets_list"));  // the shown sheet
        EXPECT_TRUE(control_enabled(w, "ID_open_sheet"));
        EXPECT_TRUE(control_enabled(w, "ID_peek"));
        EXPECT_TRUE(control_enabled(w, "ID_select_checkin"));
        EXPECT_EQ("Export", control_label(w, "ID_download"));
        EXPECT_FALSE(window_test_find_control(w, "open_adobe")->IsShown());
        kd_screenshot_window(w, "DLG_SelectSheet.png", &before);
        // The loader hides the close button; shown, it stands at the top
        // right, after the Select Phase button in the title's row.
        wxWindow* close = window_test_find_control(w, "ID_close_sheets");
        close->Show();
        w->Layout();
        const wxRect at = close->GetScreenRect();
        EXPECT_LT(at.GetBottom(), window_test_find_control(w, "ID_project_info")->GetScreenRect().GetTop());
        EXPECT_GT(at.GetLeft(), window_test_find_control(w, "vol_select_phase")->GetScreenRect().GetRight());
        kd_screenshot_window(w, "DLG_SelectSheet_close_shown.png");
        close->Hide();
        w->Layout();
        activate_row(w, "ID_sheets_list", 1);
    }));
    EXPECT_EQ(1, frame->view.sheet_index);
    EXPECT_EQ(0, frame->vector.current_phase);
    EXPECT_EQ("  Editing: Base", toolbar_phase_label(frame));
}

// Select Sheet comes up on the volume in the window, with its sheets
// listed and the shown one selected, whichever road made that volume
// current: the project of two volumes opened from its folder, a Find hit
// on the specification's second page, a sheet link back to the plans'
// second sheet.
TEST(SelectSheetWindow, ComesUpOnTheVolumeInTheWindowWhateverMadeItCurrent)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({{"Specs", true}}, &folder);
    ASSERT_NE(nullptr, frame);
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    project_checkin(s, f, &frame->view, &frame->vector, 0, frame);
    window_test_answers answers;
    // No volume row chosen yet, as when the program starts.
    f->list_volume_id = -1;
    // The table index of the project's volume that is (or is not) a
    // specification, as the project opened from its folder holds them.
    auto index_of = [&](bool spec) {
        for (int i = 0; i < s->local_volume_count; i++)
            if ((s->local_volumes[i].spec != 0) == spec)
                return i;
        return -1;
    };

    // What the dialog showed as it came up: the selected volume row's
    // name, the number of sheet rows and the selected sheet row.
    struct seen {
        std::string volume;
        int sheets = -1;
        long sheet = -2;
    } shown;
    std::string picture;
    auto look = [&](wxWindow* w) {
        shown = seen{};
        const long row = selected_row(w, "ID_volumes_list");
        if (row >= 0)
            shown.volume = list(w, "ID_volumes_list")->GetItemText(row, 1).utf8_string();
        shown.sheets = list(w, "ID_sheets_list")->GetItemCount();
        shown.sheet = selected_row(w, "ID_sheets_list");
        kd_screenshot_window(w, picture);
        window_test_click(w, "ID_close_sheets");
    };
    struct route {
        const char* step;
        std::function<bool()> go;  // true when the road got there
        const char* volume;
        long sheet;
    };
    const route routes[] = {
        {"the project opened from its folder",
         [&] {
             // Two sheets: the program goes on to Select Sheet by itself.
             bool looked = false;
             window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
                 look(w);
                 looked = true;
             });
             frame->m_open_file_or_link(wxString::FromUTF8(folder));
             return window_test_run_until(
                 [&] { return looked && !window_test_is_open(frame->DLG_SelectSheet); });
         },
         "Plans", 0},
        {"a Find hit on the specification's second page",
         [&] {
             const int specs = index_of(true);
             return specs >= 0 && m_find_goto_sheet(frame, specs, 1, 0, nullptr, frame) &&
                    in_select_sheet(frame, look);
         },
         "Specs", 1},
        {"a sheet link to the plans' second sheet",
         [&] {
             const int plans = index_of(false);
             if (plans < 0 || s->local_volumes[plans].sheet_count < 2)
                 return false;
             const volume_record& volume = s->local_volumes[plans];
             return volume__goto_link(s, f, &frame->view, &frame->vector, volume.volume_id,
                                      volume.sheets[1].sheet_id, frame, frame) == 1 &&
                    in_select_sheet(frame, look);
         },
         "Plans", 1},
    };
    for (const route& r : routes) {
        SCOPED_TRACE(r.step);
        picture = "DLG_SelectSheet_on_" + std::string(r.volume) + "_" +
                  std::to_string(r.sheet) + ".png";
        ASSERT_TRUE(r.go());
        EXPECT_EQ(r.volume, shown.volume);
        EXPECT_EQ(2, shown.sheets);
        EXPECT_EQ(r.sheet, shown.sheet);
    }
    EXPECT_EQ(std::vector<std::string>{}, answers.texts);
    window_test_close_project(frame);
}

// The Peek window came up on the first sheet of the main window's volume;
// it is closed again for the next case.
bool peek_shows_first_sheet(KendavorFrame* frame)
{
    PeekFrame* peek = frame->peek_frame;
    window_test_pump(50);
    bool shown = peek->IsShown() && peek->view.sheet_index == 0 &&
                 peek->frame_info.volume_id == frame->frame_info.volume_id;
    peek->m_unload_and_hide();
    return shown;
}

TEST(SelectSheetWindow, ButtonsEndWithTheirCodes)
{
    struct {
        const char* button;
        const char* call;  // the window it opens
        const char* close;  // the window's close button; null for the Peek window
    } cases[] = {
        {"ID_sheet_options", "DLG_SheetOptions", "ID_close_sheet_options"},  // back through the timer
        {"ID_new_volume", "DLG_NewVolume", "ID_close_newvol"},  // the real windows, closed
        {"ID_download", "DLG_DownloadExport", "dl_close_download"},
        {"ID_import_more_documents", "DLG_AddToVolume", "ID_close_addvol"},
        {"ID_peek", nullptr, nullptr},  // the Peek window shows A-101
    };
    KendavorFrame* frame = open_two_phase_project();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const bool window = c.close != nullptr;
        bool window_seen = false;
        bool back = false;
        if (window)
            window_test_when_shown(c.call, [&](wxWindow* w) {
                window_seen = true;
                // Closing a window opened from here comes back to the
                // chooser, on a slow machine while in_select_sheet still
                // runs the loop: its close is ready before.
                window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
                    back = true;
                    window_test_click(chooser, "ID_close_sheets");
                });
                window_test_click(w, c.close);
            });
        ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) { window_test_click(w, c.button); }));
        if (window) {
            EXPECT_TRUE(window_test_run_until([&] { return window_seen; }));
            EXPECT_TRUE(window_test_run_until(
                [&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }));
        } else {
            EXPECT_TRUE(peek_shows_first_sheet(frame));
        }
        EXPECT_EQ(0, frame->view.sheet_index);  // nothing else changed
    }
    // The close button cancels: the volume stays loaded, its stores ready.
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) {
        window_test_click(w, "ID_close_sheets");
    }));
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_GE(frame->frame_info.volume_id, 0);
    EXPECT_EQ(0, frame->vector.current_phase);
    EXPECT_EQ(nullptr, frame->frame_info.tmp_volumes);
}

TEST(SelectSheetWindow, CheckInReleasesTheProjectAndOpensTheDocumentCenter)
{
    KendavorFrame* frame = open_two_phase_project();
    const std::string path = frame->session_info.project.path;
    ASSERT_EQ(1, volume_zad__lock_is_live(path.c_str(), 0));
    bool centre = false;
    window_test_when_shown("DLG_Projects", [&](wxWindow* w) {
        centre = true;
        window_test_click(w, "ID_close_projects");
    });
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) { window_test_click(w, "ID_select_checkin"); }));
    EXPECT_TRUE(window_test_run_until([&] { return centre && !window_test_is_open(frame->DLG_Projects); }));
    EXPECT_EQ(0, frame->session_info.project_kind);
    EXPECT_EQ(0, volume_zad__lock_is_live(path.c_str(), 0));
    EXPECT_EQ(nullptr, frame->frame_info.tmp_volumes);
}

TEST(SelectSheetWindow, FilterRefillsAndViewWithoutARowShowsTheFirstSheet)
{
    KendavorFrame* frame = open_two_phase_project();
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 2, 0, nullptr));
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) {
        EXPECT_EQ(2, selected_row(w, "ID_sheets_list"));
        window_test_type(w, "sheets_filter", "102");
        EXPECT_EQ((lines{"A-102"}), column(w, "ID_sheets_list", 1));
        EXPECT_EQ("Volume Sheets - Showing 1 of 3", control_label(w, "sheets_name"));
        EXPECT_EQ(-1, selected_row(w, "ID_sheets_list"));
        EXPECT_TRUE(control_enabled(w, "ID_open_sheet"));  // the filter leaves the buttons alone
        window_test_type(w, "sheets_filter", "");
        EXPECT_EQ(3, list(w, "ID_sheets_list")->GetItemCount());
        window_test_click(w, "ID_open_sheet");
    }));
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(0, frame->frame_info.sheet_filter[0]);

    // Peek after a refill left no row selected peeks at the first sheet.
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) {
        window_test_type(w, "sheets_filter", "A");
        window_test_click(w, "ID_peek");
    }));
    EXPECT_TRUE(peek_shows_first_sheet(frame));
}

TEST(SelectSheetWindow, SteppingByToolAndKey)
{
    KendavorFrame* frame = open_two_phase_project();
    struct {
        const char* tool;  // null: the key
        int key;
        int expected;
    } steps[] = {
        {"ID_Prior", 0, 0},        // on the first sheet: nothing
        {"ID_Next", 0, 1},
        {nullptr, WXK_END, 2},
        {"ID_Next", 0, 2},         // on the last sheet: nothing
        {nullptr, WXK_PAGEUP, 1},
        {nullptr, WXK_HOME, 0},
        {nullptr, WXK_PAGEDOWN, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tool ? step.tool : std::to_string(step.key));
        if (step.tool) {
            send_frame_tool(frame, step.tool);
            window_test_pump(200);
        } else {
            window_test_key_on_canvas(frame, step.key);
            window_test_pump(200);
        }
        EXPECT_EQ(step.expected, frame->view.sheet_index);
    }
    EXPECT_EQ("  Editing: Base", toolbar_phase_label(frame));

    // A read-only phase shown: a step opens Select Sheet instead.
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 1, 1, nullptr));
    send_frame_tool(frame, "ID_Next");
    EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
    window_test_pump(100);
    EXPECT_EQ(1, frame->view.sheet_index);
}

// Ctrl+Page Up on the first sheet and Ctrl+Page Down on the last do
// nothing: a measurement under way stays under way. Between them the search
// for a marked sheet ends measuring even when it finds none.
TEST(SelectSheetWindow, CtrlStepsPastTheEndsLeaveMeasuringAlone)
{
    KendavorFrame* frame = open_two_phase_project();
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    const struct {
        int shown, key;
        bool still_measuring;
    } cases[] = {
        {1, WXK_PAGEDOWN, false},  // no later sheet is marked
        {0, WXK_PAGEUP, true},
        {2, WXK_PAGEDOWN, true},
    };
    wxUIActionSimulator keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + (c.key == WXK_PAGEUP ? " Ctrl+Page Up" : " Ctrl+Page Down"));
        ASSERT_EQ(1, volume_sheet__set(s, 0, &frame->frame_info, &frame->view, v, c.shown, 0,
                                       nullptr));
        const view& w = frame->view;
        ASSERT_EQ(1, meas_modify__set_scale(v, w.sheet_id, 4, "Feet", w.xform.image_w,
                                            w.xform.image_h, true));
        ASSERT_TRUE(group__new(s, w.sheet_id, v));
        ASSERT_EQ(1, meas_modify__keep_group(v, v->current_group_index));
        vector_measure_on(s, &frame->frame_info, &frame->view, v, false);
        ASSERT_TRUE(v->measuring);
        // Ctrl held on the real keyboard, as the step reads it.
        keys.KeyDown(WXK_CONTROL);
        window_test_pump(50);
        window_test_key_on_canvas(frame, c.key, wxMOD_CONTROL);
        keys.KeyUp(WXK_CONTROL);
        window_test_pump(100);
        EXPECT_EQ(c.shown, frame->view.sheet_index);
        EXPECT_EQ(c.still_measuring, v->measuring != 0);
        vector__measure_off(s, &frame->frame_info, &frame->view, v, false, false);
    }
}

TEST(SelectPhaseWindow, SelectAppliesTheRowAndCloseKeepsThePhase)
{
    KendavorFrame* frame = open_two_phase_project();
    wxImage before;
    ASSERT_TRUE(in_select_sheet(frame, [&](wxWindow* w) {
        window_test_when_shown("DLG_SelectPhase", [&](wxWindow* p) {
            auto* phases = window_test_control<wxListBox>(p, "select_phase_list");
            ASSERT_TRUE(phases);
            EXPECT_EQ(2u, phases->GetCount());
            EXPECT_EQ(0, phases->GetSelection());
            before = kd_capture_window(p);
            window_test_choose(p, "select_phase_list", 1);
            kd_screenshot_window(p, "DLG_SelectPhase.png", &before);
            window_test_click(p, "select_phase");
        });
        window_test_click(w, "vol_select_phase");
        ASSERT_TRUE(window_test_run_until(
            [&] { return frame->session_info.working_phase == 1; }));
        window_test_pump(100);
        EXPECT_EQ("Editing: Alt 1", control_label(w, "ed_phase"));
        // The list is refilled for the new editing phase.
        EXPECT_EQ(3, list(w, "ID_sheets_list")->GetItemCount());

        window_test_when_shown("DLG_SelectPhase", [&](wxWindow* p) {
            window_test_choose(p, "select_phase_list", 0);
            window_test_click(p, "ID_close_selectphase");
        });
        window_test_click(w, "vol_select_phase");
        ASSERT_TRUE(window_test_run_until(
            [&] { return !window_test_is_open(frame->DLG_SelectPhase); }));
        window_test_pump(100);
        EXPECT_EQ(1, frame->session_info.working_phase);
        window_test_click(w, "ID_close_sheets");
    }));
    frame->session_info.working_phase = 0;
}
