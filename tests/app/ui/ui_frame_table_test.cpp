// The main frame's own table, its ids, and the toolbar's bitmap swap on
// both toolbars, on the real main frame.
#include "XRC_resource/ui_dispatch.h"
#include "XRC_resource/ui_manifest.h"
#include "app/dialog_load.h"
#include "app/kendavor_canvas.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_canvas.h"
#include "app/peek_frame_header.h"
#include "app/toolbar_build.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>

#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

// The handlers the toolkit runs from `target`'s table while `send` runs.
template <typename F> std::vector<wxEventFunction> handlers_run(wxEvtHandler* target, F send)
{
    // Holds the handlers in the order they ran, so callers can check the sequence by index as well
    // as the number. They should assert the size before indexing, since an event that no entry
    // takes leaves it empty.
    std::vector<wxEventFunction> called;
    kd_test_set_event_hook([&](wxEvtHandler* handler, wxEventFunction function, wxEvent&) {
        // An event can also run handlers of other objects, such as a parent window it propagates
        // to. Those are held back too, but only the target's own calls are recorded.
        if (handler == target)
            called.push_back(function);
        return true;  // record only: the handlers' effects are not under test here
    });
    send();
    // The hook refers to the local vector and to the target by reference, so it must be gone
    // before this function returns; an event arriving later would otherwise write into a dead
    // vector.
    kd_test_set_event_hook(nullptr);
    return called;
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa". The log texts looked for here cannot overlap themselves, so for them it is the
// plain number of occurrences.
size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// Compares colour only: the images hold three bytes a pixel, and transparency is kept apart from
// them and not looked at. The size test must come before memcmp, because the length is taken from
// the first image alone; two 32 by 32 bitmaps compare 3072 bytes.
bool same_pixels(const wxBitmap& a, const wxBitmap& b)
{
    wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    return ia.IsOk() && ib.IsOk() && ia.GetSize() == ib.GetSize() &&
           memcmp(ia.GetData(), ib.GetData(), ia.GetWidth() * ia.GetHeight() * 3) == 0;
}

} // namespace

// Names get their ids at run time while some menu items and timers use fixed negative numbers, so
// a clash would send one's event to the other's handler. The menu id -31958 and the timer id
// -31797 sent by tests below lie in the first and second forbidden range.
TEST(UiFrameTable, NamedIdsAreDistinctAndNoneIsAFixedNumber)
{
    std::map<int, std::string> by_id;
    auto check = [&](const char* name) {
        int id = wxXmlResource::GetXRCID(name);
        EXPECT_FALSE(id >= -31999 && id <= -31936) << name << " " << id;
        EXPECT_FALSE(id >= -31799 && id <= -31784) << name << " " << id;
        EXPECT_NE(-31780, id) << name;
        // emplace keeps the first name stored for an id. The same name may come again, as
        // ID_MeasureSet does for two windows, and passes because the names are equal; only two
        // different names on one id fail.
        auto [at, inserted] = by_id.emplace(id, name);
        if (!inserted)
            EXPECT_EQ(at->second, name) << "two names share the id " << id;
    };
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        check(ui_dispatch_entries[i].control);
    for (int i = 0; i < ui_tool_count; i++)
        check(ui_tools[i].name);
}

// Unlike the recording helper, the hook here returns false, so the real handlers run and leave
// their lines in the session log, which is the second proof that they were reached.
TEST(UiFrameTable, AToolAndADialogButtonReachTheirFrameHandlers)
{
    KendavorFrame* frame = window_test_frame();
    std::vector<wxEventFunction> called;
    kd_test_set_event_hook([&](wxEvtHandler* handler, wxEventFunction function, wxEvent&) {
        if (handler == frame)
            called.push_back(function);
        return false;
    });
    // A toolbar click and a menu choice share one event type in wxWidgets, so a menu event with
    // the tool's id stands for a click on the tool.
    wxCommandEvent help(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Help"));
    help.SetEventObject(frame->frame_info.toolbar);
    frame->GetEventHandler()->ProcessEvent(help);
    wxCommandEvent auto_type(wxEVT_MENU, -31958);
    frame->GetEventHandler()->ProcessEvent(auto_type);
    kd_test_set_event_hook(nullptr);
    ASSERT_EQ(2u, called.size());
    EXPECT_TRUE(wxCommandEventHandler(KendavorFrame::OnHelp) == called[0]);
    EXPECT_TRUE(wxCommandEventHandler(KendavorFrame::OnTurbo_AutoType) == called[1]);
    std::string log = kd_test_read_file(frame->session_info.log_path);
    EXPECT_NE(std::string::npos, log.find("top of OnTurbo_AutoType"));
    // A dialog's button reaches the frame's handler through the dialog's table.
    wxCommandEvent close(wxEVT_BUTTON, wxXmlResource::GetXRCID("ID_close_auto_type"));
    close.SetEventObject(frame->DLG_AutoType);
    frame->DLG_AutoType->GetEventHandler()->ProcessEvent(close);
    // The log is read again because the earlier copy was taken before the button's event was sent.
    log = kd_test_read_file(frame->session_info.log_path);
    EXPECT_NE(std::string::npos, log.find("OnAT_Close"));
}

// Switches both toolbars to the 48 pixel bitmaps and back to the 32 pixel ones. Comparing the
// pixels as well as the size catches a tool that comes back with another tool's picture.
TEST(UiFrameTable, LargeThenSmallRestoresEachToolsOwnBitmapOnBothToolbars)
{
    KendavorFrame* frame = window_test_frame();
    auto* peek = new PeekFrame("Peek", wxDefaultPosition, wxSize(400, 300), frame, 1.0, 0);
    ASSERT_TRUE(dialog_load__resource("peek_toolbar", nullptr));
    // Loading the toolbar with the Peek frame as parent must come before GetToolBar below, which
    // would otherwise have no toolbar to return.
    ASSERT_NE(nullptr, wxXmlResource::Get()->LoadToolBar(peek, "peek_toolbar"));
    wxWindow* host = frame->DLG_BitmapHost;
    session_info* s = &frame->session_info;
    wxToolBarBase* main = frame->frame_info.toolbar;
    // This is the Peek window's toolbar; the name says nothing of its bitmap size, which is 48
    // pixels like the main one's after the first build.
    wxToolBarBase* small = peek->GetToolBar();
    m_build_toolbar(s, &frame->frame_info, peek, 1, host);
    for (int i = 0; i < ui_tool_count; i++) {
        const ui_tool_entry& t = ui_tools[i];
        wxToolBarBase* bar = strcmp(t.toolbar, "main_toolbar") == 0 ? main : small;
        wxToolBarToolBase* tool = bar->FindById(wxXmlResource::GetXRCID(t.name));
        if (!tool)
            continue;  // taken off at start-up
        EXPECT_EQ(wxSize(48, 48), tool->GetNormalBitmap().GetSize()) << t.toolbar << " " << t.name;
    }
    m_build_toolbar(s, &frame->frame_info, peek, 0, host);
    // Counts main toolbar rows only, because the saved small bitmaps are indexed in that order.
    // Rows of the Peek toolbar are passed over without advancing it.
    int position = 0;
    for (int i = 0; i < ui_tool_count; i++) {
        const ui_tool_entry& t = ui_tools[i];
        if (strcmp(t.toolbar, "main_toolbar") != 0)
            continue;
        // The position advances before the tool is looked up, so a tool taken off the toolbar
        // still uses up its place. If the third main row has no tool, the fourth still reads index
        // 3.
        const wxBitmap& own = *s->toolbar_small_bitmaps[position++];
        // A Peek tool with the same name is held to the same saved bitmap as the main one. A name
        // that is on one toolbar only is checked there and skipped on the other.
        for (wxToolBarBase* bar : {main, small}) {
            wxToolBarToolBase* tool = bar->FindById(wxXmlResource::GetXRCID(t.name));
            if (!tool)
                continue;
            EXPECT_EQ(wxSize(32, 32), tool->GetNormalBitmap().GetSize()) << t.name;
            EXPECT_TRUE(same_pixels(own, tool->GetNormalBitmap())) << t.name;
        }
    }
    // The kept tools (off the toolbar) keep what they had.
    EXPECT_EQ(wxSize(32, 32), frame->frame_info.pan_tool->GetNormalBitmap().GetSize());
    peek->m_destroy_with_timers();
}

// Sends one event of each type straight to the canvas and expects a single handler from its table.
// The handlers are held back, so the bare events, without position or key code, cause no effects.
TEST(UiCanvasTable, EachCanvasEventReachesItsOwnEntry)
{
    KendavorFrame* frame = window_test_frame();
    auto* canvas = dynamic_cast<KendavorCanvas*>(frame->frame_info.canvas);
    ASSERT_NE(nullptr, canvas) << "the main canvas is a KendavorCanvas";
    EXPECT_EQ(frame, canvas->owner);
    struct row {
        wxEventType type;
        wxEventFunction expected;
    };
    const row rows[] = {
        {wxEVT_MOTION, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_LEFT_DOWN, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_LEFT_UP, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_LEFT_DCLICK, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_MIDDLE_DOWN, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_MIDDLE_UP, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_RIGHT_DOWN, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_RIGHT_UP, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_MOUSEWHEEL, wxMouseEventHandler(KendavorCanvas::OnCanvasMouse)},
        {wxEVT_CHAR, wxKeyEventHandler(KendavorCanvas::OnChar)},
        {wxEVT_KEY_DOWN, wxKeyEventHandler(KendavorCanvas::OnCanvasKey)},
        {wxEVT_KEY_UP, wxKeyEventHandler(KendavorCanvas::OnCanvasKey)},
        {wxEVT_SET_FOCUS, wxFocusEventHandler(KendavorCanvas::OnCanvasSetFocus)},
        {wxEVT_KILL_FOCUS, wxFocusEventHandler(KendavorCanvas::OnCanvasKillFocus)},
        {wxEVT_SET_CURSOR, wxSetCursorEventHandler(KendavorCanvas::OnCanvasSetCursor)},
    };
    for (const row& r : rows) {
        auto called = handlers_run(canvas, [&] {
            // The event's class has to fit its type: a table entry is chosen by the type alone and
            // then casts the event to the class its handler takes.
            if (r.type == wxEVT_CHAR || r.type == wxEVT_KEY_DOWN || r.type == wxEVT_KEY_UP) {
                wxKeyEvent e(r.type);
                canvas->GetEventHandler()->ProcessEvent(e);
            } else if (r.type == wxEVT_SET_FOCUS || r.type == wxEVT_KILL_FOCUS) {
                wxFocusEvent e(r.type);
                canvas->GetEventHandler()->ProcessEvent(e);
            } else if (r.type == wxEVT_SET_CURSOR) {
                wxSetCursorEvent e;
                canvas->GetEventHandler()->ProcessEvent(e);
            } else {
                wxMouseEvent e(r.type);
                canvas->GetEventHandler()->ProcessEvent(e);
            }
        });
        // Stops the test on a wrong count, since the next line reads the first element.
        ASSERT_EQ(1u, called.size()) << r.type;
        EXPECT_TRUE(r.expected == called[0]) << r.type;
    }
}

// Counts the lines the key handling writes when it finishes, so a swallowed key shows as an
// unchanged count.
TEST(UiCanvasTable, KeysReachTheFrameOnlyWhileItAcceptsInput)
{
    KendavorFrame* frame = window_test_frame();
    wxWindow* canvas = frame->frame_info.canvas;
    ASSERT_NE(nullptr, canvas);
    auto keys_done = [&] { return count_of(kd_test_read_file(frame->session_info.log_path), "done OnKey"); };
    auto press = [&](wxEvtHandler* target) {
        wxKeyEvent down(wxEVT_KEY_DOWN), up(wxEVT_KEY_UP);
        down.m_keyCode = up.m_keyCode = 'Q';
        target->ProcessEvent(down);
        target->ProcessEvent(up);
    };
    // The log may already hold such lines, so the checks compare against this starting count and
    // not against zero.
    size_t before = keys_done();
    frame->session_info.input_allowed = 0;
    press(canvas->GetEventHandler());
    press(frame->GetEventHandler());
    EXPECT_EQ(before, keys_done()) << "keys are swallowed while a long operation runs";
    // Input is allowed again even when the check above fails, because EXPECT lets the test go on.
    frame->session_info.input_allowed = 1;
    press(canvas->GetEventHandler());
    press(frame->GetEventHandler());
    // Two targets times two events makes four: a press on the canvas adds two lines and a press on
    // the frame two more.
    EXPECT_EQ(before + 4, keys_done()) << "down and up, from the canvas and from the frame";
}

// Both canvases get a parent but a null owner. The painting part has no value to check: it passes
// when the paint handlers get through without an owner.
TEST(UiCanvasTable, ACanvasWithoutItsOwnerPaintsAndSetsNoCursor)
{
    KendavorFrame* frame = window_test_frame();
    auto* orphan = new KendavorCanvas(frame, nullptr);
    auto* peek_orphan = new PeekCanvas(frame, nullptr);
    wxSetCursorEvent cursor;
    // Either outcome is accepted, the event left unhandled or handled without a cursor being set;
    // only a cursor actually supplied fails.
    EXPECT_FALSE(orphan->GetEventHandler()->ProcessEvent(cursor) && cursor.HasCursor());
    orphan->Refresh();
    peek_orphan->Refresh();
    // Refresh only marks the canvas as needing paint. Update and the yield after it give the paint
    // events their chance to run before the canvases are destroyed.
    orphan->Update();
    peek_orphan->Update();
    wxYield();
    orphan->Destroy();
    peek_orphan->Destroy();
}

TEST(UiCanvasTable, ThePeekWindowAnswersItsOwnToolsAndCanvas)
{
    KendavorFrame* frame = window_test_frame();
    auto* peek = new PeekFrame("Peek", wxDefaultPosition, wxSize(400, 300), frame, 1.0, 0);
    // The Peek frame is passed twice, as the window's parent and as the owner the canvas works
    // for.
    auto* canvas = new PeekCanvas(peek, peek);
    // A Peek tool carries the main tool's name: it reaches the Peek window
    // and never the main frame.
    std::vector<wxEventFunction> on_main;
    kd_test_set_event_hook([&](wxEvtHandler* handler, wxEventFunction function, wxEvent&) {
        if (handler == frame)
            on_main.push_back(function);
        return false;
    });
    auto on_peek = handlers_run(peek, [&] {
        wxCommandEvent zoom(wxEVT_MENU, wxXmlResource::GetXRCID("ID_ZoomIn"));
        peek->GetEventHandler()->ProcessEvent(zoom);
        // No timer is started: a bare timer event carrying the fixed id is enough for the table to
        // find its entry.
        wxTimerEvent wheel;
        wheel.SetId(-31797);
        peek->GetEventHandler()->ProcessEvent(wheel);
    });
    EXPECT_TRUE(on_main.empty());
    ASSERT_EQ(2u, on_peek.size());
    EXPECT_TRUE(wxCommandEventHandler(PeekFrame::OnTBZoomIn) == on_peek[0]);
    EXPECT_TRUE(wxTimerEventHandler(PeekFrame::OnTimerWheel) == on_peek[1]);
    // The Peek canvas has entries for single clicks (the middle button's
    // too, which starts a drag), motion, wheel and keys only; a double
    // click gets the toolkit's default.
    struct row {
        wxEventType type;
        size_t runs;
    };
    const row rows[] = {{wxEVT_MOTION, 1},      {wxEVT_LEFT_DOWN, 1},   {wxEVT_RIGHT_UP, 1},
                        {wxEVT_MOUSEWHEEL, 1},  {wxEVT_MIDDLE_DOWN, 1}, {wxEVT_MIDDLE_UP, 1},
                        {wxEVT_LEFT_DCLICK, 0}};
    // Counts just the canvas's own mouse handler, so a double click must give 0 even if a
    // base-class handler was recorded for it.
    for (const row& r : rows) {
        auto called = handlers_run(canvas, [&] {
            wxMouseEvent e(r.type);
            canvas->GetEventHandler()->ProcessEvent(e);
        });
        // (the panel's own base-class entries may run too)
        EXPECT_EQ(r.runs, size_t(std::count(called.begin(), called.end(),
                                             wxMouseEventHandler(PeekCanvas::OnCanvasMouse))))
            << r.type;
    }
    auto keys = handlers_run(canvas, [&] {
        wxKeyEvent down(wxEVT_KEY_DOWN), up(wxEVT_KEY_UP), ch(wxEVT_CHAR);
        canvas->GetEventHandler()->ProcessEvent(down);
        canvas->GetEventHandler()->ProcessEvent(up);
        canvas->GetEventHandler()->ProcessEvent(ch);
    });
    // The three are in sending order: key down and key up share OnKey, and the character event has
    // its own handler.
    ASSERT_EQ(3u, keys.size());
    EXPECT_TRUE(wxKeyEventHandler(PeekCanvas::OnKey) == keys[0]);
    EXPECT_TRUE(wxKeyEventHandler(PeekCanvas::OnKey) == keys[1]);
    EXPECT_TRUE(wxKeyEventHandler(PeekCanvas::OnChar) == keys[2]);
    kd_test_set_event_hook(nullptr);
    peek->m_destroy_with_timers();
}
