// Screenshots read from the X server's root window, checked and saved
// under the build folder.
#include "tests/support/screen_capture.h"

#include "tests/support/test_env.h"
#include "tests/support/x_screen.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

// Limit of the wait for a window to be shown and of the repeated captures. The loops count only
// the sleeps they ask for, so the time spent capturing and painting comes on top.
const int kRetryMs = 5000;

// Lets the program paint and handle events for about `ms`, in steps of 10 ms: 25 gives three
// steps. Before the application object exists it only sleeps.
void pump(int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (wxTheApp)
            wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// wxImage can write a PNG only once its handler is registered. The lookup keeps repeated saves
// from adding another; wxWidgets owns the handler and frees it.
void ensure_png_handler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// A window may reach past the screen's edge, and a part taken from an image must lie inside it. On
// a screen 1280 wide, a window at x 1200 and 200 wide is cut to 80 pixels.
wxRect on_screen(const wxImage& screen, wxRect rect)
{
    return rect.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
}

// Saves `picture` and fails the test when it shows nothing new.
void save_checked(const wxImage& picture, const std::string& name, const wxImage* before)
{
    std::string path = kd_screenshot_path(name);
    ensure_png_handler();
    // An invalid picture has no pixels to save or compare, so one failure is reported and the
    // checks below are left out.
    if (!picture.IsOk()) {
        ADD_FAILURE() << "screenshot " << name << ": the screen could not be read";
        return;
    }
    // The file is written before the picture is judged, and the checks do not end the test, so the
    // caller still gets its picture.
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG)) << path;
    EXPECT_FALSE(kd_picture_is_uniform(picture)) << "screenshot " << name << " shows one colour only";
    if (before)
        EXPECT_FALSE(kd_pictures_equal(picture, *before))
            << "screenshot " << name << " is the same as the picture before the action";
}

// Captures with `take` until the picture is neither uniform nor `before`.
wxImage retry_capture(const std::function<wxImage()>& take, const wxImage* before)
{
    wxImage picture;
    for (int waited = 0;; waited += 200) {
        picture = take();
        bool fresh = picture.IsOk() && !kd_picture_is_uniform(picture) &&
                     !(before && kd_pictures_equal(picture, *before));
        // The last picture is returned even when it is stale; save_checked then reports it. With
        // steps of 200 ms there are at most 26 captures, at 0, 200 and so on to 5000.
        if (fresh || waited >= kRetryMs)
            return picture;
        pump(200);
    }
}

} // namespace

wxImage kd_capture_screen()
{
    // Read straight from the X server: a screenshot program started for
    // each picture, writing and reading back a PNG of the whole screen,
    // cost the test run far more.
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    if (!x_screen_size(&width, &height) || !x_screen_pixels(0, 0, width, height, &rgb))
        return wxImage();
    // `false` leaves the new pixels uncleared, as the copy below overwrites them. That copy relies
    // on `rgb` holding three bytes per pixel, row after row without padding, as wxImage does.
    wxImage screen(width, height, false);
    memcpy(screen.GetData(), rgb.data(), rgb.size());
    return screen;
}

wxImage kd_capture_window(wxWindow* window)
{
    if (!window)
        return wxImage();
    wxWindow* top = wxGetTopLevelParent(window);
    // The picture is cut from the screen, so a window lying over this one would appear in it.
    if (top)
        top->Raise();
    window->Refresh();
    for (int waited = 0; waited < kRetryMs && !window->IsShownOnScreen(); waited += 20)
        pump(20);
    // Pending paints run now; the pump after it gives the toolkit and the X server time to bring
    // them to the screen.
    window->Update();
    pump(150);
    wxImage screen = kd_capture_screen();
    if (!screen.IsOk())
        return screen;
    wxRect rect = on_screen(screen, window->GetScreenRect());
    if (rect.IsEmpty())
        return wxImage();
    return screen.GetSubImage(rect);
}

bool kd_picture_is_uniform(const wxImage& picture, const wxRect& part)
{
    // An unreadable picture or a part wholly outside it counts as uniform, so a test for "shows
    // something" fails on it.
    if (!picture.IsOk())
        return true;
    wxRect rect = part.IsEmpty() ? wxRect(0, 0, picture.GetWidth(), picture.GetHeight())
                                 : on_screen(picture, part);
    if (rect.IsEmpty())
        return true;
    const unsigned char* data = picture.GetData();
    const size_t stride = (size_t)picture.GetWidth() * 3;
    // The top left pixel of the part is the colour all others are compared with. In a picture 100
    // wide, a part at (10, 2) starts at byte 2 * 300 + 30 = 630.
    const unsigned char* first = data + (size_t)rect.y * stride + (size_t)rect.x * 3;
    // GetBottom() is the last row inside the part, hence the + 1: y 2 and height 3 give rows 2, 3
    // and 4.
    for (int y = rect.y; y < rect.GetBottom() + 1; y++) {
        const unsigned char* row = data + (size_t)y * stride + (size_t)rect.x * 3;
        for (int x = 0; x < rect.width; x++)
            if (memcmp(row + (size_t)x * 3, first, 3) != 0)
                return false;
    }
    return true;
}

bool kd_pictures_equal(const wxImage& a, const wxImage& b)
{
    // Two invalid pictures are not equal either. The sizes must match before the bytes are
    // compared, or the comparison could read past the smaller one.
    if (!a.IsOk() || !b.IsOk() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    return memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

std::string kd_screenshot_path(const std::string& name)
{
    std::string path = std::string(KD_BUILD_DIR) + "/screenshots/" + name;
    std::string folder = path.substr(0, path.rfind('/'));
    std::error_code error;
    // An error here is not reported; a missing folder shows up when the picture is saved.
    std::filesystem::create_directories(folder, error);
    return path;
}

wxImage kd_screenshot_window(wxWindow* window, const std::string& name, const wxImage* before)
{
    wxImage picture = retry_capture([window] { return kd_capture_window(window); }, before);
    save_checked(picture, name, before);
    return picture;
}

wxImage kd_screenshot_screen(const std::string& name, const wxImage* before)
{
    wxImage picture = retry_capture([] {
        // kd_capture_screen handles no events itself, so a menu just opened gets its chance to be
        // painted here.
        pump(100);
        return kd_capture_screen();
    }, before);
    save_checked(picture, name, before);
    return picture;
}

wxImage kd_screenshot_screen_when(const std::string& name,
                                  const std::function<bool(const wxImage&)>& shows,
                                  int timeout_ms)
{
    wxImage picture;
    bool held = false;
    // The first look comes at once, then one every 250 ms: a timeout of 10000 allows 41 captures.
    for (int waited = 0; !held && waited <= timeout_ms; waited += 250) {
        if (waited > 0)
            wxMilliSleep(250);
        picture = kd_capture_screen();
        held = picture.IsOk() && shows(picture);
    }
    EXPECT_TRUE(held) << "screenshot " << name << " never showed what the test waited for";
    save_checked(picture, name, nullptr);
    return picture;
}
