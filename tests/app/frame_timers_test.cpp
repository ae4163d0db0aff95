#include "app/frame_timers.h"

#include "tests/app/app_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace {

// The login dialog's tip state: `count` tips with distinct display times.
struct tip_fixture {
    app_state state{kd_test_make_dir("tips")};
    wxTimer images, fetch;

    explicit tip_fixture(int count)
    {
        session_info* s = state.session.get();
        s->timer_tip_images = &images;
        s->timer_tip_fetch = &fetch;
        s->tip_count = count;
        for (int i = 0; i < count; i++)
            s->tip_delay_ms[i] = 1500 + 1000 * i;
        s->tip_next = 1;
        s->tips_active = 1;
    }
    ~tip_fixture()
    {
        images.Stop();
        fetch.Stop();
    }
    // Runs one tick and returns the index of the tip it showed, read from
    // the display time it re-armed with.
    int tick()
    {
        frame_timer_tip_images(state.session.get());
        return (images.GetInterval() - 1500) / 1000;
    }
};

} // namespace

TEST(TipCycle, OneTipReloadsItselfAndThreeGoRound)
{
    tip_fixture one(1);
    EXPECT_EQ(0, one.tick());
    EXPECT_EQ(0, one.tick());
    EXPECT_EQ(0, one.tick());

    tip_fixture three(3);
    std::vector<int> shown;
    for (int i = 0; i < 7; i++)
        shown.push_back(three.tick());
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1, 2, 0, 1}), shown);
}

TEST(TipCycle, TheNextImageIsFetchedAheadOfItsTurn)
{
    tip_fixture three(3);
    three.tick(); // shows tip 1, tip 2 has no file yet
    EXPECT_TRUE(three.fetch.IsRunning());
    EXPECT_EQ(1, three.fetch.GetInterval());
    // A tip without an address has nothing to fetch: it stays without a
    // file (the fetch itself is driven against the server in the Login
    // dialog's window tests).
    frame_timer_tip_fetch(three.state.session.get());
    EXPECT_STREQ("", three.state.session->tip_path[2]);
    strcpy(three.state.session->tip_path[2], "/nowhere/tip2.png");
    frame_timer_tip_fetch(three.state.session.get());
    EXPECT_STREQ("/nowhere/tip2.png", three.state.session->tip_path[2]);
}

TEST(TipCycle, AServerDisplayTimeOfZeroOrLessIsOneSecond)
{
    tip_fixture tips(2);
    tips.state.session->tip_delay_ms[0] = 0;
    tips.state.session->tip_delay_ms[1] = -5;
    EXPECT_EQ(1000, tip_delay_ms(tips.state.session.get(), 0));
    EXPECT_EQ(1000, tip_delay_ms(tips.state.session.get(), 1));
    tips.tick();
    EXPECT_EQ(1000, tips.images.GetInterval());
}

TEST(TipCycle, AnImageIsScaledWhenItsMarginIsOutsideSixToTwelve)
{
    struct row {
        int button_w, image_w;
        bool scaled;
    } rows[] = {{230, 200, true}, {220, 200, false}, {212, 200, false}, {211, 200, true},
                {224, 200, false}, {226, 200, true},  {190, 200, true}};
    for (const row& r : rows)
        EXPECT_EQ(r.scaled, tip_image_needs_scaling(r.button_w, r.image_w))
            << r.button_w << " " << r.image_w;

    // On a real button: a margin of 15 scales to the button less 12, a
    // margin of 10 keeps the image.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tips");
    wxButton* button = new wxButton(frame, wxID_ANY, "", wxDefaultPosition, wxSize(240, 120));
    frame->Show();
    wxSize client = button->GetClientSize();
    for (int margin : {15, 10}) {
        SCOPED_TRACE(margin);
        tip_fixture tips(1);
        std::string path = kd_test_make_dir("tip_image") + "/tip.png";
        wxImage image(client.x - 2 * margin, 40);
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
        strcpy(tips.state.session->tip_path[0], path.c_str());
        tips.state.session->tip_button = button;
        tips.tick();
        wxBitmap shown = button->GetBitmap();
        ASSERT_TRUE(shown.IsOk());
        EXPECT_EQ(margin == 15 ? client.x - 12 : client.x - 20, shown.GetWidth());
        EXPECT_EQ(margin == 15 ? client.y - 12 : 40, shown.GetHeight());
    }
    frame->Destroy();
}

TEST(FrameTimers, RepaintWheelAndWorkerDoNothingOnceClosingBegan)
{
    app_state state(kd_test_make_dir("timers"));
    view* v = state.main_view.get();
    v->xform.image_w = 1000; // a sheet is shown: wheel steps zoom it
    v->xform.image_h = 600;
    wxImage half(500, 300);
    v->images.half_image = &half;
    v->xform.zoom = 1.0;
    v->client_w = v->phy_client_w = 800;
    v->client_h = v->phy_client_h = 600;
    const double zoom = v->xform.zoom;
    state.frame->wheel_pending = 240;
    state.frame->repaint_pending = 1;
    frame_timer_wheel(&state.records);
    EXPECT_NE(zoom, state.main_view->xform.zoom); // the engine zoomed the view
    EXPECT_EQ(0, state.frame->wheel_pending);
    EXPECT_EQ(0, state.frame->repaint_pending);

    state.session->local_projects_path[0] = 0;
    state.frame->wheel_pending = 120;
    state.frame->repaint_pending = 1;
    const double zoomed = state.main_view->xform.zoom;
    frame_timer_wheel(&state.records);
    frame_timer_repaint(&state.records);
    EXPECT_EQ(zoomed, state.main_view->xform.zoom);
    EXPECT_TRUE(recorded_calls().empty());
    EXPECT_EQ(1, state.frame->repaint_pending);
    v->images.half_image = nullptr;
}
