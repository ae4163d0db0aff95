// The four generic window classes that every dialog and tool window of the
// XRC document is loaded into. None has logic of its own: each holds the
// frame that handles its events (its owner), which the loader sets before the
// window can raise an event, and forwards its control events to methods of
// that frame through its static event table.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>

class KendavorFrame;
class PeekFrame;

// The dialogs and tool windows are members of their frame, not heap
// objects, and a dialog may be loaded as the child of another member. Before
// a member window goes, it lets go of the top-level windows loaded as its
// children, so that the toolkit never deletes a member (each member is
// destroyed by its owner in turn).
void generic_window__release_children(wxWindow* window);

// A dialog of the main frame.
class KendavorDialog : public wxDialog {
public:
    ~KendavorDialog() override { generic_window__release_children(this); }
    KendavorFrame* owner = nullptr;
};

// A tool window of the main frame (a frame floating on it).
class KendavorModeless : public wxFrame {
public:
    ~KendavorModeless() override { generic_window__release_children(this); }
    KendavorFrame* owner = nullptr;
};

// A dialog of the Peek window.
class PeekDialog : public wxDialog {
public:
    ~PeekDialog() override { generic_window__release_children(this); }
    PeekFrame* owner = nullptr;
};

// A tool window of the Peek window.
class PeekModeless : public wxFrame {
public:
    ~PeekModeless() override { generic_window__release_children(this); }
    PeekFrame* owner = nullptr;
};
