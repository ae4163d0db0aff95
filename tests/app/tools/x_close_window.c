/* Asks the mapped windows whose title is argv[1] to close, the way a
 * window manager does: a WM_DELETE_WINDOW client message. With "-list",
 * prints the titles of the mapped windows instead. An optional second
 * argument, a process id, keeps to the windows of that process
 * (_NET_WM_PID), so that tests running side by side on one display leave
 * each other's windows alone. Exit status 0 when at least one window was
 * found, 1 when none, 2 on a usage or display error. "-id XID" asks the
 * one window XID (decimal or 0x hex) instead: for windows without a title. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int found = 0;
static long wanted_pid = 0;

/* Other programs' windows may be destroyed between listing and asking
 * (tooltips, transient windows of tests running beside this one): such a
 * window is simply skipped instead of ending this tool. */
static int ignore_vanished_window(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

/* The window's _NET_WM_PID, or 0. */
static long window_pid(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = 0;
    Atom property = XInternAtom(display, "_NET_WM_PID", False);
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data) {
        if (count == 1 && format == 32)
            pid = *(long*)data;
        XFree(data);
    }
    return pid;
}

static void ask_to_close(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    found = 1;
}

static void visit(Display* display, Window window, const char* title, int list)
{
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) {
        XWindowAttributes attributes;
        int mapped = XGetWindowAttributes(display, window, &attributes) &&
                     attributes.map_state == IsViewable &&
                     (wanted_pid == 0 || window_pid(display, window) == wanted_pid);
        if (list && mapped) {
            printf("%s\n", name);
            found = 1;
        } else if (!list && mapped && strcmp(name, title) == 0) {
            ask_to_close(display, window);
        }
        XFree(name);
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; i++)
            visit(display, children[i], title, list);
        if (children)
            XFree(children);
    }
}

int main(int argc, char** argv)
{
    int by_id = argc == 3 && strcmp(argv[1], "-id") == 0;
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: %s TITLE|-list [PID] | -id XID\n", argv[0]);
        return 2;
    }
    if (argc == 3 && !by_id)
        wanted_pid = atol(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_vanished_window);
    if (by_id) {
        Window window = (Window)strtoul(argv[2], NULL, 0);
        XWindowAttributes attributes;
        if (window && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            ask_to_close(display, window);
        XFlush(display);
        XCloseDisplay(display);
        return found ? 0 : 1;
    }
    int list = strcmp(argv[1], "-list") == 0;
    visit(display, DefaultRootWindow(display), argv[1], list);
    XFlush(display);
    XCloseDisplay(display);
    return found ? 0 : 1;
}
