// The main frame's own table, its ids, and the toolbar's bitmap swap on
// both toolbars, on the real main frame.
#include "XRC_resource/ui_dispatch.h"
#include "XRC_resource/ui_manifest.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame_header.h"
#include "app/toolbar_build.h"
#include "core/report_log.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

KendavorFrame* frame_for_table()
{
    static KendavorFrame* frame = nullptr;
    if (frame)
        return frame;
    std::string dir = kd_test_make_dir("frame_table") + "/";
    frame = new KendavorFrame("Kendavor", wxPoint(60, 60), wxSize(900, 600), dir.c_str(), 1920, 1080, 1920, 1080,
                              96, 1.0, nullptr);
    frame->Show();
    frame->m_load_ui(1920, 1080, 1.0, -1, 0);
    report__set_level_quiet(0);
    return frame;
}

bool same_pixels(const wxBitmap& a, const wxBitmap& b)
{
    wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    return ia.IsOk() && ib.IsOk() && ia.GetSize() == ib.GetSize() &&
           memcmp(ia.GetData(), ib.GetData(), ia.GetWidth() * ia.GetHeight() * 3) == 0;
}

} // namespace

TEST(UiFrameTable, NamedIdsAreDistinctAndNoneIsAFixedNumber)
{
    std::map<int, std::string> by_id;
    auto check = [&](const char* name) {
        int id = wxXmlResource::GetXRCID(name);
        EXPECT_FALSE(id >= -31999 && id <= -31936) << name << " " << id;
        EXPECT_FALSE(id >= -31799 && id <= -31784) << name << " " << id;
        EXPECT_NE(-31780, id) << name;
        auto [at, inserted] = by_id.emplace(id, name);
        if (!inserted)
            EXPECT_EQ(at->second, name) << "two names share the id " << id;
    };
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        check(ui_dispatch_entries[i].control);
    for (int i = 0; i < ui_tool_count; i++)
        check(ui_tools[i].name);
}

TEST(UiFrameTable, AToolReachesItsFrameHandlerAndAStubTracesNotBuilt)
{
    KendavorFrame* frame = frame_for_table();
    std::vector<wxEventFunction> called;
    kd_test_set_event_hook([&](wxEvtHandler* handler, wxEventFunction function, wxEvent&) {
        if (handler == frame)
            called.push_back(function);
        return false;
    });
    wxCommandEvent help(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Help"));
    help.SetEventObject(frame->frame_info.toolbar);
    frame->GetEventHandler()->ProcessEvent(help);
    wxCommandEvent stop(wxEVT_MENU, -31950);
    frame->GetEventHandler()->ProcessEvent(stop);
    kd_test_set_event_hook(nullptr);
    ASSERT_EQ(2u, called.size());
    EXPECT_TRUE(wxCommandEventHandler(KendavorFrame::OnHelp) == called[0]);
    EXPECT_TRUE(wxCommandEventHandler(KendavorFrame::OnStopMeasuring) == called[1]);
    std::string log = kd_test_read_file(frame->session_info.log_path);
    EXPECT_NE(std::string::npos, log.find("OnStopMeasuring not built yet"));
}

TEST(UiFrameTable, LargeThenSmallRestoresEachToolsOwnBitmapOnBothToolbars)
{
    KendavorFrame* frame = frame_for_table();
    auto* peek = new PeekFrame("Peek", wxDefaultPosition, wxSize(400, 300), frame, 1.0, 0);
    ASSERT_NE(nullptr, wxXmlResource::Get()->LoadToolBar(peek, "peek_toolbar"));
    wxWindow* host = frame->DLG_BitmapHost;
    session_info* s = &frame->session_info;
    wxToolBarBase* main = frame->frame_info.toolbar;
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
    int position = 0;
    for (int i = 0; i < ui_tool_count; i++) {
        const ui_tool_entry& t = ui_tools[i];
        if (strcmp(t.toolbar, "main_toolbar") != 0)
            continue;
        const wxBitmap& own = *s->toolbar_small_bitmaps[position++];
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
    peek->Destroy();
}
