// The main frame's user-interface pass: its members and records handed to
// the loader, which the frame keeps for the windows made when first used
// (see dialog_load.h).
#include "app/autotype_calls.h"
#include "app/dialog_load.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "app/kendavor_canvas.h"

#include <vector>

namespace {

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
    dialog_load__report_failure(error, log_path);
    exit(1);
}

} // namespace

wxTopLevelWindow* dialog_load__member(KendavorFrame* frame, const char* name)
{
    if (!frame || !frame->ui_loader)
        return nullptr;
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
    ui_loader = nullptr;
}

void KendavorFrame::m_load_ui(int client_width, int client_height, double display_scale, int font_sizing,
                              uint8_t large_display)
{
    m_release_ui_loader();
    ui_loader = new ui_load_host{};
    ui_load_host& host = *ui_loader;
    host.owned_slots = member_slots(this);
    host.frame = this;
    host.owner = this;
    host.session = &session_info;
    host.info = &frame_info;
    host.vec = &vector;
    host.slots = host.owned_slots.data();
    host.slot_count = (int)host.owned_slots.size();
    host.create_canvas = [this](wxFrame*) { return new KendavorCanvas(this, this); };
    host.symbol_canvas_mouse = [this](wxMouseEvent& event) { OnSymbolDesign_CanvasMouse(event); };
    static void (KendavorFrame::*const vars_focus[12])(wxFocusEvent&) = {
        &KendavorFrame::OnVars_DescList1,  &KendavorFrame::OnVars_DescList2,
        &KendavorFrame::OnVars_DescList3,  &KendavorFrame::OnVars_DescList4,
        &KendavorFrame::OnVars_DescList5,  &KendavorFrame::OnVars_DescList6,
        &KendavorFrame::OnVars_DescList7,  &KendavorFrame::OnVars_DescList8,
        &KendavorFrame::OnVars_DescList9,  &KendavorFrame::OnVars_DescList10,
        &KendavorFrame::OnVars_DescList11, &KendavorFrame::OnVars_DescList12};
    for (int row = 0; row < 12; row++)
        host.vars_value_focus[row] = [this, handler = vars_focus[row]](wxFocusEvent& event) {
            (this->*handler)(event);
        };
    host.autotype_preview_mouse = [this](int region, int kind, int row, wxMouseEvent& event) {
        autotype_preview_mouse(this, region, kind, row, event);
    };
    host.autotype_text_focus = [this](int row, wxFocusEvent& event) {
        autotype_text_focus(this, row, event);
    };
    host.on_failure = [this](const std::string& error) { stop_on_failure(error, session_info.log_path); };
    ui_window_by_name = [](wxWindow* main_frame, const char* name) -> wxTopLevelWindow* {
        auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
        return frame ? dialog_load__member(frame, name) : nullptr;
    };
    ui_display display{client_width, client_height, display_scale, font_sizing, large_display != 0};
    modal_stack__install();
    std::string error;
    if (!dialog_load__run(&host, display, &error)) {
        // A member a handler would use is missing: the program cannot run.
        stop_on_failure(error, session_info.log_path);
    }
    SendSizeEvent();
}
