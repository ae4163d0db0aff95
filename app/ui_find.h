// Checked look-up of a control by its XRC name inside a loaded window.
#pragma once

#include <string>

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// The text that names a control missing from a window (or of another class).
std::string ui_find__missing(const wxWindow* window, const char* name, const char* what);

// The control `name` inside `window` (its XRC name; a control made in code
// is found by its window name) as a T; null when there is none or it is of
// another class. Every window module looks its controls up through this.
template <class T>
T* ui_control(wxWindow* window, const char* name)
{
    if (!window || !name)
        return nullptr;
    wxWindow* found = window->FindWindow(wxXmlResource::GetXRCID(name));
    if (!found)
        found = window->FindWindow(wxString::FromUTF8(name));
    return dynamic_cast<T*>(found);
}

// The control named `name` inside `window`, of class T. When there is none,
// or it is of another class, returns null and, when `error` is still empty,
// puts a text there that names the window and the control.
template <class T>
T* ui_find(wxWindow* window, const char* name, std::string* error)
{
    wxWindow* found = window ? window->FindWindow(wxXmlResource::GetXRCID(name)) : nullptr;
    T* control = dynamic_cast<T*>(found);
    if (!control && error && error->empty())
        *error = ui_find__missing(window, name, found ? "is of another class" : "is missing");
    return control;
}
