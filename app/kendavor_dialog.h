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

// A dialog of the main frame.
class KendavorDialog : public wxDialog {
public:
    KendavorFrame* owner = nullptr;
};

// A tool window of the main frame (a frame floating on it).
class KendavorModeless : public wxFrame {
public:
    KendavorFrame* owner = nullptr;
};

// A dialog of the Peek window.
class PeekDialog : public wxDialog {
public:
    PeekFrame* owner = nullptr;
};

// A tool window of the Peek window.
class PeekModeless : public wxFrame {
public:
    PeekFrame* owner = nullptr;
};
