// The loaded interface shared by the tests of this program.
#include "tests/app/ui/ui_host_fixture.h"

#include "tests/support/gui_test.h"
#include "tests/support/gui_test_reset.h"

#include <cstring>

#include <gtest/gtest.h>

#include <wx/fileconf.h>

UiHostFrame::UiHostFrame() : wxFrame(nullptr, wxID_ANY, "ui host", wxDefaultPosition, wxSize(1024, 700))
{
    slots = {
#include "XRC_resource/ui_frame_member_table.inc"
    };
    // The host lives as long as the test program: the reset between tests
    // closes every window but the main frame, and a plain frame would be
    // destroyed, leaving the loaded interface pointing at freed windows.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        else
            Destroy();
    });
}

void UiHostFrame::OnSymbolCanvasMouse(wxMouseEvent&)
{
    ui_host().canvas_mouse_events++;
}

namespace {

ui_host_state state;

// At the end of the test program the bitmaps the pass kept are freed, as
// the program's close frees them; the toolkit's clean-up ends the windows.
class ui_host_end : public testing::Environment {
public:
    void TearDown() override
    {
        if (state.session && state.vec)
            dialog_load__release_kept_bitmaps(state.session.get(), state.vec.get());
    }
};

testing::Environment* const ui_host_end_registered =
    testing::AddGlobalTestEnvironment(new ui_host_end);

} // namespace

ui_host_state& ui_host()
{
    if (state.frame) {
        // The reset between tests hides it.
        if (!state.frame->IsShown())
            state.frame->Show();
        return state;
    }
    state.frame = new UiHostFrame;
    state.frame->Show();
    state.session.reset(new session_info());
    state.info.reset(new frame_info());
    state.vec.reset(new vector());
    state.session->config = kd_test_config();
    state.info->display_width = 1920;
    state.info->display_height = 1080;
    state.host.frame = state.frame;
    state.host.owner = nullptr;
    state.host.session = state.session.get();
    state.host.info = state.info.get();
    state.host.vec = state.vec.get();
    state.host.slots = state.frame->slots.data();
    state.host.slot_count = (int)state.frame->slots.size();
    state.host.event_sink = state.frame;
    state.host.symbol_canvas_mouse = wxMouseEventHandler(UiHostFrame::OnSymbolCanvasMouse);
    ui_display display{1920, 1080, 1.0, -1, false};
    state.frame->ui_loader = &state.host;
    state.loaded = dialog_load__run(&state.host, display, &state.error) &&
                   dialog_load__all(&state.host, &state.error);
    // The load writes its own entries (the toolbar's size): later tests of
    // this process start from them, as the test that loaded did.
    kd_test_keep_config();
    return state;
}

wxWindow* ui_host_window(const char* name)
{
    return dialog_load__slot(&ui_host().host, name);
}
