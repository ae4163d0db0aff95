// The sheet canvas the start-up pass creates (its class and handlers belong
// to the canvas painting module).
#pragma once

class KendavorFrame;
class wxWindow;

// Creates the sheet canvas of `frame`.
wxWindow* sheet_canvas__create(KendavorFrame* frame);
