// A window or control the pass cannot find stops it with a text naming the
// object; nothing after it runs.
#include "tests/app/ui/ui_host_fixture.h"

#include "XRC_resource/ui_manifest.h"
#include "app/ui_find.h"

#include <cstring>
#include <gtest/gtest.h>

#include <wx/button.h>

TEST(UiFailure, AMissingMemberStopsThePassNamingTheWindow)
{
    auto* frame = new UiHostFrame;
    std::vector<ui_window_slot> slots;
    for (const auto& s : frame->slots)
        if (strcmp(s.name, "DLG_Grid") != 0)
            slots.push_back(s);
    session_info session{};
    frame_info info{};
    vector vec{};
    ui_load_host host{};
    host.frame = frame;
    host.session = &session;
    host.info = &info;
    host.vec = &vec;
    host.slots = slots.data();
    host.slot_count = (int)slots.size();
    frame->ui_loader = &host;
    std::string error;
    EXPECT_FALSE(dialog_load__run(&host, ui_display{1920, 1080, 1, 1, false}, &error));
    EXPECT_EQ("The main frame has no member for the window \"DLG_Grid\".", error);
    // The start stops before anything is made, and no window is made later.
    EXPECT_EQ(nullptr, frame->DLG_BitmapHost.if_created());
    EXPECT_EQ(nullptr, frame->DLG_SymbolDesign.get());
    EXPECT_EQ(nullptr, session.timer_worker);
    EXPECT_EQ(nullptr, info.canvas);
    frame->ui_loader = nullptr;
    frame->Destroy();
}

TEST(UiFailure, ALookUpNamesTheControlAndItsWindow)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    std::string error;
    wxWindow* login = ui_host_window("DLG_Login");
    EXPECT_EQ(nullptr, ui_find<wxWindow>(login, "ID_no_such_control", &error));
    EXPECT_EQ("The control \"ID_no_such_control\" of the window \"DLG_Login\" is missing.", error);
    error.clear();
    EXPECT_EQ(nullptr, ui_find<wxButton>(login, "login_hdr", &error));
    EXPECT_EQ("The control \"login_hdr\" of the window \"DLG_Login\" is of another class.", error);
    // The first failure is the one reported.
    EXPECT_EQ(nullptr, ui_find<wxWindow>(login, "ID_other", &error));
    EXPECT_NE(std::string::npos, error.find("login_hdr"));
}

// Windows whose controls are still to come, with the set-up that waits for
// them. When a window is filled in, its set-up is due and it leaves this list.
TEST(UiFailure, PendingSetUpWaitsForItsWindow)
{
    struct waiting_set_up {
        const char* window;
        const char* waiting;
    };
    const std::vector<waiting_set_up> pending = {};
    for (const auto& p : pending) {
        const ui_window_entry* w = ui_window_find(p.window);
        ASSERT_NE(nullptr, w) << p.window;
        EXPECT_TRUE(w->shell) << p.window << " is filled in: its set-up is due (" << p.waiting << ")";
    }
}
