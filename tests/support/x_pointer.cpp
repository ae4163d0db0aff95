// The pointer through XTEST on a connection of its own: the program's
// toolkit reads the events from its own connection, as it reads a mouse's.
#include "tests/support/x_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The connection to the X server of DISPLAY, opened once; null when none.
Display* pointer_display()
{
    static Display* display = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        display = XOpenDisplay(nullptr);
        int event_base = 0, error_base = 0, major = 0, minor = 0;
        if (display && !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
            XCloseDisplay(display);
            display = nullptr;
        }
    }
    return display;
}

} // namespace

bool x_pointer_move(int x, int y)
{
    Display* display = pointer_display();
    if (!display)
        return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    return true;
}

bool x_pointer_button(int button, bool down)
{
    Display* display = pointer_display();
    if (!display)
        return false;
    XTestFakeButtonEvent(display, (unsigned)button, down ? True : False, CurrentTime);
    XSync(display, False);
    return true;
}

bool x_pointer_click(int button)
{
    return x_pointer_button(button, true) && x_pointer_button(button, false);
}

bool x_pointer_where(int* x, int* y)
{
    Display* display = pointer_display();
    if (!display)
        return false;
    Window root = 0, child = 0;
    int win_x = 0, win_y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &win_x, &win_y, &mask))
        return false;
    return true;
}
