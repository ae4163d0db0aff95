// Every entry of the four generic window classes' tables, injected as its
// event, runs exactly its own forwarder once; ids no entry lists run none.
#include "tests/app/ui/ui_host_fixture.h"

#include "XRC_resource/ui_dispatch.h"
#include "XRC_resource/ui_manifest.h"
#include "app/ui_find.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <map>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/clrpicker.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

namespace {

struct call {
    wxEvtHandler* handler;
    wxEventFunction function;
    int code;
};

// True for a forwarder of the generated tables (not the toolkit's own
// handlers of the same windows).
bool is_forwarder(wxEventFunction function)
{
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        if (ui_dispatch_entries[i].forwarder == function)
            return true;
    return false;
}

// Records the calls of the window classes' forwarders and skips running
// them (the windows of this program have no owner frame).
struct recorder {
    std::vector<call> calls;
    recorder()
    {
        kd_test_set_event_hook([this](wxEvtHandler* handler, wxEventFunction function, wxEvent& event) {
            if (!is_forwarder(function))
                return false;
            int code = 0;
            if (auto* closed = dynamic_cast<wxWindowModalDialogEvent*>(&event))
                code = closed->GetReturnCode();
            calls.push_back(call{handler, function, code});
            return true;
        });
    }
    ~recorder() { kd_test_set_event_hook(nullptr); }
};

// The Peek window's two windows, loaded once into a plain frame.
struct peek_windows {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "peek");
    PeekModeless* scale = new PeekModeless;
    PeekDialog* sheets = new PeekDialog;
    peek_windows()
    {
        dialog_load__resource("WIN_MeasureScalePeek", nullptr);
        dialog_load__resource("DLG_PeekSelectSheet", nullptr);
        wxXmlResource::Get()->LoadFrame(scale, frame, "WIN_MeasureScalePeek");
        wxXmlResource::Get()->LoadDialog(sheets, frame, "DLG_PeekSelectSheet");
    }
};

peek_windows& peek()
{
    static peek_windows p;
    return p;
}

wxWindow* window_of(const ui_dispatch_entry& e)
{
    if (strcmp(e.cls, "PeekModeless") == 0)
        return peek().scale;
    if (strcmp(e.cls, "PeekDialog") == 0)
        return peek().sheets;
    return ui_host_window(e.window);
}

bool is_shell(const char* window)
{
    for (int i = 0; i < ui_window_count; i++)
        if (strcmp(ui_windows[i].name, window) == 0)
            return ui_windows[i].shell;
    return false;
}

// Sends the entry's event from its control (or, for the closed entry, to
// the dialog itself; for a shell's control still to come, to the shell by
// the control's id) the way the toolkit raises it.
void inject(const ui_dispatch_entry& e, wxWindow* window)
{
    wxWindow* source = window;
    int id = wxXmlResource::GetXRCID(e.control);
    if (strcmp(e.kind, "closed") != 0) {
        std::string error;
        source = ui_find<wxWindow>(window, e.control, &error);
        if (!source && is_shell(e.window))
            source = window;
        ASSERT_NE(nullptr, source) << error;
    }
    std::unique_ptr<wxEvent> event;
    if (strcmp(e.kind, "closed") == 0)
        event.reset(new wxWindowModalDialogEvent(e.type, id));
    else if (strcmp(e.kind, "select") == 0 || strcmp(e.kind, "deselect") == 0 || strcmp(e.kind, "activate") == 0)
        event.reset(new wxListEvent(e.type, id));
    else if (strcmp(e.kind, "spin") == 0)
        event.reset(new wxSpinEvent(e.type, id));
    else if (strcmp(e.kind, "colour") == 0)
        event.reset(new wxColourPickerEvent(source, id, *wxRED));
    else
        event.reset(new wxCommandEvent(e.type, id));
    event->SetEventObject(source);
    source->GetEventHandler()->ProcessEvent(*event);
}

} // namespace

TEST(UiDispatch, EveryEntryRunsExactlyItsForwarderOnce)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    ASSERT_GT(ui_dispatch_entry_count, 0);
    for (int i = 0; i < ui_dispatch_entry_count; i++) {
        const ui_dispatch_entry& e = ui_dispatch_entries[i];
        SCOPED_TRACE(std::string(e.cls) + " " + e.window + "/" + e.control + " " + e.kind + " " + e.handler);
        wxWindow* window = window_of(e);
        ASSERT_NE(nullptr, window);
        recorder r;
        inject(e, window);
        ASSERT_EQ(1u, r.calls.size());
        EXPECT_EQ(window, r.calls[0].handler);
        EXPECT_TRUE(e.forwarder == r.calls[0].function);
    }
}

TEST(UiDispatch, TheClassDecidesWhoseHandlerAnswersASharedName)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    const ui_dispatch_entry* main_set = nullptr;
    const ui_dispatch_entry* peek_set = nullptr;
    for (int i = 0; i < ui_dispatch_entry_count; i++) {
        const ui_dispatch_entry& e = ui_dispatch_entries[i];
        if (strcmp(e.control, "ID_MeasureSet") == 0)
            (strcmp(e.cls, "PeekModeless") == 0 ? peek_set : main_set) = &e;
        // The Peek copies reach Peek handlers only.
        if (strncmp(e.cls, "Peek", 4) == 0) {
            EXPECT_TRUE(strncmp(e.handler, "OnPeek", 6) == 0 || strncmp(e.handler, "OnMeasureScalePeek_", 19) == 0)
                << e.handler;
        }
        EXPECT_FALSE(strcmp(e.control, "ID_MeasureKnown") == 0 && strcmp(e.cls, "PeekModeless") == 0);
    }
    ASSERT_TRUE(main_set && peek_set);
    EXPECT_STREQ("OnMeasureScale_Set", main_set->handler);
    EXPECT_STREQ("OnMeasureScalePeek_Set", peek_set->handler);
    recorder r;
    inject(*peek_set, peek().scale);
    inject(*main_set, ui_host_window("WIN_MeasureScale"));
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_TRUE(peek_set->forwarder == r.calls[0].function);
    EXPECT_TRUE(main_set->forwarder == r.calls[1].function);
}

TEST(UiDispatch, EntriesPerWindowAsTheTablesCountThem)
{
    // The filled windows' entries; the dispatch lists count the login
    // dialog's two account buttons apart (7 + 2).
    std::map<std::string, int> expected = {
        {"DLG_Upgrade", 3}, {"DLG_Question", 5}, {"DLG_Login", 9}, {"DLG_SelectUser", 8},
        {"DLG_DebugOffer", 5}, {"DLG_MeasureKnown", 3}, {"DLG_MeasureTool", 14}, {"DLG_MeasureOptions", 3},
        {"DLG_Fixed_Space", 5}, {"DLG_Grid", 9}, {"DLG_SelectSymbol", 4}, {"DLG_SymbolDesign", 11},
        {"DLG_CompareSelect", 8}, {"DLG_AnnotLink", 11}, {"DLG_AnnotMultiLink", 13}, {"WIN_MeasureScale", 15},
        {"WIN_MeasureScalePeek", 14}, {"WIN_Annotation", 33}, {"WIN_History", 3},
    };
    std::map<std::string, int> counted;
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        counted[ui_dispatch_entries[i].window]++;
    for (const auto& [window, count] : expected)
        EXPECT_EQ(count, counted[window]) << window;
    // Until its own controls come, a shell has the entries of the controls
    // it holds already (its close button at least) and, for a dialog, its
    // closed entry.
    std::map<std::string, int> closed;
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        if (strcmp(ui_dispatch_entries[i].kind, "closed") == 0)
            closed[ui_dispatch_entries[i].window]++;
    for (int i = 0; i < ui_window_count; i++) {
        const ui_window_entry& w = ui_windows[i];
        if (!w.shell || strcmp(w.load, "none") == 0)
            continue;
        bool dialog = strcmp(w.xrc_class, "wxDialog") == 0;
        EXPECT_GE(counted[w.name], dialog ? 2 : 1) << w.name;
        EXPECT_EQ(dialog ? 1 : 0, closed[w.name]) << w.name;
    }
}

TEST(UiDispatch, EachClassHoldsTheEntriesItsWindowListsName)
{
    // The window lists' totals; the dialogs' table also holds the entries
    // listed apart: the login dialog's two account buttons, the closed
    // entry that every dialog has (DLG_EditCustom's is not in its list) and
    // the two library buttons whose handlers do nothing (lib_learn_more,
    // terms_learn_more).
    std::map<std::string, int> expected = {
        {"KendavorDialog", 794 + 3 + 2}, {"KendavorModeless", 96}, {"PeekDialog", 10}, {"PeekModeless", 14}};
    std::map<std::string, int> counted;
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        counted[ui_dispatch_entries[i].cls]++;
    EXPECT_EQ(expected, counted);
}

TEST(UiDispatch, AnIdNoEntryListsRunsNothing)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    recorder r;
    wxWindow* login = ui_host_window("DLG_Login");
    std::string error;
    wxWindow* save = ui_find<wxWindow>(login, "save_password", &error);
    ASSERT_NE(nullptr, save) << error;
    wxCommandEvent check(wxEVT_CHECKBOX, save->GetId());
    check.SetEventObject(save);
    save->GetEventHandler()->ProcessEvent(check);
    wxCommandEvent stray(wxEVT_BUTTON, wxXmlResource::GetXRCID("ID_no_entry_anywhere"));
    stray.SetEventObject(login);
    login->GetEventHandler()->ProcessEvent(stray);
    EXPECT_TRUE(r.calls.empty());
}

TEST(UiDispatch, ADialogEndedByATimerReachesItsCloseHandlerOnceWithTheCode)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    auto* grid = dynamic_cast<wxDialog*>(ui_host_window("DLG_Grid"));
    ASSERT_NE(nullptr, grid);
    const ui_dispatch_entry* closed = nullptr;
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        if (strcmp(ui_dispatch_entries[i].window, "DLG_Grid") == 0 && strcmp(ui_dispatch_entries[i].kind, "closed") == 0)
            closed = &ui_dispatch_entries[i];
    ASSERT_NE(nullptr, closed);
    recorder r;
    wxTimer ender;
    ender.Bind(wxEVT_TIMER, [grid](wxTimerEvent&) {
        if (grid->IsModal())
            grid->EndModal(wxID_CANCEL);
    });
    ender.StartOnce(300);
    grid->ShowWindowModal();
    for (int i = 0; i < 50 && r.calls.empty(); i++) {
        wxYield();
        wxMilliSleep(10);
    }
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ(grid, r.calls[0].handler);
    EXPECT_TRUE(closed->forwarder == r.calls[0].function);
    EXPECT_EQ(wxID_CANCEL, r.calls[0].code);
    EXPECT_FALSE(grid->IsShown());
}

TEST(UiDispatch, ARealClickOnAButtonReachesItsForwarder)
{
    // The click moves the X server's one pointer, and on a shared display a
    // window of another test program can lie under it.
    if (kd_test_on_own_display())
        return;
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    auto* tool = ui_host_window("DLG_MeasureTool");
    std::string error;
    auto* start = ui_find<wxButton>(tool, "ID_MeasureStart", &error);
    ASSERT_NE(nullptr, start) << error;
    tool->Fit();
    wxSize size = tool->GetSize();
    tool->Move(1920 - size.x - 10, 1080 - size.y - 10);
    tool->Show();
    tool->Raise();
    for (int i = 0; i < 30; i++) {
        wxYield();
        wxMilliSleep(10);
    }
    recorder r;
    wxUIActionSimulator sim;
    wxPoint centre = start->GetScreenRect().GetPosition() + start->GetSize() / 2;
    sim.MouseMove(centre);
    wxYield();
    sim.MouseClick();
    for (int i = 0; i < 100 && r.calls.empty(); i++) {
        wxYield();
        wxMilliSleep(10);
    }
    tool->Hide();
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ(tool, r.calls[0].handler);
    EXPECT_TRUE(wxCommandEventHandler(KendavorDialog::OnMeasureTool_Start) == r.calls[0].function);
}
