// The measuring windows that the shell opens and closes and that the
// engine's bridges reach (the measurement tools UI, ui/measure, defines
// them): the Measure Scale window of the main and the Peek frame, the
// known-distance dialog and the symbol designer.
#pragma once

class KendavorFrame;
class PeekFrame;

// Scale requests: which action asked for a scale and is started again once
// the user sets one.
enum scale_request {
    SCALE_REQUEST_NONE = 0,
    SCALE_REQUEST_ITEM_CREATOR = 1,
    SCALE_REQUEST_MEASURE_TOOL = 2,
    SCALE_REQUEST_KENDA_CREATOR = 3,
    SCALE_REQUEST_ANNOTATION = 4,
    SCALE_REQUEST_RULER = 5
};

// True when the frame's current sheet has a usable scale (valid in the
// current phase, agreed by all other phases, or, for annotations on an
// image without a resolution, the stored one confirmed); otherwise the
// Measure Scale window opens for `request` and the answer is false.
bool scale_window_check(KendavorFrame* frame, int request);
bool scale_window_check_peek(PeekFrame* peek, int request);

// Opens (or refreshes) the Measure Scale window for the current sheet and
// remembers `request`.
void m_measure_scale_open(KendavorFrame* frame, int request);
void peek_measure_scale_open(PeekFrame* peek, int request);

// Closes the Measure Scale window with end code `code`: wxID_OK stores the
// entered scale and starts the remembered action again, wxID_CANCEL only
// closes (the closers of the tool windows use it), -31781 keeps the entry
// as a provisional scale and starts a known-distance calibration.
void m_measure_scale_close(KendavorFrame* frame, int code);
void peek_measure_scale_close(PeekFrame* peek, int code);

// Shows the known-distance dialog for the line just placed on the main
// canvas.
void m_run_measure_known_dlg(KendavorFrame* frame);

// Opens the symbol designer with a kept or a new design (`keep`), its name
// and mode reset when `reset`.
void m_run_symbol_design_dlg(KendavorFrame* frame, int keep, int reset);
