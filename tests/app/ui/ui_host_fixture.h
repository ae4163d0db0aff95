// A frame that holds the main frame's window members, loaded once per test
// program by the real start-up pass, for the tests of the loaded interface.
#pragma once

#include "app/dialog_load.h"
#include "app/kendavor_dialog.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

// Holds the window members as the main frame does (made by the pass, or by
// the loader set in `ui_loader` when first used).
class UiHostFrame : public wxFrame {
public:
    UiHostFrame();

    ui_load_host* ui_loader = nullptr;
#include "XRC_resource/ui_frame_members.inc"

    // Bound to the symbol designer's canvas, as the main frame's handler
    // is: counts the events that reach it.
    void OnSymbolCanvasMouse(wxMouseEvent& event);

    std::vector<ui_window_slot> slots;
};

struct ui_host_state {
    UiHostFrame* frame = nullptr;
    std::unique_ptr<session_info> session;
    std::unique_ptr<frame_info> info;
    std::unique_ptr<vector> vec;
    ui_load_host host{};
    bool loaded = false;
    std::string error;
    int canvas_mouse_events = 0;
};

// The loaded interface of this test program (loaded on first use, every
// window of the load order made, on a 1920 x 1080 display at scale 1 with
// automatic font sizing).
ui_host_state& ui_host();

// The loaded member window `name`.
wxWindow* ui_host_window(const char* name);
