// The main toolbar on the real frame with a two-sheet project open: every
// tool a take-off uses answers its click, with a window, a change of the
// view or a word in the status bar, never with nothing.
#include "tests/core/launch_recorder.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/item_windows.h"

#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "ui/print/print_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/config.h>
#include <wx/statusbr.h>

namespace {

// What the view shows, to tell a tool's change of it.
struct view_state {
    int sheet;
    double zoom;
    int rotation;
    bool operator==(const view_state& o) const
    {
        return sheet == o.sheet && zoom == o.zoom && rotation == o.rotation;
    }
};

view_state state_of(KendavorFrame* frame)
{
    return {frame->view.sheet_index, frame->view.xform.zoom, frame->view.xform.rotation};
}

} // namespace

TEST(ToolbarWindow, EveryToolOfTheRoadAnswersItsClick)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_open_project(frame, 2));
    wxStatusBar* status = frame->GetStatusBar();
    // A printer to print to: the file backend's folder with one printer.
    const std::string printers = kd_test_make_dir("toolbar_printers");
    kd_test_write_file(printers + "/Office.printer",
                       "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n");
    kd_test_write_file(printers + "/default", "Office");
    print_backend_use_folder(printers.c_str());
    // The first measuring step offers a video on measuring: No.
    window_test_answers answers;
    answers.answer = [](const std::string&) { return (int)wxID_NO; };

    // Tools that open a window: the window shows, and its close button ends it.
    struct window_tool {
        const char* tool;
        const char* window;
        const char* close;
    };
    for (const window_tool& t : {window_tool{"ID_Projects", "DLG_Projects", "ID_close_projects"},
                                 window_tool{"ID_Select", "DLG_SelectSheet", "ID_close_sheets"},
                                 window_tool{"ID_Print", "DLG_Print", "ID_close_print"},
                                 window_tool{"ID_Export", "DLG_DownloadExport", "dl_close_download"},
                                 window_tool{"ID_Items", "DLG_ItemSummary", "ID_close_summary"}}) {
        SCOPED_TRACE(t.tool);
        bool shown = false;
        window_test_when_shown(t.window, [&](wxWindow* w) {
            shown = true;
            window_test_click(w, t.close);
        });
        items_send_tool(frame, t.tool);
        EXPECT_TRUE(window_test_run_until([&] { return shown && !modal_stack__innermost(); }));
        window_test_pump(100);
    }

    // The Item Creator on a sheet without a scale asks for one first.
    items_send_tool(frame, "ID_Measure");
    EXPECT_TRUE(window_test_run_until([&] { return window_test_is_open(frame->WIN_MeasureScale); }));
    window_test_wait_mapped(frame->WIN_MeasureScale);
    frame->WIN_MeasureScale->Hide();
    window_test_pump(100);

    // Tools that change the view.
    for (const char* tool : {"ID_Next", "ID_Prior", "ID_Zoom100", "ID_ZoomOut", "ID_ZoomIn",
                             "ID_ZoomFit", "ID_Rotate"}) {
        SCOPED_TRACE(tool);
        const view_state before = state_of(frame);
        items_send_tool(frame, tool);
        EXPECT_TRUE(window_test_run_until([&] { return !(state_of(frame) == before); }, 5000));
        window_test_pump(100);
    }

    print_backend_use_folder(nullptr);
    for (const std::string& text : answers.texts)
        EXPECT_NE(std::string::npos, text.find("watch a video")) << text;

    // Help opens the web site's help pages; without the site's address it
    // says why nothing opens.
    wxConfigBase* config = frame->session_info.config;
    const wxString origin = config->Read("/Server/WebOrigin", wxString());
    {
        launch_recorder launches;
        config->DeleteEntry("/Server/WebOrigin");
        status->SetStatusText("", 0);
        items_send_tool(frame, "ID_Help");
        window_test_pump(200);
        EXPECT_TRUE(recorded_launches().empty());
        EXPECT_EQ("Help pages need the web site's address (setting /Server/WebOrigin)",
                  status->GetStatusText(0).utf8_string());

        config->Write("/Server/WebOrigin", "https://help.example.test");
        items_send_tool(frame, "ID_Help");
        window_test_pump(200);
        ASSERT_EQ(1u, recorded_launches().size());
        EXPECT_EQ("https://help.example.test/#learn", recorded_launches()[0].back());
    }
    if (origin.empty())
        config->DeleteEntry("/Server/WebOrigin");
    else
        config->Write("/Server/WebOrigin", origin);
    window_test_close_project(frame);
}
