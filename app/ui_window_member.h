// A dialog or tool window member of the main frame, made from the resources
// the first time it is used.
//
// Making every window at start-up cost most of the start; a window that is
// never opened in a run now costs nothing. The member reads like the
// pointer it replaces: `frame->DLG_X->Show()`, `wxWindow* w = frame->DLG_X`
// and `ui_control<T>(frame->DLG_X, ...)` make the window when it has not
// been made yet (with its parent first, its fonts, list columns and set-up)
// and then use it. Code that must not make a window (is it shown? close it
// if open, save its place) asks `if_created()`, which is null for a window
// never made: such a window is neither shown nor has a place to save.
#pragma once

struct ui_load_host;
class wxTopLevelWindow;
class wxWindow;

// Makes the window `name` of the loader's frame when it has not been made,
// storing it in its member. Nothing when `loader` is null (the user
// interface has not been loaded) or `name` is a window never loaded. A
// window the resources cannot make is reported through the loader's
// failure action (the program stops, as at start-up).
void dialog_load__on_demand(ui_load_host* loader, const char* name);

// The window member `name` of the main frame `main_frame`, made when it
// has not been (null for another window or name). For code that knows the
// main frame only as a window and is linked also into programs that have
// no main frame (the measuring engine's dialog bridges); the main frame
// sets it when it loads its user interface.
inline wxTopLevelWindow* (*ui_window_by_name)(wxWindow* main_frame, const char* name) = nullptr;

template <class T>
class ui_window_member {
public:
    // `loader` is the frame's field that holds its loader (null until the
    // user interface is loaded); `name` the window's resource name.
    ui_window_member(ui_load_host* const* loader, const char* name) : loader_(loader), name_(name) {}
    ui_window_member(const ui_window_member&) = delete;
    ui_window_member& operator=(const ui_window_member&) = delete;

    // The window, made first when it has not been; null only before the
    // user interface is loaded (and for the member never loaded).
    T* get() const
    {
        if (!window_)
            dialog_load__on_demand(*loader_, name_);
        return window_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

    // The window when it has been made, else null; never makes it.
    T* if_created() const { return window_; }
    bool created() const { return window_ != nullptr; }

    const char* name() const { return name_; }
    // Where the loader stores the window it makes.
    T** slot() { return &window_; }

private:
    ui_load_host* const* loader_;
    const char* name_;
    T* window_ = nullptr;
};
