// Screenshots for a person to look at, saved under the build folder's
// screenshots/ (with any subfolder the name gives). The picture is what the
// X server shows, read from the root window, so overlapping windows and
// popup menus appear as a user would see them.
//
// A screenshot fails the running test when it shows nothing (one colour
// over the whole picture) or when it is identical to the picture the test
// took before its action: both mean the window was not mapped or painted,
// or the action showed nothing. Each test saves under its own names and no
// test removes another's files.
#pragma once

#include <functional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

// The whole X screen as the server has it now (invalid image when it
// cannot be read).
wxImage kd_capture_screen();

// The part of the screen under `window` (its whole rectangle, title and
// borders included for a top-level window), once the window is shown on
// screen and the paints it has pending have run. Waits up to 5 s for the
// window to be mapped.
wxImage kd_capture_window(wxWindow* window);

// True when every pixel of `picture` (or of its part `rect`, when given)
// has one colour.
bool kd_picture_is_uniform(const wxImage& picture, const wxRect& rect = wxRect());

// True when the two pictures have the same size and the same pixels.
bool kd_pictures_equal(const wxImage& a, const wxImage& b);

// Path of screenshot `name` under the build folder (its folder is made).
std::string kd_screenshot_path(const std::string& name);

// Captures `window` again (pumping events between tries, for up to 5 s)
// until the picture is neither uniform nor equal to `before`, saves the last
// picture as `name` and returns it. A picture that stays uniform or equal
// fails the running test (the file is still saved, to be looked at).
wxImage kd_screenshot_window(wxWindow* window, const std::string& name,
                             const wxImage* before = nullptr);

// The same for the whole screen (popup menus are windows of their own).
wxImage kd_screenshot_screen(const std::string& name, const wxImage* before = nullptr);

// Captures the whole screen until `shows(picture)` holds or `timeout_ms`
// passes (for another process's windows, which this process cannot pump),
// then saves it as `name`. Fails the running test when it never held or the
// picture is uniform.
wxImage kd_screenshot_screen_when(const std::string& name,
                                  const std::function<bool(const wxImage&)>& shows,
                                  int timeout_ms = 10000);
