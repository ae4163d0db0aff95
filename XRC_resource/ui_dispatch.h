// The entries of the four generic window classes' event tables, generated
// from the manifest with the tables themselves: for each, the class, the
// window and control it answers to, the event kind and the frame handler it
// reaches, the event type and the forwarder the table calls.
#pragma once

#include <wx/event.h>

struct ui_dispatch_entry {
    const char* cls;          // KendavorDialog, KendavorModeless, PeekDialog or PeekModeless
    const char* window;
    const char* control;      // the window's own name for the closed entry
    const char* kind;         // button, text, closed, ...
    const char* handler;      // the owner frame's method (and the forwarder's name)
    wxEventType type;
    wxObjectEventFunction forwarder;
};

extern const ui_dispatch_entry ui_dispatch_entries[];
extern const int ui_dispatch_entry_count;

// The trace of a handler whose module has not built it yet (level 7).
void ui_dispatch__not_built(const char* log_path, const char* handler);
