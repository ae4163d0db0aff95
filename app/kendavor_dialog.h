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
class wxBookCtrlEvent;
class wxCloseEvent;
class wxColourPickerEvent;
class wxListEvent;
class wxMoveEvent;
class wxSpinEvent;
class wxTreeEvent;
class wxWindowModalDialogEvent;

// A dialog of the main frame.
class KendavorDialog : public wxDialog {
public:
    KendavorFrame* owner = nullptr;

    // The forwarders: each calls the owner's method of the same name.
#include "XRC_resource/ui_forwarders_KendavorDialog.inc"

private:
    wxDECLARE_EVENT_TABLE();
};

// A tool window of the main frame (a frame floating on it). Its moves go
// to OnModelessMove, which has the owner keep the positions of the tool
// windows whose place is remembered. A close asked for by the window
// manager (the tool windows have no close box, but keys and window lists
// still send one) goes to OnModelessClose: the window closes as its own
// close button closes it, hidden and kept, never destroyed.
class KendavorModeless : public wxFrame {
public:
    KendavorFrame* owner = nullptr;

    // The forwarders: each calls the owner's method of the same name.
#include "XRC_resource/ui_forwarders_KendavorModeless.inc"

private:
    wxDECLARE_EVENT_TABLE();
};

// A dialog of the Peek window.
class PeekDialog : public wxDialog {
public:
    PeekFrame* owner = nullptr;

    // The forwarders: each calls the owner's method of the same name.
#include "XRC_resource/ui_forwarders_PeekDialog.inc"

private:
    wxDECLARE_EVENT_TABLE();
};

// A tool window of the Peek window (its moves change nothing; a window
// manager's close hides it as its close button does).
class PeekModeless : public wxFrame {
public:
    PeekFrame* owner = nullptr;

    // The forwarders: each calls the owner's method of the same name.
#include "XRC_resource/ui_forwarders_PeekModeless.inc"

private:
    wxDECLARE_EVENT_TABLE();
};
