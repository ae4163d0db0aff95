// What the handlers of the sheet's context commands share: their trace
// lines and problem reports, the check of the context record and the
// facts of the context measurement they all look up.
#pragma once

class KendavorFrame;
struct vector_saved;

// A trace line of the context commands (source "vector_context").
void context_trace(KendavorFrame* frame, int line, const char* text);

// A one-line problem report `text` (it names its source position).
void context_report(KendavorFrame* frame, const char* text);

// The current phase store of the frame, or null.
vector_saved* context_store(KendavorFrame* frame);

// The group index of the context measurement (which must have passed
// vector_context__measure_ok); -1 when its group is not in the store.
int context_measure_group(KendavorFrame* frame);

// The DPI of the scale of group `g`'s sheet (-1 when it has none).
int context_group_dpi(KendavorFrame* frame, int g);

// After a change of the store: the sheet legend recomputed, the sheet
// regenerated and the Kenda-Creator's tool state refreshed.
void context_after_change(KendavorFrame* frame);
