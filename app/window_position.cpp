// Checking a saved window rectangle against the displays.
#include "app/window_position.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"
#include "core/util_config.h"

#include <cstdio>
#include <vector>
#include <wx/display.h>
#include <wx/intl.h>

namespace {

// Index of the display whose area holds (px, py), or -1.
int display_at(const display_area* displays, int count, int32_t px, int32_t py)
{
    // The right and bottom edges are exclusive: a display at x = 0 and 1920 wide holds 0 to 1919,
    // so a neighbour starting at 1920 does not overlap it. Where displays do overlap, as when
    // mirrored, the lowest index wins.
    for (int i = 0; i < count; i++) {
        const display_area& d = displays[i];
        if (px >= d.x && px < d.x + d.width && py >= d.y && py < d.y + d.height)
            return i;
    }
    return -1;
}

// Takes the caller's line number, so that the log points to the test that failed and not to this
// helper.
void log_line(const char* log_path, int line, const char* text)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

} // namespace

// All three point tests run even after one has failed, so the log names each failure. The
// rectangle is kept only when all three pass, and the result is then the display under its
// midpoint; the other two points may lie on different displays.
int window_pos__verify(const display_area* displays, int count, int32_t& x, int32_t& y,
                       int32_t& width, int32_t& height, const char* log_path)
{
    char text[200];
    snprintf(text, sizeof text,
             wxGetTranslation("verify_window_pos called: x = %ld, y = %ld, w = %ld, h = %ld")
                 .utf8_str(),
             (long)x, (long)y, (long)width, (long)height);
    log_line(log_path, __LINE__, text);
    // Only all four values at -1 mean that nothing was saved. A single -1, such as x = -1 with a
    // real size, is an ordinary coordinate and goes through the tests.
    if (x == -1 && y == -1 && width == -1 && height == -1) {
        x = 50;
        y = 100;
        width = 1000;
        height = 800;
        log_line(log_path, __LINE__, "changing to default position");
        return 0;
    }
    bool failed = false;
    int result = display_at(displays, count, x + width / 2, y + height / 2);
    if (result < 0) {
        log_line(log_path, __LINE__, "failed midpoint test");
        failed = true;
    }
    int top_left = display_at(displays, count, x, y);
    if (top_left < 0) {
        log_line(log_path, __LINE__, "failed top-left test");
        failed = true;
    } else if (result < 0) {
        result = top_left;
    }
    int bottom_right = display_at(displays, count, x + width, y + height);
    if (bottom_right < 0) {
        log_line(log_path, __LINE__, "failed bottom-right test");
        failed = true;
    } else if (result < 0) {
        result = bottom_right;
    }
    if (!failed)
        return result;

    // With no displays the zeros stand in for displays[0], which must not be read then, and the
    // rectangle comes out as all zeros.
    display_area first = count > 0 ? displays[0] : display_area{0, 0, 0, 0, 0, 0, 0, 0};
    // A client area of 1920 x 1040 at (0, 0) gives x = 240, width = 1440, y = 130 and height =
    // 780.
    x = first.client_x + first.client_width / 8;
    width = first.client_width - first.client_width / 4;
    y = first.client_y + first.client_height / 8;
    height = first.client_height - first.client_height / 4;
    // The line is cut at 100 characters on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
    char redid[100];
    snprintf(redid, sizeof redid,
             "redid: clientwidth = %d, clientheight = %d, x = %ld, y = %ld, w = %ld, h = %ld",
             first.client_width, first.client_height, (long)x, (long)y, (long)width,
             (long)height);
#pragma GCC diagnostic pop
    log_line(log_path, __LINE__, redid);
    return 0;
}

// The displays are read afresh on each call, so one unplugged since the rectangle was saved is
// noticed. They are stored in wxDisplay order, which makes the returned index a valid wxDisplay
// index.
int verify_window_pos(int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                      const char* log_path)
{
    std::vector<display_area> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); i++) {
        wxDisplay display(i);
        wxRect area = display.GetGeometry();
        wxRect client = display.GetClientArea();
        displays.push_back({area.x, area.y, area.width, area.height, client.x, client.y,
                            client.width, client.height});
    }
    return window_pos__verify(displays.data(), (int)displays.size(), x, y, width, height,
                              log_path);
}

void tool_window__open_position(int32_t left, int32_t top, int32_t now_x, int32_t now_y,
                                int centre_display, const display_area& main_display,
                                int32_t main_top, int32_t* x, int32_t* y)
{
    const bool remembered = left != -1 || top != -1;
    const bool both = left != -1 && top != -1;
    // The display test counts only when both coordinates are remembered. With left = 300 and top =
    // -1 the window goes to (300, now_y), whatever centre_display says.
    if (remembered && (!both || centre_display >= 0)) {
        *x = left == -1 ? now_x : left;
        *y = top == -1 ? now_y : top;
        return;
    }
    *x = main_display.client_x + 2;
    *y = main_top + 90;
    // With a client height of 1040, a main top of 200 gives 894, so y stays 290; a main top of 400
    // gives 1094, so y becomes 435 instead of 490.
    if (main_top + 694 >= main_display.client_height)
        *y = main_display.client_height - 605;
}

void tool_window_open_position(wxWindow* main, wxWindow* window, wxConfigBase* config,
                               const char* left_key, const char* top_key, int* x, int* y)
{
    int left = -1, top = -1;
    util_wx_config_read_int(config, left_key, &left, -1);
    util_wx_config_read_int(config, top_key, &top, -1);
    const wxPoint now = window->GetPosition();
    const wxSize size = window->GetSize();
    // This centre means nothing while left or top is -1, but tool_window__open_position looks at
    // it only when both are set.
    const int centre =
        wxDisplay::GetFromPoint(wxPoint(left + size.GetWidth() / 2, top + size.GetHeight() / 2));
    const int shown_on = wxDisplay::GetFromWindow(main);
    // wxNOT_FOUND is negative and would turn into a huge index if cast, so display 0 is used when
    // the main window is on none.
    const wxRect client = wxDisplay(shown_on == wxNOT_FOUND ? 0u : (unsigned)shown_on).GetClientArea();
    // The whole-area fields stay zero because tool_window__open_position reads only the client
    // area.
    const display_area area{0, 0, 0, 0, client.x, client.y, client.width, client.height};
    int32_t px = 0, py = 0;
    tool_window__open_position(left, top, now.x, now.y, centre == wxNOT_FOUND ? -1 : centre, area,
                               main->GetPosition().y, &px, &py);
    *x = px;
    *y = py;
}
