// The main frame's user-interface pass: its members and records handed to
// the loader, which the frame keeps for the windows made when first used
// (see dialog_load.h).
#include "app/dialog_load.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "app/kendavor_canvas.h"

#include <vector>

namespace {

// Sets up the frame's loader record, runs the start-up pass with it and then serves window
// look-ups from it. Loading fills one heap-allocated host with the frame's members, records and
// handler methods, and the frame owns that host until it is released or loaded again. Later
// look-ups by name go through the same host, either making the window first or only reporting one
// that exists. A failure, at start-up or on later use, is reported and ends the process.
std::vector<ui_window_slot> member_slots(KendavorFrame* frame)
{
    KendavorFrame& f = *frame;
    return {
#define KD_MEMBER(name) f.name
#include "XRC_resource/ui_frame_member_table_of.inc"
#undef KD_MEMBER
    };
}

// A window that cannot be made when first used: the resources are part of
// the program, so it is broken and cannot go on, as at start-up.
void stop_on_failure(const std::string& error, const char* log_path)
{
    // Reporting comes first because exit does not return; callers rely on that and have no
    // recovery path after this call.
    dialog_load__report_failure(error, log_path);
    exit(1);
}

} // namespace

wxTopLevelWindow* dialog_load__member(KendavorFrame* frame, const char* name)
{
    if (!frame || !frame->ui_loader)
        return nullptr;
    // The outcome is read back from the slot below rather than from this call, so a name without a
    // window gives null.
    dialog_load__on_demand(frame->ui_loader, name);
    return dialog_load__slot(frame->ui_loader, name);
}

wxTopLevelWindow* dialog_load__member_if_created(KendavorFrame* frame, const char* name)
{
    return frame ? dialog_load__slot(frame->ui_loader, name) : nullptr;
}

void KendavorFrame::m_release_ui_loader()
{
    delete ui_loader;
    // Clearing the pointer makes dialog_load__member return null from here on and lets a second
    // release do nothing.
    ui_loader = nullptr;
}

void KendavorFrame::m_load_ui(int client_width, int client_height, double display_scale, int font_sizing,
                              uint8_t large_display)
{
    // Frees the host of an earlier load, which would leak when the pointer is overwritten.
    m_release_ui_loader();
    // The empty braces zero the plain fields, so a handler not assigned below stays null and is
    // not bound.
    ui_loader = new ui_load_host{};
    ui_load_host& host = *ui_loader;
    host.owned_slots = member_slots(this);
    host.frame = this;
    host.owner = this;
    host.session = &session_info;
    host.info = &frame_info;
    host.vec = &vector;
    // Points into owned_slots' own storage, so it is taken after the rows are in place; adding
    // rows later could move them and leave this pointer dangling.
    host.slots = host.owned_slots.data();
    host.slot_count = (int)host.owned_slots.size();
    host.create_canvas = [this](wxFrame*) { return new KendavorCanvas(this, this); };
    host.event_sink = this;
    host.symbol_canvas_mouse = wxMouseEventHandler(KendavorFrame::OnSymbolDesign_CanvasMouse);
    const wxObjectEventFunction vars_focus[12] = {
        wxFocusEventHandler(KendavorFrame::OnVars_DescList1),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList2),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList3),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList4),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList5),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList6),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList7),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList8),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList9),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList10),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList11),
        wxFocusEventHandler(KendavorFrame::OnVars_DescList12)};
    // Entry 0 serves field 1 and entry 11 serves field 12, so the order of the list above matters.
    for (int row = 0; row < 12; row++)
        host.vars_value_focus[row] = vars_focus[row];
// The row number is pasted into the method names, so it must be a literal digit and a loop cannot
// replace the eight uses. Row 3 binds OnAT_NumMouseDown3 and its companions at index 2.
#define KD_AUTOTYPE_ROW(n)                                                                          \
    host.autotype_preview_mouse[0][0][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_NumMouseDown##n);  \
    host.autotype_preview_mouse[0][1][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_NumMouseMove##n);  \
    host.autotype_preview_mouse[0][2][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_NumMouseUp##n);    \
    host.autotype_preview_mouse[1][0][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_DescMouseDown##n); \
    host.autotype_preview_mouse[1][1][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_DescMouseMove##n); \
    host.autotype_preview_mouse[1][2][n - 1] = wxMouseEventHandler(KendavorFrame::OnAT_DescMouseUp##n);   \
    host.autotype_text_focus[n - 1] = wxFocusEventHandler(KendavorFrame::OnAT_TextFocus##n);
    KD_AUTOTYPE_ROW(1)
    KD_AUTOTYPE_ROW(2)
    KD_AUTOTYPE_ROW(3)
    KD_AUTOTYPE_ROW(4)
    KD_AUTOTYPE_ROW(5)
    KD_AUTOTYPE_ROW(6)
    KD_AUTOTYPE_ROW(7)
    KD_AUTOTYPE_ROW(8)
#undef KD_AUTOTYPE_ROW
    host.on_failure = [this](const std::string& error) { stop_on_failure(error, session_info.log_path); };
    // Lets code that has only a plain window pointer and a name reach a frame member, making the
    // window if needed. The cast gives null when the window passed is not this frame class.
    ui_window_by_name = [](wxWindow* main_frame, const char* name) -> wxTopLevelWindow* {
        auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
        return frame ? dialog_load__member(frame, name) : nullptr;
    };
    ui_display display{client_width, client_height, display_scale, font_sizing, large_display != 0};
    modal_stack__install();
    std::string error;
    // Runs after the host is completely filled, since the pass reads its slots, handlers and
    // canvas factory.
    if (!dialog_load__run(&host, display, &error)) {
        // A member a handler would use is missing: the program cannot run.
        stop_on_failure(error, session_info.log_path);
    }
    // Reached only after a successful pass; it makes the frame lay itself out again around the
    // bars and canvas just added.
    SendSizeEvent();
}
