// Points land where the estimator clicks. The real frame is driven through
// the X server's own pointer (XTEST), so that positions, wheel notches,
// drags and double clicks reach it as a mouse's do. The sheet carries black
// squares at known sheet points; each is found in the screen's own picture
// of the canvas, never through the program's mapping, so a click on a
// square's painted centre must store the sheet pixel the picture shows
// there: after wheel notches at several pointer positions, pans and turns,
// at content scale 1 and 1.5. The wheel must keep the square under the
// pointer, and a middle-button drag must move the sheet as far as the
// pointer went.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/measuring_sheet.h"

#include "imaging/image_size.h"
#include "imaging/tiff_image.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "measure/model/meas_modify_store.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int k_sheet_w = 3000, k_sheet_h = 2000, k_sheet_dpi = 150;
const int k_half = 12;     // a square covers its centre pixel and 12 on each side
const int k_spacing = 150; // between square centres

// The squares' centre pixels, in the sheet's own orientation.
std::vector<geom_point> square_centres()
{
    std::vector<geom_point> centres;
    for (int y = k_spacing / 2; y < k_sheet_h; y += k_spacing)
        for (int x = k_spacing / 2; x < k_sheet_w; x += k_spacing)
            centres.push_back({x, y});
    return centres;
}

// A Group 4 sheet, white with the squares in black.
window_test_sheet square_sheet()
{
    window_test_sheet sheet;
    sheet.file = kd_test_make_dir("pointer_sheet") + "/squares.tif";
    const size_t row = image_row_bytes(k_sheet_w, 1);
    std::vector<unsigned char> pixels((size_t)row * k_sheet_h, 0);
    for (const geom_point& c : square_centres())
        for (int y = c.y - k_half; y <= c.y + k_half; y++)
            for (int x = c.x - k_half; x <= c.x + k_half; x++)
                pixels[(size_t)y * row + x / 8] |= (unsigned char)(0x80 >> (x % 8));
    c_tiff_write_g4(sheet.file.c_str(), nullptr, k_sheet_w, k_sheet_h, k_sheet_dpi, 1, 0,
                    pixels.data());
    return sheet;
}

struct point_d {
    double x, y;
};

// A continuous sheet point (pixel i covers i .. i + 1) in the sheet's own
// orientation, turned `rotation` quarter turns clockwise as the view shows it.
point_d to_view(point_d p, int rotation)
{
    switch (rotation & 3) {
    case 1: return {k_sheet_h - p.y, p.x};
    case 2: return {k_sheet_w - p.x, k_sheet_h - p.y};
    case 3: return {p.y, k_sheet_w - p.x};
    default: return p;
    }
}

// The canvas as the screen shows it, in logical pixels, and where it is on
// the screen.
struct canvas_picture {
    wxImage image;
    wxPoint origin;
};

canvas_picture take_canvas(KendavorFrame* frame)
{
    wxWindow* canvas = frame->frame_info.canvas;
    canvas->Refresh(false);
    window_test_run_until([frame] { return frame->view.regen_needed == 0; }, 5000);
    window_test_pump(30);
    canvas_picture picture;
    picture.origin = canvas->GetScreenPosition();
    const wxSize size = canvas->GetClientSize();
    std::vector<unsigned char> pixels;
    if (x_screen_pixels(picture.origin.x, picture.origin.y, size.x, size.y, &pixels)) {
        picture.image.Create(size.x, size.y, false);
        std::copy(pixels.begin(), pixels.end(), picture.image.GetData());
    }
    return picture;
}

// Sheet pixels per logical canvas pixel.
double sheet_per_pixel(KendavorFrame* frame)
{
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1.0;
    return scale / frame->view.xform.zoom;
}

// A square as the canvas shows it.
struct shown_square {
    geom_point sheet; // its centre pixel, the sheet's own orientation
    point_d view;     // its centre, continuous, view orientation
    point_d painted;  // its centre in the picture, continuous logical pixels
};

// The painted centre of the grey pixels darker than paper within `radius`
// of `near`, weighted by darkness (measurement colours are not grey); false
// when the square is not wholly there.
bool painted_centre(const wxImage& im, wxPoint near, int radius, point_d* out)
{
    const int w = im.GetWidth(), h = im.GetHeight();
    if (near.x - radius < 0 || near.y - radius < 0 || near.x + radius >= w || near.y + radius >= h)
        return false;
    const unsigned char* data = im.GetData();
    double sum = 0, sx = 0, sy = 0;
    for (int y = near.y - radius; y <= near.y + radius; y++)
        for (int x = near.x - radius; x <= near.x + radius; x++) {
            const unsigned char* p = data + ((size_t)y * w + x) * 3;
            const int r = p[0], g = p[1], b = p[2];
            if (std::abs(r - g) > 24 || std::abs(g - b) > 24)
                continue;
            const double dark = 255 - (r + g + b) / 3.0;
            if (dark < 12)
                continue;
            sum += dark;
            sx += dark * (x + 0.5);
            sy += dark * (y + 0.5);
        }
    if (sum < 255 * 4)
        return false;
    *out = {sx / sum, sy / sum};
    return true;
}

// The squares wholly on the canvas, found in `picture` near where the
// view's mapping puts them (the mapping only says which square is which).
std::vector<shown_square> shown_squares(KendavorFrame* frame, const canvas_picture& picture)
{
    std::vector<shown_square> shown;
    const double k = sheet_per_pixel(frame);
    const int radius = (int)((k_half + 1) / k) + 6;
    for (const geom_point& c : square_centres()) {
        const wxPoint near = window_test_sheet_to_canvas(frame, c);
        shown_square s;
        s.sheet = c;
        s.view = to_view({c.x + 0.5, c.y + 0.5}, frame->view.xform.rotation);
        if (painted_centre(picture.image, near, radius, &s.painted))
            shown.push_back(s);
    }
    return shown;
}

// The square whose painted centre lies nearest canvas point `at`.
const shown_square* nearest(const std::vector<shown_square>& squares, point_d at)
{
    const shown_square* best = nullptr;
    double distance = 1e30;
    for (const shown_square& s : squares) {
        const double d = std::hypot(s.painted.x - at.x, s.painted.y - at.y);
        if (d < distance) {
            distance = d;
            best = &s;
        }
    }
    return best;
}

// The view point (continuous) that the picture shows under the centre of
// canvas pixel `at`, read off square `s` painted near it.
point_d shown_at(KendavorFrame* frame, const shown_square& s, wxPoint at)
{
    const double k = sheet_per_pixel(frame);
    return {s.view.x + (at.x + 0.5 - s.painted.x) * k, s.view.y + (at.y + 0.5 - s.painted.y) * k};
}

// The point a click on view point `p` stores: the view pixel under it, by
// its corner in the sheet's own orientation (the corner a quarter turn
// takes to that pixel's top-left, where the layer draws the point).
geom_point stored_for(point_d p, int rotation)
{
    const int x = (int)std::floor(p.x), y = (int)std::floor(p.y);
    switch (rotation & 3) {
    case 1: return {y, k_sheet_h - x};
    case 2: return {k_sheet_w - x, k_sheet_h - y};
    case 3: return {k_sheet_w - y, x};
    default: return {x, y};
    }
}

// How far, in sheet pixels, a point read off the picture may be from the
// program's: one sheet pixel, the quarter of a canvas pixel that finding a
// square's centre in the picture may miss by, and on a display of several
// physical pixels to a logical one, the half physical pixel between the
// middle of the pointer's logical pixel and the physical pixel under it.
double reading_slack(KendavorFrame* frame)
{
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1.0;
    return 1.0 + 0.25 * sheet_per_pixel(frame) + (scale > 1 ? 0.5 / frame->view.xform.zoom : 0);
}

wxPoint pixel_of(point_d p)
{
    return wxPoint((int)std::floor(p.x), (int)std::floor(p.y));
}

// The X pointer over canvas pixel `at` of `picture`, seen by the frame.
void pointer_to(const canvas_picture& picture, wxPoint at)
{
    x_pointer_move(picture.origin.x + at.x, picture.origin.y + at.y);
    window_test_pump(30);
}

// Where the X pointer is, in canvas pixels.
wxPoint pointer_on(const canvas_picture& picture)
{
    int x = 0, y = 0;
    x_pointer_where(&x, &y);
    return wxPoint(x - picture.origin.x, y - picture.origin.y);
}

// The points of the measurements of the store, the Count in progress last.
std::vector<geom_point> stored_points(measuring_sheet& sheet)
{
    std::vector<geom_point> points;
    const vector_saved* store = sheet.store();
    for (int n = 0; n < store->measure_count; n++) {
        const saved_measure& m = store->measurements[n];
        for (int i = 0; i < m.point_count; i++)
            if (!meas_modify__is_marker(m.points[i]) && !meas_modify__is_end(m.points[i]))
                points.push_back(m.points[i]);
    }
    return points;
}

// Measuring off, every measurement of the sheet gone, and measuring on
// again with `tool`: the squares show bare again.
void fresh_sheet(measuring_sheet& sheet, int tool)
{
    KendavorFrame* frame = sheet.frame;
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false,
                        false);
    vector_saved* store = sheet.store();
    while (store->measure_count > 0)
        meas_modify__remove_measure(store, store->measure_count - 1);
    sheet.v()->tool = tool;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
    frame->view.regen_needed = 1;
    window_test_pump(50);
}

// Clicks the painted centres of up to three squares spread over the canvas
// with the Count tool: each stored point must be the sheet pixel the
// picture shows under the pointer, to one sheet pixel.
void expect_clicks_land(measuring_sheet& sheet, const std::string& where)
{
    KendavorFrame* frame = sheet.frame;
    SCOPED_TRACE(where);
    fresh_sheet(sheet, MEASURE_TOOL_COUNT);
    const canvas_picture picture = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, picture);
    ASSERT_FALSE(squares.empty()) << "no square found on the canvas";
    const wxSize size = picture.image.GetSize();
    const point_d aims[] = {{size.x * 0.2, size.y * 0.25},
                            {size.x * 0.5, size.y * 0.5},
                            {size.x * 0.8, size.y * 0.75}};
    std::vector<const shown_square*> chosen;
    for (const point_d& aim : aims) {
        const shown_square* s = nearest(squares, aim);
        if (std::find(chosen.begin(), chosen.end(), s) == chosen.end())
            chosen.push_back(s);
    }
    if (getenv("PM_DEBUG"))
        for (const shown_square* s : chosen) {
            const geom_point o = image_view_origin(&frame->view.xform);
            const double sc = frame->view.content_scale;
            printf("rot %d zoom %.4f square %d,%d view %.2f,%.2f painted %.3f,%.3f theory %.3f,%.3f margin %d %d\n",
                   frame->view.xform.rotation, frame->view.xform.zoom, s->sheet.x, s->sheet.y, s->view.x, s->view.y,
                   s->painted.x, s->painted.y, ((s->view.x - o.x) * frame->view.xform.zoom + frame->view.margin_x) / sc,
                   ((s->view.y - o.y) * frame->view.xform.zoom + frame->view.margin_y) / sc, frame->view.margin_x, frame->view.margin_y);
        }
    for (const shown_square* s : chosen) {
        // Off the centre by a few pixels, so that the pixel's own position
        // within the square counts too.
        const wxPoint at = pixel_of(s->painted) + wxPoint(2, -1);
        const geom_point want = stored_for(shown_at(frame, *s, at), frame->view.xform.rotation);
        pointer_to(picture, at);
        const size_t before = stored_points(sheet).size();
        x_pointer_click(1);
        window_test_run_until([&] { return stored_points(sheet).size() > before; }, 2000);
        const std::vector<geom_point> points = stored_points(sheet);
        ASSERT_EQ(before + 1, points.size()) << "the click at " << at.x << "," << at.y
                                             << " stored no point";
        const geom_point got = points.back();
        if (getenv("PM_DEBUG")) {
            geom_point sp{0, 0};
            image_screen_to_sheet(&frame->view, frame->vector.pointer, &sp);
            printf("  click at %d,%d pointer %d,%d -> view %d,%d stored %d,%d want %d,%d\n", at.x, at.y,
                   frame->vector.pointer.x, frame->vector.pointer.y, sp.x, sp.y, got.x, got.y, want.x, want.y);
        }
        const double slack = reading_slack(frame);
        EXPECT_NEAR(want.x, got.x, slack)
            << "square " << s->sheet.x << "," << s->sheet.y << " clicked at " << at.x << "," << at.y;
        EXPECT_NEAR(want.y, got.y, slack)
            << "square " << s->sheet.x << "," << s->sheet.y << " clicked at " << at.x << "," << at.y;
    }
}

// One notch of the wheel (in, or out with `out`) with the pointer a little
// off square `s`: the sheet point under the pointer before the notch is
// under it after the notch too, wherever the frame put the pointer.
void expect_notch_keeps_the_point(measuring_sheet& sheet, wxPoint offset, bool out = false)
{
    KendavorFrame* frame = sheet.frame;
    const canvas_picture before = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, before);
    ASSERT_FALSE(squares.empty());
    const shown_square* s = nearest(squares, {before.image.GetWidth() / 2.0 + offset.x,
                                              before.image.GetHeight() / 2.0 + offset.y});
    const wxPoint at = pixel_of(s->painted) + wxPoint(offset.x / 16, offset.y / 16);
    const point_d under = shown_at(frame, *s, at);
    pointer_to(before, at);
    const double zoom = frame->view.xform.zoom;
    x_pointer_click(out ? 5 : 4);
    // A notch soon after another shows a quick frame; the sharp one follows
    // when the wheel rests.
    window_test_run_until([&] {
        return frame->view.xform.zoom != zoom && !frame->frame_info.sharp_owed &&
               frame->view.regen_needed == 0;
    }, 3000);
    const canvas_picture after = take_canvas(frame);
    const std::vector<shown_square> moved = shown_squares(frame, after);
    const wxPoint pointer = pointer_on(after);
    const shown_square* same = nullptr;
    for (const shown_square& m : moved)
        if (m.sheet.x == s->sheet.x && m.sheet.y == s->sheet.y)
            same = &m;
    ASSERT_NE(nullptr, same) << "the square under the pointer left the canvas";
    const point_d now = shown_at(frame, *same, pointer);
    // The pointer stays on its sheet pixel, read off the picture. A sheet
    // smaller than the canvas cannot pan there and the pointer is moved
    // onto the point instead: within the pointer's own pixel, and on a
    // display of several physical pixels to a logical one, within the
    // physical pixel over the point.
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1.0;
    double slack = reading_slack(frame);
    if (pointer != at)
        slack += (0.5 + 0.5 / scale) * sheet_per_pixel(frame);
    EXPECT_NEAR(under.x, now.x, slack) << "zoom " << zoom << " to " << frame->view.xform.zoom;
    EXPECT_NEAR(under.y, now.y, slack) << "zoom " << zoom << " to " << frame->view.xform.zoom;
}

// One notch in with the pointer where it is, once the frame is sharp again.
void notch_in(measuring_sheet& sheet)
{
    KendavorFrame* frame = sheet.frame;
    const double zoom = frame->view.xform.zoom;
    x_pointer_click(4);
    window_test_run_until([&] {
        return frame->view.xform.zoom != zoom && !frame->frame_info.sharp_owed &&
               frame->view.regen_needed == 0;
    }, 3000);
}

// A middle-button drag of about `length` logical pixels along each axis,
// toward the side of the sheet with room to show: every square still shown
// moved exactly as far as the pointer along each axis the sheet can pan on,
// and not at all along one it cannot (a sheet narrower than the canvas).
void expect_drag_follows(measuring_sheet& sheet, wxPoint length)
{
    KendavorFrame* frame = sheet.frame;
    const canvas_picture before = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, before);
    const sheet_xform was = frame->view.xform;
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1.0;
    // Dragging toward the right shows more of the sheet's left side.
    const wxPoint by(was.pan_x > 0.5 ? length.x : -length.x, was.pan_y > 0.5 ? length.y : -length.y);
    auto room = [scale](double range, double pan, int along) {
        if (range < 1)
            return 0.0; // no pan on this axis: the sheet stays
        const double left = (along > 0 ? pan : 1 - pan) * range / scale;
        return left > std::abs(along) + 1 ? (double)along : -1e9;
    };
    const double want_x = room(was.pan_range_x, was.pan_x, by.x);
    const double want_y = room(was.pan_range_y, was.pan_y, by.y);
    ASSERT_TRUE(want_x > -1e9 && want_y > -1e9)
        << "too near the sheet's edge to drag, from pan " << was.pan_x << "," << was.pan_y;
    ASSERT_TRUE(want_x != 0 || want_y != 0) << "the sheet cannot pan at all";
    const wxPoint start(before.image.GetWidth() / 2, before.image.GetHeight() / 2);
    pointer_to(before, start);
    x_pointer_button(2, true);
    window_test_pump(30);
    for (int step = 1; step <= 10; step++) {
        pointer_to(before, start + wxPoint(by.x * step / 10, by.y * step / 10));
        window_test_pump(20);
    }
    x_pointer_button(2, false);
    window_test_pump(100);
    const canvas_picture after = take_canvas(frame);
    // Whole sheet pixels: the sheet moves in steps of one.
    const double step = std::max(1.0, 1 / sheet_per_pixel(frame));
    int compared = 0;
    for (const shown_square& m : shown_squares(frame, after))
        for (const shown_square& s : squares)
            if (m.sheet.x == s.sheet.x && m.sheet.y == s.sheet.y) {
                EXPECT_NEAR(want_x, m.painted.x - s.painted.x, step);
                EXPECT_NEAR(want_y, m.painted.y - s.painted.y, step);
                compared++;
            }
    EXPECT_GT(compared, 0);
}

// The frame's canvas at `scale` physical pixels a logical one, the sheet
// fitted to it.
void use_content_scale(KendavorFrame* frame, double scale)
{
    frame->view.content_scale = scale;
    const wxSize size = frame->frame_info.canvas->GetClientSize();
    image_canvas_resize(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                        false, size.x, size.y);
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(200);
}

struct square_sheet_on_screen : measuring_sheet {
    square_sheet_on_screen() : measuring_sheet({square_sheet()})
    {
        frame->Raise();
        window_test_pump(200);
    }
    ~square_sheet_on_screen()
    {
        while (frame->view.xform.rotation != 0) {
            items_send_tool(frame, "ID_Rotate");
            window_test_pump(100);
        }
        use_content_scale(frame, 1.0);
    }
};

} // namespace

TEST(PointerMappingWindow, ClicksStoreThePixelUnderThePointerAtEveryZoomTurnAndPan)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    square_sheet_on_screen sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // Where the pointer rests for each notch: off the canvas's middle in
    // every direction.
    const wxPoint offsets[] = {{0, 0}, {-300, -200}, {280, 180}, {-250, 220}, {320, -160}};
    // Every turn at content scale 1; at 1.5 the sheet upright and turned a
    // quarter, which swaps the axes the others only mirror.
    for (double scale : {1.0, 1.5}) {
        use_content_scale(frame, scale);
        for (int turn = 0; turn < (scale == 1.0 ? 4 : 2); turn++) {
            const std::string where = "content scale " + std::to_string(scale) + ", turned " +
                                      std::to_string(turn);
            SCOPED_TRACE(where);
            ASSERT_EQ(turn, frame->view.xform.rotation);
            items_send_tool(frame, "ID_ZoomFit");
            window_test_pump(200);
            expect_clicks_land(sheet, "fit");
            for (int notch = 1; notch <= 5; notch++) {
                expect_notch_keeps_the_point(sheet, offsets[notch - 1]);
                expect_clicks_land(sheet, "after " + std::to_string(notch) + " notches");
            }
            expect_drag_follows(sheet, wxPoint(150, 90));
            expect_clicks_land(sheet, "after a pan");
            // Close up: one sheet pixel to several canvas pixels.
            for (int notch = 0; notch < 5; notch++)
                notch_in(sheet);
            for (int notch = 0; notch < 2; notch++)
                expect_notch_keeps_the_point(sheet, offsets[notch]);
            expect_clicks_land(sheet, "close up");
            expect_notch_keeps_the_point(sheet, offsets[2], true);
            expect_clicks_land(sheet, "one notch out");
            items_send_tool(frame, "ID_Rotate");
            window_test_pump(200);
        }
        while (frame->view.xform.rotation != 0) {
            items_send_tool(frame, "ID_Rotate");
            window_test_pump(200);
        }
    }
    // The rubber band after three notches, for a person to look at.
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(200);
    fresh_sheet(sheet, MEASURE_TOOL_LINE);
    for (int notch = 0; notch < 3; notch++)
        expect_notch_keeps_the_point(sheet, offsets[notch]);
    const canvas_picture picture = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, picture);
    ASSERT_GE(squares.size(), 2u);
    pointer_to(picture, pixel_of(squares.front().painted));
    x_pointer_click(1);
    window_test_pump(100);
    pointer_to(picture, pixel_of(squares.back().painted));
    window_test_pump(200);
    kd_screenshot_window(frame, "pointer_rubber_band_after_three_notches.png");
}

namespace {

// The last measurement's shapes: its points split at the shape ends.
std::vector<std::vector<geom_point>> shapes_of_last(measuring_sheet& sheet)
{
    std::vector<std::vector<geom_point>> shapes;
    const vector_saved* store = sheet.store();
    if (store->measure_count == 0)
        return shapes;
    const saved_measure& m = store->measurements[store->measure_count - 1];
    std::vector<geom_point> shape;
    for (int i = 0; i < m.point_count; i++) {
        if (meas_modify__is_end(m.points[i])) {
            shapes.push_back(shape);
            shape.clear();
        } else if (!meas_modify__is_marker(m.points[i])) {
            shape.push_back(m.points[i]);
        }
    }
    if (!shape.empty())
        shapes.push_back(shape); // still open
    return shapes;
}

// A double click of the left button where the pointer is, as quick as a
// hand makes one.
void double_click()
{
    x_pointer_click(1);
    wxMilliSleep(60);
    x_pointer_click(1);
}

std::string status_text(KendavorFrame* frame)
{
    wxStatusBar* bar = frame->GetStatusBar();
    return bar ? bar->GetStatusText(0).utf8_string() : std::string();
}

} // namespace

// However the estimator ends a line or an area (clicking its last point
// again, a double click at its end, a double click on a point clicked
// already), the shape is kept with the points clicked; a double click
// never reopens a finished shape to take its point. Stop with a shape one
// point short says what it did not keep.
TEST(PointerMappingWindow, ShapesEndAsTheEstimatorEndsThem)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    square_sheet_on_screen sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(200);
    ASSERT_GE(frame->view.xform.zoom, 0.39); // no place-point zoom in the way
    enum step { CLICK, DOUBLE };
    struct click_on {
        int square; // index into the squares shown, left to right, top to bottom
        step how;
    };
    struct {
        const char* name;
        int tool;
        std::vector<click_on> clicks;
        size_t points;  // of the one finished shape
    } cases[] = {
        {"line, last point clicked again", MEASURE_TOOL_LINE, {{0, CLICK}, {5, CLICK}, {5, CLICK}}, 2},
        {"line, double click at its end", MEASURE_TOOL_LINE, {{0, CLICK}, {5, DOUBLE}}, 2},
        {"line, double click on its end clicked already", MEASURE_TOOL_LINE,
         {{0, CLICK}, {5, CLICK}, {5, DOUBLE}}, 2},
        {"line of three, double click at its end", MEASURE_TOOL_LINE,
         {{0, CLICK}, {5, CLICK}, {40, DOUBLE}}, 3},
        {"area, double click on its last corner clicked already", MEASURE_TOOL_POLYGON,
         {{0, CLICK}, {5, CLICK}, {45, CLICK}, {45, DOUBLE}}, 3},
        {"area, closed on its first corner, then a double click there", MEASURE_TOOL_POLYGON,
         {{0, CLICK}, {5, CLICK}, {45, CLICK}, {0, DOUBLE}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_sheet(sheet, c.tool);
        const canvas_picture picture = take_canvas(frame);
        const std::vector<shown_square> squares = shown_squares(frame, picture);
        ASSERT_GT(squares.size(), 45u);
        for (const click_on& click : c.clicks) {
            pointer_to(picture, pixel_of(squares[click.square].painted));
            if (click.how == CLICK)
                x_pointer_click(1);
            else
                double_click();
            // Clicks a hand makes apart are not one double click.
            window_test_pump(click.how == CLICK ? 450 : 200);
        }
        const std::vector<std::vector<geom_point>> shapes = shapes_of_last(sheet);
        ASSERT_EQ(1u, shapes.size()) << "shapes of the measurement";
        EXPECT_EQ(c.points, shapes[0].size());
        EXPECT_FALSE(frame->vector.rubber_band) << "the shape is still open";
        vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(),
                            false, false);
        EXPECT_EQ(1u, shapes_of_last(sheet).size()) << "Stop kept the finished shape";
    }

    // Stop with a line of one point: nothing is kept, and the status bar
    // says so.
    fresh_sheet(sheet, MEASURE_TOOL_LINE);
    const canvas_picture picture = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, picture);
    ASSERT_FALSE(squares.empty());
    pointer_to(picture, pixel_of(squares[0].painted));
    x_pointer_click(1);
    window_test_pump(100);
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false,
                        false);
    EXPECT_EQ(0, sheet.store()->measure_count);
    EXPECT_EQ("Stopped: the unfinished line of 1 point was not kept (finish a line by clicking its "
              "last point again or double-clicking it).",
              status_text(frame));
}

// Below the place-point zoom's threshold a press shows the magnifier over
// the point, moving the pointer when the magnifier has to be pulled inside
// the canvas; the point stored is the one the press was on, even when the
// release was on its way before the pointer moved.
TEST(PointerMappingWindow, TheMagnifierStoresThePointThePressWasOn)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    square_sheet_on_screen sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    items_send_tool(frame, "ID_Rotate"); // upright, the whole sheet fits below 0.39
    window_test_pump(200);
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(200);
    ASSERT_LT(frame->view.xform.zoom, 0.39);
    sheet.v()->place_pt_zoom_action = 0; // the small magnifier
    fresh_sheet(sheet, MEASURE_TOOL_LINE);
    const canvas_picture picture = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, picture);
    ASSERT_FALSE(squares.empty());
    const wxSize size = picture.image.GetSize();
    // The middle, and the corners where the magnifier must be pulled in.
    const point_d aims[] = {{size.x * 0.5, size.y * 0.5},
                            {size.x * 0.95, size.y * 0.97},
                            {size.x * 0.05, size.y * 0.03}};
    for (const point_d& aim : aims) {
        const shown_square* s = nearest(squares, aim);
        const wxPoint at = pixel_of(s->painted);
        SCOPED_TRACE(testing::Message() << "square " << s->sheet.x << "," << s->sheet.y);
        const geom_point want = stored_for(shown_at(frame, *s, at), frame->view.xform.rotation);
        pointer_to(picture, at);
        const size_t before = stored_points(sheet).size();
        x_pointer_click(1); // press and release sent at once, as a quick tap does
        ASSERT_TRUE(window_test_run_until([&] { return stored_points(sheet).size() > before; }, 3000))
            << "the click stored no point";
        window_test_pump(300); // a double click's time, so the next is a click of its own
        const geom_point got = stored_points(sheet).back();
        const double slack = reading_slack(frame);
        EXPECT_NEAR(want.x, got.x, slack);
        EXPECT_NEAR(want.y, got.y, slack);
        EXPECT_FALSE(frame->vector.magnifier_on);
    }
}

// Ctrl pressed and released while the magnifier is on puts it again over
// the point under the pointer: after a move inside the magnifier the
// release stores the sheet pixel the pointer was on there, not one that
// the zoomed-out sheet shows under that canvas position.
TEST(PointerMappingWindow, CtrlWithTheMagnifierOnKeepsThePointUnderThePointer)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    square_sheet_on_screen sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    items_send_tool(frame, "ID_Rotate"); // upright, the whole sheet fits below 0.39
    window_test_pump(200);
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(200);
    ASSERT_LT(frame->view.xform.zoom, 0.39);
    sheet.v()->place_pt_zoom_action = 0; // the small magnifier
    fresh_sheet(sheet, MEASURE_TOOL_LINE);
    const canvas_picture picture = take_canvas(frame);
    const std::vector<shown_square> squares = shown_squares(frame, picture);
    ASSERT_FALSE(squares.empty());
    const wxSize size = picture.image.GetSize();
    const shown_square* s = nearest(squares, {size.x * 0.5, size.y * 0.5});
    const wxPoint at = pixel_of(s->painted);
    const point_d pressed = shown_at(frame, *s, at);
    pointer_to(picture, at);
    x_pointer_button(1, true);
    ASSERT_TRUE(window_test_run_until([&] { return frame->vector.magnifier_on != 0; }, 3000));
    window_test_pump(100);
    ASSERT_EQ(at, pointer_on(picture)) << "the magnifier had to move the pointer";
    // The magnifier shows the sheet 1:1: 40 pixels right are 40 sheet
    // pixels right of the point pressed.
    const int d = 40;
    pointer_to(picture, at + wxPoint(d, 0));
    ASSERT_TRUE(vector__in_magnifier(&frame->vector, frame->vector.pointer));
    const geom_point want = stored_for({pressed.x + d, pressed.y}, frame->view.xform.rotation);
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_CONTROL);
    window_test_pump(150);
    kd_screenshot_window(frame->frame_info.canvas, "magnifier_ctrl_held.png");
    keys.KeyUp(WXK_CONTROL);
    window_test_pump(150);
    x_pointer_button(1, false);
    ASSERT_TRUE(window_test_run_until([&] { return !stored_points(sheet).empty(); }, 3000))
        << "the release stored no point";
    const geom_point got = stored_points(sheet).back();
    const double slack = reading_slack(frame);
    EXPECT_NEAR(want.x, got.x, slack);
    EXPECT_NEAR(want.y, got.y, slack);
}

// Opening a sheet from Select Sheet gives the canvas the keyboard: the
// tools' keys work without a click on the sheet first.
TEST(PointerMappingWindow, ASheetOpenedFromSelectSheetTakesTheKeys)
{
    square_sheet_on_screen sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    bool viewed = false;
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* dialog) {
        window_test_click(dialog, "ID_open_sheet");
        viewed = true;
    });
    items_send_tool(frame, "ID_Select");
    ASSERT_TRUE(window_test_run_until([&] { return viewed && !window_test_is_open(frame->DLG_SelectSheet); }));
    window_test_pump(200);
    EXPECT_EQ(frame->frame_info.canvas, wxWindow::FindFocus());
}
