#include "app/frame_handlers.h"

#include "tests/support/call_record.h"
#include "core/geom_quarter_turn.h"
#include "measure/engine/vector_select.h"
#include "measure/model/vector_saved_access.h"
#include "tests/app/app_test_support.h"
#include "tests/app/modal_ender.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

bool called(const char* name)
{
    for (const std::string& call : recorded_calls())
        if (call.compare(0, strlen(name), name) == 0)
            return true;
    return false;
}

} // namespace

TEST(FrameHandlers, ToolsCallTheirWorkOnlyWhileInputIsAllowed)
{
    struct row {
        int tool;
        const char* call;
        bool guarded; // does nothing while input is not allowed
    } rows[] = {
        {TOOL_SELECT, "log:bottom: OnTBSelectSheet", true},
        {TOOL_PRIOR, "log:top: OnTBPrior", false},
        {TOOL_NEXT, "log:top: OnTBNext", false},
        {TOOL_ZOOM_IN, "log:done zoom in", true},
        {TOOL_ZOOM_FIT, "log:done zoom all", true},
        {TOOL_ROTATE, "log:done rotate", true},
        {TOOL_MEASURE, "log:done OnTBMeasureGroup", true},
        {TOOL_ITEMS, "log:done OnTBMeasureItems", true},  // the summary itself: window tests
        // Projects and Export open their windows on the real frame: the
        // document center and download window tests.
    };
    for (const row& r : rows)
        for (int allowed = 0; allowed <= 1; allowed++) {
            SCOPED_TRACE(std::string(r.call) + (allowed ? " allowed" : " not allowed"));
            app_state state(kd_test_make_dir("tools"));
            state.session->input_allowed = (uint8_t)allowed;
            frame_toolbar_command(&state.records, r.tool, 0);
            const bool in_log = strncmp(r.call, "log:", 4) == 0;
            const bool done = in_log ? read_log(state).find(r.call + 4) != std::string::npos : called(r.call);
            EXPECT_EQ(allowed || !r.guarded, done);
        }
}

TEST(FrameHandlers, RotateTurnsTheViewAndKeepsTheRememberedPoint)
{
    app_state state(kd_test_make_dir("rotate"));
    view* v = state.main_view.get();
    v->xform.image_w = 1000;
    v->xform.image_h = 600;
    wxImage half(500, 300);  // a sheet is shown: turns need one
    v->images.half_image = &half;
    state.measuring->remembered_point = {100, 50};
    state.measuring->grid_width = 700; // the grid turns with the view
    state.measuring->grid_height = 420;
    state.session->annotation_window_open = 1; // a turn closes the annotation window
    frame_toolbar_command(&state.records, TOOL_ROTATE, 0);
    v->images.half_image = nullptr;
    EXPECT_EQ(1, v->xform.rotation);
    EXPECT_EQ(420, state.measuring->grid_width);
    EXPECT_EQ(700, state.measuring->grid_height);
    EXPECT_TRUE(recorded_calls().empty());
    EXPECT_EQ(0, state.session->annotation_window_open);
    EXPECT_EQ(1, v->sheet_rotation); // stored for the shown sheet
    // The point is the same sheet point, now in the turned view.
    EXPECT_NE(100, state.measuring->remembered_point.x);
    geom_point sheet;
    geom_unrotate_point(&v->xform, state.measuring->remembered_point, &sheet);
    EXPECT_EQ(100, sheet.x);
    EXPECT_EQ(50, sheet.y);
}

TEST(FrameHandlers, TypedKeysGoWhereTheirModifiersSend)
{
    struct row {
        int key;
        int modifiers;
        bool text_entry;
        const char* call; // null: nothing called
        bool skip;
    } rows[] = {
        // x and X open the symbol designer (tests/windows: its window test)
        {'p', 0, false, nullptr, false}, // the debug dialog (its window test presses P)
        // Ctrl+F opens the Find window (its window test presses it)
        {6, KEY_MOD_CTRL, false, nullptr, false},
        {70, KEY_MOD_CTRL, false, nullptr, false},
        {70, 0, false, nullptr, false}, // taken by the engine's keys
        {'a', KEY_MOD_ALT, false, nullptr, false},
        {'a', KEY_MOD_ALT | KEY_MOD_SHIFT, false, nullptr, false},
        {'1', 0, false, nullptr, false},
        {'x', KEY_MOD_ALT, true, nullptr, false}, // the text box takes it, not the frame
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.key) + " mods " + std::to_string(r.modifiers));
        app_state state(kd_test_make_dir("keys"));
        state.measuring->textbox_active = r.text_entry;
        bool skip = frame_on_char(&state.records, r.key, r.modifiers);
        EXPECT_EQ(r.skip, skip);
        if (r.call)
            EXPECT_EQ(std::vector<std::string>{r.call}, recorded_calls());
        else
            EXPECT_TRUE(recorded_calls().empty());
        recorded_calls().clear();
        state.session->input_allowed = 0;
        frame_on_char(&state.records, r.key, r.modifiers);
        EXPECT_TRUE(recorded_calls().empty());
    }
}

TEST(FrameHandlers, CtrlGoesToTheMeasuringModeOrTheRuler)
{
    app_state state(kd_test_make_dir("ctrl"));
    frame_on_key(&state.records, WXK_CONTROL, true);
    EXPECT_TRUE(recorded_calls().empty());
    state.frame->ruler_shown = 1;
    state.frame->ruler_anchor_x = state.frame->ruler_anchor_y = -1;
    state.frame->ruler_point_x = 40;
    frame_on_key(&state.records, WXK_CONTROL, true);
    frame_on_key(&state.records, 'A', true);
    EXPECT_EQ(40, state.frame->ruler_anchor_x); // the ruler took Ctrl: turning about its point
    EXPECT_EQ(240, state.frame->ruler_point_x);
    EXPECT_TRUE(recorded_calls().empty());
    // While a measuring mode is on, Ctrl is the mode's (it squares bands
    // and snaps to the axes): the ruler stays where it was.
    state.measuring->measuring = 1;
    frame_on_key(&state.records, WXK_CONTROL, false);
    EXPECT_EQ(40, state.frame->ruler_anchor_x);
    EXPECT_EQ(240, state.frame->ruler_point_x);
}

TEST(FrameHandlers, ShortcutsByEdition)
{
    struct row {
        int key;
        bool organizer;
        std::vector<std::string> calls;
        bool refused;
    } rows[] = {
        // The Measure Tool, the Item Creator, the Item Summary and the
        // Kenda-Creator open on the real frame (their window tests).
        {'1', false, {"m_modeless_close_all 1 0"}, false},
        {'4', false, {}, false},
        {'5', false, {"m_modeless_close_all 0 0"}, false},
        {'6', false, {}, false},
        // 7 closes the tool windows and opens the Measure Scale window
        // (tests/windows: its window test)
        {'7', false, {"m_modeless_close_all 0 0"}, false},
        {'7', true, {"m_modeless_close_all 0 0"}, false},
        {'1', true, {}, true},
        {'4', true, {}, true},
        {'5', true, {}, true},
        {'6', true, {}, true},
        {'8', false, {}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, (char)r.key) + (r.organizer ? " organizer" : " estimator"));
        app_state state(kd_test_make_dir("shortcut"));
        state.session->organizer_mode = r.organizer;
        modal_ender answer(wxID_OK);
        frame_key_shortcut(&state.records, r.key);
        EXPECT_EQ(r.calls, recorded_calls());
        EXPECT_EQ(r.refused ? 1 : 0, answer.ended());
        if (r.refused)
            EXPECT_EQ("Kendavor Organizer", answer.title().utf8_string());
    }
}

namespace {

// A frame with a toolbar of 21 tools carrying the resource ids, the way
// the main toolbar holds them (Undo, Pan and Context at 18 to 20).
struct toolbar_fixture {
    app_state state{kd_test_make_dir("toolbar")};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "toolbar");
    wxToolBar* bar = frame->CreateToolBar();

    toolbar_fixture()
    {
        wxBitmap icon(16, 16);
        const char* names[21] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9",
                                 "t10", "t11", "t12", "ID_Measure", "ID_Items", "t15", "t16",
                                 "ID_Touch", "ID_Undo", "ID_Pan", "ID_Context"};
        for (const char* name : names) {
            bool toggle = strcmp(name, "ID_Touch") == 0 || strcmp(name, "ID_Pan") == 0 ||
                          strcmp(name, "ID_Context") == 0;
            bar->AddTool(wxXmlResource::GetXRCID(name), name, icon, wxNullBitmap,
                         toggle ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        bar->Realize();
        state.frame->toolbar = bar;
        state.frame->window = frame;
    }
    ~toolbar_fixture() { frame->Destroy(); }
    int position(const char* name) { return bar->GetToolPos(wxXmlResource::GetXRCID(name)); }
    void set(const char* name, bool on) { bar->ToggleTool(wxXmlResource::GetXRCID(name), on); }
};

} // namespace

TEST(FrameHandlers, TouchModePutsUndoPanAndContextBackByEdition)
{
    for (int organizer = 0; organizer <= 1; organizer++) {
        SCOPED_TRACE(organizer ? "organizer" : "estimator");
        toolbar_fixture t;
        t.state.session->organizer_mode = (uint8_t)organizer;
        t.set("ID_Pan", true);
        t.state.session->pan_mode = 1;
        frame_toolbar_touch(&t.state.records);
        EXPECT_EQ(-1, t.position("ID_Undo"));
        EXPECT_EQ(-1, t.position("ID_Pan"));
        EXPECT_EQ(0, t.state.session->pan_mode);
        if (organizer) // the organizer's toolbar has two tools less
            for (const char* name : {"t15", "t16"})
                t.bar->DeleteTool(wxXmlResource::GetXRCID(name));
        t.set("ID_Touch", true);
        frame_toolbar_touch(&t.state.records);
        int first = organizer ? 16 : 18;
        EXPECT_EQ(first, t.position("ID_Undo"));
        EXPECT_EQ(first + 1, t.position("ID_Pan"));
        EXPECT_EQ(first + 2, t.position("ID_Context"));
        EXPECT_FALSE(t.bar->GetToolState(wxXmlResource::GetXRCID("ID_Pan")));
    }
}

TEST(FrameHandlers, PanAndContextExcludeEachOther)
{
    toolbar_fixture t;
    session_info* s = t.state.session.get();
    t.set("ID_Pan", true);
    frame_toolbar_pan(&t.state.records);
    EXPECT_EQ(1, s->pan_mode);
    t.set("ID_Context", true);
    frame_toolbar_context(&t.state.records);
    EXPECT_EQ(1, s->context_mode);
    EXPECT_EQ(0, s->pan_mode);
    EXPECT_FALSE(t.bar->GetToolState(wxXmlResource::GetXRCID("ID_Pan")));
    t.set("ID_Pan", true);
    frame_toolbar_pan(&t.state.records);
    EXPECT_EQ(0, s->context_mode);
    EXPECT_FALSE(t.bar->GetToolState(wxXmlResource::GetXRCID("ID_Context")));
}

TEST(FrameHandlers, MeasureToolsComeOffAndGoBackAtTheirPlaces)
{
    toolbar_fixture t;
    toolbar_remove_measure_tools(true, t.state.frame.get());
    EXPECT_EQ(-1, t.position("ID_Measure"));
    EXPECT_EQ(-1, t.position("ID_Items"));
    toolbar_remove_measure_tools(false, t.state.frame.get());
    EXPECT_EQ(13, t.position("ID_Measure"));
    EXPECT_EQ(14, t.position("ID_Items"));
    EXPECT_EQ(nullptr, t.state.frame->item_creator_tool);
}

TEST(FrameHandlers, CopiesARectangleCutOrRenderedToTheClipboard)
{
    // The clipboard is the X server's: tests beside it on a shared display
    // would read and write it too.
    if (kd_test_on_own_display())
        return;
    struct row {
        int w, h;          // region in sheet pixels at zoom 1
        int copy_w, copy_h; // size on the clipboard
    } rows[] = {
        {500, 200, 500, 200},    // 100,000 screen pixels: rendered, at most at zoom 1
        {1000, 500, 1000, 500},  // 500,000: cut from the shown bitmap
        {2000, 1000, 1224, 612}, // 2,000,000: rendered to about 750,000
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        toolbar_fixture t;
        t.frame->CreateStatusBar();
        view* v = t.state.main_view.get();
        v->xform.image_w = 4000;
        v->xform.image_h = 3000;
        v->xform.zoom = 1.0;
        wxBitmap shown(1200, 800, 24);
        v->client_bmp = &shown;
        wxImage half(2000, 1500);  // the sheet held at half resolution
        v->images.half_image = &half;
        v->images.width = 4000;
        v->images.height = 3000;
        vector* m = t.state.measuring.get();
        m->region_count = 1;
        m->regions[0] = {r.h / 3000.0, r.w / 4000.0, 0.0, 0.0};
        EXPECT_EQ(0, copy_view_rect_to_clipboard(&t.state.records));
        EXPECT_EQ(0, m->region_count);
        EXPECT_EQ("Image copied to Clipboard", t.frame->GetStatusBar()->GetStatusText(0));
        ASSERT_TRUE(wxTheClipboard->Open());
        wxBitmapDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        wxTheClipboard->Close();
        EXPECT_EQ(r.copy_w, data.GetBitmap().GetWidth());
        EXPECT_EQ(r.copy_h, data.GetBitmap().GetHeight());
        v->images.half_image = nullptr;
    }
}

TEST(FrameHandlers, ARectangleDrawnInCopyRectangleModeReachesTheClipboard)
{
    // The clipboard is the X server's: tests beside it on a shared display
    // would read and write it too.
    if (kd_test_on_own_display())
        return;
    toolbar_fixture t;
    t.frame->CreateStatusBar();
    view* v = t.state.main_view.get();
    v->xform.image_w = 4000;
    v->xform.image_h = 3000;
    v->xform.zoom = 1.0;
    v->xform.dpi = 100;
    wxBitmap shown(1200, 800, 24);
    {
        wxMemoryDC dc(shown);
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int x = 0; x < 1200; x += 40) {
            dc.SetBrush(wxBrush(wxColour((unsigned char)(x / 5), (unsigned char)(255 - x / 5), 90)));
            dc.DrawRectangle(x, 0, 40, 800);
        }
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawRectangle(300, 200, 50, 50);
    }
    v->client_bmp = &shown;
    wxImage half(2000, 1500);
    v->images.half_image = &half;
    v->images.width = 4000;
    v->images.height = 3000;
    vector* m = t.state.measuring.get();
    vector_saved* stores[1] = {vector_saved__new(1)};
    m->phase_stores = stores;
    m->current_phase = 0;
    m->select_group_index = -1;

    frame_copy_rectangle(&t.state.records);
    ASSERT_TRUE(m->select_multiple);
    // A drag from (200, 100) to (900, 700): 700 x 600 shown at zoom 1, cut
    // from the view as it is shown.
    session_info* s = t.state.session.get();
    frame_info* f = t.state.frame.get();
    vector_select__left_down(v, m, {200, 100}, {200, 100});
    m->left_down = 1;
    vector_select__motion(s, f, v, m, {900, 700}, {900, 700});
    m->left_down = 0;
    vector_select__left_up(s, f, v, m, {900, 700});
    EXPECT_EQ(0, vector_select__region_count(m));
    EXPECT_EQ("Image copied to Clipboard", t.frame->GetStatusBar()->GetStatusText(0));
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    const wxImage copied = data.GetBitmap().ConvertToImage();
    const wxImage expected = shown.GetSubBitmap(wxRect(200, 100, 700, 600)).ConvertToImage();
    ASSERT_EQ(700, copied.GetWidth());
    ASSERT_EQ(600, copied.GetHeight());
    int differing = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 700; x += 3)
            differing += copied.GetRed(x, y) != expected.GetRed(x, y) ||
                         copied.GetGreen(x, y) != expected.GetGreen(x, y) ||
                         copied.GetBlue(x, y) != expected.GetBlue(x, y);
    EXPECT_EQ(0, differing);
    EXPECT_EQ(255, copied.GetRed(120, 120)); // the red square at (300, 200)
    v->images.half_image = nullptr;
    v->client_bmp = nullptr;
    m->phase_stores = nullptr;
    vector_saved__free(stores[0]);
}

TEST(FrameHandlers, ANoAreaRectangleLeavesEverythingAsItWas)
{
    toolbar_fixture t;
    t.frame->CreateStatusBar();
    t.state.measuring->region_count = 1;
    t.state.main_view->xform.image_w = 100;
    t.state.main_view->xform.image_h = 100;
    EXPECT_EQ(0, copy_view_rect_to_clipboard(&t.state.records));
    EXPECT_EQ(1, t.state.measuring->region_count);
    EXPECT_EQ("", t.frame->GetStatusBar()->GetStatusText(0));
}

TEST(FrameHandlers, SizeRepaintsThroughTheTimerUntilStartUpIsDone)
{
    app_state state(kd_test_make_dir("size"));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "size");
    wxWindow* canvas = new wxWindow(frame, wxID_ANY);
    wxTimer repaint;
    state.frame->timer_repaint = &repaint;

    frame_on_size(&state.records, 800, 600); // no canvas yet
    EXPECT_TRUE(recorded_calls().empty());

    state.frame->canvas = canvas;
    frame_on_size(&state.records, 800, 600);
    EXPECT_EQ(800, state.main_view->client_w);
    EXPECT_EQ(1, state.frame->repaint_pending);
    EXPECT_TRUE(repaint.IsRunning());
    EXPECT_EQ(1, repaint.GetInterval());
    repaint.Stop();

    state.frame->repaint_pending = 0;
    state.session->startup_done = 1;
    frame_on_size(&state.records, 900, 600);
    EXPECT_EQ(0, state.frame->repaint_pending);
    EXPECT_FALSE(repaint.IsRunning());
    EXPECT_EQ((std::vector<std::string>{"m_save_window_geometry", "m_save_window_geometry"}),
              recorded_calls());
    frame->Destroy();
}
