// The sheet canvas the start-up pass creates (its class and handlers belong
// to the canvas painting module).
#pragma once

class wxFrame;
class wxWindow;

// Creates the sheet canvas as a child of `parent`.
wxWindow* sheet_canvas__create(wxFrame* parent);
