// The main frame as the handlers of the measuring dialogs and of the
// sheet's context commands use it: their trace lines, switching measuring
// off, regenerating the sheet, and the frame's dialogs by name.
#pragma once

class KendavorFrame;
class wxDialog;

// A trace line of the handlers in source module `source` (level 7).
void measure_trace(KendavorFrame* frame, const char* source, int line, const char* text);

// vector__measure_off on the frame's records.
void measure_off(KendavorFrame* frame, bool keep_undo = false, bool keep_selection = false);

// Marks the sheet for regeneration (trace "setting regen_needed") and
// repaints the whole canvas through the repaint timer.
void measure_regenerate(KendavorFrame* frame);

// The frame's loaded dialog `name`, or null.
wxDialog* measure_dialog(KendavorFrame* frame, const char* name);

// Ends the frame's dialog `name` with `code` when it is loaded.
void measure_end_dialog(KendavorFrame* frame, const char* name, int code);

// Whether the main window is closing (its running marker is empty): the
// measuring dialogs' close handlers then apply nothing.
bool measure_frame_closing(KendavorFrame* frame);
