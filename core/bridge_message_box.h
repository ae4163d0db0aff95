// The program-wide modal message box, used by core and GUI alike.
//
// Declared here so that the core can ask the user without seeing toolkit
// headers; the GUI layer implements it (core/wx), and core tests link a
// recording double instead.
#pragma once

class wxWindow;

// Style bits and answers; the values are the toolkit's own, so GUI code may
// pass its constants unchanged.
enum {
    MB_YES = 0x0002,
    MB_OK = 0x0004,
    MB_NO = 0x0008,
    MB_YES_NO = MB_YES | MB_NO,
    MB_CANCEL = 0x0010,
    MB_ICON_EXCLAMATION = 0x0100,
    MB_ICON_ERROR = 0x0200,
    MB_ICON_QUESTION = 0x0400,
    MB_ICON_INFORMATION = 0x0800
};

// Shows `message` (passed through the translation look-up) with `caption`
// and the buttons and icon of `style`, modal to `parent` (may be null).
// Returns the button pressed: MB_OK, MB_YES, MB_NO or MB_CANCEL.
int MessageBox_replace(const char* message, const char* caption, int style, wxWindow* parent);

class wxFrame;

// The frame as the parent window of a message box (null stays null), for
// core code that holds a frame only.
wxWindow* bridge_frame_window(wxFrame* frame);
