// The main frame's methods of the running program: they build the records
// and hand the work to the plain handlers beside them.
#include "app/kendavor_frame.h"

#include "app/canvas_paint.h"
#include "app/event_log.h"
#include "app/frame_handlers.h"
#include "app/frame_timers.h"
#include "app/idle_close.h"
#include "app/main_timer.h"
#include "app/version_check.h"
#include "app/feature_windows.h"
#include "core/wx/util_wx_controls.h"
#include "measure/engine/bridge_select.h"
#include "measure/engine/bridge_windows.h"

#include <ctime>
#include <wx/config.h>
#include <wx/timer.h>

namespace {

// The frame's own methods for the plain handlers.
class frame_methods : public frame_calls {
public:
    // The adapter keeps a plain pointer and does not own the frame, so the frame has to outlive
    // it.
    explicit frame_methods(KendavorFrame* frame) : m_frame(frame) {}
    // Handlers pass UTF-8 text; it becomes a wxString here, and the count from the frame's method
    // goes back unchanged.
    int modal_close_all(int reason, const char* text) override
    {
        return m_frame->modal_close_all(reason, wxString::FromUTF8(text));
    }
    void modeless_close_all(bool keep_creator, bool keep_other) override
    {
        m_frame->m_modeless_close_all(keep_creator, keep_other);
    }
    void default_action1() override { m_frame->m_default_action1(); }
    void open_command_line_file() override { m_frame->m_open_command_line_file(); }
    // The two int flags are narrowed to a byte, so callers should pass 0 or 1; a value such as 256
    // would arrive as 0.
    void show_upgrade_dialog(const char* message, int resume, int daily) override
    {
        m_frame->m_show_upgrade_dialog(wxString::FromUTF8(message), (uint8_t)resume,
                                       (uint8_t)daily);
    }
    // Close(false) lets the close handler veto, unlike the Close(true) that SIGTERM leads to, so a
    // caller cannot assume the window is going away.
    void close_window() override { m_frame->Close(false); }
    void save_window_geometry() override
    {
        // wxConfigBase::Get() hands over the program's current configuration object, so the
        // geometry goes wherever the application has pointed its settings.
        KendavorFrame::m_save_window_geometry(0, m_frame, wxConfigBase::Get());
    }

private:
    KendavorFrame* m_frame;
};

// The adapter of each frame; frames live for the whole run.
frame_calls* methods_of(KendavorFrame* frame)
{
    // The statics hold one adapter at a time. Repeated calls for the same frame return the same
    // object, which keeps building records cheap enough to do on each event. A call for a
    // different frame deletes the former adapter, so a `calls` pointer taken for the earlier frame
    // ends there.
    static KendavorFrame* owner = nullptr;
    static frame_methods* methods = nullptr;
    if (owner != frame) {
        delete methods;
        methods = new frame_methods(frame);
        owner = frame;
    }
    return methods;
}

} // namespace

// Builds the record from the addresses of the frame's own members, so nothing is copied and what a
// handler writes through it lands in the frame at once. The record is a small local of the calling
// method.
frame_records KendavorFrame::m_records()
{
    // The values fill frame_records by position: the four records, the window, the adapter, then
    // the two fields. A new field in that struct needs its value at the same place here, and also
    // in the fallback record of copy_view_rect_to_clipboard.
    return {&session_info,   &frame_info, &view, &vector, this, methods_of(this),
            &wheel_correction, &upgrade_required};
}

void KendavorFrame::OnTimerMain(wxTimerEvent&)
{
    frame_records r = m_records();
    main_timer_tick(&r);
}

// Reached from a plain handler through `calls->default_action1()`. It builds a second record over
// the same members, so the caller's record and this one see each other's changes.
void KendavorFrame::m_default_action1()
{
    frame_records r = m_records();
    version_check_first_action(&r);
}

void KendavorFrame::OnTimerRepaint(wxTimerEvent&)
{
    frame_records r = m_records();
    frame_timer_repaint(&r);
}

void KendavorFrame::OnTimerWheel(wxTimerEvent&)
{
    frame_records r = m_records();
    frame_timer_wheel(&r);
}

void KendavorFrame::OnTimerSheetWork(wxTimerEvent&)
{
    frame_records r = m_records();
    frame_timer_sheet_work(&r);
}

void KendavorFrame::OnTimerWorker(wxTimerEvent&)
{
    frame_records r = m_records();
    // The clock is read here and passed in as whole seconds, so the handler itself does not depend
    // on the real time and a test can give it a chosen one.
    frame_timer_worker(&r, (long long)time(nullptr));
}

void KendavorFrame::OnTimerTipFetch(wxTimerEvent&)
{
    // The tip timers work on the session alone, so no frame record is built for them.
    frame_timer_tip_fetch(&session_info);
}

void KendavorFrame::OnTimerTipImages(wxTimerEvent&)
{
    frame_timer_tip_images(&session_info);
}

void KendavorFrame::OnTimerLinkPreview(wxTimerEvent&)
{
    frame_records r = m_records();
    frame_timer_link_preview(&r);
}

void KendavorFrame::OnTimerCaret(wxTimerEvent&)
{
    frame_records r = m_records();
    frame_timer_caret(&r);
}

void KendavorFrame::onpaintcanvas()
{
    frame_records r = m_records();
    canvas_paint(&r);
}

// A toolbar command by its number.
static void tool(KendavorFrame* frame, int command)
{
    frame_records r = frame->m_records();
    // Ctrl is sampled when the command is handled, not when the button was pressed; Prior and Next
    // are the commands that use it.
    frame_toolbar_command(&r, command, util_wx_ctrl_only());
}

void KendavorFrame::OnHelp(wxCommandEvent&) { tool(this, TOOL_HELP); }
void KendavorFrame::OnTBSelectProject(wxCommandEvent&) { tool(this, TOOL_PROJECTS); }
void KendavorFrame::OnTBSelectSheet(wxCommandEvent&) { tool(this, TOOL_SELECT); }
void KendavorFrame::OnTBPrior(wxCommandEvent&) { tool(this, TOOL_PRIOR); }
void KendavorFrame::OnTBNext(wxCommandEvent&) { tool(this, TOOL_NEXT); }
void KendavorFrame::OnTBZoom100(wxCommandEvent&) { tool(this, TOOL_ZOOM_100); }
void KendavorFrame::OnTBZoomIn(wxCommandEvent&) { tool(this, TOOL_ZOOM_IN); }
void KendavorFrame::OnTBZoomOut(wxCommandEvent&) { tool(this, TOOL_ZOOM_OUT); }
void KendavorFrame::OnTBZoomFit(wxCommandEvent&) { tool(this, TOOL_ZOOM_FIT); }
void KendavorFrame::OnTBRotate(wxCommandEvent&) { tool(this, TOOL_ROTATE); }
void KendavorFrame::OnTBExport(wxCommandEvent&) { tool(this, TOOL_EXPORT); }
void KendavorFrame::OnTBMeasureGroup(wxCommandEvent&) { tool(this, TOOL_MEASURE); }
void KendavorFrame::OnTBMeasureItems(wxCommandEvent&) { tool(this, TOOL_ITEMS); }
void KendavorFrame::OnTBUndo(wxCommandEvent&) { tool(this, TOOL_UNDO); }

void KendavorFrame::OnTBTouch(wxCommandEvent&)
{
    frame_records r = m_records();
    frame_toolbar_touch(&r);
}

void KendavorFrame::OnTBPan(wxCommandEvent&)
{
    frame_records r = m_records();
    frame_toolbar_pan(&r);
}

void KendavorFrame::OnTBContext(wxCommandEvent&)
{
    frame_records r = m_records();
    frame_toolbar_context(&r);
}

void KendavorFrame::OnChar(wxKeyEvent& event)
{
    frame_records r = m_records();
    // Skipping passes the key on to the toolkit. When the handler returns false the key counts as
    // used up and goes no further.
    if (frame_on_char(&r, event.GetKeyCode(), event.GetModifiers()))
        event.Skip();
}

void KendavorFrame::OnKey(wxKeyEvent& event)
{
    frame_records r = m_records();
    // An event type other than key-down is taken as a key-up, so this method should be bound to
    // those two types.
    frame_on_key(&r, event.GetKeyCode(), event.GetEventType() == wxEVT_KEY_DOWN);
    // The skip is unconditional because wxWidgets makes no character event for a key-down that was
    // not skipped, and OnChar would then miss the typed key.
    event.Skip();
}

// While input is not allowed the key is neither handled nor skipped, so it stops at the frame.
// Otherwise OnKey does both.
void KendavorFrame::OnFrameKey(wxKeyEvent& event)
{
    if (session_info.input_allowed)
        OnKey(event);
}

void m_key_shortcut(int key_code, wxFrame* main_frame)
{
    // The cast gives null for a null pointer as well as for a window of another class, and the
    // shortcut is then ignored.
    auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
    if (!frame)
        return;
    frame_records r = frame->m_records();
    frame_key_shortcut(&r, key_code);
}

void KendavorFrame::OnCanvasMouse(wxMouseEvent& event)
{
    frame_records r = m_records();
    frame_canvas_mouse(&r, event);
}

void KendavorFrame::OnCanvasSetCursor(wxSetCursorEvent& event)
{
    frame_records r = m_records();
    frame_canvas_set_cursor(&r, event);
}

void KendavorFrame::OnCanvasSetFocus(wxFocusEvent&)
{
    frame_records r = m_records();
    frame_canvas_focus(&r, true);
}

void KendavorFrame::OnCanvasKillFocus(wxFocusEvent&)
{
    frame_records r = m_records();
    frame_canvas_focus(&r, false);
}

void KendavorFrame::OnSize(wxSizeEvent& event)
{
    // Skipping lets the toolkit's own size handling, such as sizer layout, still run. It marks the
    // event now, but that handling comes after this method returns.
    event.Skip();
    frame_records r = m_records();
    // The client size is asked of the window because the event carries the outer size, with
    // borders and title bar.
    wxSize client = GetClientSize();
    frame_on_size(&r, client.x, client.y);
}

void KendavorFrame::OnMove(wxMoveEvent&)
{
    frame_records r = m_records();
    frame_on_move(&r);
}

void KendavorFrame::OnCopyView(wxCommandEvent&)
{
    frame_records r = m_records();
    frame_copy_view(&r);
}

void KendavorFrame::OnCopyRectangle(wxCommandEvent&)
{
    frame_records r = m_records();
    frame_copy_rectangle(&r);
}

// The overload for callers that hold the four records separately. When `f->window` is a
// KendavorFrame, that frame's own records are used and the passed session, view and vector are
// ignored. A null `f` leads to the fallback record and is stopped by the test below.
int copy_view_rect_to_clipboard(session_info* s, frame_info* f, view* v, vector* m)
{
    // The copy needs only the four records; a window without the frame's
    // own records (a tool's canvas) copies from the records it was given.
    KendavorFrame* frame = f ? dynamic_cast<KendavorFrame*>(f->window) : nullptr;
    // The fallback leaves window, calls and the two field pointers null, so code on the copy path
    // must not follow them without a test.
    frame_records r = frame ? frame->m_records()
                            : frame_records{s, f, v, m, nullptr, nullptr, nullptr, nullptr};
    if (!r.session || !r.frame || !r.main_view || !r.measuring)
        return 0;
    return copy_view_rect_to_clipboard(&r);
}

void KendavorFrame::m_handle_event(wxEvtHandler* handler, wxEventFunction method, wxEvent& event)
{
    // The event method is not called here. Handler, method and event are handed over together with
    // the time, so whether and when the method runs rests with event_log_dispatch.
    event_log_dispatch(&session_info, handler, method, event, (long long)time(nullptr));
}

void KendavorFrame::OnIdle(wxIdleEvent& event)
{
    // Skipped first so that the toolkit's own idle work still goes on whatever the check decides.
    event.Skip();
    frame_records r = m_records();
    idle_close_check(&r, idle_clock_now());
}

void KendavorFrame::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    // IsIconized() is false when the window is restored. The canvas then gets the focus back so
    // that typed keys reach it; it may still be null at that point.
    if (!event.IsIconized() && frame_info.canvas)
        frame_info.canvas->SetFocus();
}

void KendavorFrame::OnEndSession(wxCloseEvent&)
{
    // The end of the desktop session neither saves nor closes anything here:
    // the close handler that follows does.
}
