// Acts inside a popup menu's own loop: keys typed there reach the menu.
// The handler is bound to a window that outlives the test (the main frame,
// a dialog kept for the session), so it is unbound when the test's scope
// ends: a handler left bound would run in a later test's menu with this
// test's locals gone.
#pragma once

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>

// Runs `act` once, 300 ms after the next popup menu of `window` has opened.
struct on_menu_open {
    wxWindow* window;
    std::function<void()> act;
    bool opened = false;
    wxTimer timer;

    on_menu_open(wxWindow* w, std::function<void()> a) : window(w), act(std::move(a))
    {
        window->Bind(wxEVT_MENU_OPEN, &on_menu_open::opened_menu, this);
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { act(); });
    }
    ~on_menu_open() { window->Unbind(wxEVT_MENU_OPEN, &on_menu_open::opened_menu, this); }
    on_menu_open(const on_menu_open&) = delete;
    on_menu_open& operator=(const on_menu_open&) = delete;

    void opened_menu(wxMenuEvent& event)
    {
        event.Skip();
        if (opened)
            return;
        opened = true;
        // The menu takes the keyboard once it is mapped.
        timer.StartOnce(300);
    }
};
