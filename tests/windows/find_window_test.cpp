// The Find window on the real main frame, over a twelve-page PDF made at
// test time and opened by the dispatcher: the words come from the built
// converter, typing searches and moves to the page with hits, Next and
// Prior wrap round the text, the hits are painted on the canvas, and the
// window manager's close only hides the window.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/tools/pdf2image/sample_pdf.h"
#include "tests/windows/volume_projects.h"

#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/vector.h"
#include "measure/engine/find_hits_draw.h"
#include "volume/projects_aux.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Twelve 4 x 3 inch pages of notes; "VALVE SCHEDULE" once on page 3 and
// twice on page 9.
std::string twelve_pages()
{
    const std::string folder = kd_test_make_dir("find");
    std::vector<sample_page> pages(12);
    for (sample_page& page : pages) {
        page.width_pt = 288;
        page.height_pt = 216;
        page.content = sample_text(20, 170, 14, "GENERAL NOTES");
    }
    pages[2].content += sample_text(20, 60, 14, "VALVE SCHEDULE");
    pages[8].content += sample_text(20, 60, 14, "VALVE SCHEDULE");
    pages[8].content += sample_text(120, 110, 14, "VALVE SCHEDULE");
    const std::string path = folder + "/specs.pdf";
    EXPECT_TRUE(sample_pdf_write(path, pages));
    return path;
}

// The PDF opened as one document by the dispatcher, its page `page` shown.
struct open_pdf {
    KendavorFrame* frame = window_test_frame();
    ::session_info& s = frame->session_info;

    open_pdf(const std::string& path, int page)
    {
        window_test_close_project(frame);
        s.find_last_text[0] = 0;
        int password = 0, login = 0;
        EXPECT_EQ(1, file_load_random_file(&s, &frame->frame_info, &frame->view, &frame->vector,
                                           path.c_str(), &password, &login,
                                           frame->program_path.utf8_str(), frame));
        EXPECT_EQ(1, frame->frame_info.volume_pdf);
        show(page);
    }

    void show(int page)
    {
        EXPECT_EQ(1, volume_sheet__set(&s, 0, &frame->frame_info, &frame->view, &frame->vector,
                                       page - 1, -1, nullptr));
        window_test_pump(100);
    }

    ~open_pdf()
    {
        m_find_close(frame);
        projects_aux__unload(&s, &frame->frame_info, &frame->view, &frame->vector);
        window_test_pump(50);
    }
};

wxWindow* find_window(KendavorFrame* frame)
{
    return frame->WIN_Find;
}

std::string find_status(KendavorFrame* frame)
{
    return window_test_control<wxStaticText>(find_window(frame), "find_status")
        ->GetLabel()
        .utf8_string();
}

int shown_page(KendavorFrame* frame)
{
    return frame->view.sheet_index + 1;
}

// Ctrl+F on the canvas, as the user opens the window.
void press_ctrl_f(KendavorFrame* frame)
{
    window_test_key_on_canvas(frame, 6, wxMOD_CONTROL);
}

struct rgb {
    int r, g, b;
};

rgb pixel(const wxImage& picture, geom_point at)
{
    return rgb{picture.GetRed(at.x, at.y), picture.GetGreen(at.x, at.y),
               picture.GetBlue(at.x, at.y)};
}

// The brightest pixel inside the marking between the corners, below its
// top band: the sheet's white under the hit's colour, clear of the letters.
rgb brightest_inside(const wxImage& picture, geom_point tl, geom_point br)
{
    rgb best{-1, -1, -1};
    for (int y = tl.y + 2; y < br.y; y++)
        for (int x = tl.x; x < br.x; x++) {
            const rgb p = pixel(picture, geom_point{x, y});
            if (p.r + p.g + p.b > best.r + best.g + best.b)
                best = p;
        }
    return best;
}

// The X window id of a top-level window, asked of the toolkit's own
// libraries (loaded in this process) without their headers.
unsigned long find_window_x_id(wxWindow* window)
{
    using widget_window_fn = void* (*)(void*);
    using x_id_fn = unsigned long (*)(void*);
    auto widget_window = (widget_window_fn)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
    auto x_id = (x_id_fn)dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid");
    if (!widget_window || !x_id || !window->GetHandle())
        return 0;
    void* native = widget_window(window->GetHandle());
    return native ? x_id(native) : 0;
}

// The screen corners of the first box of hit `index` of the page shown, in
// canvas pixels.
void hit_corners(KendavorFrame* frame, int index, geom_point* tl, geom_point* br)
{
    const ::view& v = frame->view;
    find_hit_screen_corners(&v.xform, geom_point{v.margin_x, v.margin_y},
                            frame->vector.find_hits[index].rects[0], tl, br);
}

} // namespace

TEST(FindWindow, TypingFindsThePageWithHitsAndTheStepsWrapRoundTheText)
{
    open_pdf pdf(twelve_pages(), 5);
    KendavorFrame* frame = pdf.frame;
    wxWindow* window = find_window(frame);
    ASSERT_NE(nullptr, window);
    press_ctrl_f(frame);
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    EXPECT_EQ(1, pdf.s.find_window_open);
    ASSERT_NE(nullptr, frame->frame_info.pdf_words); // extracted by the converter
    EXPECT_EQ("", window_test_find_control(window, "find_pdf_status")->GetLabel());
    EXPECT_EQ("Next Spec PDF", window_test_find_control(window, "next_pdf")->GetLabel());
    // A single PDF has no next document.
    EXPECT_FALSE(window_test_find_control(window, "next_pdf")->IsEnabled());
    EXPECT_FALSE(window_test_find_control(window, "find_next")->IsEnabled());
    // Floats 60 pixels below the main window's corner.
    EXPECT_EQ(frame->GetPosition().y + 60, window->GetPosition().y);

    // From page 5 the next page with hits is 9: the sheet changes and the
    // window opens again there, showing hit 2 of 3 (page 3's comes first).
    window_test_type(window, "find_text", "valve schedule");
    ASSERT_TRUE(window_test_run_until([&] { return shown_page(frame) == 9; }, 10000));
    window_test_pump(100);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ("2 of 3", find_status(frame));
    EXPECT_EQ(3, frame->frame_info.find_prior_page);
    EXPECT_TRUE(window_test_find_control(window, "find_next")->IsEnabled());
    EXPECT_STREQ("valve schedule", pdf.s.find_last_text);

    window_test_click(window, "find_next");
    EXPECT_EQ("3 of 3", find_status(frame));
    EXPECT_EQ(9, shown_page(frame));
    // Enter is Next: after the last hit of the text, page 3's hit.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, window_test_find_control(window, "find_text")->GetId());
    enter.SetEventObject(window_test_find_control(window, "find_text"));
    window_test_find_control(window, "find_text")->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(window_test_run_until([&] { return shown_page(frame) == 3; }, 10000));
    window_test_pump(100);
    EXPECT_EQ("1 of 3", find_status(frame));
    // Prior on hit 1: the last hit of the whole text.
    window_test_click(window, "find_prior");
    ASSERT_TRUE(window_test_run_until([&] { return shown_page(frame) == 9; }, 10000));
    window_test_pump(100);
    EXPECT_EQ(3, frame->vector.find_current_hit);
    EXPECT_EQ("3 of 3", find_status(frame));

    // The close button hides the window and takes the hits off the sheet;
    // Ctrl+F opens it again with the last text searched from the page shown.
    window_test_click(window, "ID_close_find");
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(0, frame->vector.find_hit_count);
    press_ctrl_f(frame);
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    EXPECT_EQ("valve schedule",
              window_test_control<wxTextCtrl>(window, "find_text")->GetValue().utf8_string());
    EXPECT_EQ("2 of 3", find_status(frame));
    // Any sheet change closes it.
    ASSERT_TRUE(window_test_wait_mapped(window));
    pdf.show(1);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(0, pdf.s.find_window_open);
}

TEST(FindWindow, HitsArePaintedOnTheCanvasAndScreenshot)
{
    open_pdf pdf(twelve_pages(), 9);
    KendavorFrame* frame = pdf.frame;
    wxWindow* window = find_window(frame);
    wxWindow* canvas = frame->frame_info.canvas;
    const wxImage before = kd_capture_window(canvas);
    m_open_find_window(frame, "valve schedule");
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    ASSERT_EQ(2, frame->vector.find_hit_count);
    EXPECT_EQ("2 of 3", find_status(frame)); // page 3's hit is number 1
    window_test_pump(300);
    const wxImage shot = kd_screenshot_window(canvas, "find_hits_canvas.png", &before);
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1.0;
    auto canvas_point = [&](geom_point p) {
        return geom_point{(int)(p.x / scale), (int)(p.y / scale)};
    };

    // The current hit: a black band along its top, orange-red inside over
    // what was white sheet before.
    geom_point tl, br;
    hit_corners(frame, 0, &tl, &br);
    tl = canvas_point(tl);
    br = canvas_point(br);
    const rgb band = pixel(shot, geom_point{(tl.x + br.x) / 2, tl.y});
    EXPECT_LT(band.r + band.g + band.b, 60);
    const rgb white = brightest_inside(before, tl, br);
    EXPECT_EQ(765, white.r + white.g + white.b);
    const rgb current = brightest_inside(shot, tl, br);
    EXPECT_GT(current.r, current.g + 30);
    EXPECT_GT(current.g, current.b);
    // The other hit: olive, red and green alike, blue well below, no band.
    geom_point tl2, br2;
    hit_corners(frame, 1, &tl2, &br2);
    tl2 = canvas_point(tl2);
    br2 = canvas_point(br2);
    const rgb other = brightest_inside(shot, tl2, br2);
    EXPECT_LT(std::abs(other.r - other.g), 20);
    EXPECT_GT(other.g, other.b + 25);
    const rgb no_band = pixel(shot, geom_point{(tl2.x + br2.x) / 2, tl2.y});
    EXPECT_GT(no_band.r + no_band.g + no_band.b, 400);

    // Next makes the second hit current: its colours swap.
    window_test_click(window, "find_next");
    EXPECT_EQ("3 of 3", find_status(frame));
    window_test_pump(300);
    const wxImage next = kd_capture_window(canvas);
    const rgb now_current = brightest_inside(next, tl2, br2);
    EXPECT_GT(now_current.r, now_current.g + 30);
    const rgb now_other = brightest_inside(next, tl, br);
    EXPECT_LT(std::abs(now_other.r - now_other.g), 20);

    // The window over the sheet with its hits.
    window->Raise();
    window_test_pump(200);
    kd_screenshot_screen("WIN_Find.png", &before);
}

TEST(FindWindow, OpensOnlyOverAPdfSheet)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(window_test_open_project(frame, 2));
    wxWindow* window = find_window(frame);
    frame->session_info.find_last_text[0] = 0;
    press_ctrl_f(frame);
    window_test_pump(200);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(0, frame->session_info.find_window_open);
    // The sheet's context menu entry takes the same road.
    wxCommandEvent entry(wxEVT_MENU, -31947);
    frame->GetEventHandler()->ProcessEvent(entry);
    window_test_pump(100);
    EXPECT_FALSE(window->IsShown());
    // Going to a volume that cannot be made current fails and opens nothing.
    window_test_answers answers;
    EXPECT_FALSE(m_find_goto_sheet(frame, 99, 0, 1, "door", frame));
    EXPECT_FALSE(window->IsShown());
    window_test_close_project(frame);
}

TEST(FindWindow, TheContextMenuEntryOpensItAndTheWindowManagersCloseOnlyHidesIt)
{
    open_pdf pdf(twelve_pages(), 3);
    KendavorFrame* frame = pdf.frame;
    wxWindow* window = find_window(frame);
    wxCommandEvent entry(wxEVT_MENU, -31947);
    frame->GetEventHandler()->ProcessEvent(entry);
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    ASSERT_TRUE(window_test_wait_mapped(window));
    // The window has no title: it is asked by its X window id.
    const std::string command = std::string(KD_X_CLOSE_WINDOW) + " -id " +
                                std::to_string((unsigned long)find_window_x_id(window));
    ASSERT_EQ(0, system(command.c_str()) >> 8);
    ASSERT_TRUE(window_test_run_until([&] { return !window->IsShown(); }, 5000));
    EXPECT_EQ(0, pdf.s.find_window_open);
    // Hidden, not destroyed: the frame's window opens again.
    EXPECT_EQ(window, window_test_window("WIN_Find"));
    frame->GetEventHandler()->ProcessEvent(entry);
    EXPECT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    EXPECT_TRUE(window_test_wait_mapped(window));
}

TEST(FindWindow, NextSpecPdfGoesToTheNextSpecificationDocument)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project(
        {{"Specs A", true}, {"Plans B", false}, {"Specs C", true}}, &folder);
    ASSERT_NE(nullptr, frame);
    ::session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    s->find_last_text[0] = 0;
    ASSERT_EQ(1, volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, nullptr));
    int first_spec = -1;
    for (int i = 0; i < f->tmp_volume_ct; i++)
        if (std::string(f->tmp_volumes[i].name) == "Specs A")
            first_spec = i;
    ASSERT_GE(first_spec, 0);
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);

    wxWindow* window = find_window(frame);
    ASSERT_TRUE(m_find_goto_sheet(frame, first_spec, 0, 1, nullptr, frame));
    ASSERT_TRUE(window_test_run_until([&] { return window->IsShown(); }, 5000));
    EXPECT_STREQ("Specs A", f->volume_name);
    EXPECT_EQ(1, f->volume_pdf);
    EXPECT_EQ("Next Spec PDF", window_test_find_control(window, "next_pdf")->GetLabel());
    ASSERT_TRUE(window_test_find_control(window, "next_pdf")->IsEnabled());
    ASSERT_TRUE(window_test_wait_mapped(window));

    // The plan volume between them is passed over.
    window_test_click(window, "next_pdf");
    ASSERT_TRUE(window_test_run_until(
        [&] { return std::string(f->volume_name) == "Specs C" && window->IsShown(); }, 10000));
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(1, s->find_window_open);
    // The last specification document has none after it.
    EXPECT_FALSE(window_test_find_control(window, "next_pdf")->IsEnabled());
    ASSERT_TRUE(window_test_wait_mapped(window));
    m_find_close(frame);
    window_test_close_project(frame);
}
